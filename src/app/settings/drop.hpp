#pragma once
// Where a dragged row of a column list lands, in screen points and without
// the GUI toolkit: whether the pointer is over the list, which place it
// points at, where the insertion marker goes and how fast the list scrolls
// at its edges.

#include <cstddef>
#include <optional>
#include <span>

namespace brisnel::app::settings {

// One row of a list as drawn in this frame.
struct RowBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The pointer lies in the box from the first row's top to the last row's
// bottom across the first row's width, widened by 4 sideways and 10 up and
// down, so that a row can be put before the first and after the last.
bool over_rows(std::span<const RowBox> rows, float x, float y);

// A move the pointer points at: the row's new index and the height of the
// marker line that shows where it goes.
struct Target {
    std::size_t to = 0;
    float marker = 0.0f;
};

// The place before the first row whose middle lies below `y`; none when the
// dragged row would stay where it is (its own place and the one right below
// it) or when `dragged` is not one of the rows.
std::optional<Target> drop_target(std::span<const RowBox> rows, std::size_t dragged, float y);

// How far the list scrolls in a frame of `step` seconds (at most 0.05 s)
// with the pointer at `y` in its visible part from `top` to `bottom`: 300
// points a second towards the nearer edge within 24 of it, else 0.
// Negative scrolls up.
float edge_scroll(float top, float bottom, float y, float step);

}  // namespace brisnel::app::settings
