#pragma once
// Small drawing pieces the shell's views share: one line of text in a
// colour, size and weight of the shell's look (user texts are always drawn
// as plain bytes, never as a format), hover texts, exact gaps, separators
// of a given spacing, rows that wrap when too narrow, and a spinner.

#include <cstddef>
#include <string_view>

#include <imgui.h>

namespace brisnel::app::ui {

struct TextLook {
    ImU32 colour = 0;   // 0: the style's text colour
    float size = 0.0f;  // 0: the current font size
    bool bold = false;  // drawn twice, a fraction of a point apart
};

struct TextItem {
    bool hovered = false;
    bool clicked = false;  // only for texts given an identity
    ImVec2 min{}, max{};
};

// The laid-out size of a text in a look.
ImVec2 text_size(std::string_view text, const TextLook& look = {});

// One line of text at the cursor, as an item. With `max_width` above 0 a
// longer text is cut off with an ellipsis. With an identity other than 0 it
// reacts to clicks like a button (pointer or keyboard).
TextItem text(std::string_view text, const TextLook& look = {}, float max_width = 0.0f, ImGuiID id = 0);

// Shows `text` as the hover text of the last item while it is hovered.
void hover_text(std::string_view text);

// A text in a box of the given size at the cursor, on one line, cut off
// with an ellipsis at the box's right edge; with `hover_full` the whole
// text shows on hover.
void boxed_text(std::string_view text, ImVec2 size, bool hover_full);

// Starts the next line exactly `points` below the last one, in place of
// the item spacing.
void gap(float points);

// A horizontal line across the available width taking `spacing` points in
// all, with the line in its middle.
void separator(float spacing);

// A horizontal row whose items wrap to a new line when the next one would
// pass the right edge of the content region.
class Flow {
public:
    // Call before each item with the width it will take.
    void next(float width);

private:
    bool first_ = true;
};

// A turning arc of the given radius, as an item. The caller asks for the
// frames that animate it.
void spinner(float radius = 8.0f, ImU32 colour = 0);

// Pushes an identity made of the bytes of one index (any size), so that
// widget state follows values, not their order in the frame.
void push_index(std::size_t index);

}  // namespace brisnel::app::ui
