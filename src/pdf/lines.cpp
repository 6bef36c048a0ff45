/*
 * Turns loose glyphs into rows of cells in two passes. `lines` sorts by vertical position and
 * collects glyphs into groups, then `build_row` sorts one group from left to right and splits it.
 * Both depend on their sort having run first, since each glyph is compared with what was placed
 * before it.
 */
#include "pdf/lines.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "core/text.hpp"
#include "core/units.hpp"

namespace brisnel::pdf {

namespace {

// The thresholds are multiples of glyph height. For text glyphs 10 high, a gap above 2.5 becomes a
// space and one above 12.5 starts a new cell.
constexpr float kLineTolerance = 0.48f;
constexpr float kCellGap = 1.25f;
constexpr float kSpaceGapText = 0.25f;
constexpr float kSpaceGapOcrAscii = 0.45f;
constexpr float kSpaceGapOcrOther = 0.75f;

// IEEE 754 total order, so that the sorts are well defined for every value.
std::int32_t total_key(float f) {
    // For a negative float the lower 31 bits are flipped, so larger magnitudes sort lower. -0.0
    // becomes -1, just below +0.0 at 0.
    auto bits = std::bit_cast<std::int32_t>(f);
    bits ^= static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
    return bits;
}

Row build_row(std::vector<Glyph>& line, float height, float width, bool ocr) {
    std::stable_sort(line.begin(), line.end(),
                     [](const Glyph& a, const Glyph& b) { return total_key(a.left) < total_key(b.left); });
    const std::size_t n = line.size();
    if (ocr) {
        // Recognised boxes overlap; a box never reaches past the next glyph's start.
        for (std::size_t k = 0; k + 1 < n; ++k)
            if (line[k + 1].left > line[k].left) line[k].right = std::fmin(line[k].right, line[k + 1].left);
    }

    // `line` holds at least one glyph, because a group is created together with its first;
    // `line[0]` relies on it.
    Row row;
    row.ocr = ocr;
    row.cells.emplace_back();
    row.x.push_back(line[0].left / width);
    for (std::size_t k = 0; k < n; ++k) {
        const Glyph& g = line[k];
        if (k > 0) {
            const float gap = g.left - line[k - 1].right;
            const float space = !ocr ? kSpaceGapText : (g.ch < 0x80 ? kSpaceGapOcrAscii : kSpaceGapOcrOther);
            if (gap > kCellGap * g.height) {
                row.cells.emplace_back();
                row.x.push_back(g.left / width);
            } else if (gap > space * g.height) {
                row.cells.back() += ' ';
            }
        }
        append_utf8(row.cells.back(), g.ch);
    }
    // These indices count glyphs after the sort across the whole row; inserted spaces and cell
    // breaks do not shift them.
    for (std::size_t k = 0; k < n; ++k)
        if (line[k].initial) row.initial.emplace_back(k, *line[k].initial);
    for (std::size_t k = 0; k < n; ++k)
        if (line[k].review) row.review.push_back(k);
    row.centers.reserve(n);
    for (const Glyph& g : line) row.centers.push_back(page_units((g.left + g.right) * 0.5f / width));
    // Position and height come from the leftmost glyph, which need not be the one that opened the
    // group.
    row.y = line[0].y / height;
    row.height = line[0].height / height;
    return row;
}

}  // namespace

std::vector<Row> lines(std::vector<Glyph> glyphs, float height, float width, bool ocr) {
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return total_key(a.y) < total_key(b.y); });

    // A glyph joins the open line when it lies close enough to the line's
    // first glyph; neighbours are never compared, so lines cannot drift.
    std::vector<std::vector<Glyph>> grouped;
    for (auto& g : glyphs) {
        if (!grouped.empty()) {
            const Glyph& first = grouped.back().front();
            // The negated test lets a NaN distance join the open line. With heights 10 and 12,
            // glyphs up to 5.76 apart share a line.
            if (!(std::fabs(g.y - first.y) > kLineTolerance * std::fmax(g.height, first.height))) {
                grouped.back().push_back(std::move(g));
                continue;
            }
        }
        grouped.emplace_back();
        grouped.back().push_back(std::move(g));
    }

    std::vector<Row> rows;
    rows.reserve(grouped.size());
    for (auto& line : grouped) rows.push_back(build_row(line, height, width, ocr));
    return rows;
}

}  // namespace brisnel::pdf
