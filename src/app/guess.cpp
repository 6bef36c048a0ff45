#include "app/guess.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace brisnel::app {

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

}  // namespace

std::optional<calibration::Bounds> guess_bounds(std::span<const std::uint8_t> rgba, std::uint64_t width,
                                                std::uint64_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    // width × height × 4 must fit the buffer; checked without overflowing.
    if (width > rgba.size() / 4 || height > rgba.size() / 4 / width) return std::nullopt;

    const std::uint64_t min_length = std::max<std::uint64_t>(height / 20, kMinLength);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<Line> lines;

    for (std::uint64_t x = 0; x < width; ++x) {
        std::uint64_t s = 0, c = 0, l = 0, bs = 0, be = 0;
        const std::uint8_t* pixel = rgba.data() + x * 4;
        for (std::uint64_t y = 0; y < height; ++y, pixel += stride) {
            if (!dark(pixel)) continue;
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
        if (be - bs < min_length) continue;
        const Line line{x, bs, be};
        if (!lines.empty() && x <= lines.back().x + kRuleWidth) {
            // The same rule, one column further: keep its longest column.
            if (line.length() >= lines.back().length()) lines.back() = line;
        } else {
            lines.push_back(line);
        }
    }
    if (lines.empty()) return std::nullopt;

    // The longest line, the last among equals.
    const Line* longest = &lines.front();
    for (const Line& line : lines)
        if (line.length() >= longest->length()) longest = &line;
    const std::uint64_t S = longest->start, E = longest->end;
    const std::uint64_t half = (E - S) / 2;

    std::vector<std::uint64_t> kept;
    for (const Line& line : lines) {
        const std::uint64_t lo = std::max(line.start, S), hi = std::min(line.end, E);
        const std::uint64_t overlap = hi > lo ? hi - lo : 0;
        if (&line == longest || overlap > half) kept.push_back(line.x);
    }
    if (kept.size() < 3 || kept.size() > kMaxLines) return std::nullopt;

    calibration::Bounds bounds;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (std::size_t i = 1; i + 1 < kept.size(); ++i)
        bounds.cuts.push_back(calibration::page_units((static_cast<float>(kept[i]) + 0.5f) / w));
    bounds.top = calibration::page_units(static_cast<float>(S) / h);
    bounds.bottom = calibration::page_units(static_cast<float>(E) / h);
    return bounds;
}

}  // namespace brisnel::app
