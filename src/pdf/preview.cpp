/*
 * Works out the pixel sizes pages are rendered at and straightens a finished preview. preview_size
 * and ocr_size differ only in the target width and limits they give render_size, which keeps the
 * page's proportions. align_preview works later, on a page that already has its rows and pixels,
 * and turns the picture by the skew of the first row.
 */
#include "pdf/preview.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brisnel::pdf {

namespace {

std::uint32_t round_side(float v) {
    float r = std::round(v);  // halves away from zero
    // The negated test sends NaN to 0 as well as negative values.
    if (!(r >= 0)) return 0;
    if (r >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(r);
}

}  // namespace

RenderSize render_size(float page_width, float page_height, float target_width, float max_width, float max_height) {
    float scale = target_width / page_width;
    if (page_width * scale > max_width) scale = max_width / page_width;
    // The scale can only shrink here, so the width limit still holds. For a 500 x 1000 preview the
    // target gives scale 3 and height 3000; the limit lowers it to 2.4, and the result is 1200 x
    // 2400.
    if (page_height * scale > max_height) scale = max_height / page_height;
    // A page of extreme shape (14400 by 1 point) would round its short side
    // to nothing, and a bitmap of no pixels cannot be made.
    return {std::max(round_side(page_width * scale), 1u), std::max(round_side(page_height * scale), 1u)};
}

RenderSize preview_size(float page_width, float page_height) {
    return render_size(page_width, page_height, 1500.0f, 1800.0f, 2400.0f);
}

// Aims at three pixels per page unit within 1500 to 3300: a page of 595 x 842 becomes 1785 x 2526.
RenderSize ocr_size(float page_width, float page_height) {
    float target = std::round(page_width * 3.0f);
    if (target < 1500.0f) target = 1500.0f;
    if (target > 3300.0f) target = 3300.0f;
    return render_size(page_width, page_height, target, 3300.0f, 3500.0f);
}

void align_preview(Page& page) {
    if (page.rows.empty()) return;
    const std::int32_t skew = page.rows.front().skew;
    if (skew == 0 || skew < -kMaxSkew || skew > kMaxSkew) return;
    const std::uint64_t width = page.size.first, height = page.size.second;
    if (width < 2 || height < 2) return;
    // The sampling below indexes by width and height without further checks, so the buffer must
    // match them exactly.
    if (page.pixels.size() != width * height * 4) return;

    // Skew is a slope in millionths: 10,000 means a rise of 1 in 100, about 0.57 degrees.
    const double theta = std::atan(static_cast<double>(skew) / 1'000'000.0);
    const double c = std::cos(theta), s = std::sin(theta);
    const double cx = (static_cast<double>(width) - 1) / 2, cy = (static_cast<double>(height) - 1) / 2;
    const double wmax = static_cast<double>(width) - 1, hmax = static_cast<double>(height) - 1;
    const std::vector<std::uint8_t>& src = page.pixels;
    // Filled with 255 so that corners with no source pixel stay opaque white.
    std::vector<std::uint8_t> out(src.size(), 255);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (std::uint64_t y = 0; y < height; ++y) {
        const double dy = static_cast<double>(y) - cy;
        for (std::uint64_t x = 0; x < width; ++x) {
            const double dx = static_cast<double>(x) - cx;
            // Goes from each output pixel back to its place in the source, so the result has no
            // holes. With skew 10,000, a pixel 100 to the right of the centre is taken from about
            // one row further down.
            const double sx = cx + dx * c - dy * s;
            const double sy = cy + dx * s + dy * c;
            // The upper bounds are strict because the blend also reads the pixel to the right and
            // the row below.
            if (!(sx >= 0 && sx < wmax && sy >= 0 && sy < hmax)) continue;
            const double fx0 = std::floor(sx), fy0 = std::floor(sy);
            const double fx = sx - fx0, fy = sy - fy0;
            const std::size_t x0 = static_cast<std::size_t>(fx0), y0 = static_cast<std::size_t>(fy0);
            const std::uint8_t* p00 = &src[y0 * stride + x0 * 4];
            const std::uint8_t* p10 = p00 + 4;
            const std::uint8_t* p01 = p00 + stride;
            const std::uint8_t* p11 = p01 + 4;
            std::uint8_t* o = &out[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4];
            for (int k = 0; k < 4; ++k) {
                // Blends the four neighbours by distance; the added 0.5 makes the cast below round
                // instead of cut off.
                double v = (1 - fy) * ((1 - fx) * p00[k] + fx * p10[k]) + fy * ((1 - fx) * p01[k] + fx * p11[k]) + 0.5;
                if (v < 0) v = 0;
                if (v > 255) v = 255;
                o[k] = static_cast<std::uint8_t>(v);
            }
        }
    }
    page.pixels = std::move(out);
}

}  // namespace brisnel::pdf
