/*
 * Finds currency signs, minus signs, triangles and parentheses at the ends of a cell purely from
 * the geometry of its ink. The cell is split into runs of inked columns, and marks are peeled off
 * from both ends inwards: a bracket pair first, then the left side, then the right. The peeling
 * stops while at least one run remains, and the box then shrinks to what is left. A pass that
 * peels nothing is repeated once at a darker threshold. Ratios are compared by cross-multiplying
 * integers, so no rounding enters the limits.
 */
#include "marks.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace brisnel::ocr_engine {

namespace {

bool ink(const Image& image, std::int32_t x, std::int32_t y, int threshold) {
    return image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) < threshold;
}

std::int32_t box_height(const Box& box) { return box.y1 - box.y0; }

// A stroke tall and thin enough to be a bracket in a cell of height h.
bool bracket_proportions(const InkRun& run, std::int32_t h) {
    const std::int32_t width = run.x1 - run.x0, height = run.y1 - run.y0;
    return width > 2 && height >= 2 * width && 5 * height >= 4 * h;
}

}  // namespace

bool is_bracket_shape(const Box& box, const Image& image, int threshold, const InkRun& run, bool opening) {
    if (!bracket_proportions(run, box_height(box))) return false;
    const std::int32_t width = run.x1 - run.x0, height = run.y1 - run.y0;
    std::int32_t top = 0, bottom = 0, middle = 0;
    for (std::int32_t row = 0; row < height; ++row) {
        std::int64_t offsets = 0, count = 0;
        for (std::int32_t k = 0; k < width; ++k) {
            if (!ink(image, run.x0 + k, run.y0 + row, threshold)) continue;
            // Offsets count from the side the bracket bulges to, so one test serves both
            // directions. With width 5 and ink at offsets 0 and 1, 2 * 1 < 2 * 4 puts the row on
            // the bulging side.
            offsets += opening ? k : width - 1 - k;
            ++count;
        }
        // A single blank row rules the bracket out: the stroke must be unbroken from top to
        // bottom.
        if (count == 0) return false;
        if (2 * offsets < count * (width - 1)) {
            if (height <= 3 * row && 3 * row < 2 * height) ++middle;
        } else if (4 * row < height) {
            ++top;
        } else if (4 * row >= 3 * height) {
            ++bottom;
        }
    }
    // For height 40 this asks for at least 4 of the first 10 rows, 4 of the last 10 and 10 of the
    // 13 rows from 14 to 26.
    return top * 10 >= height && bottom * 10 >= height && middle * 4 >= height;
}

std::string classify_mark_glyph(const Box& box, const Image& image, int threshold, const InkRun& run, MarkSide side) {
    const std::int64_t H = box_height(box);
    const std::int64_t W = run.x1 - run.x0, R = run.y1 - run.y0;

    // A minus: a short, solid bar about half way down the cell.
    const std::int64_t e = static_cast<std::int64_t>(run.y0) + run.y1 - 2 * static_cast<std::int64_t>(box.y0);
    // e is twice the distance from the cell's top to the bar's centre. With H = 40 the bar may be
    // 7 to 50 wide and at most 10 high, with its centre 12 to 28 below the top.
    if (W > 2 && W >= 2 * R && H >= 4 * R && 6 * W >= H && 5 * H >= 4 * W && 10 * e >= 6 * H && 14 * H >= 10 * e) {
        std::int64_t inked = 0;
        for (std::int32_t y = run.y0; y < run.y1; ++y)
            for (std::int32_t x = run.x0; x < run.x1; ++x) inked += ink(image, x, y, threshold);
        if (5 * inked >= 3 * W * R) return "-";
    }

    // Other marks need at least three fifths of the cell's height and a width between half and one
    // and a half times their own height.
    if (!(R > 7 && W > 4 && 5 * R >= 3 * H && 2 * W >= R && 15 * R >= 10 * W)) return {};
    std::int64_t centre_hits = 0, narrow_top = 0, narrow_bottom = 0, wide = 0, centred = 0;
    std::int64_t bars_bottom = 0, bars_top = 0, bars_middle = 0, bars_separate = 0;
    // Starting at -2 rather than -1 lets a bar in row 0 count as a new one.
    std::int64_t last_bar = -2;
    for (std::int64_t i = 0; i < R; ++i) {
        const std::int32_t y = run.y0 + static_cast<std::int32_t>(i);
        std::int64_t first = -1, last = -1, count = 0;
        for (std::int64_t k = 0; k < W; ++k) {
            if (!ink(image, run.x0 + static_cast<std::int32_t>(k), y, threshold)) continue;
            if (first < 0) first = k;
            last = k;
            ++count;
        }
        // Ink on the centre column, sampled in the middle half of the rows, later tells a filled
        // triangle from a hollow one.
        if (R <= 4 * i && 4 * i < 3 * R && ink(image, run.x0 + static_cast<std::int32_t>(W / 2), y, threshold))
            ++centre_hits;
        if (count == 0) continue;
        const std::int64_t D = first, C = last + 1;
        const bool narrow = W >= 2 * (C - D);
        const bool is_wide = 4 * (C - D) >= 3 * W;
        const bool is_centred = 4 * std::llabs(W - (D + C)) <= W;
        // A bar is judged by inked pixels, not by extent: a row with ink at its two edges only is
        // wide but no bar.
        const bool bar = 4 * count >= 3 * W;
        if (narrow && 5 * i < R) ++narrow_top;
        if (narrow && 4 * i >= 3 * R) ++narrow_bottom;
        wide += is_wide;
        centred += is_centred;
        if (bar) {
            if (4 * i >= 3 * R) ++bars_bottom;
            if (5 * i < R) ++bars_top;
            if (3 * R <= 10 * i && 10 * i < 7 * R) ++bars_middle;
            // Adjacent bar rows belong to one stroke, so a thick stroke is counted once.
            if (last_bar != i - 1) ++bars_separate;
            last_bar = i;
        }
    }

    if (side == MarkSide::left) {
        if (10 * W >= 8 * R && 6 * narrow_top >= R && 5 * centred >= 4 * R && bars_bottom >= 1 && 2 * wide <= R &&
            bars_top == 0) {
            // With R = 40, up to 4 centre hits mean hollow and 16 or more filled; anything between
            // gives no mark, since the yen test below refuses a bar near the bottom.
            if (R >= 10 * centre_hits) return "△";
            if (5 * centre_hits >= 2 * R) return "▲";
        }
        if (bars_separate == 2 && bars_middle >= 1 && bars_bottom == 0 && bars_top == 0 && 6 * narrow_bottom >= R &&
            4 * wide >= R) {
            if (4 * centred >= 3 * R) return "¥";
            return {};
        }
        return {};
    }
    if (bars_top >= 1 && bars_middle >= 1 && 5 * wide >= 4 * R && bars_bottom == 0 && 10 * W >= 7 * R) return "円";
    return {};
}

CellMarks analyze_cell_marks(const Image& image, Box& box, int threshold) {
    // Only the default threshold may retry, which limits the recursion to one further call. The
    // box is still unchanged at that point.
    const bool first_pass = threshold == mark_ink_below;
    auto retry = [&]() -> CellMarks {
        if (first_pass) return analyze_cell_marks(image, box, mark_retry_ink_below);
        return {};
    };

    const std::vector<InkRun> runs = split_ink_columns(image, box, threshold);
    if (runs.size() < 2 || runs.size() > 96) return retry();
    const std::int32_t H = box_height(box);
    const std::int32_t near = 3 * H / 2;

    // The runs still in the cell are runs[lo..hi].
    std::size_t lo = 0, hi = runs.size() - 1;
    std::string prefix, suffix;
    bool bracket = false, yen = false, en = false, other = false;

    // Brackets are taken only as a pair, and three runs are required so that something stays
    // between them.
    if (runs.size() >= 3 && runs[1].x0 - runs[0].x1 <= near && runs[hi].x0 - runs[hi - 1].x1 <= near &&
        is_bracket_shape(box, image, threshold, runs[0], true) &&
        is_bracket_shape(box, image, threshold, runs[hi], false)) {
        prefix = "(";
        suffix = ")";
        bracket = true;
        ++lo;
        --hi;
    }

    while (hi > lo && runs[lo + 1].x0 - runs[lo].x1 <= near) {
        const std::string mark = classify_mark_glyph(box, image, threshold, runs[lo], MarkSide::left);
        if (mark.empty()) break;
        if (mark == "¥") {
            if (yen) break;
            yen = true;
        } else {
            // The flag is shared with the right-hand loop: a cell gives up one minus or triangle
            // in all, and none once brackets were taken.
            if (other || bracket) break;
            other = true;
        }
        prefix += mark;
        ++lo;
    }

    while (hi > lo && runs[hi].x0 - runs[hi - 1].x1 <= near) {
        const std::string mark = classify_mark_glyph(box, image, threshold, runs[hi], MarkSide::right);
        if (mark.empty()) break;
        if (mark == "円") {
            if (yen || en) break;
            en = true;
        } else {
            if (other || bracket) break;
            other = true;
        }
        // This loop walks inwards from the right, so each new mark goes in front to keep reading
        // order.
        suffix = mark + suffix;
        --hi;
    }

    if (!prefix.empty() || !suffix.empty()) {
        std::int32_t top = runs[lo].y0, bottom = runs[lo].y1;
        for (std::size_t k = lo; k <= hi; ++k) {
            top = std::min(top, runs[k].y0);
            bottom = std::max(bottom, runs[k].y1);
        }
        // If what remains is under half the cell's height, the marks are discarded and the box
        // stays as it was.
        if (2 * (bottom - top) < H) return {};
        box = Box{runs[lo].x0, top, runs[hi].x1, bottom};
        return CellMarks{prefix, suffix, false};
    }

    CellMarks result = retry();
    // Either pass can set the flag, each judging its own runs.
    if (result.prefix.empty() && result.suffix.empty() && runs.size() > 2) {
        auto tall = [&](const InkRun& run) {
            const std::int32_t width = run.x1 - run.x0, height = run.y1 - run.y0;
            return height >= 2 * width && 4 * height >= 3 * H;
        };
        if (tall(runs.front()) && tall(runs.back())) result.tall_ends = true;
    }
    return result;
}

}  // namespace brisnel::ocr_engine
