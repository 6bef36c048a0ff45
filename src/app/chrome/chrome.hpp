#pragma once
// The main window's frame around the central view: the menu bar, the
// toolbar, the document bar and the status bar, with what they show. Each
// bar is a window of its own along one side of what is left of the main
// window (the three top bars stack downwards, the status bar sits at the
// bottom), reserving its height for the central view. A click on an enabled
// menu entry or button chooses its command for the frame; the frame loop
// runs it (src/app/commands.hpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "app/commands.hpp"
#include "app/icons/icons.hpp"

namespace brisnel::app {
class App;
}

namespace brisnel::app::chrome {

// The menu bar, the first top bar: the icon and name, the six menus with
// each entry's shortcut text at its right, and the buttons of `Settings`
// and `Help` at the right end. A clicked enabled entry or button sets
// `chosen`.
void menu_bar(App& app, std::optional<Action>& chosen);

// The toolbar below the menu bar: the command buttons with their labels
// (long ones from 1100 points of width up, short ones or none below) and
// hover texts. A clicked enabled button sets `chosen`.
void toolbar(App& app, std::optional<Action>& chosen);

// The document bar below the toolbar, drawn only when `document_bar_shown`:
// the document's name, its page navigation and its count of corrections. It
// turns the page itself (page, error, reveal and status change as with the
// page commands).
void document_bar(App& app);

// The status bar at the bottom of the window: local processing, the
// storage badge with its hover text, and the status text or, when that is
// empty, the version text.
void status_bar(App& app);

// --- The document bar ----------------------------------------------------

// Whether the document bar is drawn: a current document, not the batch
// check, its analysis view not on screen and no choice pending.
bool document_bar_shown(const App& app);

// A typed or dragged page number (from 1) brought into 1..pages; with no
// pages at all it is 1.
int clamp_page_number(long long number, std::uint16_t pages);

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
