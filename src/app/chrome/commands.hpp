#pragma once
// The commands of the main window and everything the menus, the toolbar,
// the shortcuts and the two bars decide about them, as plain functions that
// run without a window. The drawing lives in menus.cpp, toolbar.cpp and
// bars.cpp; whether a command is enabled or drawn selected is decided by
// `App::enabled` and `App::active` alone, so all three ways of choosing a
// command agree.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/chrome/keys.hpp"
#include "app/icons/icons.hpp"

namespace brisnel::platform {
class Dialogs;
}

namespace brisnel::app {

class App;

// The 19 commands, numbered 0 to 18 in this order; labels and shortcuts
// are looked up by this number and the menus list their commands by it.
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
    ShowAnalysis,      // 明細・列対応
    CopyTsv,         // 表示範囲をTSVコピー
    Export,          // 表示範囲を書き出す…
    Help,            // 使い方
    About,           // brisnel について
};
inline constexpr int kActionCount = 19;

}  // namespace brisnel::app

namespace brisnel::app::chrome {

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
// text when there is one, then for `OpenOcr` a line break and its note.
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

// What `run` reaches outside the application state, so that tests can
// stand in for it.
struct Services {
    platform::Dialogs* dialogs = nullptr;                // null: the desktop's own
    std::function<void(const std::string&)> clipboard;  // empty: the toolkit's clipboard
    std::function<void()> close;                         // empty: closes the window
};

// Runs a command's effect when `app.enabled(action)` holds; else nothing.
void run(App& app, Action action, Services& services);

// Texts of the commands' effects.
inline constexpr const char* kCopiedCell = "選択セルをコピーしました";
inline constexpr const char* kTsvRefused = "修正値にタブまたは改行があります。コピーを中止しました";
// "表示範囲の {} 行をコピーしました" with the number of rows.
std::string copied_rows(std::size_t rows);

// --- The document bar ----------------------------------------------------

// Whether the document bar is drawn: a current document, not the batch
// check, its analysis view not on screen and no choice pending.
bool document_bar_shown(const App& app);

// A typed or dragged page number (from 1) brought into 1..pages; with no
// pages at all it is 1.
int clamp_page_number(long long number, std::uint16_t pages);

// Moves the current document to `page` (from 0): its error is cleared, the
// table view is to reveal its selection and the status is emptied. Nothing
// changes when it is the page already shown.
void turn_to(App& app, std::uint16_t page);

// "/ {} ページ" and "修正 {} 件".
std::string page_count_text(std::uint16_t pages);
std::string corrections_text(std::size_t count);
inline constexpr const char* kCheckingPages = "原稿を確認中";

// --- The status bar ------------------------------------------------------

inline constexpr const char* kLocalOnly = "端末内処理   /   外部送信なし";
inline constexpr const char* kVersionText = "プレビュー版   0.19.0-preview.2";
inline constexpr const char* kNoStore = "保存不可 ・ 終了時に消えます";
inline constexpr const char* kSaveFailed = "保存失敗 ・ 未保存の変更あり";
inline constexpr const char* kAutoSave = "読取結果と修正を端末に自動保存";

// The storage badge: the first that applies of the unavailable store, a
// document's failed save (the first in `docs`) and the automatic saving,
// with its hover text.
struct Badge {
    std::string_view text;
    bool warning = false;  // drawn in the warning colour
    std::string hover;
};
Badge badge(const App& app);

// The right end of the status bar: the status text in the accent colour, or
// the version text in the muted colour when the status is empty.
struct StatusText {
    std::string_view text;
    bool muted = false;
};
StatusText status_text(const App& app);

// --- Drawing shared by the bars (a current toolkit frame is needed) --------

namespace draw {

// Opens a bar: a window of its own at the top (`ImGuiDir_Up`) or bottom of
// the main viewport's remaining work area, `height` points high, with the
// given inner margin and fill; it reserves its height for what follows.
// Always pair with `end_bar`.
bool begin_bar(const char* name, ImGuiDir side, float height, ImVec2 margin, ImU32 fill, bool menu_bar = false);
void end_bar();

// One text as an item of a row `row` points high, vertically centred, drawn
// as plain text in `colour` at `size` points (0: the current font size).
// Hovering it shows `hover` when that is not empty.
void text(std::string_view text, ImU32 colour, float row, float size = 0.0f, std::string_view hover = {});

// A text cut off with an ellipsis to `width` points; hovering shows `hover`.
void clipped_text(std::string_view text, ImU32 colour, float width, float row, std::string_view hover);

// An icon painted at `size` in `colour`, centred in a square of that size.
void icon(icons::Icon icon, float size, ImU32 colour, float row);

// A vertical separator taking `spacing` points of the row.
void vertical_separator(float spacing, float row);

// A tooltip holding `text` as plain text.
void tooltip(std::string_view text);

}  // namespace draw

}  // namespace brisnel::app::chrome
