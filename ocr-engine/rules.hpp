#pragma once
// Ruled-line removal: table grids, dotted leaders, underlines and the combs
// of digit boxes are whitened, and character strokes cut by a removed thin
// rule are rejoined.

#include <cstdint>

#include "image.hpp"

namespace brisnel::ocr_engine {

// Removes ruled lines from the image in place. Only whether skew is 0 matters
// (a deskewed image has softer, thicker rules). Returns the grid-page flag:
// true when a band of the page shows a comb of closely spaced solid vertical
// lines (digit boxes).
bool remove_rules(Image& image, std::int32_t skew);

}  // namespace brisnel::ocr_engine
