// Which commands are enabled and which are drawn selected, for every command
// in the states the window goes through.

#include <functional>

#include "app/analysis/panel.hpp"
#include "app/export/dialog.hpp"
#include "fixture.hpp"

namespace brisnel::app::testing {

using table::Sheet;

namespace {

using A = Action;
using Set = std::set<Action>;

// The left set is taken by value, so the shared constants stay unchanged and sums can be chained;
// a command in both sets counts once.
Set operator+(Set a, const Set& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// These need neither a document nor a store; in the cases below only an open window takes them
// away. The three sets must stay above kCases, which is built from them: within one file such
// objects are initialised in the order of their definitions.
const Set kAlways = {A::Open, A::OpenOcr, A::Sample, A::Quit, A::Help, A::About};
// These act on the grid on screen, so they need a current page that was read and has rows, and a
// view that shows it.
const Set kGrid = {A::CopyCell, A::ToggleHeader, A::CopyTsv, A::Export};
const Set kViews = {A::ShowSideBySide, A::ShowTable, A::ShowBatch};

// One state of the window: setup brings a fresh fixture into it, and store says whether that
// fixture has a store. The two sets are complete, not minimums, so a command that is enabled or
// active without being listed fails the case as well.
struct Case {
    const char* name;
    bool store;
    std::function<void(Fixture&)> setup;
    Set enabled;
    Set active;
};

// Most cases change one condition against a neighbour, so that the difference between their sets
// shows what that condition governs. A new command has to be added to the sets of each state where
// it is enabled or active.
const Case kCases[] = {
    {"no document", false, [](Fixture&) {}, kAlways, {}},
    {"no document, store open", true, [](Fixture&) {}, kAlways + Set{A::Settings}, {}},
    {"grid on the first of three pages", false, [](Fixture& f) { f.document(0, 3); },
     kAlways + kGrid + kViews + Set{A::NextPage, A::ShowAnalysis}, {A::ShowSideBySide}},
    {"middle page with its preview and a corrected selection", true,
     [](Fixture& f) {
         f.document(1, 3);
         // RevertCell needs the selection and the correction at the same position; a later case
         // sets the correction alone and does not get the command.
         f.sheet().selected = {1, 2};
         f.sheet().corrections[{1, 2}] = "9";
         // The first two values are the document's index and the page. Both match here, and the
         // texture holds a picture, so Calibrate is enabled.
         f.app.page_texture = PageTexture{0, 1, stand_in_texture()};
     },
     kAlways + kGrid + kViews + Set{A::Settings, A::RevertCell, A::PrevPage, A::NextPage, A::Calibrate, A::ShowAnalysis},
     {A::ShowSideBySide}},
    {"the page's preview could not be uploaded", false,
     [](Fixture& f) {
         f.document(1, 3);
         // The indices match the page, but the texture is empty, so there is nothing to set
         // boundaries on and Calibrate stays off.
         f.app.page_texture = PageTexture{0, 1, ui::Texture()};
     },
     kAlways + kGrid + kViews + Set{A::PrevPage, A::NextPage, A::ShowAnalysis}, {A::ShowSideBySide}},
    {"correction on another cell than the selection", false,
     [](Fixture& f) {
         f.document(0, 3);
         f.sheet().corrections[{1, 2}] = "9";
     },
     kAlways + kGrid + kViews + Set{A::NextPage, A::ShowAnalysis}, {A::ShowSideBySide}},
    {"last page, the preview shows another page", false,
     [](Fixture& f) {
         f.document(2, 3);
         // The preview is of page 1 while page 2 is on screen, as can happen just after a turn;
         // Calibrate must not work on the wrong picture.
         f.app.page_texture = PageTexture{0, 1, stand_in_texture()};
     },
     kAlways + kGrid + kViews + Set{A::PrevPage, A::ShowAnalysis}, {A::ShowSideBySide}},
    {"preview of the same page of another document", false,
     [](Fixture& f) {
         f.document(0, 1, "a.pdf");
         f.document(0, 1, "b.pdf");
         // The document added last is the current one, index 1. The page number agrees, so only
         // the comparison of the document index keeps Calibrate off.
         f.app.page_texture = PageTexture{0, 0, stand_in_texture()};
     },
     kAlways + kGrid + kViews + Set{A::ShowAnalysis}, {A::ShowSideBySide}},
    {"table view while loading", false,
     [](Fixture& f) {
         // Loading takes away both page turns, although the middle page has neighbours, but the
         // grid already read can still be copied and exported.
         f.document(1, 3).loading = true;
         f.app.view = ViewMode::Table;
     },
     kAlways + kGrid + kViews + Set{A::ShowAnalysis}, {A::ShowTable}},
    {"batch check", false,
     [](Fixture& f) {
         f.document(1, 3);
         // The page still has its grid, but the batch view does not show it, so the commands for
         // the grid, the page turns and the analysis all go.
         f.app.view = ViewMode::Batch;
     },
     kAlways + kViews, {A::ShowBatch}},
    {"analysis view on", false,
     [](Fixture& f) { f.document(1, 3).panel.active = true; },
     kAlways + kViews + Set{A::ShowAnalysis}, {A::ShowAnalysis}},
    {"analysis view on but the document failed", false,
     [](Fixture& f) {
         Doc& d = f.document(1, 3);
         d.panel.active = true;
         // The error view replaces the analysis view, so page turns come back as a way out.
         // ShowAnalysis is disabled and yet drawn selected: enabled and active are decided
         // separately.
         d.error = "原稿の処理が中断されました";
     },
     kAlways + kViews + Set{A::PrevPage, A::NextPage}, {A::ShowAnalysis}},
    {"document failed", false,
     [](Fixture& f) { f.document(0, 3).error = "原稿の処理が中断されました"; },
     kAlways + kViews + Set{A::NextPage}, {A::ShowSideBySide}},
    {"saved works waiting for a choice", false,
     [](Fixture& f) { f.document(1, 3).choices.push_back(store::Work{}); },
     kAlways + kViews + Set{A::ShowAnalysis}, {A::ShowSideBySide}},
    {"page count not read yet", false,
     [](Fixture& f) {
         Doc& d = f.document(0, 0);
         // The fixture always stores a grid for the page, so it is removed to give the state
         // before anything was read.
         d.sheets.clear();
         d.loading = true;
     },
     kAlways + kViews, {A::ShowSideBySide}},
    {"grid without rows", false,
     [](Fixture& f) {
         f.document(0, 3);
         // A grid that exists but has no rows counts as none for copying and exporting; the
         // analysis view can still be opened.
         f.sheet() = Sheet::from_rows({});
     },
     kAlways + kViews + Set{A::NextPage, A::ShowAnalysis}, {A::ShowSideBySide}},
    {"boundaries applied and the selected row a chosen header", false,
     [](Fixture& f) {
         Doc& d = f.document(0, 3);
         Sheet& s = f.sheet();
         // The rows as read are kept beside the current ones, as for a page whose boundaries were
         // applied. Calibrate is then drawn active although it is not enabled, because no preview
         // is loaded.
         s.read_rows = s.rows;
         s.bounds = table::Bounds{0, 65535, {30000}};
         d.toggle_header(&s, 0, nullptr);
     },
     kAlways + kGrid + kViews + Set{A::NextPage, A::ShowAnalysis},
     {A::ShowSideBySide, A::Calibrate, A::ToggleHeader}},
    {"export window open", true,
     [](Fixture& f) {
         f.document(1, 3);
         // An open window disables everything, even Quit, while the selected view stays marked
         // behind it.
         f.app.dialog = export_::Dialog::page("a.pdf", 1, f.sheet());
     },
     {}, {A::ShowSideBySide}},
    {"help window open", false,
     [](Fixture& f) {
         f.document(1, 3);
         f.app.modal = Modal::Help;
     },
     {}, {A::ShowSideBySide}},
    {"about window open, no document", true, [](Fixture& f) { f.app.modal = Modal::About; }, {}, {}},
};

// Turns a set into text so that a failure prints the commands that differ: commands 0 and 1 give
// "0 1 ". A std::set is walked in sorted order, so equal sets always give equal texts.
std::string names(const Set& set) {
    std::string out;
    for (const Action a : set) out += std::to_string(static_cast<int>(a)) + " ";
    return out;
}

TEST(CommandTable, EnabledAndActiveForEveryCommandInEachState) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.store);
        c.setup(f);
        EXPECT_EQ(names(enabled_set(f.app)), names(c.enabled));
        EXPECT_EQ(names(active_set(f.app)), names(c.active));
    }
}

TEST(CommandTable, VisibleSheetIsTheCurrentPagesGrid) {
    Fixture f;
    EXPECT_EQ(f.app.visible_sheet(), nullptr);
    f.document(0, 2, "a.pdf");
    Doc& b = f.document(1, 2, "b.pdf");
    // Compares addresses: the result must be the document's own grid, not an equal copy.
    EXPECT_EQ(f.app.visible_sheet(), &b.sheets.at(1));
    // The fixture filled only page 1 of b. The first document does have a grid for its current
    // page, so null also shows that the lookup stays within b.
    b.page = 0;  // not read yet
    EXPECT_EQ(f.app.visible_sheet(), nullptr);
}

TEST(CommandTable, LabelsShortcutsAndMenus) {
    EXPECT_EQ(label(A::Open), "原稿を開く…");
    EXPECT_EQ(label(A::About), "brisnel について");
    EXPECT_EQ(label(A::ToggleHeader), "選択行を見出しに指定");
    EXPECT_EQ(label(A::ToggleHeader, true), "見出し指定を解除");
    // The second argument tells that the command is active. It changes the text of ToggleHeader,
    // but not that of Calibrate.
    EXPECT_EQ(label(A::Calibrate, true), "列境界を補正…");

    // A command without a shortcut gives an empty text, as the last entries show.
    const std::pair<Action, const char*> keys[] = {
        {A::Open, "Ctrl+O"},     {A::OpenOcr, "Ctrl+Shift+O"}, {A::Settings, "Ctrl+Comma"},
        {A::ShowSideBySide, "Ctrl+1"}, {A::ShowTable, "Ctrl+2"}, {A::ShowBatch, "Ctrl+3"},
        {A::PrevPage, "PageUp"}, {A::NextPage, "PageDown"},   {A::CopyTsv, "Ctrl+T"},
        {A::Export, "Ctrl+E"},   {A::Help, "F1"},             {A::Sample, ""},
        {A::Quit, ""},           {A::CopyCell, ""},           {A::ToggleHeader, ""},
    };
    for (const auto& [action, text] : keys) EXPECT_EQ(shortcut_text(action), text) << static_cast<int>(action);

    // Writes all menus as one text, with | before an entry that starts a new group: in "2 |3 |4"
    // the entries 3 and 4 are each set off by a line. The numbers are the enum's values, so a
    // command inserted in the middle of Action changes this text too.
    std::string layout;
    for (const Menu& m : menus()) {
        layout += std::string(m.title) + ":";
        for (const Action a : m.entries) layout += (separator_before(a) ? " |" : " ") + std::to_string(int(a));
        layout += "\n";
    }
    EXPECT_EQ(layout,
              "ファイル: 0 1 2 |3 |4\n編集: 5 6\n表示: 7 8 9 |10 11\n読込: 12 13 14\n出力: 15 16\nヘルプ: 17 18\n");
}

TEST(Toolbar, LabelsBelow1100PointsAndHoverTexts) {
    // An empty narrow label leaves the button with its icon alone; Settings and Help have no label
    // at any width.
    const struct {
        Action action;
        const char* wide;
        const char* narrow;
    } rows[] = {
        {A::Open, "原稿を開く", "原稿を開く"}, {A::OpenOcr, "強制OCR", "OCR"},  {A::Calibrate, "列境界", ""},
        {A::ToggleHeader, "見出し", ""},      {A::ShowAnalysis, "明細・列対応", "明細・列対応"},
        {A::CopyTsv, "TSVコピー", "TSVコピー"}, {A::Export, "書き出す", "書き出す"},
        {A::ShowSideBySide, "左右比較", "左右比較"}, {A::ShowTable, "表中心", "表中心"},
        {A::ShowBatch, "一括確認", "一括確認"}, {A::Settings, "", ""}, {A::Help, "", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(tool_label(r.action, 1100.0f), r.wide);
        EXPECT_EQ(tool_label(r.action, 1400.0f), r.wide);
        // The limit itself still counts as wide: 1100 gives the long labels and 1099.5 the short
        // ones.
        EXPECT_EQ(tool_label(r.action, 1099.5f), r.narrow);
        // Stops the test on a missing icon, since the lines after the loop dereference the result.
        ASSERT_TRUE(tool_icon(r.action));
    }
    EXPECT_EQ(tool_icon(A::Settings)->value(), icons::Icon::Gear);
    EXPECT_EQ(tool_icon(A::Export)->value(), icons::Icon::Upload);
    EXPECT_FALSE(tool_icon(A::Quit));

    // The hover texts do not change with the width.
    EXPECT_EQ(tool_hover(A::OpenOcr),
              "PDFを強制OCRで開く…    Ctrl+Shift+O\n"
              "文字層が不完全なPDFを画像として読みます。通常の読取とは別の作業になります。");
    // The hover text is the menu label, four spaces and the shortcut; without a shortcut, as for
    // Calibrate, the spaces are left out too.
    EXPECT_EQ(tool_hover(A::Export), "表示範囲を書き出す…    Ctrl+E");
    EXPECT_EQ(tool_hover(A::Calibrate), "列境界を補正…");
    EXPECT_EQ(tool_hover(A::ToggleHeader, true), "見出し指定を解除");
    EXPECT_EQ(tool_hover(A::Settings), "設定管理…    Ctrl+Comma");

    // Both ends of the toolbar in one text: | stands before a command that starts a group, and r
    // marks those at the right.
    std::string order;
    for (const Action a : toolbar_left()) {
        order += (toolbar_separator_before(a) ? "| " : "") + std::to_string(int(a)) + " ";
    }
    for (const Action a : toolbar_right()) order += "r" + std::to_string(int(a)) + " ";
    EXPECT_EQ(order, "0 1 | 12 13 14 | 15 16 r7 r8 r9 ");
}

}  // namespace
}  // namespace brisnel::app::testing
