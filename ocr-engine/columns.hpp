#pragma once
// Column mode: the per-area loop that checks each area record when it comes
// to it, finds the area's ink and answers two lines per area.

#include <span>

#include "glyph.hpp"
#include "image.hpp"
#include "protocol.hpp"

namespace brisnel::ocr_engine {

// Ink below this grey level makes up an area's ink box.
inline constexpr int area_ink_below = 195;

// The smallest box holding every pixel below 195 inside the area; an empty
// box (x0 == x1) when there is none. The area must be valid.
Box find_ink_box(const Image& image, const AreaRecord& area);

// Drops stray ink above or below a large gap in a box 14 to 240 rows high,
// then finds the left and right edges again within the remaining rows.
Box trim_ink_box(const Image& image, const Box& ink);

// An area is read only when its ink box is not empty, at most 1,800 pixels
// wide and 6 to 240 rows high; any other area answers "0 " twice.
bool ink_box_readable(const Box& ink);

// Two lines per area in request order. Exit codes: 0, 3 (the recognition
// data could not be loaded), 5 (a write failed) or 6 (an invalid record);
// the lines of every earlier area stay written.
int run_column_ocr(const Image& image, std::span<const AreaRecord> areas, Output& out);

}  // namespace brisnel::ocr_engine
