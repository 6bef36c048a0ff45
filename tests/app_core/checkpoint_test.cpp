// The page checkpoint and the chooser of saved works, against a store in a
// temporary folder.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <imgui.h>

#include "analysis/rules.hpp"
#include "app/chooser.hpp"
#include "fakes.hpp"

namespace brisnel::app::testing {

using table::Sheet;
using table::Cell;

namespace {

// Drives documents through loading, choosing a saved work and checkpointing, with a real SQLite
// file in a temporary folder and a fake reader. Settling an app identifies its files and loads
// their pages; a document then either gets a work of its own or waits with the saved works as
// choices, and taking a choice lets loading go on. Checks on what was stored go through a second
// connection, so they see only what was committed. The last tests cover the chooser's labels and
// its drawing.
class CheckpointTest : public ::testing::Test {
protected:
    fs::path database() const { return dir.path() / "work-v1.sqlite3"; }
    fs::path document(const std::string& name = "statement.pdf") { return dir.file(name, "contents of " + name); }
    std::string hash(const fs::path& file) { return identify(file).value().hash; }
    store::Store other() { return open_store(database()); }  // another window's connection

    TempDir dir;
    FakeReader reader;
    QueuedSpawn spawn;
};

TEST_F(CheckpointTest, FirstArrivalCreatesTheWorkAndSendsTheRows) {
    const fs::path file = document();
    App app = make_app(reader, spawn, {file}, database());
    settle(app, spawn);
    Doc& doc = app.docs[0];
    ASSERT_TRUE(doc.work);
    EXPECT_FALSE(doc.save_error);
    EXPECT_EQ(doc.key, "read-v8:" + hash(file));
    const Sheet& sheet = doc.sheets.at(0);
    // The sheet remembers the state last saved, and later checkpoints compare against it to decide
    // whether there is anything to write.
    EXPECT_EQ(sheet.saved, (table::State{sheet.selected, sheet.full, {}}));

    store::Store db = other();
    auto works = db.find(*doc.key);
    ASSERT_EQ(works.value().size(), 1u);
    EXPECT_EQ(works.value()[0].id, doc.work->id);
    EXPECT_EQ(db.result(*doc.key, 0).value(), table_rows());
}

TEST_F(CheckpointTest, PageTurnSavesAnUnchangedStateAndEveryChangeAfter) {
    App app = make_app(reader, spawn, {document()}, database());
    settle(app, spawn);
    Doc& doc = app.docs[0];
    doc.panel.active = true;  // page 1 arrives in the background, into the cache only
    settle(app, spawn);
    ASSERT_TRUE(doc.sheets.contains(1));
    const std::int64_t before = doc.work->revision;

    doc.page = 1;
    ASSERT_TRUE(doc.checkpoint(*app.open_store()));
    EXPECT_EQ(doc.work->page, 1);
    // The first checkpoint on page 1 raises the revision although nobody edited the sheet, because
    // that page has no saved state yet; the second finds nothing new and leaves the revision
    // alone.
    EXPECT_EQ(doc.work->revision, before + 1);
    ASSERT_TRUE(doc.checkpoint(*app.open_store()));
    EXPECT_EQ(doc.work->revision, before + 1);  // nothing changed

    const Cell first = doc.sheets.at(1).selected;
    doc.sheets.at(1).selected = {3, 2};
    ASSERT_TRUE(doc.checkpoint(*app.open_store()));
    doc.sheets.at(1).selected = first;  // back to the cell saved before: still a change
    ASSERT_TRUE(doc.checkpoint(*app.open_store()));
    // Three writes in all: the page turn, the move to {3, 2} and the move back. Comparing with any
    // earlier state instead of the last one would miss the third and leave {3, 2} in the store.
    EXPECT_EQ(doc.work->revision, before + 3);
    EXPECT_EQ(other().state(*doc.work, 1).value(), (table::State{first, false, {}}));
}

TEST_F(CheckpointTest, RestoredPageIsSavedOnceWithItsRows) {
    const fs::path file = document();
    std::int64_t revision = 0;
    {
        App first = make_app(reader, spawn, {file}, database());
        settle(first, spawn);
        Doc& doc = first.docs[0];
        doc.sheets.at(0).corrections[{2, 1}] = "直した";
        doc.sheets.at(0).selected = {2, 1};
        ASSERT_TRUE(doc.checkpoint(*first.open_store()));
        revision = doc.work->revision;
    }
    // The cached rows are gone: a save without rows would fail now.
    ASSERT_EQ(sqlite3_exec(other().connection().handle(), "DELETE FROM results", nullptr, nullptr, nullptr),
              SQLITE_OK);

    App app = make_app(reader, spawn, {file}, database());
    settle(app, spawn);
    Doc& doc = app.docs[0];
    ASSERT_EQ(doc.choices.size(), 1u);
    // The index picks from the offered choices; here the only one is the work the first app saved.
    take_choice(doc, app.open_store(), Choice{Choice::Kind::Continue, 0});
    settle(app, spawn);
    ASSERT_TRUE(doc.sheets.contains(0));
    EXPECT_FALSE(doc.save_error) << *doc.save_error;
    const Sheet& sheet = doc.sheets.at(0);
    EXPECT_EQ(sheet.corrections.at({2, 1}), "直した");
    EXPECT_EQ(sheet.selected, (Cell{2, 1}));
    // Restoring does not count as saving, so the page's arrival writes it once more, and the
    // checkpoint after that finds no difference. That one write also brings the deleted rows back
    // into the results table, as the last check shows.
    EXPECT_EQ(doc.work->revision, revision + 1);
    ASSERT_TRUE(doc.checkpoint(*app.open_store()));
    EXPECT_EQ(doc.work->revision, revision + 1);
    EXPECT_EQ(other().result(*doc.key, 0).value(), table_rows());
}

TEST_F(CheckpointTest, StaleRevisionStopsSavingOnlyThatDocument) {
    App app = make_app(reader, spawn, {document("a.pdf"), document("b.pdf")}, database());
    settle(app, spawn);
    ASSERT_TRUE(app.docs[0].work && app.docs[1].work);

    // Another window continues the same work and saves first.
    store::Store elsewhere = other();
    // This save moves the stored revision on, while the document's own work keeps the number from
    // before; that mismatch is what its next checkpoint runs into.
    ASSERT_TRUE(elsewhere.save(*app.docs[0].key, &*app.docs[0].work, 0, nullptr, table::State{{3, 0}, false, {}}));

    Doc& stale = app.docs[0];
    stale.sheets.at(0).selected = {1, 0};
    auto failed = stale.checkpoint(*app.open_store());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "別の画面で保存されたため上書きを停止しました");
    stale.save_error = failed.error().message;  // as the frame loop keeps it
    const std::int64_t kept = stale.work->revision;
    stale.sheets.at(0).selected = {2, 0};
    // With an error kept on the document, a checkpoint reports success without writing. The
    // revision stays the same and the store keeps the other window's {3, 0}, so neither {1, 0} nor
    // {2, 0} replaces it.
    EXPECT_TRUE(stale.checkpoint(*app.open_store()));
    EXPECT_EQ(stale.work->revision, kept);
    EXPECT_EQ(other().state(*stale.work, 0).value(), (table::State{{3, 0}, false, {}}));

    Doc& fine = app.docs[1];
    const std::int64_t revision = fine.work->revision;
    fine.sheets.at(0).selected = {1, 0};
    EXPECT_TRUE(fine.checkpoint(*app.open_store()));
    // The error belongs to one document, so the second one goes on saving through the same store.
    EXPECT_EQ(fine.work->revision, revision + 1);
}

TEST_F(CheckpointTest, FreshWorkOnTheSavedReadingsTakesOverTheOldKey) {
    const fs::path file = document();
    // Same content hash under an earlier version prefix: the lookup for the current key still
    // offers this work.
    const std::string old_key = "read-v7:" + hash(file);
    store::Work old;
    {
        store::Store db = other();
        const std::vector<pdf::Row> rows = {cells(2), cells(2, 0.6f)};
        old = db.save(old_key, nullptr, 2, &rows, table::State{{1, 1}, false, {{{1, 0}, "旧"}}}).value();
        // The save above stored rows for page 2 only. A fresh work starts at page 0, so that page
        // needs cached rows of its own for the reader to be spared.
        ASSERT_TRUE(db.cache(old_key, 0, rows));
    }
    App app = make_app(reader, spawn, {file}, database());
    settle(app, spawn);
    Doc& doc = app.docs[0];
    ASSERT_EQ(doc.choices.size(), 1u);
    EXPECT_TRUE(offers_reread(doc));
    EXPECT_TRUE(work_label(doc.choices[0], *doc.key).starts_with("旧版の作業 #"));

    take_choice(doc, app.open_store(), Choice{Choice::Kind::Fresh, 0});
    // A fresh work moves to the key of the readings it builds on; under the document's own key the
    // cached rows would not be found.
    EXPECT_EQ(doc.key, old_key);
    EXPECT_EQ(doc.page, 0);
    EXPECT_FALSE(doc.work);
    EXPECT_TRUE(doc.choices.empty());
    settle(app, spawn);
    // The old version's cached rows serve: the worker gives the preview alone.
    ASSERT_EQ(reader.taken().size(), 1u);
    EXPECT_FALSE(reader.taken()[0].rows);
    EXPECT_TRUE(doc.sheets.at(0).corrections.empty());
    ASSERT_TRUE(doc.work);

    store::Store db = other();
    const auto works = db.find(old_key).value();
    ASSERT_EQ(works.size(), 2u);
    // Both works share the old key, and the newer one comes first in the list.
    EXPECT_EQ(works[0].id, doc.work->id);
    EXPECT_EQ(db.state(old, 2).value()->edits.size(), 1u);  // the old work is untouched
}

TEST_F(CheckpointTest, RereadKeepsTheOwnKeyAndContinueBringsRulesAndPage) {
    const fs::path file = document();
    const std::string key = "read-v8:" + hash(file);
    const std::string old_key = "read-v3:" + hash(file);
    brisnel::analysis::Rules rules;
    rules.boundaries[1] = table::Bounds{100, 60000, {30000}};
    {
        store::Store db = other();
        const std::vector<pdf::Row> rows = {cells(2)};
        store::Work old = db.save(old_key, nullptr, 1, &rows, table::State{}).value();
        // The rules are stored with the work, so continuing it is what brings them into the
        // document.
        ASSERT_TRUE(db.apply_with_template(old, rules.json().value(), 0, std::nullopt, std::nullopt));
    }
    App app = make_app(reader, spawn, {file, file}, database());
    app.open_as({file}, true);  // the same file with forced OCR: another document
    settle(app, spawn);
    // The path given twice opens one document, and the forced OCR adds the second.
    ASSERT_EQ(app.docs.size(), 2u);
    EXPECT_EQ(*app.docs[1].key, "read-v8:ocr-v1:" + hash(file));
    // The OCR marker is part of what is compared between versions, so the work saved for the plain
    // reading is not offered here although the file is the same.
    EXPECT_TRUE(app.docs[1].choices.empty());

    // A document holds its re-read channel, so a second one is built.
    Doc copy(app.docs[0].path, app.docs[0].ocr);
    copy.key = app.docs[0].key;
    copy.choices = app.docs[0].choices;
    ASSERT_EQ(copy.choices.size(), 1u);
    take_choice(copy, app.open_store(), Choice{Choice::Kind::Reread, 0});
    // Rereading stays with the current version's key and takes over no work, unlike the continue
    // below, which switches to the old key.
    EXPECT_EQ(copy.key, key);
    EXPECT_FALSE(copy.work);

    Doc& doc = app.docs[0];
    take_choice(doc, app.open_store(), Choice{Choice::Kind::Continue, 0});
    EXPECT_EQ(doc.key, old_key);
    // The page comes from the saved work, which was stored with page 1, and the boundaries set for
    // that page are applied once its sheet arrives.
    EXPECT_EQ(doc.page, 1);
    EXPECT_EQ(doc.rules.boundaries, rules.boundaries);
    EXPECT_FALSE(doc.save_error);
    settle(app, spawn);
    ASSERT_TRUE(doc.sheets.at(1).bounds);  // the page's boundaries were applied
}

TEST_F(CheckpointTest, UnreadableRulesStillContinueButStopSaving) {
    const fs::path file = document();
    {
        store::Store db = other();
        const std::vector<pdf::Row> rows = {cells(2)};
        store::Work work = db.save("read-v8:" + hash(file), nullptr, 0, &rows, table::State{}).value();
        // The JSON breaks off after the colon, so it is stored as text but cannot be parsed when
        // the work is continued.
        ASSERT_TRUE(db.apply_with_template(work, "{\"boundaries\":", 0, std::nullopt, std::nullopt));
    }
    App app = make_app(reader, spawn, {file}, database());
    settle(app, spawn);
    Doc& doc = app.docs[0];
    take_choice(doc, app.open_store(), Choice{Choice::Kind::Continue, 0});
    // The work is still taken and the chooser closes, but the kept error makes checkpoints skip
    // the document, as in the stale case above.
    ASSERT_TRUE(doc.save_error);
    EXPECT_TRUE(doc.work);
    EXPECT_TRUE(doc.choices.empty());
}

TEST(Chooser, LabelsAndTheRereadButton) {
    store::Work current{7, 0, 3, "2024-05-01 09:30:00", "read-v8:abc"};
    store::Work older{3, 4, 1, "2023-11-02 18:00:05", "read-v7:abc"};
    // Pages are stored from zero and shown from one: page 0 reads as 1, and page 4 below as 5. The
    // prefix for an old version appears when the work's key differs from the one passed in.
    EXPECT_EQ(work_label(current, "read-v8:abc"), "作業 #7   ・   2024-05-01 09:30:00   ・   1 ページ目から再開");
    EXPECT_EQ(work_label(older, "read-v8:abc"), "旧版の作業 #3   ・   2023-11-02 18:00:05   ・   5 ページ目から再開");

    Doc doc("/d/a.pdf", false);
    doc.key = "read-v8:abc";
    doc.choices = {current, older};
    EXPECT_FALSE(offers_reread(doc));  // later works of earlier versions do not count
    doc.choices = {older, current};
    // The first choice decides: with the older work in front, a reread is offered even though a
    // current one follows.
    EXPECT_TRUE(offers_reread(doc));
}

TEST(Chooser, DrawsWithoutChoosingUntilClicked) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1320, 840);
    // Without a file name ImGui writes no settings file. The display size above and the font atlas
    // below must be set before the first frame, as no backend does it here.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

    Doc doc("/d/a.pdf", false);
    doc.key = "read-v8:abc";
    doc.choices = {store::Work{3, 4, 1, "2023-11-02 18:00:05", "read-v7:abc"}};
    bool reveal = false;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("main");
        // No store is passed, since nothing is clicked and so no choice is carried out.
        chooser(doc, nullptr, reveal, Repaint());
        ImGui::End();
        ImGui::Render();
    }
    ImGui::DestroyContext();
    EXPECT_EQ(doc.choices.size(), 1u);
    EXPECT_FALSE(reveal);
}

}  // namespace
}  // namespace brisnel::app::testing
