#include "faint.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eight.hpp"
#include "glyph.hpp"
#include "levels.hpp"
#include "tally.hpp"

namespace brisnel::ocr_engine {

namespace {

constexpr std::size_t max_component = 16'384;

// Faint components: grey from 165 up to this level seeds a component.
constexpr int faint_seed_lightest = 225;

// Whether a pixel of columns x0..x1 - 1 and rows y0..y1 - 1 lies at or
// below the given level.
template <typename Source>
bool holds_ink(const Source& src, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, int level) {
    for (std::int32_t y = y0; y < y1; ++y)
        for (std::int32_t x = x0; x < x1; ++x)
            if (src(x, y) <= level) return true;
    return false;
}

// The darkest pixel of each half tile (24 x 8 pixels) of the page, cut at
// its edges.
class CellMinima {
public:
    static constexpr std::int32_t cell_width = 24;
    static constexpr std::int32_t cell_height = 8;

    CellMinima(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height)
        : columns_((static_cast<std::int32_t>(width) + cell_width - 1) / cell_width),
          rows_((static_cast<std::int32_t>(height) + cell_height - 1) / cell_height),
          minima_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 255) {
        std::vector<std::uint8_t> column(width);
        for (std::int32_t cy = 0; cy < rows_; ++cy) {
            std::fill(column.begin(), column.end(), std::uint8_t{255});
            const auto y0 = static_cast<std::uint32_t>(cy * cell_height);
            for (std::uint32_t y = y0; y < std::min(y0 + cell_height, height); ++y) {
                const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
                for (std::uint32_t x = 0; x < width; ++x) column[x] = std::min(column[x], row[x]);
            }
            std::uint8_t* cells = minima_.data() + static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_);
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t& cell = cells[x / cell_width];
                cell = std::min(cell, column[x]);
            }
        }
    }

    // The darkest pixel of columns x0..x1 - 1 and rows y0..y1 - 1, whose
    // edges lie on cell edges or the page's.
    int over(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
        int darkest = 255;
        for (std::int32_t cy = y0 / cell_height; cy < (y1 + cell_height - 1) / cell_height; ++cy)
            for (std::int32_t cx = x0 / cell_width; cx < (x1 + cell_width - 1) / cell_width; ++cx)
                darkest = std::min<int>(darkest, minima_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_) +
                                                         static_cast<std::size_t>(cx)]);
        return darkest;
    }

private:
    std::int32_t columns_;
    std::int32_t rows_;
    std::vector<std::uint8_t> minima_;
};

}  // namespace

void enhance_faint_components(Image& image) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    if (image.pixels.empty()) return;
    auto& px = image.pixels;
    const auto at = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    };
    std::vector<std::uint8_t> visited(px.size(), 0);
    std::vector<std::uint32_t> queue;
    constexpr std::array<std::array<int, 2>, 8> neighbours{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

    for (std::int32_t sy = 0; sy < height; ++sy) {
        const std::uint8_t* row = px.data() + static_cast<std::size_t>(sy) * width;
        for (std::int32_t sx = 0; sx < width; ++sx) {
            // Paper lighter than any seed is passed over eight pixels at a time.
            while (sx + 8 <= width && !any_below(eight_bytes(row + sx), faint_seed_lightest + 1)) sx += 8;
            if (sx >= width) break;
            const std::size_t seed = static_cast<std::size_t>(sy) * width + sx;
            if (visited[seed] || px[seed] < 165 || px[seed] > faint_seed_lightest) continue;

            visited[seed] = 1;
            queue.clear();
            queue.push_back(static_cast<std::uint32_t>(seed));
            std::size_t head = 0;
            bool rejected = false;
            // Once a component reaches the cap it is rejected whole, but the
            // rest of its patch is still flooded and marked visited, so no
            // part of it seeds a component of its own later.
            bool capped = false;
            std::size_t dropped = 0;  // queue entries forgotten after capping
            std::int32_t left = sx, right = sx, top = sy, bottom = sy;
            std::uint8_t minimum = 255;

            while (head < queue.size()) {
                const std::uint32_t i = queue[head++];
                const auto x = static_cast<std::int32_t>(i % static_cast<std::uint32_t>(width));
                const auto y = static_cast<std::int32_t>(i / static_cast<std::uint32_t>(width));
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                minimum = std::min(minimum, px[i]);
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                    rejected = true;
                    continue;
                }
                for (const auto& [dx, dy] : neighbours) {
                    const std::size_t j = static_cast<std::size_t>(y + dy) * width + static_cast<std::size_t>(x + dx);
                    const std::uint8_t q = px[j];
                    if (q <= 164) {
                        rejected = true;
                        continue;
                    }
                    if (q >= 234 || visited[j]) continue;
                    if (!capped && queue.size() + dropped >= max_component) {
                        rejected = true;
                        capped = true;
                    }
                    visited[j] = 1;
                    queue.push_back(static_cast<std::uint32_t>(j));
                }
                // A capped flood keeps only its frontier in memory.
                if (capped && head > 65'536 && head * 2 > queue.size()) {
                    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
                    dropped += head;
                    head = 0;
                }
            }
            if (rejected) continue;

            const std::int32_t h = bottom - top + 1;
            const std::int32_t w = right - left + 1;
            const auto n = static_cast<long long>(queue.size());
            if (h < 8 || h > 160 || h - 1 >= 3 * w || 3 * h < 2 * w || n < static_cast<long long>(w) * h / 10)
                continue;

            // Very dark print on the same rows, within one component height.
            std::int32_t dark = 0;
            const std::int32_t from = std::max(left - h, 0);
            const std::int32_t to = std::min(right + h, width - 1);
            for (std::int32_t y = top; y <= bottom && dark < h; ++y)
                for (std::int32_t x = from; x <= to && dark < h; ++x)
                    if (at(x, y) < 100) ++dark;
            if (dark < h) continue;

            // A faint stroke has a core near its darkest level; a patch of
            // paper grain reaches its darkest level in a few lone pixels
            // and would be stretched into a blot.
            const int m = minimum;
            const int core_lightest = (m + faint_seed_lightest) / 2;
            const auto core = std::count_if(queue.begin(), queue.end(),
                                            [&](std::uint32_t i) { return px[i] <= core_lightest; });
            if (4 * core < n) continue;

            for (std::uint32_t i : queue) px[i] = static_cast<std::uint8_t>((px[i] - m) * 255 / (255 - m));
        }
    }
}

void normalize_contrast(Image& image, bool column_mode) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    if (image.pixels.empty()) return;
    const int needed_contrast = needed_ink_contrast(image);
    const std::vector<std::uint8_t> copy = image.pixels;
    const auto src = [&](std::int32_t x, std::int32_t y) -> int {
        return copy[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    };
    const auto dst = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
        return image.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    };

    // A window none of whose pixels lies the needed contrast below white
    // cannot pass the test below; the darkest pixel of each half tile tells
    // which windows those are without counting their levels.
    const CellMinima darkest(copy, image.width, image.height);
    LevelTally histogram;
    for (std::int32_t ty = 0; ty < height; ty += 16) {
        const std::int32_t tile_bottom = std::min(ty + 16, height);
        for (std::int32_t tx = 0; tx < width; tx += 48) {
            const std::int32_t tile_right = std::min(tx + 48, width);
            const std::int32_t wx0 = std::max(tx - 24, 0), wx1 = std::min(tile_right + 24, width);
            const std::int32_t wy0 = std::max(ty - 8, 0), wy1 = std::min(tile_bottom + 8, height);
            if (255 - darkest.over(wx0, wy0, wx1, wy1) < needed_contrast) continue;
            histogram.clear();
            for (std::int32_t y = wy0; y < wy1; ++y)
                histogram.add(copy.data() + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(wx0),
                              static_cast<std::size_t>(wx1 - wx0));
            const std::int32_t n = (wx1 - wx0) * (wy1 - wy0);
            const std::int32_t black_count = std::max(5, n / 200);
            const std::int32_t white_count = 3 * n / 4;
            int black = 256, white = 256;
            std::int32_t cumulative = 0;
            for (int level = 0; level < 256; ++level) {
                cumulative += static_cast<std::int32_t>(histogram.at(level));
                if (black == 256 && cumulative >= black_count) black = level;
                if (white == 256 && cumulative >= white_count) white = level;
            }
            if (white < 200 || std::min(white, 255) - std::min(black, 255) < needed_contrast) continue;

            if (black >= 100) {
                // The window reaches half a tile beyond the tile on every
                // side, so the fringe of print above or below lends a tile of
                // bare paper a black point; stretching that tile would only
                // turn its grain and shading into blotches.
                if (!holds_ink(src, tx, ty, tile_right, tile_bottom, std::min(white, 255) - needed_contrast)) continue;
                for (std::int32_t y = ty; y < tile_bottom; ++y)
                    for (std::int32_t x = tx; x < tile_right; ++x)
                        dst(x, y) = static_cast<std::uint8_t>(std::clamp((src(x, y) - black) * 255 / (white - black), 0, 255));
                continue;
            }
            if (!column_mode || black < 20) continue;

            // Close one-pixel breaks in thin strokes of faint print.
            const std::int32_t y0 = std::max(ty, 2), y1 = std::min(tile_bottom, height - 2);
            const std::int32_t x0 = std::max(tx, 2), x1 = std::min(tile_right, width - 2);
            for (std::int32_t y = y0; y < y1; ++y) {
                for (std::int32_t x = x0; x < x1; ++x) {
                    if (src(x, y) < black + 60) continue;
                    int dark = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if ((dx != 0 || dy != 0) && src(x + dx, y + dy) < 150) ++dark;
                    if (dark < 3) continue;
                    const int l = src(x - 1, y), r = src(x + 1, y);
                    if (std::min(l, r) <= 129) {
                        const int v = std::max(std::min(src(x - 2, y), l), std::min(src(x + 2, y), r));
                        if (v <= 129) dst(x, y) = static_cast<std::uint8_t>(v);
                    }
                    const int u = src(x, y - 1), d = src(x, y + 1);
                    if (std::min(u, d) <= 129) {
                        const int v = std::max(std::min(src(x, y - 2), u), std::min(src(x, y + 2), d));
                        if (v <= 129) dst(x, y) = static_cast<std::uint8_t>(v);
                    }
                }
            }
        }
    }
}

void repair_rings(Image& image) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    if (image.pixels.empty()) return;
    const auto px = [&](std::int32_t x, std::int32_t y) {
        return image.pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    };
    std::vector<bool> inked_row(static_cast<std::size_t>(height), false);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (px(x, y) < 165) {
                inked_row[static_cast<std::size_t>(y)] = true;
                break;
            }

    const auto repair_band = [&](std::int32_t band_top, std::int32_t band_bottom) {  // inclusive rows
        const std::int32_t h = band_bottom - band_top + 1;
        const std::int32_t g = std::max(5, h / 2);
        const auto inked_column = [&](std::int32_t x) {
            for (std::int32_t y = band_top; y <= band_bottom; ++y)
                if (px(x, y) < 195) return true;
            return false;
        };
        const auto try_candidate = [&](std::int32_t a, std::int32_t b) {
            if (b - a < 5 || b - a >= 11 * h / 10) return;
            std::int32_t first = -1, last = -1;
            for (std::int32_t y = band_top; y <= band_bottom; ++y)
                for (std::int32_t x = a; x <= b; ++x)
                    if (px(x, y) < 195) {
                        if (first < 0) first = y;
                        last = y;
                        break;
                    }
            if (first < 0 || last - first <= 8) return;
            const Box box{a, first, b + 1, last + 1};
            GlyphImage glyph = crop_glyph(image, box);
            if (classify_ring(glyph) != ring_none) return;
            if (!close_stroke_gaps(glyph, true)) return;
            const int repaired = classify_ring(glyph);
            if (repaired == ring_narrow || repaired == ring_wide) paste_glyph(image, box, glyph);
        };

        std::int32_t start = -1, last = -1;
        for (std::int32_t x = 0; x < width; ++x) {
            if (inked_column(x)) {
                if (start < 0) start = x;
                last = x;
            } else if (start >= 0 && x - last >= g) {
                try_candidate(start, last);
                start = -1;
            }
        }
        if (start >= 0) try_candidate(start, last);
    };

    std::int32_t y = 0;
    while (y < height) {
        if (!inked_row[static_cast<std::size_t>(y)]) {
            ++y;
            continue;
        }
        const std::int32_t top = y;
        std::int32_t last = y;
        std::int32_t blank = 0;
        for (++y; y < height; ++y) {
            if (inked_row[static_cast<std::size_t>(y)]) {
                last = y;
                blank = 0;
            } else if (++blank > 5) {
                break;
            }
        }
        const std::int32_t h = last - top + 1;
        if (h >= 10 && h <= 160) repair_band(top, last);
        y = last + 1;
    }
}

}  // namespace brisnel::ocr_engine
