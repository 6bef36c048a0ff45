// Saving from the editor and the create buttons, on a store in a fresh
// folder.

#include <gtest/gtest.h>

#include <string>

#include "analysis/profiles/create.hpp"
#include "app/settings/manager.hpp"
#include "support/rows.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {
namespace {

namespace profiles = brisnel::analysis::profiles;

using AppSettingsSave = testing::WorkStoreTest;

constexpr const char* kSaved = "保存しました。作業に反映するには「適用」を押してください。";

// Owner and name are filled in because saving refuses a profile where they are blank. Each call
// makes a profile with an identity of its own.
Profile reading(std::string owner = "取引先", std::string name = "請求書") {
    auto p = profiles::new_profile(profiles::Formats{profiles::blank()});
    p->owner = std::move(owner);
    p->name = std::move(name);
    return *p;
}

Profile output() {
    auto p = profiles::new_profile(profiles::output(kPlainTitles));
    p->owner = "会計";
    p->name = "取込";
    return *p;
}

// Gives the revision and the text joined by a colon, such as "1:{...}". A failed read also gives
// "none", just like a store without a catalogue.
std::string stored_catalogue(store::Store& store) {
    auto row = store.catalog();
    return row && *row ? std::to_string((*row)->first) + ":" + (*row)->second : "none";
}

TEST_F(AppSettingsSave, FirstSaveInsertsRevisionOneAndTheNextTwo) {
    Manager m = *Manager::load(store());
    m.editing = reading();
    m.save(store());
    EXPECT_EQ(m.status, kSaved);
    EXPECT_FALSE(m.editing);
    EXPECT_EQ(m.revision, 1);
    EXPECT_EQ(stored_catalogue(store()), "1:" + m.bundle.json().value());
    // Saving chooses the profile for the pair: a reading profile becomes its read side, an output
    // profile, further down, its write side.
    EXPECT_EQ(m.pair.read, m.bundle.profiles.at(0).id);

    // Set on purpose, so that the false below can only come from the save.
    m.read_tab = true;
    m.editing = output();
    m.save(store());
    EXPECT_EQ(m.revision, 2);
    EXPECT_FALSE(m.read_tab);  // the saved profile's tab
    EXPECT_EQ(m.bundle.profiles.size(), 2u);
    EXPECT_EQ(m.pair.write, m.bundle.profiles.at(1).id);
    EXPECT_EQ(stored_catalogue(store()), "2:" + m.bundle.json().value());
}

// Both managers load at revision 0. The first save makes it 1, so the second, still holding 0, is
// refused. Its edit, pair, bundle and revision stay as they were, and the user's input is not
// lost.
TEST_F(AppSettingsSave, TheSecondOfTwoManagersToSaveIsTurnedAway) {
    Manager first = *Manager::load(store());
    Manager second = *Manager::load(store());
    first.editing = reading();
    first.save(store());
    ASSERT_EQ(first.status, kSaved);
    const Profile edited = reading("他社");
    second.editing = edited;
    // A marker: a save that went through would put the profile's own id here.
    second.pair.read = "x";
    second.save(store());
    EXPECT_EQ(second.status, "他のウィンドウで設定が更新されました。設定管理を開き直してください");
    EXPECT_EQ(second.editing, edited);
    EXPECT_EQ(second.revision, 0);
    EXPECT_TRUE(second.bundle.profiles.empty());
    EXPECT_EQ(second.pair.read, "x");
    EXPECT_TRUE(second.repaint);
    EXPECT_EQ(stored_catalogue(store()), "1:" + first.bundle.json().value());
}

TEST_F(AppSettingsSave, EditionTrimmingAndTheChosenPair) {
    Manager m = *Manager::load(store());
    Profile p = reading();
    p.version = 7;
    Bundle next;
    next.profiles = {p};
    // commit stores the edition as given, so the stored profile really has 7.
    ASSERT_TRUE(m.commit(store(), next));

    // Whatever edition the copy holds, the stored one plus one.
    Profile edited = p;
    // An old edition in the copy does not count: the stored 7 plus one gives 8.
    edited.version = 2;
    // Tab, ordinary space and the full-width space are all trimmed from both ends.
    edited.owner = " \t　取引先　";
    edited.name = "　請求書 ";
    m.editing = edited;
    m.save(store());
    ASSERT_EQ(m.status, kSaved);
    EXPECT_EQ(m.bundle.profiles.at(0).version, 8u);
    EXPECT_EQ(m.bundle.profiles.at(0).owner, "取引先");
    EXPECT_EQ(m.bundle.profiles.at(0).name, "請求書");

    // A profile out of use empties the pair; values follow the saved pair of
    // exactly the chosen ids.
    const Profile out = output();
    next = m.bundle;
    next.profiles.push_back(out);
    next.pairs.push_back({p.id, out.id, {{"取引先コード", "A01"}}});
    ASSERT_TRUE(m.commit(store(), next));
    // Only the write side is chosen, with a value that belongs to no saved pair. Saving the
    // reading profile completes the pair, and the values saved for these two ids replace x and y.
    m.pair = {"", out.id, {{"x", "y"}}};
    m.editing = m.bundle.profiles.at(0);
    m.save(store());
    EXPECT_EQ(m.pair.read, p.id);
    EXPECT_EQ(m.pair.values, (profiles::TextMap{{"取引先コード", "A01"}}));
    Profile off = m.bundle.profiles.at(0);
    off.enabled = false;
    m.editing = off;
    m.save(store());
    ASSERT_EQ(m.status, kSaved);
    EXPECT_EQ(m.pair, Pair{});
}

TEST_F(AppSettingsSave, AProfileThatBreaksARuleStaysInTheEditor) {
    Manager m = *Manager::load(store());
    // Tab-free but blank: after trimming nothing is left, so the name rule refuses it. The editor
    // keeps the text as typed, spaces included.
    m.editing = reading("　 ");
    m.save(store());
    EXPECT_EQ(m.status, "取引先またはシステムの名前と設定名を入力してください");
    EXPECT_EQ(m.editing->owner, "　 ");
    EXPECT_EQ(stored_catalogue(store()), "none");
    // A catalogue that breaks its rules is not written either.
    Bundle twice;
    twice.profiles = {reading(), reading()};
    // New profiles get different ids, so the duplicate has to be made by hand.
    twice.profiles[1].id = twice.profiles[0].id;
    EXPECT_EQ(m.commit(store(), twice).error().message, "設定IDが重複しています");
    EXPECT_EQ(m.revision, 0);
}

TEST_F(AppSettingsSave, CreateButtonsFillTheEditor) {
    struct Case {
        profiles::Body body;
        std::vector<std::string> columns;
    };
    // The reading profile has no columns to compare; the output cases follow from the list below,
    // entry by entry in the order of kOutputStarts.
    std::vector<Case> cases{{profiles::Formats{profiles::blank()}, {}}};
    const std::vector<std::vector<std::string>> lists{
        {"名称"},
        {"取引先コード", "計上月", "伝票番号", "種別", "明細コード", "金額"},
        {"ページ", "区分", "名称", "配信先", "数量", "支払額"}};
    // Stops the test before the loop if the two lists differ in length, as they are walked with
    // one index.
    ASSERT_EQ(std::size(kOutputStarts), lists.size());
    for (std::size_t i = 0; i < lists.size(); ++i) cases.push_back({profiles::output(kOutputStarts[i].titles), lists[i]});
    for (const Case& c : cases) {
        Manager m;
        // The editor already holds a profile with an owner and a name, so the checks show that
        // create replaces it completely.
        m.editing = reading();
        m.create(c.body);
        ASSERT_TRUE(m.editing);
        EXPECT_EQ(m.editing->id.size(), 32u);
        EXPECT_EQ(m.editing->version, 1u);
        EXPECT_TRUE(m.editing->owner.empty() && m.editing->name.empty() && m.editing->enabled);
        EXPECT_EQ(m.editing->body, c.body);
        if (const profiles::Output* out = m.editing->output()) {
            std::vector<std::string> titles;
            for (const profiles::Column& column : out->columns) titles.push_back(column.title);
            EXPECT_EQ(titles, c.columns);
        }
        // Creating fills only the editor; the bundle changes when the profile is saved.
        EXPECT_TRUE(m.bundle.profiles.empty());
    }
    EXPECT_EQ(kOutputStarts[1].label, "経理用から作成");
    EXPECT_EQ(kOutputStarts[2].label, "分析用から作成");
}

TEST_F(AppSettingsSave, CreatingFromTheCurrentDocument) {
    // The same four positions serve the title line and the data line, so the cells stand in
    // columns.
    const std::vector<float> xs{0.05f, 0.3f, 0.6f, 0.8f};
    brisnel::analysis::Sheets sheets{
        {0, table::Sheet::from_rows({testing::line({"品番", "品名", "数量", "金額"}, xs, 0.2f),
                                     testing::line({"A-1", "りんご", "2", "300"}, xs, 0.3f)})}};
    brisnel::analysis::Rules rules;
    // The document only points to the rules and sheets, so both have to outlive it.
    Document doc;
    doc.rules = &rules;
    doc.sheets = &sheets;
    // Two pages with a sheet for just one means reading is not finished, and creation is refused.
    // Lowering the count to 1 below makes the same sheets complete.
    doc.pages = 2;
    Manager m;
    m.create_from(doc);
    EXPECT_EQ(m.status, "「明細・列対応」で全ページの読取完了後に作成できます。");
    EXPECT_FALSE(m.editing);
    doc.pages = 1;
    m.status.clear();
    m.create_from(doc);
    ASSERT_TRUE(m.editing) << m.status;
    EXPECT_TRUE(m.status.empty());
    EXPECT_EQ(m.editing->formats()->size(), 1u);
    EXPECT_TRUE(rules.layouts.empty());  // the document's rules stay as they were
}

}  // namespace
}  // namespace brisnel::app::settings
