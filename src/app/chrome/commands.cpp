/*
 * Decides which commands exist, when they may run, how they are labelled and what they do. The
 * menus, the toolbar and the keyboard meet in one `Action`: the tables here describe it,
 * `App::enabled` gates it and `run` carries it out. `run` asks `enabled` again first, and its
 * branches rely on that, for instance when they dereference the visible sheet or the store without
 * a test of their own. Failures end up as sentences in `app.status` or in the document's
 * `save_error`, which `badge` and `status_text` turn into the text of the status bar.
 */
#include "app/chrome/commands.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include <imgui.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/analysis/panel.hpp"
#include "app/app.hpp"
#include "app/chrome/chrome.hpp"
#include "platform/dialogs.hpp"

namespace brisnel::app {

using table::Sheet;

// The sheet that commands on cells and rows act on, or null when the table is not what the user
// sees: in the batch view, on an error, with the analysis panel shown, with a saved work still to
// be chosen, or when the page has no rows. The pointer leads into `doc.sheets`, so it lasts no
// longer than that entry.
const Sheet* App::visible_sheet() const {
    if (current >= docs.size() || view == ViewMode::Batch) return nullptr;
    const Doc& doc = docs[current];
    if (doc.error || doc.panel.shown || !doc.choices.empty()) return nullptr;
    const auto it = doc.sheets.find(doc.page);
    if (it == doc.sheets.end() || it->second.rows.empty()) return nullptr;
    return &it->second;
}

// `as_const` selects the overload above; without it this function would call itself. Casting the
// const away is sound because the `App` it was called on is not const.
Sheet* App::visible_sheet() { return const_cast<Sheet*>(std::as_const(*this).visible_sheet()); }

bool App::page_turning() const {
    if (current >= docs.size() || view == ViewMode::Batch) return false;
    const Doc& doc = docs[current];
    // The analysis view is on screen only while the document has no error;
    // with one, the error view shows and a page turn is a way out of it.
    if (doc.panel.shown && !doc.error) return false;
    // While a page loads a further turn is refused, as it is while a saved work is still to be
    // chosen.
    return doc.choices.empty() && !doc.loading;
}

// The single gate for menus, toolbar, shortcuts and `run`. An open export dialog or modal switches
// every command off, so nothing can change the document underneath it. A new action whose branch
// in `run` dereferences something needs the matching test here.
bool App::enabled(Action action) const {
    if (dialog || modal != Modal::None) return false;
    const bool has_doc = current < docs.size();
    switch (action) {
    case Action::Open:
    case Action::OpenOcr:
    case Action::Sample:
    case Action::Quit:
    case Action::Help:
    case Action::About:
        return true;
    case Action::Settings:
        return store.has_value();
    case Action::CopyCell:
    case Action::ToggleHeader:
    case Action::CopyTsv:
    case Action::Export:
        return visible_sheet() != nullptr;
    case Action::RevertCell: {
        const Sheet* sheet = visible_sheet();
        // Requires a correction at the selected cell, so there is something for `run` to erase.
        return sheet && sheet->corrections.contains(sheet->selected);
    }
    case Action::ShowSideBySide:
    case Action::ShowTable:
    case Action::ShowBatch:
        return !docs.empty();
    case Action::PrevPage:
        return page_turning() && docs[current].page > 0;
    case Action::NextPage:
        // Pages count from 0: of 5 pages the last is 4, and 4 + 1 < 5 fails. A document whose
        // pages are not counted yet has 0 and fails as well.
        return page_turning() && docs[current].page + 1 < docs[current].pages;
    case Action::Calibrate:
        // The texture may still belong to another document or page, for example just after a turn.
        // Calibration waits until the picture and the sheet show the same page.
        return visible_sheet() && page_texture && page_texture->doc == current &&
               page_texture->page == docs[current].page;
    case Action::ShowAnalysis:
        // Unlike the sheet commands this stays enabled while the panel is shown, since the same
        // command also closes it.
        return has_doc && view != ViewMode::Batch && docs[current].pages != 0 && !docs[current].error;
    }
    return false;
}

// Whether a command is drawn as switched on. The three views and the analysis exclude one another:
// a shown panel takes the mark from the side-by-side and table views, and the batch view takes it
// from the panel.
bool App::active(Action action) const {
    if (current >= docs.size()) return false;
    const Doc& doc = docs[current];
    switch (action) {
    case Action::ShowSideBySide:
        return view == ViewMode::SideBySide && !doc.panel.shown;
    case Action::ShowTable:
        return view == ViewMode::Table && !doc.panel.shown;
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
        return view != ViewMode::Batch && doc.panel.shown;
    default:
        return false;
    }
}

}  // namespace brisnel::app

namespace brisnel::app::chrome {

namespace {

// The enumerator's value is the position in `kLabels` and `kTools`. Reordering `Action` therefore
// means reordering these tables too.
constexpr std::size_t index_of(Action action) { return static_cast<std::size_t>(action); }

// Lists the actions in the order the label and tool tables follow: `Export` at position 16 has its
// label and its icon 6 at position 16 there.
constexpr std::array<Action, kActionCount> kAll = {
    Action::Open,           Action::OpenOcr,   Action::Sample,    Action::Settings,     Action::Quit,
    Action::CopyCell,       Action::RevertCell, Action::ShowSideBySide, Action::ShowTable, Action::ShowBatch,
    Action::PrevPage,       Action::NextPage,  Action::Calibrate, Action::ToggleHeader, Action::ShowAnalysis,
    Action::CopyTsv,        Action::Export,    Action::Help,      Action::About,
};

// A missing entry would still compile, leaving the last label empty and shifting those after the
// gap.
constexpr std::array<std::string_view, kActionCount> kLabels = {
    "原稿を開く…",
    "PDFを強制OCRで開く…",
    "サンプルで試す",
    "設定管理…",
    "終了",
    "選択セルをコピー",
    "選択セルを原文に戻す",
    "左右比較",
    "表中心",
    "一括確認",
    "前のページ",
    "次のページ",
    "列境界を補正…",
    "選択行を見出しに指定",
    "明細・列対応",
    "表示範囲をTSVコピー",
    "表示範囲を書き出す…",
    "使い方",
    "brisnel について",
};
constexpr std::string_view kUnmarkHeader = "見出し指定を解除";

// Toolbar buttons: icon index (-1 for none), label at width >= 1100 and below.
struct Tool {
    // Signed so that -1 can mean no icon.
    int icon;
    std::string_view wide;
    std::string_view narrow;
};
// One entry per action, including those without a toolbar button, so that the index needs no
// translation.
constexpr std::array<Tool, kActionCount> kTools = {{
    {0, "原稿を開く", "原稿を開く"},
    {1, "強制OCR", "OCR"},
    {-1, "", ""},
    {10, "", ""},
    {-1, "", ""},
    {-1, "", ""},
    {-1, "", ""},
    {7, "左右比較", "左右比較"},
    {8, "表中心", "表中心"},
    {9, "一括確認", "一括確認"},
    {-1, "", ""},
    {-1, "", ""},
    {2, "列境界", ""},
    {3, "見出し", ""},
    {4, "明細・列対応", "明細・列対応"},
    {5, "TSVコピー", "TSVコピー"},
    {6, "書き出す", "書き出す"},
    {11, "", ""},
    {-1, "", ""},
}};

constexpr std::string_view kOcrNote = "文字層が不完全なPDFを画像として読みます。通常の読取とは別の作業になります。";

constexpr std::array<Action, 5> kFileMenu = {Action::Open, Action::OpenOcr, Action::Sample, Action::Settings,
                                             Action::Quit};
constexpr std::array<Action, 2> kEditMenu = {Action::CopyCell, Action::RevertCell};
constexpr std::array<Action, 5> kViewMenu = {Action::ShowSideBySide, Action::ShowTable, Action::ShowBatch,
                                             Action::PrevPage, Action::NextPage};
constexpr std::array<Action, 3> kReadMenu = {Action::Calibrate, Action::ToggleHeader, Action::ShowAnalysis};
constexpr std::array<Action, 2> kOutMenu = {Action::CopyTsv, Action::Export};
constexpr std::array<Action, 2> kHelpMenu = {Action::Help, Action::About};

// The entries refer to the menu arrays above, which live as long as the program.
const std::array<Menu, 6> kMenus = {{
    {"ファイル", kFileMenu},
    {"編集", kEditMenu},
    {"表示", kViewMenu},
    {"読込", kReadMenu},
    {"出力", kOutMenu},
    {"ヘルプ", kHelpMenu},
}};

// The order in which `match_shortcuts` tries the keys. `OpenOcr` comes before `Open` because both
// use the O key and differ in one modifier flag, so the combination with more modifiers gets the
// first try. An action listed here must have a shortcut, since the result is dereferenced
// unchecked.
constexpr std::array<Action, 11> kShortcutOrder = {
    Action::OpenOcr,  Action::Open,     Action::Settings, Action::ShowSideBySide,
    Action::ShowTable, Action::ShowBatch, Action::PrevPage, Action::NextPage,
    Action::CopyTsv,  Action::Export,   Action::Help,
};

constexpr std::array<Action, 7> kToolbarLeft = {Action::Open,       Action::OpenOcr, Action::Calibrate,
                                                Action::ToggleHeader, Action::ShowAnalysis, Action::CopyTsv,
                                                Action::Export};
constexpr std::array<Action, 3> kToolbarRight = {Action::ShowSideBySide, Action::ShowTable, Action::ShowBatch};

}  // namespace

std::span<const Action> all_actions() { return kAll; }

std::string_view label(Action action, bool marked) {
    // The one label that depends on state: on a marked header row the command takes the mark away
    // again.
    if (action == Action::ToggleHeader && marked) return kUnmarkHeader;
    return kLabels[index_of(action)];
}

// Gives the key and its modifier flags. An action added here also has to enter `kShortcutOrder`,
// or its key appears in menus and hover texts without doing anything.
std::optional<Shortcut> shortcut(Action action) {
    switch (action) {
    case Action::OpenOcr: return Shortcut{GLFW_KEY_O, true, true, false};
    case Action::Open: return Shortcut{GLFW_KEY_O, true, false, false};
    case Action::Settings: return Shortcut{GLFW_KEY_COMMA, true, false, false};
    case Action::ShowSideBySide: return Shortcut{GLFW_KEY_1, true, false, false};
    case Action::ShowTable: return Shortcut{GLFW_KEY_2, true, false, false};
    case Action::ShowBatch: return Shortcut{GLFW_KEY_3, true, false, false};
    case Action::PrevPage: return Shortcut{GLFW_KEY_PAGE_UP, false, false, false};
    case Action::NextPage: return Shortcut{GLFW_KEY_PAGE_DOWN, false, false, false};
    case Action::CopyTsv: return Shortcut{GLFW_KEY_T, true, false, false};
    case Action::Export: return Shortcut{GLFW_KEY_E, true, false, false};
    case Action::Help: return Shortcut{GLFW_KEY_F1, false, false, false};
    default: return std::nullopt;
    }
}

std::string shortcut_text(Action action) {
    const auto keys = shortcut(action);
    // The wording comes from the overload that takes a `Shortcut`; an action without keys gives an
    // empty text.
    return keys ? chrome::shortcut_text(*keys) : std::string();
}

std::span<const Action> shortcut_order() { return kShortcutOrder; }

std::optional<icons::Icon> tool_icon(Action action) { return icons::Icon::from_index(kTools[index_of(action)].icon); }

std::string_view tool_label(Action action, float width) {
    const Tool& tool = kTools[index_of(action)];
    // The two texts differ for three buttons: `OpenOcr` shrinks to "OCR", while `Calibrate` and
    // `ToggleHeader` lose their label and show the icon alone.
    return width >= kWideToolbar ? tool.wide : tool.narrow;
}

// Builds the label, then four spaces and the keys when there are any, then for `OpenOcr` a second
// line saying what it is for. This is where buttons without a label in a narrow window still show
// their name.
std::string tool_hover(Action action, bool marked) {
    std::string text(label(action, marked));
    if (const std::string keys = shortcut_text(action); !keys.empty()) {
        text += "    ";
        text += keys;
    }
    if (action == Action::OpenOcr) {
        text += '\n';
        text += kOcrNote;
    }
    return text;
}

std::span<const Menu> menus() { return kMenus; }

// Splits the file menu before `Settings` and `Quit`, and the view menu between the three views and
// the page commands.
bool separator_before(Action action) {
    return action == Action::Settings || action == Action::Quit || action == Action::PrevPage;
}

std::span<const Action> toolbar_left() { return kToolbarLeft; }

// Yields three groups on the left: opening, working on the reading, and output.
bool toolbar_separator_before(Action action) { return action == Action::Calibrate || action == Action::CopyTsv; }

std::span<const Action> toolbar_right() { return kToolbarRight; }

// Goes through the whole order even after a match, so when two commands are pressed in one frame
// both presses are consumed and the later one in the order is chosen. When `blocked`, nothing is
// consumed and the keys stay available to others.
std::optional<Action> match_shortcuts(KeyRecorder& keys, const std::function<bool(Action)>& enabled, bool blocked) {
    std::optional<Action> chosen;
    if (blocked) return chosen;
    for (const Action action : kShortcutOrder) {
        // A disabled command leaves its press to the widgets.
        if (!enabled(action)) continue;
        if (keys.consume(*shortcut(action))) chosen = action;
    }
    return chosen;
}

std::optional<Action> shortcuts(App& app, KeyRecorder& keys) {
    const bool text_field = ImGui::GetIO().WantTextInput;
    // The two flags together ask for any popup at any level; the empty name is not looked at.
    const bool popup = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    // Page Up and Page Down, among others, mean something to a text field or an open menu, so both
    // conditions block every shortcut.
    return match_shortcuts(keys, [&](Action action) { return app.enabled(action); }, text_field || popup);
}

std::string copied_rows(std::size_t rows) {
    char text[96];
    // Even a count of 20 digits fits: the text then takes 64 bytes and the terminating zero.
    std::snprintf(text, sizeof text, "表示範囲の %zu 行をコピーしました", rows);
    return text;
}

// Passes a default `Services`; for whatever is unset in it the other overload falls back to the
// platform's dialogs, the toolkit's clipboard and the window's close request.
void run(App& app, Action action) {
    Services services;
    run(app, action, services);
}

void run(App& app, Action action, Services& services) {
    // A command chosen earlier in the frame may no longer be allowed, so the state is tested here
    // again. The branches below build on this.
    if (!app.enabled(action)) return;
    platform::Dialogs& dialogs = services.dialogs ? *services.dialogs : platform::native_dialogs();
    const auto copy = [&](const std::string& text) {
        if (services.clipboard) {
            services.clipboard(text);
        } else {
            ImGui::SetClipboardText(text.c_str());
        }
    };
    const auto open = [&](const platform::FileFilter& filter, bool ocr) {
        auto chosen = dialogs.open_files(filter);
        // An error leaves the open documents alone and shows in the status bar.
        if (!chosen) {
            app.status = user_sentence(chosen.error());
            return;
        }
        // A cancelled dialog gives no paths, and opening none changes nothing.
        app.open_as(std::move(*chosen), ocr);
    };

    switch (action) {
    case Action::Open:
        open(platform::FileFilter{"PDF・画像", {"pdf", "png", "jpg", "jpeg"}}, false);
        return;
    case Action::OpenOcr:
        open(platform::FileFilter{"PDF", {"pdf"}}, true);
        return;
    case Action::Sample:
        app.sample();
        return;
    case Action::Settings: {
        // `enabled` has made sure that the store is open. If loading fails, `app.manager` keeps
        // its former value and the reason goes to the status.
        auto manager = settings::Manager::load(*app.store);
        if (manager) {
            app.manager = std::move(*manager);
        } else {
            app.status = user_sentence(manager.error());
        }
        return;
    }
    case Action::Quit:
        if (services.close) {
            services.close();
        } else {
            request_close();
        }
        return;
    case Action::CopyCell: {
        const Sheet& sheet = *app.visible_sheet();
        const auto [row, column] = sheet.selected;
        // A selection outside the grid (a restored state of another reading)
        // copies nothing rather than reading past the rows.
        const bool exists = row < sheet.rows.size() && column < sheet.rows[row].cells.size();
        const bool corrected = sheet.corrections.contains(sheet.selected);
        copy(exists || corrected ? std::string(sheet.cell(row, column)) : std::string());
        app.status = kCopiedCell;
        return;
    }
    case Action::RevertCell: {
        Sheet& sheet = *app.visible_sheet();
        // The reading itself stays in the sheet's rows, so dropping the correction is enough to
        // bring it back.
        sheet.corrections.erase(sheet.selected);
        return;
    }
    case Action::ShowSideBySide:
    case Action::ShowTable:
    case Action::ShowBatch:
        // The panel would otherwise stay on screen in place of the chosen view. Just the current
        // document's panel closes; others keep theirs.
        app.docs[app.current].panel.shown = false;
        app.view = action == Action::ShowSideBySide ? ViewMode::SideBySide
                   : action == Action::ShowTable    ? ViewMode::Table
                                                    : ViewMode::Batch;
        return;
    case Action::PrevPage:
        // `enabled` guarantees a page above 0, so the subtraction cannot wrap to 65535.
        turn_to(app, static_cast<std::uint16_t>(app.docs[app.current].page - 1));
        return;
    case Action::NextPage:
        turn_to(app, static_cast<std::uint16_t>(app.docs[app.current].page + 1));
        return;
    case Action::Calibrate: {
        const Sheet& sheet = *app.visible_sheet();
        app.editor = calibration::Editor::new_(sheet, app.docs[app.current].page, app.detected, app.store);
        return;
    }
    case Action::ToggleHeader: {
        Doc& doc = app.docs[app.current];
        const Sheet* sheet = app.visible_sheet();
        const Status saved =
            doc.toggle_header(sheet, doc.page, app.open_store());
        // A failed save is kept on the document, where `badge` finds it, and not in the status
        // text, which the next page turn would clear.
        if (!saved) doc.save_error = user_sentence(saved.error());
        return;
    }
    case Action::ShowAnalysis: {
        analysis::Panel& panel = app.docs[app.current].panel;
        panel.shown = !panel.shown;
        // Done on closing as well as on opening, so nothing from an earlier showing is relied on
        // when the panel returns.
        panel.invalidate();
        return;
    }
    case Action::CopyTsv: {
        const Sheet& sheet = *app.visible_sheet();
        // A tab or line break inside a cell would shift the columns or rows of the pasted text.
        // Every correction of the sheet is checked, including those outside the visible rows, and
        // one hit refuses the whole copy.
        const bool breaks = std::any_of(sheet.corrections.begin(), sheet.corrections.end(), [](const auto& entry) {
            return entry.second.find_first_of("\t\r\n") != std::string::npos;
        });
        if (breaks) {
            app.status = kTsvRefused;
            return;
        }
        copy(sheet.tsv());
        const auto [start, end] = sheet.visible();
        // `end` lies one past the last visible row: from 10 to 25 makes 15 rows.
        app.status = copied_rows(end - start);
        return;
    }
    case Action::Export: {
        const Doc& doc = app.docs[app.current];
        // Once the dialog is set, `enabled` refuses further commands until it is gone.
        app.dialog = export_::Dialog::page(doc.name(), doc.page, *app.visible_sheet());
        return;
    }
    case Action::Help:
        // As with the dialog, an open modal disables every command, including this one.
        app.modal = Modal::Help;
        return;
    case Action::About:
        app.modal = Modal::About;
        return;
    }
}

// --- The document bar ----------------------------------------------------

bool document_bar_shown(const App& app) {
    if (app.current >= app.docs.size() || app.view == ViewMode::Batch) return false;
    const Doc& doc = app.docs[app.current];
    if (doc.panel.shown && !doc.error) return false;
    return doc.choices.empty();
}

int clamp_page_number(long long number, std::uint16_t pages) {
    // A document whose pages are not counted yet has no range to clamp into;
    // its field is not drawn, but the rule must not turn upside down.
    const long long high = std::max<long long>(pages, 1);
    return static_cast<int>(std::clamp<long long>(number, 1, high));
}

// Checks the document but not the range of `page`; callers bring a valid one, through `enabled`
// for the commands and through clamping for the page field.
void turn_to(App& app, std::uint16_t page) {
    if (app.current >= app.docs.size()) return;
    Doc& doc = app.docs[app.current];
    // Staying on the same page keeps its error and the status text.
    if (doc.page == page) return;
    doc.page = page;
    // The error belonged to the page being left. With it gone, the new page can show instead of
    // the error view.
    doc.error.reset();
    app.reveal = true;
    app.status.clear();
}

std::string page_count_text(std::uint16_t pages) {
    char text[48];
    std::snprintf(text, sizeof text, "/ %u ページ", static_cast<unsigned>(pages));
    return text;
}

std::string corrections_text(std::size_t count) {
    char text[48];
    std::snprintf(text, sizeof text, "修正 %zu 件", count);
    return text;
}

// --- The status bar ------------------------------------------------------

Badge badge(const App& app) {
    // Comes before the documents' failures: with no store nothing can be saved at all, so this is
    // the wider message.
    if (!app.store) return Badge{kNoStore, true, user_sentence(app.store.error())};
    for (const Doc& doc : app.docs) {
        if (doc.save_error) return Badge{kSaveFailed, true, *doc.save_error};
    }
    return Badge{kAutoSave, false, app.store->path().string()};
}

StatusText status_text(const App& app) {
    if (app.status.empty()) return StatusText{kVersionText, true};
    return StatusText{app.status, false};
}

}  // namespace brisnel::app::chrome
