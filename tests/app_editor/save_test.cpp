// The editor's save and removal against a work store in a fresh folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/calibration/editor.hpp"
#include "support/catalogues.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::app::calibration {

using table::PageBounds;
using table::Sheet;
using table::Range;

namespace {

namespace fs = std::filesystem;

// The centres lie on either side of the cut at 30000, so each cell keeps a column of its own under
// kGrid.
pdf::Row row(float y) {
    pdf::Row r;
    r.y = y;
    r.height = 0.01f;
    r.cells = {"品名", "100"};
    r.centers = {10000, 50000};
    return r;
}

std::vector<pdf::Row> page_rows() { return {row(0.1f), row(0.3f), row(0.4f), row(0.8f)}; }

// Encloses the rows at 0.3 and 0.4 and cuts between the two cells.
const Bounds kGrid{page_units(0.25), page_units(0.5), {30000}};
// Encloses the same rows as kGrid and differs in its cuts alone, so saving it over kGrid counts as
// a change.
const Bounds kOther{page_units(0.25), page_units(0.5), {20000, 40000}};

// Holds a store on disk, a document with a saved work and an editor on its third page. The members
// are public because the case functions in ChecksInOrder reach them through a reference to this
// base class, which protected access would not allow.
class AppEditorSave : public ::testing::Test {
public:
    AppEditorSave() {
        reopen();
        // A document of five pages on its third, with a saved work.
        doc.pages = 5;
        // Pages count from 0 here, while the editor's from and to count from 1. Pages 0 and 4 have
        // no sheet loaded.
        doc.page = 2;
        doc.key = "read-v8:abc";
        for (std::uint16_t p : {1, 2, 3}) doc.sheets[p] = Sheet::from_rows(page_rows());
        const auto rows = page_rows();
        auto work = slot->save(*doc.key, nullptr, 2, &rows, table::State{});
        if (!work) throw std::runtime_error(work.error().joined());
        doc.work = *work;
        editor = Editor::new_(doc.sheets.at(2), 2, std::nullopt, slot);
        // Without a guess the editor opens on the whole page with no cuts, which a save refuses.
        editor.bounds = kGrid;
    }
    // The store is closed before its folder goes.
    ~AppEditorSave() override { slot = fail(Error()); }

    void reopen() {
        // Drops the open store before the same file is opened again. The file itself stays, so a
        // later call reads back what was written.
        slot = fail(Error());
        auto s = store::Store::open(dir_ / "work-v1.sqlite3");
        if (!s) throw std::runtime_error(s.error().joined());
        slot = std::move(*s);
    }

    // Stores corrections for a page of the work, as the checkpoint does.
    void store_corrections(std::uint16_t page) {
        table::State state;
        state.edits = {{{1, 0}, "訂正"}};
        const auto rows = page_rows();
        // The corrections go to the store alone and the sheet in memory stays without them, so a
        // save that refuses this page must have looked in the store.
        auto saved = slot->save(*doc.key, &*doc.work, page, &rows, state);
        ASSERT_TRUE(saved) << saved.error().joined();
        doc.work = *saved;
    }

    // The outermost sentence of a save, empty on success.
    std::string attempt(bool removal) {
        auto done = editor.save(doc, slot, removal);
        return done ? std::string() : done.error().message;
    }

    // Declared before dir_ and slot: members are initialised in this order, and dir_ takes its
    // path from here.
    brisnel::testing::TempDir temp_{"brisnel-editor"};
    const fs::path& dir_ = temp_.path();
    StoreSlot slot = fail(Error());
    Doc doc;
    Editor editor;
};

TEST_F(AppEditorSave, OpensFromTheSheetThenTheGuessThenThePage) {
    const Bounds guess{5, 60000, {1000}};
    EXPECT_EQ(Editor::new_(doc.sheets.at(2), 2, guess, slot).bounds, guess);
    EXPECT_EQ(Editor::new_(doc.sheets.at(2), 2, std::nullopt, slot).bounds, (Bounds{0, 65535, {}}));
    // A copy, so that projecting it leaves the document's own sheet without boundaries.
    Sheet projected = doc.sheets.at(2);
    projected.project(&kGrid);
    const Editor e = Editor::new_(projected, 2, guess, slot);
    EXPECT_EQ(e.bounds, kGrid);
    EXPECT_EQ(e.guess, guess);
    EXPECT_EQ(e.from, 3);
    EXPECT_EQ(e.to, 3);
    EXPECT_EQ(e.zoom, 1.0f);
    EXPECT_TRUE(e.status.empty());
    EXPECT_TRUE(e.grids.empty());

    // A closed store leaves the list empty and puts no message in the status.
    StoreSlot closed = fail("保存場所がありません");
    const Editor offline = Editor::new_(projected, 2, guess, closed);
    EXPECT_TRUE(offline.grids.empty());
    EXPECT_TRUE(offline.status.empty());
}

TEST_F(AppEditorSave, RangeSavedPersistsAndReSplitsTheLoadedSheets) {
    editor.from = 2;
    editor.to = 4;
    // Set beforehand to show that a save clears it.
    doc.sheets.at(1).full = true;
    ASSERT_EQ(attempt(false), "");
    for (std::uint16_t p : {1, 2, 3}) {
        EXPECT_EQ(doc.rules.boundaries.at(p), kGrid);
        const Sheet& s = doc.sheets.at(p);
        EXPECT_EQ(s.bounds, kGrid);
        // The end is exclusive: rows 1 and 2, at 0.3 and 0.4, lie between the lines.
        EXPECT_EQ(s.table, (Range{1, 3}));
        EXPECT_FALSE(s.full);
        EXPECT_EQ(s.rows[1].cells, (std::vector<std::string>{"品名", "100"}));
    }
    EXPECT_FALSE(doc.rules.boundaries.contains(4));

    // Reading through a new store shows that the rules reached the file and not just the document
    // in memory.
    reopen();
    auto text = slot->rules(*doc.work);
    ASSERT_TRUE(text && *text);
    auto rules = brisnel::analysis::Rules::read(**text);
    ASSERT_TRUE(rules) << rules.error().joined();
    EXPECT_EQ(rules->boundaries, (PageBounds{{1, kGrid}, {2, kGrid}, {3, kGrid}}));
}

TEST_F(AppEditorSave, ChecksInOrder) {
    struct Case {
        const char* what;
        std::function<void(AppEditorSave&)> set;
        bool removal;
        std::string expected;
    };
    // Each case starts from the fixture's valid state and breaks it. The range 0 to 3 does contain
    // the current page, yet it is refused because 0 is no page number. The cases with removal set
    // to true show that the range is checked there too.
    const Case cases[] = {
        {"store closed", [](AppEditorSave& t) { t.slot = fail("保存場所がありません"); },
         false, "保存場所がありません"},
        {"range after the page", [](AppEditorSave& t) { t.editor.from = 4, t.editor.to = 5; }, false,
         "現在のページを含む範囲を指定してください"},
        {"range before the page", [](AppEditorSave& t) { t.editor.from = 1, t.editor.to = 2; }, true,
         "現在のページを含む範囲を指定してください"},
        {"from typed as 0", [](AppEditorSave& t) { t.editor.from = 0; }, true,
         "現在のページを含む範囲を指定してください"},
        {"beyond the last page", [](AppEditorSave& t) { t.editor.to = 6; }, false,
         "現在のページを含む範囲を指定してください"},
        {"no cut", [](AppEditorSave& t) { t.editor.bounds.cuts.clear(); }, false,
         "対象行と列の境界線を指定してください"},
        {"no row inside", [](AppEditorSave& t) { t.editor.bounds.top = 60000, t.editor.bounds.bottom = 61000; },
         false, "対象行と列の境界線を指定してください"},
        {"save error",
         [](AppEditorSave& t) {
             // A removal does not need cuts, so clearing them must not hide the message about the
             // save state.
             t.editor.bounds.cuts.clear();
             t.doc.save_error = "別の画面で保存されたため上書きを停止しました";
         },
         true, "作業の保存状態を確認してください"},
        {"no work", [](AppEditorSave& t) { t.doc.work.reset(); }, false, "保存済みの作業がありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppEditorSave& t = *this;
        // The editor, the work and the save error are put back after each case, and a closed store
        // is opened again, so no case sees the damage of the one before.
        const Editor kept = editor;
        const auto work = doc.work;
        c.set(t);
        EXPECT_EQ(attempt(c.removal), c.expected);
        EXPECT_TRUE(doc.rules.boundaries.empty());
        EXPECT_FALSE(doc.sheets.at(2).bounds);
        editor = kept;
        doc.work = work;
        doc.save_error.reset();
        if (!slot) reopen();
    }
}

TEST_F(AppEditorSave, CorrectedPagesKeepTheirBoundaries) {
    editor.from = 2;
    editor.to = 4;
    store_corrections(3);
    // Page index 3 is reported as page 4. Indexes 1 and 2 have no corrections, yet they are not
    // saved either: one corrected page stops the whole range.
    EXPECT_EQ(attempt(false), "4ページに修正値があります。修正を残すには別の作業として開いてください");
    EXPECT_TRUE(doc.rules.boundaries.empty());

    // A correction held in memory only blocks as well, and the first page wins.
    doc.sheets.at(1).corrections[{0, 0}] = "手入力";
    EXPECT_EQ(attempt(false), "2ページに修正値があります。修正を残すには別の作業として開いてください");
    doc.sheets.at(1).corrections.clear();

    // Boundaries already saved unchanged do not touch the corrected page.
    doc.rules.boundaries[3] = kGrid;
    // Page index 3 already has kGrid, so the save leaves it unchanged and its correction does not
    // block the other two pages.
    EXPECT_EQ(attempt(false), "");
    EXPECT_EQ(doc.rules.boundaries.at(1), kGrid);

    // Other boundaries would change it again; so would their removal.
    editor.bounds = kOther;
    EXPECT_EQ(attempt(false), "4ページに修正値があります。修正を残すには別の作業として開いてください");
    EXPECT_EQ(attempt(true), "4ページに修正値があります。修正を残すには別の作業として開いてください");
    // Page index 2 has no corrections, so removing its boundaries alone goes through and leaves
    // those of its neighbours.
    editor.from = editor.to = 3;
    EXPECT_EQ(attempt(true), "");
    EXPECT_EQ(doc.rules.boundaries, (PageBounds{{1, kGrid}, {3, kGrid}}));
}

TEST_F(AppEditorSave, RemovalIgnoresTheWorkingBoundariesAndTheName) {
    // Nothing saved yet: the rules are stored again unchanged.
    editor.bounds = Bounds{60000, 60001, {}};
    // A save would store this name as a template; a removal must leave the templates empty.
    editor.name = "取引先A";
    const auto revision = doc.work->revision;
    EXPECT_EQ(attempt(true), "");
    // Even a removal that finds nothing to remove writes the work and so raises its revision by
    // one.
    EXPECT_EQ(doc.work->revision, revision + 1);
    auto templates = slot->templates();
    ASSERT_TRUE(templates);
    EXPECT_TRUE(templates->empty());

    // Sets the rules and the sheet by hand to the state after a save, so that the removal has to
    // undo both.
    doc.rules.boundaries[2] = kGrid;
    doc.sheets.at(2).project(&kGrid);
    EXPECT_EQ(attempt(true), "");
    EXPECT_TRUE(doc.rules.boundaries.empty());
    EXPECT_FALSE(doc.sheets.at(2).bounds);
    EXPECT_FALSE(doc.sheets.at(2).read_rows);
}

TEST_F(AppEditorSave, NamedTemplateJoinsTheSavedGrids) {
    // The ends carry ASCII spaces and an ideographic space; both kinds are trimmed before the name
    // is stored.
    editor.name = "  取引先A　";
    ASSERT_EQ(attempt(false), "");
    auto grids = stored_grids(*slot);
    ASSERT_TRUE(grids);
    ASSERT_EQ(grids->size(), 1u);
    EXPECT_EQ(grids->front(), (std::pair<std::string, Bounds>{"取引先A", kGrid}));
    EXPECT_EQ(Editor::new_(doc.sheets.at(2), 2, std::nullopt, slot).grids, *grids);

    // The same name again fails the whole save.
    editor.bounds = kOther;
    editor.name = "取引先A";
    // The boundaries and the template succeed or fail together, so the page keeps kGrid in the
    // rules and on the sheet.
    EXPECT_EQ(attempt(false), "同じ名前の境界があります。別名を指定してください");
    EXPECT_EQ(doc.rules.boundaries.at(2), kGrid);
    EXPECT_EQ(doc.sheets.at(2).bounds, kGrid);

    // A name of spaces saves no template.
    editor.name = " 　 ";
    // The boundaries are still saved: a blank name leaves out the template and is no error.
    EXPECT_EQ(attempt(false), "");
    grids = stored_grids(*slot);
    ASSERT_TRUE(grids);
    EXPECT_EQ(grids->size(), 1u);
    EXPECT_EQ(doc.rules.boundaries.at(2), kOther);
}

TEST_F(AppEditorSave, FailedStoreChangesNothing) {
    // Takes the place of the storing step and fails without touching the document. The sheet must
    // then stay unprojected, so the split may follow only a successful store.
    const SetBoundaries stale = [](Doc&, store::Store&, std::uint16_t, std::uint16_t, const std::optional<Bounds>&,
                                   const std::optional<std::pair<std::string, Bounds>>&) -> Status {
        return fail("別の画面で保存されたため上書きを停止しました");
    };
    auto done = editor.save(doc, slot, false, stale);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, "別の画面で保存されたため上書きを停止しました");
    EXPECT_FALSE(doc.sheets.at(2).bounds);
}

TEST_F(AppEditorSave, StoredGridsAreTheTemplatesInNameOrderWithOrWithoutACatalogue) {
    const Bounds a{10, 50000, {1000}}, b{20, 60000, {2000, 3000}};
    // Stored in the reverse of the expected order, so the result shows sorting by name and not by
    // insertion.
    ASSERT_TRUE(slot->apply_with_template(*doc.work, "{}", 0, std::nullopt, std::pair{std::string("見積"), b}));
    ASSERT_TRUE(slot->apply_with_template(*doc.work, "{}", 0, std::nullopt, std::pair{std::string("Invoice"), a}));
    const std::vector<std::pair<std::string, Bounds>> expected{{"Invoice", a}, {"見積", b}};

    auto grids = stored_grids(*slot);
    ASSERT_TRUE(grids) << grids.error().message;
    EXPECT_EQ(*grids, expected);

    ASSERT_TRUE(store::Store::write_catalog(slot->connection(), 0, testing::kCatalog));
    grids = stored_grids(*slot);
    ASSERT_TRUE(grids) << grids.error().message;
    EXPECT_EQ(*grids, expected);

    // A catalogue of another schema fails the whole list, even though the two templates are still
    // stored.
    ASSERT_TRUE(store::Store::write_catalog(slot->connection(), 1, R"({"schema":2,"profiles":[],"pairs":[]})"));
    grids = stored_grids(*slot);
    ASSERT_FALSE(grids);
    EXPECT_EQ(grids.error().message, "この設定ファイルの形式版には対応していません");
}

}  // namespace
}  // namespace brisnel::app::calibration
