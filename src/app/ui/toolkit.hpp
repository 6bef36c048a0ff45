#pragma once
// What the shell needs of the toolkit beyond its public interface, behind
// plain functions. The toolkit's internal header makes no promise from one
// version to the next, so every use of it stays in this layer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "app/ui/texture.hpp"

namespace brisnel::app::ui {

// A rectangle in screen points, top left to bottom right.
struct Rect {
    ImVec2 min{}, max{};

    [[nodiscard]] float width() const { return max.x - min.x; }
    [[nodiscard]] float height() const { return max.y - min.y; }
    [[nodiscard]] ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// --- Windows ----------------------------------------------------------------

// What is left of the main window once the bars of this frame took their
// part (the toolkit's work area only catches up in the next frame), never
// with its far edge before its near one.
Rect remaining_area();

// A bar along one side of the main window's remaining area, `height`
// points high, reserving that height for what follows. Always pair with
// ImGui::End.
bool begin_side_bar(const char* name, ImGuiDir side, float height, ImGuiWindowFlags flags);

// Whether the current window draws nothing in this frame (it is collapsed
// or clipped away), so that an item can return at once.
bool skipping();

// --- Popups -----------------------------------------------------------------

// Whether the current window is the topmost popup, with no popup (a menu, a
// drop-down) open over it.
bool current_popup_is_topmost();

// Closes the popup of that identifier (and those over it) without drawing
// it again.
void close_popup(const char* id);

// The toolkit fades the backdrop of a modal window in over a sixth of a
// second of frames; a window that draws only on events would leave it faint
// until the next event, so while a modal window is open it is dimmed at once.
void dim_modal_backdrop_now();

// --- Items ------------------------------------------------------------------

// Takes `size` of the layout at the cursor, as one item does.
void reserve(ImVec2 size, float text_baseline = 0.0f);

// Makes the rectangle an item of that identity; false when it is clipped
// away and nothing is to be drawn.
bool add_item(const Rect& rect, ImGuiID id);

// An item reacting as a button does: `pressed` in the frame it is clicked
// (primary pointer button, or activated from the keyboard).
struct Press {
    bool pressed = false;
    bool hovered = false;
    bool held = false;
};
Press press(const Rect& rect, ImGuiID id);

// The keyboard navigation's frame around an item that has the focus.
void nav_highlight(const Rect& rect, ImGuiID id);

// Whether the keyboard navigation shows its focus on that item.
bool nav_focused(ImGuiID id);

// Keeps an identity made without the window's GetID alive for this frame;
// otherwise the toolkit drops the pressed item after one frame and a click
// held longer than that is lost.
void keep_alive(ImGuiID id);

// An identity hashed from bytes under the current identity stack.
ImGuiID hashed_id(const void* data, std::size_t size, ImGuiID seed);
ImGuiID current_id_seed();

// The item that has the pointer or the keyboard; 0 for none.
ImGuiID active_id();
// Lets go of the active item (a text field stops editing).
void clear_active();
// Whether Escape was pressed in this frame, repeats included.
bool escape_pressed();

// The scroll position of the next window, in place of where it stood.
void set_next_scroll(ImVec2 scroll);

// A whole number in a frame `width` wide that the pointer drags by `speed`
// per pixel, held to `min`..`max` and shown as `shown` gives it. A double
// click, a Ctrl+click or the keyboard's input request turns the frame into
// a text field whose text `typed` reads back as it is typed (none leaves the
// value as it was): the toolkit's own field would read it with scanf, which
// takes neither words nor units. True in a frame that changed the value.
bool drag_count(const char* id, int& value, int min, int max, float speed, float width,
                const std::function<std::string(int)>& shown,
                const std::function<std::optional<int>(std::string_view)>& typed);

// The row of a list being dragged by its handle: the list's identity and
// the row's index. The current context keeps at most one, dropped with the
// context.
struct DraggedRow {
    ImGuiID list = 0;
    std::size_t index = 0;
    bool operator==(const DraggedRow&) const = default;
};
std::optional<DraggedRow>& dragged_row();

// Whether the current window is a popup that is not modal (a menu, a
// drop-down), where a submenu fits better than a button that opens one.
bool inside_menu();

// A vertical line between the items of a row.
void vertical_rule();

// A position cut to whole points (toward zero), as the toolkit places its
// own one-point lines.
inline float whole_points(float value) { return static_cast<float>(static_cast<int>(value)); }

// --- Texts ------------------------------------------------------------------

// Whether the toolkit's text log (the headless tests read it) is recording,
// and a text added to it as drawn at `at`.
bool logging();
void set_logging(bool on);
void log_text(ImVec2 at, std::string_view text);

// The text drawn from `min` and cut off with an ellipsis where it would
// pass `clip_right`, in the current font and text colour. `known` is the
// text's size when the caller has it.
void ellipsis_text(ImDrawList* list, ImVec2 min, ImVec2 max, float clip_right, std::string_view text,
                   const ImVec2* known = nullptr);

// --- Pictures ---------------------------------------------------------------

// A picture painted beneath the content of the current window: a channel is
// kept for it before the content is drawn and filled once the area the
// content leaves free is known.
class Beneath {
public:
    // Scroll areas of the content let the picture show through (the view's
    // own fill is white already).
    void begin();

    // The part of the window's content region below the content drawn so
    // far; a scroll area that fills the rest of the view (the batch list)
    // leaves free what lies below its rows.
    [[nodiscard]] Rect free_area() const;

    // Paints the premultiplied picture into `box`, when there is one, below
    // the content, then joins the channels.
    void end(const Texture& picture, const std::optional<Rect>& box, float opacity);

private:
    ImDrawListSplitter splitter_;
    ImDrawList* list_ = nullptr;
};

}  // namespace brisnel::app::ui
