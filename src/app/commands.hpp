#pragma once
// The commands of the main window: one row of the command table for each
// (its menu text, icon, toolbar labels, hover note and shortcut), where the
// menus and the toolbar place them, and the rules that decide whether a
// command may run, whether it is drawn selected, and what it does. The
// menus, the toolbar and the shortcuts all go through `App::enabled`,
// `App::active` and `run`, so the three ways of choosing a command agree.
// Nothing here draws; the bars of src/app/chrome do.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/icons/icons.hpp"
#include "app/keys.hpp"
#include "platform/dialogs.hpp"

namespace brisnel::app {

class App;

// The 19 commands, numbered 0 to 18 in this order; the table below has one
// row for each, in the same order.
enum class Action : std::uint8_t {
    Open,            // 原稿を開く…
    OpenOcr,         // PDFを強制OCRで開く…
    Sample,          // サンプルで試す
    Settings,        // 設定管理…
    Quit,            // 終了
    CopyCell,        // 選択セルをコピー
    RevertCell,      // 選択セルを原文に戻す
    ShowSideBySide,  // 左右比較
    ShowTable,       // 表中心
    ShowBatch,       // 一括確認
    PrevPage,        // 前のページ
    NextPage,        // 次のページ
    Calibrate,       // 列境界を補正…
    ToggleHeader,    // 選択行を見出しに指定 / 見出し指定を解除
    ShowAnalysis,    // 明細・列対応
    CopyTsv,         // 表示範囲をTSVコピー
    Export,          // 表示範囲を書き出す…
    Help,            // 使い方
    About,           // brisnel について
};
inline constexpr int kActionCount = 19;

// One command as the menus, the toolbar and the shortcuts present it.
struct Command {
    Action action;
    std::string_view label;            // the menu entry, and the first part of the hover text
    std::optional<icons::Icon> icon;   // a button on the toolbar or the menu bar
    std::string_view wide;             // the toolbar label from 1100 points of width up
    std::string_view narrow;           // the toolbar label below
    std::string_view note;             // a line of its own under the hover text
    std::optional<Shortcut> shortcut;
};

// The command table, in the order of `Action`.
std::span<const Command> commands();
const Command& command(Action action);

// Every command, by id.
std::span<const Action> all_actions();

// The command's label: its menu entry and the first part of its toolbar
// hover text. `marked` picks the label of `ToggleHeader` while the selected
// row is a chosen header row.
std::string_view label(Action action, bool marked = false);

// The command's shortcut, if it has one, and its text as the menus show it
// (empty without one).
std::optional<Shortcut> shortcut(Action action);
std::string shortcut_text(Action action);

// The shortcuts in the order they are tested; the last match in a frame wins.
std::span<const Action> shortcut_order();

// The toolbar from 1100 points of width up shows the long labels.
inline constexpr float kWideToolbar = 1100.0f;

// The command's icon on the toolbar or the menu bar, if it has a button.
std::optional<icons::Icon> tool_icon(Action action);
// The button's label at the toolbar's available width; may be empty.
std::string_view tool_label(Action action, float width);
// The button's hover text: the label, then four spaces and the shortcut
// text when there is one, then a line break and the note when there is one.
std::string tool_hover(Action action, bool marked = false);

// The six menus with their commands by id.
struct Menu {
    std::string_view title;
    std::span<const Action> entries;
};
std::span<const Menu> menus();
// A separator stands before the entries of `Settings`, `Quit` and `PrevPage`.
bool separator_before(Action action);

// The toolbar, left to right, with the points where separators stand, and
// the right group as it reads left to right.
std::span<const Action> toolbar_left();
bool toolbar_separator_before(Action action);
std::span<const Action> toolbar_right();

// Matches this frame's presses against the shortcuts in their order, each
// only while `enabled` holds for its command, consuming the presses of every
// match. Nothing is matched or consumed while `blocked` (a text field has
// the keyboard, or a popup is open).
std::optional<Action> match_shortcuts(KeyRecorder& keys, const std::function<bool(Action)>& enabled,
                                      bool blocked);

// Reads this frame's shortcuts from the key recorder (after its begin_frame)
// and returns the command of the last one that matched, or none. Nothing
// is read while a text field has the keyboard or a popup is open. Each
// shortcut is tested only while its command is enabled, and a match consumes
// its presses, hiding them from the widgets drawn later; the press of a
// disabled command stays for them. Needs a current toolkit frame.
std::optional<Action> shortcuts(App& app, KeyRecorder& keys);

// What `run` reaches outside the application state: the window hands in
// its own, tests stand in for them.
struct CommandServices {
    platform::Dialogs* dialogs = nullptr;                // null: the desktop's own
    std::function<void(const std::string&)> clipboard;  // empty: the toolkit's clipboard
    std::function<void()> close;                         // closes the window; empty: nothing to close
};

// Runs a command's effect when `app.enabled(action)` holds; else nothing.
void run(App& app, Action action, CommandServices& services);

// The filter of the open dialogs: "PDF・画像" (pdf, png, jpg, jpeg), or "PDF"
// (pdf) for forced OCR.
platform::FileFilter document_filter(bool ocr);

// Asks the dialogs for documents and opens those chosen (cancelling opens
// none); a dialog that cannot be shown leaves its sentence in the status.
void open_documents(App& app, platform::Dialogs& dialogs, bool ocr);

// Texts of the commands' effects.
inline constexpr const char* kCopiedCell = "選択セルをコピーしました";
inline constexpr const char* kTsvRefused = "修正値にタブまたは改行があります。コピーを中止しました";
// "表示範囲の {} 行をコピーしました" with the number of rows.
std::string copied_rows(std::size_t rows);

// Moves the current document to `page` (from 0): its error is cleared, the
// table view is to reveal its selection and the status is emptied. Nothing
// changes when it is the page already shown.
void turn_to(App& app, std::uint16_t page);

}  // namespace brisnel::app
