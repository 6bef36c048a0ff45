#pragma once
// Small drawing helpers for synthetic test pages.

#include <cmath>
#include <cstdint>

#include "glyph.hpp"
#include "image.hpp"

namespace brisnel::ocr_test {

using ocr_engine::GlyphImage;
using ocr_engine::Image;

// Fills columns x0..x1-1 of rows y0..y1-1 (cut at the image edges).
inline void fill(Image& img, int x0, int y0, int x1, int y1, std::uint8_t value = 0) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.inside(x, y)) img.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = value;
}

inline std::uint8_t px(const Image& img, int x, int y) {
    return img.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// An elliptic ring that fills a w x h box at (x0, y0), stroke pixels thick.
inline void ring(Image& img, int x0, int y0, int w, int h, double stroke, std::uint8_t value = 0) {
    const double a = w / 2.0, b = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - a, dy = y + 0.5 - b;
            const double outer = (dx / a) * (dx / a) + (dy / b) * (dy / b);
            const double inner = (dx / (a - stroke)) * (dx / (a - stroke)) + (dy / (b - stroke)) * (dy / (b - stroke));
            if (outer <= 1.0 && inner >= 1.0) fill(img, x0 + x, y0 + y, x0 + x + 1, y0 + y + 1, value);
        }
}

// A straight line of the given thickness from (x0, y0) to (x1, y1).
inline void line(Image& img, double x0, double y0, double x1, double y1, double thickness, std::uint8_t value = 0) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const int steps = static_cast<int>(len * 4) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
        const int r0 = static_cast<int>(std::floor(thickness / 2.0));
        for (int dy = -r0; dy < static_cast<int>(thickness) - r0; ++dy)
            for (int dx = -r0; dx < static_cast<int>(thickness) - r0; ++dx)
                fill(img, static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, static_cast<int>(cx) + dx + 1,
                     static_cast<int>(cy) + dy + 1, value);
    }
}

inline GlyphImage as_glyph(const Image& img) {
    return GlyphImage{img.pixels, static_cast<std::int32_t>(img.width), static_cast<std::int32_t>(img.height)};
}

inline std::uint8_t gpx(const GlyphImage& g, int x, int y) {
    return g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)];
}

}  // namespace brisnel::ocr_test
