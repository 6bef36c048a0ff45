#pragma once
// Signs and brackets around amounts: yen signs, the suffix 円, minus signs,
// white and black triangles and parentheses, found by shape so that they can
// be taken off a cell before its digits are read and put back around them.

#include <string>

#include "glyph.hpp"
#include "image.hpp"

namespace brisnel::ocr_engine {

// What was found around a cell's figures.
struct CellMarks {
    std::string prefix;      // "(", "¥", "△", "▲", "-" or a combination, in reading order
    std::string suffix;      // ")", "円", "-" or a combination, in reading order
    bool tall_ends = false;  // no mark, but the first and last runs are tall thin strokes
    friend bool operator==(const CellMarks&, const CellMarks&) = default;
};

// Callers look for marks with this ink threshold; a cell that shows none at
// it is looked at once more with the darker one.
inline constexpr int mark_ink_below = 195;
inline constexpr int mark_retry_ink_below = 165;

// The marks of the cell in box; when marks are found the box is narrowed to
// the runs that remain. The box must lie inside the image.
CellMarks analyze_cell_marks(const Image& image, Box& box, int threshold = mark_ink_below);

// Whether a run of inked columns is an opening (or closing) bracket: a tall
// thin stroke bulging left (right) in its middle third and reaching the other
// way at both ends. box is the cell whose height the run is measured against.
bool is_bracket_shape(const Box& box, const Image& image, int threshold, const InkRun& run, bool opening);

enum class MarkSide { left, right };

// The mark one run shows at the given end of the cell ("-", "△", "▲", "¥" at
// the left, "-", "円" at the right), or empty.
std::string classify_mark_glyph(const Box& box, const Image& image, int threshold, const InkRun& run, MarkSide side);

}  // namespace brisnel::ocr_engine
