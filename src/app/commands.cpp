/*
 * Keeps one table row per command and answers from it what the menus, the toolbar and the
 * shortcuts ask about labels, icons and keys. A choice from any of them ends in `run`, which asks
 * `App::enabled` again before it dispatches to a small effect function. Those functions
 * dereference the visible sheet, the store and the current document without tests of their own, so
 * the conditions in `enabled` are their preconditions. Loosening a condition there means checking
 * the matching effect here. Most effects only change `App` state, such as the view, the page, a
 * dialog or the status text, which the drawing code then reads.
 */
#include "app/commands.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <utility>

#include <imgui.h>
// The key codes of GLFW, which the toolkit's back end indexes its keys by;
// nothing of GLFW is called here.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/app.hpp"
#include "platform/dialogs.hpp"

namespace brisnel::app {

using table::Sheet;

namespace {

using icons::Icon;

constexpr std::string_view kOcrNote = "文字層が不完全なPDFを画像として読みます。通常の読取とは別の作業になります。";
constexpr std::string_view kUnmarkHeader = "見出し指定を解除";

// The flag arguments are positional: the first `true` is Ctrl and the next is Shift, so
// `ctrl(GLFW_KEY_O, true)` stands for Ctrl+Shift+O. `bare` leaves all the flags off.
constexpr Shortcut ctrl(int key, bool shift = false) { return Shortcut{key, true, shift, false}; }
constexpr Shortcut bare(int key) { return Shortcut{key, false, false, false}; }

// action, menu text, icon, toolbar labels (wide, narrow), hover note, shortcut
constexpr Command kCommands[] = {
    {Action::Open, "原稿を開く…", Icon::Folder, "原稿を開く", "原稿を開く", "", ctrl(GLFW_KEY_O)},
    {Action::OpenOcr, "PDFを強制OCRで開く…", Icon::Ocr, "強制OCR", "OCR", kOcrNote, ctrl(GLFW_KEY_O, true)},
    {Action::Sample, "サンプルで試す", std::nullopt, "", "", "", std::nullopt},
    {Action::Settings, "設定管理…", Icon::Gear, "", "", "", ctrl(GLFW_KEY_COMMA)},
    {Action::Quit, "終了", std::nullopt, "", "", "", std::nullopt},
    {Action::CopyCell, "選択セルをコピー", std::nullopt, "", "", "", std::nullopt},
    {Action::RevertCell, "選択セルを原文に戻す", std::nullopt, "", "", "", std::nullopt},
    {Action::ShowSideBySide, "左右比較", Icon::Compare, "左右比較", "左右比較", "", ctrl(GLFW_KEY_1)},
    {Action::ShowTable, "表中心", Icon::Grid, "表中心", "表中心", "", ctrl(GLFW_KEY_2)},
    {Action::ShowBatch, "一括確認", Icon::List, "一括確認", "一括確認", "", ctrl(GLFW_KEY_3)},
    {Action::PrevPage, "前のページ", std::nullopt, "", "", "", bare(GLFW_KEY_PAGE_UP)},
    {Action::NextPage, "次のページ", std::nullopt, "", "", "", bare(GLFW_KEY_PAGE_DOWN)},
    {Action::Calibrate, "列境界を補正…", Icon::Columns, "列境界", "", "", std::nullopt},
    {Action::ToggleHeader, "選択行を見出しに指定", Icon::Header, "見出し", "", "", std::nullopt},
    {Action::ShowAnalysis, "明細・列対応", Icon::Mapping, "明細・列対応", "明細・列対応", "", std::nullopt},
    {Action::CopyTsv, "表示範囲をTSVコピー", Icon::Copy, "TSVコピー", "TSVコピー", "", ctrl(GLFW_KEY_T)},
    {Action::Export, "表示範囲を書き出す…", Icon::Upload, "書き出す", "書き出す", "", ctrl(GLFW_KEY_E)},
    {Action::Help, "使い方", Icon::Question, "", "", "", bare(GLFW_KEY_F1)},
    {Action::About, "brisnel について", std::nullopt, "", "", "", std::nullopt},
};
static_assert(std::size(kCommands) == kActionCount, "one row for each command");

// `command` uses the enum value as an index into the table. The size check above would still pass
// with two rows swapped, and each of them would then show the other's label, icon and shortcut;
// this check stops the build instead.
constexpr bool rows_in_order() {
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        if (static_cast<std::size_t>(kCommands[i].action) != i) return false;
    }
    return true;
}
static_assert(rows_in_order(), "the rows follow the order of Action");

// Copied from the table at compile time, so a new row appears here without a second list to
// maintain.
constexpr std::array<Action, kActionCount> kAll = [] {
    std::array<Action, kActionCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = kCommands[i].action;
    return all;
}();

// The menu arrays need static storage: `kMenus` holds spans that point into them and copies
// nothing. A command left out of these lists has no menu entry, though its shortcut and toolbar
// button still work.
constexpr std::array<Action, 5> kFileMenu = {Action::Open, Action::OpenOcr, Action::Sample, Action::Settings,
                                             Action::Quit};
constexpr std::array<Action, 2> kEditMenu = {Action::CopyCell, Action::RevertCell};
constexpr std::array<Action, 5> kViewMenu = {Action::ShowSideBySide, Action::ShowTable, Action::ShowBatch,
                                             Action::PrevPage, Action::NextPage};
constexpr std::array<Action, 3> kReadMenu = {Action::Calibrate, Action::ToggleHeader, Action::ShowAnalysis};
constexpr std::array<Action, 2> kOutMenu = {Action::CopyTsv, Action::Export};
constexpr std::array<Action, 2> kHelpMenu = {Action::Help, Action::About};

const std::array<Menu, 6> kMenus = {{
    {"ファイル", kFileMenu},
    {"編集", kEditMenu},
    {"表示", kViewMenu},
    {"読込", kReadMenu},
    {"出力", kOutMenu},
    {"ヘルプ", kHelpMenu},
}};

// Each command listed here must have a shortcut in the table, because `match_shortcuts`
// dereferences it untested. The reverse matters too: a shortcut given only in the table is shown
// in the menus but never matched. `OpenOcr` precedes `Open` because both use Ctrl and the O key,
// so the one with Shift is tried first.
constexpr std::array<Action, 11> kShortcutOrder = {
    Action::OpenOcr,  Action::Open,     Action::Settings, Action::ShowSideBySide,
    Action::ShowTable, Action::ShowBatch, Action::PrevPage, Action::NextPage,
    Action::CopyTsv,  Action::Export,   Action::Help,
};

// Every command in the two toolbar lists needs an icon in the table, since the toolbar
// dereferences `tool_icon` without a test. The right list must also not be empty: the toolbar
// subtracts 1 from its unsigned size to count the gaps.
constexpr std::array<Action, 7> kToolbarLeft = {Action::Open,       Action::OpenOcr, Action::Calibrate,
                                                Action::ToggleHeader, Action::ShowAnalysis, Action::CopyTsv,
                                                Action::Export};
constexpr std::array<Action, 3> kToolbarRight = {Action::ShowSideBySide, Action::ShowTable, Action::ShowBatch};

// --- When a command may run ---

bool store_open(const App& app) { return app.store.has_value(); }

bool has_documents(const App& app) { return !app.docs.empty(); }

bool sheet_on_screen(const App& app) { return app.visible_sheet() != nullptr; }

bool correction_selected(const App& app) {
    const Sheet* sheet = app.visible_sheet();
    return sheet && sheet->corrections.contains(sheet->selected);
}

// `page_turning` comes first because it proves that `current` is a valid index. Pages count from
// 0, so `page > 0` keeps the step back in `run` from going below the first page.
bool earlier_page(const App& app) { return app.page_turning() && app.docs[app.current].page > 0; }

// With 5 pages the last is page 4: page 3 may advance as 3 + 1 < 5, page 4 may not as 5 < 5 fails.
// A document with 0 pages never advances.
bool later_page(const App& app) {
    return app.page_turning() && app.docs[app.current].page + 1 < app.docs[app.current].pages;
}

// The grid is on screen beside the preview of its own page.
bool preview_of_sheet(const App& app) { return app.visible_sheet() && app.current_preview(); }

// Does not ask for a visible sheet: `visible_sheet` gives null while the analysis panel is active,
// so the command that opened the panel could no longer close it.
bool analysis_possible(const App& app) {
    return app.current < app.docs.size() && app.view != ViewMode::Batch && app.docs[app.current].pages != 0 &&
           !app.docs[app.current].error;
}

// --- What a command does ---

void open_settings(App& app) {
    // `enabled` has already established that the store is open, so it can be dereferenced. When
    // loading fails, the current `manager` stays as it was and the status carries the reason.
    auto manager = settings::Manager::load(*app.store);
    if (manager) {
        app.manager = std::move(*manager);
    } else {
        app.status = user_sentence(manager.error());
    }
}

void copy(CommandServices& services, const std::string& text) {
    if (services.clipboard) {
        services.clipboard(text);
    } else {
        // The toolkit's clipboard needs a current ImGui context; a caller without one has to
        // supply `services.clipboard`.
        ImGui::SetClipboardText(text.c_str());
    }
}

void copy_cell(App& app, CommandServices& services) {
    const Sheet& sheet = *app.visible_sheet();
    const auto [row, column] = sheet.selected;
    // A selection outside the grid (a restored state of another reading)
    // copies nothing rather than reading past the rows.
    const bool exists = row < sheet.rows.size() && column < sheet.rows[row].cells.size();
    // A corrected cell is read through `Sheet::cell` even when the grid has no such position, so
    // the bounds test alone does not decide what is copied.
    const bool corrected = sheet.corrections.contains(sheet.selected);
    copy(services, exists || corrected ? std::string(sheet.cell(row, column)) : std::string());
    app.status = kCopiedCell;
}

// Dropping the entry is the whole effect. The selection stays, and `correction_selected` turns
// false at once, which disables the command for this cell.
void revert_cell(App& app) {
    Sheet& sheet = *app.visible_sheet();
    sheet.corrections.erase(sheet.selected);
}

// The panel is closed for the batch check too, so going back from it shows the sheet and not the
// analysis. Choosing the view already set is useful for the same reason: it leaves the analysis.
void show_view(App& app, ViewMode view) {
    app.docs[app.current].panel.active = false;
    app.view = view;
}

void open_editor(App& app) {
    const Sheet& sheet = *app.visible_sheet();
    app.editor = calibration::Editor::new_(sheet, app.docs[app.current].page, app.detected, app.store);
}

void toggle_header(App& app) {
    Doc& doc = app.docs[app.current];
    doc.toggle_header(app.visible_sheet(), doc.page, app.open_store());
}

// While the panel is active `visible_sheet` is null, so copying, exporting, header marking and
// calibration are disabled until it closes. The panel is invalidated on closing as well as on
// opening.
void toggle_analysis(App& app) {
    analysis::Panel& panel = app.docs[app.current].panel;
    panel.active = !panel.active;
    panel.invalidate();
}

void copy_tsv(App& app, CommandServices& services) {
    const Sheet& sheet = *app.visible_sheet();
    // A tab inside a value would add a column to its row, and a line break would split the row.
    // All corrections of the sheet are checked, not just those in the visible rows, so one outside
    // the range also stops the copy.
    const bool breaks = std::any_of(sheet.corrections.begin(), sheet.corrections.end(), [](const auto& entry) {
        return entry.second.find_first_of("\t\r\n") != std::string::npos;
    });
    if (breaks) {
        app.status = kTsvRefused;
        return;
    }
    copy(services, sheet.tsv());
    // The range is half open: a start of 3 and an end of 10 report 7 rows.
    const auto [start, end] = sheet.visible();
    app.status = copied_rows(end - start);
}

// Setting `app.dialog` makes `enabled` refuse every command until the dialog is gone.
void open_export(App& app) {
    const Doc& doc = app.docs[app.current];
    app.dialog = export_::Dialog::page(doc.name(), doc.page, *app.visible_sheet());
}

}  // namespace

// The gate behind most sheet commands. A non-null result promises a valid `current`, a view other
// than the batch check, no error, no active analysis, no pending choice and at least one row. The
// pointer leads into the document's own `sheets`, so it must not be kept across changes to them.
const Sheet* App::visible_sheet() const {
    if (current >= docs.size() || view == ViewMode::Batch) return nullptr;
    const Doc& doc = docs[current];
    if (doc.error || doc.panel.active || !doc.choices.empty()) return nullptr;
    const auto it = doc.sheets.find(doc.page);
    if (it == doc.sheets.end() || it->second.rows.empty()) return nullptr;
    return &it->second;
}

// `std::as_const` selects the const overload; without it this function would call itself forever.
// Casting the const away is allowed because the object itself is not const here.
Sheet* App::visible_sheet() { return const_cast<Sheet*>(std::as_const(*this).visible_sheet()); }

// `turn_to` changes the page but not `page_texture`, so the texture held may belong to another
// page or document. If it shows page 2 and the document has moved to page 3, the result is null
// and calibration stays disabled until the two match.
const ui::Texture* App::current_preview() const {
    if (current >= docs.size() || !page_texture || !page_texture->texture) return nullptr;
    if (page_texture->doc != current || page_texture->page != docs[current].page) return nullptr;
    return &page_texture->texture;
}

bool App::page_turning() const {
    if (current >= docs.size() || view == ViewMode::Batch) return false;
    const Doc& doc = docs[current];
    // The analysis view is on screen only while the document has no error;
    // with one, the error view shows and a page turn is a way out of it.
    if (doc.panel.active && !doc.error) return false;
    return doc.choices.empty() && !doc.loading;
}

// An open dialog or modal refuses everything, even `Quit` and `Help`. The switch has no default
// label, so a compiler can warn about a command without a case; a value outside the enum falls
// through to `false`.
bool App::enabled(Action action) const {
    if (dialog || modal != Modal::None) return false;
    switch (action) {
    case Action::Open:
    case Action::OpenOcr:
    case Action::Sample:
    case Action::Quit:
    case Action::Help:
    case Action::About:
        return true;
    case Action::Settings:
        return store_open(*this);
    case Action::CopyCell:
    case Action::ToggleHeader:
    case Action::CopyTsv:
    case Action::Export:
        return sheet_on_screen(*this);
    case Action::RevertCell:
        return correction_selected(*this);
    case Action::ShowSideBySide:
    case Action::ShowTable:
    case Action::ShowBatch:
        return has_documents(*this);
    case Action::PrevPage:
        return earlier_page(*this);
    case Action::NextPage:
        return later_page(*this);
    case Action::Calibrate:
        return preview_of_sheet(*this);
    case Action::ShowAnalysis:
        return analysis_possible(*this);
    }
    return false;
}

// Says what is drawn as selected, independently of `enabled`: a button can be both selected and
// disabled while a dialog is open. An active panel takes the mark from the side-by-side and table
// views, leaving it to `ShowAnalysis`. The result for `ToggleHeader` also serves the menus and the
// toolbar as `marked`, which switches its label.
bool App::active(Action action) const {
    if (current >= docs.size()) return false;
    const Doc& doc = docs[current];
    switch (action) {
    case Action::ShowSideBySide:
        return view == ViewMode::SideBySide && !doc.panel.active;
    case Action::ShowTable:
        return view == ViewMode::Table && !doc.panel.active;
    case Action::ShowBatch:
        return view == ViewMode::Batch;
    case Action::Calibrate: {
        const Sheet* sheet = visible_sheet();
        return sheet && sheet->bounds.has_value();
    }
    case Action::ToggleHeader: {
        const Sheet* sheet = visible_sheet();
        return sheet && doc.marks_header(sheet, doc.page);
    }
    case Action::ShowAnalysis:
        return view != ViewMode::Batch && doc.panel.active;
    default:
        return false;
    }
}

std::span<const Command> commands() { return kCommands; }

// The index is not checked at run time, so `action` must be a real enumerator.
const Command& command(Action action) { return kCommands[static_cast<std::size_t>(action)]; }

std::span<const Action> all_actions() { return kAll; }

std::string_view label(Action action, bool marked) {
    if (action == Action::ToggleHeader && marked) return kUnmarkHeader;
    return command(action).label;
}

std::optional<Shortcut> shortcut(Action action) { return command(action).shortcut; }

std::string shortcut_text(Action action) {
    const auto keys = shortcut(action);
    // Calls the overload that takes a `Shortcut`, not this function again.
    return keys ? app::shortcut_text(*keys) : std::string();
}

std::span<const Action> shortcut_order() { return kShortcutOrder; }

std::optional<icons::Icon> tool_icon(Action action) { return command(action).icon; }

std::string_view tool_label(Action action, float width) {
    const Command& c = command(action);
    // A width of exactly 1100 already gets the long labels. Below it `OpenOcr` shortens to "OCR",
    // while `Calibrate` and `ToggleHeader` have an empty label and show their icon alone.
    return width >= kWideToolbar ? c.wide : c.narrow;
}

std::string tool_hover(Action action, bool marked) {
    std::string text(label(action, marked));
    if (const std::string keys = shortcut_text(action); !keys.empty()) {
        text += "    ";
        text += keys;
    }
    if (const std::string_view note = command(action).note; !note.empty()) {
        text += '\n';
        text += note;
    }
    return text;
}

std::span<const Menu> menus() { return kMenus; }

// Separators belong to commands, not positions, so moving one of these commands within its menu
// takes the line along.
bool separator_before(Action action) {
    return action == Action::Settings || action == Action::Quit || action == Action::PrevPage;
}

std::span<const Action> toolbar_left() { return kToolbarLeft; }

bool toolbar_separator_before(Action action) { return action == Action::Calibrate || action == Action::CopyTsv; }

std::span<const Action> toolbar_right() { return kToolbarRight; }

std::optional<Action> match_shortcuts(KeyRecorder& keys, const std::function<bool(Action)>& enabled, bool blocked) {
    std::optional<Action> chosen;
    if (blocked) return chosen;
    for (const Action action : kShortcutOrder) {
        // A disabled command leaves its press to the widgets.
        if (!enabled(action)) continue;
        // The loop goes on after a match so that later presses are consumed too. With Ctrl+T and
        // Ctrl+E in one frame, `CopyTsv` is chosen first and then replaced by `Export`; only
        // `Export` is returned.
        if (keys.consume(*shortcut(action))) chosen = action;
    }
    return chosen;
}

// Only picks the command; running it is left to the caller. With these two flags ImGui ignores the
// empty popup name and reports an open popup of any name at any nesting level.
std::optional<Action> shortcuts(App& app, KeyRecorder& keys) {
    const bool text_field = ImGui::GetIO().WantTextInput;
    const bool popup = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    return match_shortcuts(keys, [&](Action action) { return app.enabled(action); }, text_field || popup);
}

std::string copied_rows(std::size_t rows) {
    // In UTF-8 the fixed text takes 44 bytes and a 64-bit count at most 20 digits, so 65 bytes
    // with the terminator fit.
    char text[96];
    std::snprintf(text, sizeof text, "表示範囲の %zu 行をコピーしました", rows);
    return text;
}

void run(App& app, Action action, CommandServices& services) {
    // State may have changed since the command was chosen, and the effects below rely on this test
    // for their dereferences and page steps.
    if (!app.enabled(action)) return;
    platform::Dialogs& dialogs = services.dialogs ? *services.dialogs : platform::native_dialogs();
    switch (action) {
    case Action::Open:
        return open_documents(app, dialogs, false);
    case Action::OpenOcr:
        return open_documents(app, dialogs, true);
    case Action::Sample:
        return app.sample();
    case Action::Settings:
        return open_settings(app);
    case Action::Quit:
        if (services.close) services.close();
        return;
    case Action::CopyCell:
        return copy_cell(app, services);
    case Action::RevertCell:
        return revert_cell(app);
    case Action::ShowSideBySide:
        return show_view(app, ViewMode::SideBySide);
    case Action::ShowTable:
        return show_view(app, ViewMode::Table);
    case Action::ShowBatch:
        return show_view(app, ViewMode::Batch);
    case Action::PrevPage:
        // The subtraction is done in `int` and cast back to 16 bits; `enabled` has ruled out page
        // 0, so it cannot wrap to 65535.
        return turn_to(app, static_cast<std::uint16_t>(app.docs[app.current].page - 1));
    case Action::NextPage:
        return turn_to(app, static_cast<std::uint16_t>(app.docs[app.current].page + 1));
    case Action::Calibrate:
        return open_editor(app);
    case Action::ToggleHeader:
        return toggle_header(app);
    case Action::ShowAnalysis:
        return toggle_analysis(app);
    case Action::CopyTsv:
        return copy_tsv(app, services);
    case Action::Export:
        return open_export(app);
    case Action::Help:
        app.modal = Modal::Help;
        return;
    case Action::About:
        app.modal = Modal::About;
        return;
    }
}

platform::FileFilter document_filter(bool ocr) {
    if (ocr) return platform::FileFilter{"PDF", {"pdf"}};
    return platform::FileFilter{"PDF・画像", {"pdf", "png", "jpg", "jpeg"}};
}

// `ocr` both narrows the file filter to PDF and tells `open_as` how to read the files. A failed
// dialog ends with a status text and opens nothing.
void open_documents(App& app, platform::Dialogs& dialogs, bool ocr) {
    auto chosen = dialogs.open_files(document_filter(ocr));
    if (!chosen) {
        app.status = user_sentence(chosen.error());
        return;
    }
    // A cancelled dialog gives no paths, and opening none changes nothing.
    app.open_as(std::move(*chosen), ocr);
}

// `page` is not compared with the page count, so callers must pass one that exists; `run` passes
// only neighbours that `enabled` has allowed. Asking for the current page returns early and
// therefore keeps its error and the status text.
void turn_to(App& app, std::uint16_t page) {
    if (app.current >= app.docs.size()) return;
    Doc& doc = app.docs[app.current];
    if (doc.page == page) return;
    doc.page = page;
    doc.error.reset();
    app.reveal = true;
    app.status.clear();
}

}  // namespace brisnel::app
