#pragma once
// The row builder: groups positioned glyphs into lines, orders each line from
// left to right, cuts it into cells at wide gaps and puts single spaces at
// narrow ones. Text-layer and OCR glyphs take the same road.

#include <cstdint>
#include <vector>

#include "pdf/records.hpp"

namespace brisnel::pdf {

// Glyph positions are in the page's own unit; `height` and `width` are the
// page's size in that unit. Rows come out top to bottom.
std::vector<Row> lines(std::vector<Glyph> glyphs, float height, float width, bool ocr);

}  // namespace brisnel::pdf
