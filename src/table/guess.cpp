#include "table/guess.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace brisnel::table {

namespace {

// One column's longest dark run: first and last dark rows, end included.
struct Line {
    std::uint64_t x = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    [[nodiscard]] std::uint64_t length() const { return end - start; }
};

// Ink: the three channels together at most 645 (alpha ignored).
bool dark(const std::uint8_t* pixel) {
    return unsigned(pixel[0]) + unsigned(pixel[1]) + unsigned(pixel[2]) <= 645;
}

// More than 8 light rows since the last dark pixel end a run.
constexpr std::uint64_t kGap = 9;
constexpr std::uint64_t kMinLength = 24;
// Columns this close to a rule's column belong to that rule.
constexpr std::uint64_t kRuleWidth = 3;
constexpr std::size_t kMaxLines = 257;
constexpr std::size_t kBlock = 64;

// The dark runs of one column, down its rows: the open run's start s and
// dark count c, the last dark row l, and the best run (bs, be).
struct Run {
    std::uint64_t s = 0, c = 0, l = 0, bs = 0, be = 0;

    void dark(std::uint64_t y) {
        if (c == 0 || y > l + kGap) {
            s = y;
            c = 1;
        } else {
            ++c;
        }
        // At least 60 % of the rows from s to y are dark.
        if (5 * c >= 3 * (y - s + 1) && y - s > be - bs) {
            bs = s;
            be = y;
        }
        l = y;
    }
};

}  // namespace

std::optional<Bounds> guess_bounds(std::span<const std::uint8_t> rgba, std::uint64_t width,
                                                std::uint64_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    // width × height × 4 must fit the buffer; checked without overflowing.
    if (width > rgba.size() / 4 || height > rgba.size() / 4 / width) return std::nullopt;

    const std::uint64_t min_length = std::max<std::uint64_t>(height / 20, kMinLength);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<Line> lines;

    // Columns are scanned a block at a time, each block row by row, so that
    // every row read is one short contiguous stretch; each column keeps its
    // own run state, exactly as if it were scanned alone.
    for (std::uint64_t x0 = 0; x0 < width; x0 += kBlock) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, width - x0));
        Run runs[kBlock] = {};
        const std::uint8_t* row = rgba.data() + x0 * 4;
        for (std::uint64_t y = 0; y < height; ++y, row += stride)
            for (std::size_t i = 0; i < n; ++i)
                if (dark(row + i * 4)) runs[i].dark(y);
        for (std::size_t i = 0; i < n; ++i) {
            const Run& r = runs[i];
            if (r.be - r.bs < min_length) continue;
            const Line line{x0 + i, r.bs, r.be};
            if (!lines.empty() && line.x <= lines.back().x + kRuleWidth) {
                // The same rule, one column further: keep its longest column.
                if (line.length() >= lines.back().length()) lines.back() = line;
            } else {
                lines.push_back(line);
            }
        }
    }
    if (lines.empty()) return std::nullopt;

    // The longest line, the last among equals.
    const Line* longest = &lines.front();
    for (const Line& line : lines)
        if (line.length() >= longest->length()) longest = &line;
    const std::uint64_t S = longest->start, E = longest->end;  // copied: the list is filtered next
    const std::uint64_t half = (E - S) / 2;

    // The longest line itself always overlaps by more than half its length.
    std::erase_if(lines, [&](const Line& line) {
        const std::uint64_t lo = std::max(line.start, S), hi = std::min(line.end, E);
        return (hi > lo ? hi - lo : 0) <= half;
    });
    if (lines.size() < 3 || lines.size() > kMaxLines) return std::nullopt;

    Bounds bounds;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        bounds.cuts.push_back(page_units((static_cast<float>(lines[i].x) + 0.5f) / w));
    bounds.top = page_units(static_cast<float>(S) / h);
    bounds.bottom = page_units(static_cast<float>(E) / h);
    return bounds;
}

}  // namespace brisnel::table
