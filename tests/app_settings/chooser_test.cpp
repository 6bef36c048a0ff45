// The pair chooser and the saved pairs of the settings manager drawn
// without a display and driven by clicks where their texts are drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/profiles/create.hpp"
#include "app/settings/chooser.hpp"
#include "app/settings/manager.hpp"
#include "app/settings/pairs.hpp"
#include "app/ui/palette.hpp"
#include "screen.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {
namespace {

namespace colour = ui::colour;
namespace profiles = brisnel::analysis::profiles;
using app::testing::Screen;

Profile reading(std::string owner, bool enabled = true) {
    Profile p = *profiles::new_profile(profiles::Formats{profiles::blank()});
    p.owner = std::move(owner);
    p.name = "請求書";
    p.enabled = enabled;
    return p;
}

// Titles that the toolkit would read as an identity cut and a format.
Profile output_profile() {
    profiles::Output out;
    out.columns = {{"取引先##コード", profiles::Partner{}, false},
                   profiles::Column::field("金額"),
                   {"率%d", profiles::Partner{}, false}};
    Profile p = *profiles::new_profile(out);
    p.owner = "会計";
    p.name = "取込";
    return p;
}

std::size_t count(const std::string& log, const std::string& text) {
    std::size_t n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

class Chooser : public brisnel::testing::WorkStoreTest {
protected:
    Chooser() {
        // Two reading profiles of the same line, one switched off.
        r1 = reading("Acme");
        r2 = reading("Acme");
        off = reading("休止", false);
        w = output_profile();
        Bundle catalogue;
        catalogue.profiles = {r1, r2, off, w};
        catalogue.pairs = {{r1.id, w.id, {{"率%d", "8"}}},
                           {r2.id, w.id, {{"取引先##コード", "K-2"}}},
                           {off.id, w.id, {}}};
        m = *Manager::load(store());
        if (auto stored = m.commit(store(), catalogue); !stored) throw std::runtime_error(stored.error().joined());
        work = new_work();
        document.name = "monthly.pdf";
        document.rules = &rules;
        document.work = &work;
    }

    void body() { closed = m.show(store(), &document, dialogs); }
    std::string frames(int n = 1) {
        return screen.frames([this] { body(); }, n);
    }
    void click(std::string_view text, int n = 0) {
        screen.click(text, [this] { body(); }, n);
    }

    Screen screen;
    platform::FakeDialogs dialogs;
    Profile r1, r2, off, w;
    Manager m;
    std::optional<store::Work> work;
    brisnel::analysis::Rules rules;
    Document document;
    bool closed = false;
};

TEST_F(Chooser, SelectorsTheLineAboutTheWorkValueRowsAndSavedPairs) {
    // The output tab shows no reading card, so the reading lines drawn are
    // the selector's and the saved pairs' alone.
    m.read_tab = false;
    std::string log = frames(2);
    EXPECT_EQ(count(log, "対象　monthly.pdf　／　現在の読込　自動判定　／　出力　標準"), 1u);
    EXPECT_EQ(count(log, "の取引先別固定値"), 0u);  // no output profile resolved

    // The reading selector's entries, in order, the profile switched off
    // left out and the two of one line kept apart.
    click("現在の設定を維持", 0);
    const auto keep = Screen::find("現在の設定を維持");
    const auto standard = Screen::find("標準に戻す");
    const auto acme = Screen::find("Acme / 請求書  v1");
    ASSERT_EQ(keep.size(), 3u);   // the two closed boxes and the entry
    ASSERT_EQ(standard.size(), 1u);
    ASSERT_EQ(acme.size(), 4u);   // two saved pairs and two entries
    EXPECT_LT(keep.back().min.y, standard.back().min.y);
    EXPECT_LT(standard.back().min.y, acme[2].min.y);
    EXPECT_LT(acme[2].min.y, acme[3].min.y);
    EXPECT_TRUE(Screen::find("休止 / 請求書  v1").empty());
    EXPECT_TRUE(Screen::find("会計 / 取込  v1").size() == 3u);  // the output card and two saved pairs

    // The second of the two takes its own id; the output side next.
    click("Acme / 請求書  v1", -1);
    EXPECT_EQ(m.pair.read, r2.id);
    click("現在の設定を維持", 0);
    click("会計 / 取込  v1", -1);
    EXPECT_EQ(m.pair.write, w.id);
    // The saved pair of the two brings its values along.
    EXPECT_EQ(m.pair.values, (TextMap{{"取引先##コード", "K-2"}, {"率%d", ""}}));

    // One row per per-partner column, the titles whole.
    m.read_tab = true;
    log = frames(2);
    EXPECT_EQ(count(log, "取引先##コード の取引先別固定値"), 1u);
    EXPECT_EQ(count(log, "率%d の取引先別固定値"), 1u);
    EXPECT_LT(log.find("取引先##コード の"), log.find("率%d の"));
    // The line still tells what the work has now.
    EXPECT_EQ(count(log, "対象　monthly.pdf　／　現在の読込　自動判定　／　出力　標準"), 1u);

    // Saved pairs, last saved first: the chosen one highlighted, the one
    // with a profile switched off not shown.
    EXPECT_EQ(count(log, "保存した組み合わせ"), 1u);
    const auto lines = Screen::find("会計 / 取込  v1");
    ASSERT_EQ(lines.size(), 3u);  // the closed box and two saved pairs
    EXPECT_EQ(lines[1].colour, colour::white);
    EXPECT_EQ(lines[2].colour, colour::ink);
    EXPECT_LT(lines[1].min.y, lines[2].min.y);

    // Pressing the other one chooses it with its values (and the field
    // of the other column, empty).
    click("会計 / 取込  v1", 2);
    EXPECT_EQ(m.pair, (Pair{r1.id, w.id, {{"取引先##コード", ""}, {"率%d", "8"}}}));
}

TEST_F(Chooser, NoChooserWithoutASavedWork) {
    work.reset();
    const std::string log = frames(2);
    EXPECT_EQ(count(log, "対象　"), 0u);
    EXPECT_EQ(count(log, "適用"), 0u);
    EXPECT_EQ(count(log, "保存した組み合わせ"), 1u);  // the saved pairs stay
}

TEST_F(Chooser, ReviewsListThePairsWithTheirValues) {
    Bundle bundle = m.bundle;
    bundle.pairs = {{r1.id, w.id, {{"率%d", "8"}, {"取引先##コード", "K"}}}};
    const std::string log = screen.frames([&] { show_pairs(bundle); });
    const std::string expected = "組み合わせ\nAcme / 請求書  v1　→　会計 / 取込  v1\n取引先別固定値　取引先##コード　K\n"
                                 "取引先別固定値　率%d　8";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(screen.frames([] { show_pairs(Bundle{}); }), "");
}

}  // namespace
}  // namespace brisnel::app::settings
