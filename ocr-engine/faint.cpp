#include "faint.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
        // Padded to whole cells with white, so each cell is taken whole.
        std::vector<std::uint8_t> column(static_cast<std::size_t>(columns_) * cell_width, 255);
        for (std::int32_t cy = 0; cy < rows_; ++cy) {
            std::fill(column.begin(), column.end(), std::uint8_t{255});
            const auto y0 = static_cast<std::uint32_t>(cy * cell_height);
            for (std::uint32_t y = y0; y < std::min(y0 + cell_height, height); ++y)
                darken_with_row(column.data(), pixels.data() + static_cast<std::size_t>(y) * width, width);
            std::uint8_t* cells = minima_.data() + static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_);
            for (std::int32_t cx = 0; cx < columns_; ++cx)
                cells[cx] = darkest_of_cell(column.data() + static_cast<std::size_t>(cx) * cell_width);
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
    // Blocks of a fixed length, copied in and out, let the compiler take
    // each block in one vector step.
    static constexpr std::size_t block = 16;

    static void darken_with_row(std::uint8_t* column, const std::uint8_t* row, std::size_t width) {
        std::size_t x = 0;
        for (; x + block <= width; x += block) {
            std::array<std::uint8_t, block> c;
            std::array<std::uint8_t, block> r;
            std::memcpy(c.data(), column + x, block);
            std::memcpy(r.data(), row + x, block);
            for (std::size_t k = 0; k < block; ++k) c[k] = std::min(c[k], r[k]);
            std::memcpy(column + x, c.data(), block);
        }
        for (; x < width; ++x) column[x] = std::min(column[x], row[x]);
    }

    static std::uint8_t darkest_of_cell(const std::uint8_t* cell) {
        std::array<std::uint8_t, cell_width> c;
        std::memcpy(c.data(), cell, cell_width);
        std::uint8_t darkest = 255;
        for (std::uint8_t v : c) darkest = std::min(darkest, v);
        return darkest;
    }

    std::int32_t columns_;
    std::int32_t rows_;
    std::vector<std::uint8_t> minima_;
};

// The rows of the page as they were before the tile stage rewrote them,
// band by band. A tile's window reaches half a tile (8 rows) above its band
// and half a tile below: the rows of the band and the 8 above it are kept
// as they were before the band was rewritten, the rows below it are still
// untouched in the page itself.
class OriginalRows {
public:
    static constexpr std::int32_t kept = 32;  // a band and the rows above it, as a ring

    explicit OriginalRows(const Image& image)
        : image_(image), ring_(static_cast<std::size_t>(kept) * image.width) {}

    // Keeps rows top..bottom - 1 before the band they form is rewritten.
    void keep_band(std::int32_t top, std::int32_t bottom) {
        for (std::int32_t y = top; y < bottom; ++y)
            std::memcpy(slot(y), page_row(y), image_.width);
        band_bottom_ = bottom;
    }

    // Row y as it was, for y from 8 rows above the band kept last down to
    // the bottom of the page.
    const std::uint8_t* row(std::int32_t y) const { return y < band_bottom_ ? slot(y) : page_row(y); }

private:
    std::size_t slot_start(std::int32_t y) const { return static_cast<std::size_t>(y % kept) * image_.width; }
    std::uint8_t* slot(std::int32_t y) { return ring_.data() + slot_start(y); }
    const std::uint8_t* slot(std::int32_t y) const { return ring_.data() + slot_start(y); }
    const std::uint8_t* page_row(std::int32_t y) const {
        return image_.pixels.data() + static_cast<std::size_t>(y) * image_.width;
    }

    const Image& image_;
    std::vector<std::uint8_t> ring_;
    std::int32_t band_bottom_ = 0;
};

// The levels reached by the darkest black_count and by white_count of the
// n pixels counted (256 where fewer were counted). Black is looked for from
// the dark end and white from the light end, where each mostly lies.
struct TilePoints {
    int black = 256;
    int white = 256;
};

TilePoints tile_points(const LevelTally& levels, std::int64_t n, std::int64_t black_count, std::int64_t white_count) {
    TilePoints points;
    std::int64_t at_or_below = 0;
    for (int level = 0; level < 256; ++level) {
        at_or_below += levels.at(level);
        if (at_or_below >= black_count) {
            points.black = level;
            break;
        }
    }
    if (n < white_count) return points;
    int level = 255;
    at_or_below = n;
    while (level > 0 && at_or_below - levels.at(level) >= white_count) at_or_below -= levels.at(level--);
    points.white = level;
    return points;
}

// Whether a pixel of columns x0..x1 - 1 of the given rows lies at or below
// the given level.
bool holds_ink(const OriginalRows& rows, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               int level) {
    for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = rows.row(y);
        for (std::int32_t x = x0; x < x1; ++x)
            if (row[x] <= level) return true;
    }
    return false;
}

// Stretches the tile's levels so that black becomes 0 and white 255.
void stretch_tile(Image& image, const OriginalRows& rows, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                  std::int32_t y1, int black, int white) {
    for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint8_t* src = rows.row(y);
        std::uint8_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (std::int32_t x = x0; x < x1; ++x) {
            const int v = src[x];
            // Paper at or above the white point and ink at or below the black
            // point need no division.
            dst[x] = v >= white ? std::uint8_t{255}
                     : v <= black ? std::uint8_t{0}
                                  : static_cast<std::uint8_t>((v - black) * 255 / (white - black));
        }
    }
}

// Closes one-pixel breaks in thin strokes of faint print in columns
// x0..x1 - 1 and rows y0..y1 - 1, which lie two pixels inside the page.
void close_breaks(Image& image, const OriginalRows& rows, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                  std::int32_t y1, int black) {
    for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint8_t* above2 = rows.row(y - 2);
        const std::uint8_t* above = rows.row(y - 1);
        const std::uint8_t* row = rows.row(y);
        const std::uint8_t* below = rows.row(y + 1);
        const std::uint8_t* below2 = rows.row(y + 2);
        std::uint8_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (std::int32_t x = x0; x < x1; ++x) {
            // A pixel needs three neighbours darker than 150 to be filled:
            // eight pixels whose three rows hold none are passed over at
            // once (a byte of the three rows' AND lies below 150 whenever
            // one of theirs does).
            while (x + 8 <= x1) {
                const std::uint64_t left = eight_bytes(above + x - 1) & eight_bytes(row + x - 1) & eight_bytes(below + x - 1);
                const std::uint64_t right = eight_bytes(above + x + 1) & eight_bytes(row + x + 1) & eight_bytes(below + x + 1);
                if (any_below(left & right, 150)) break;
                x += 8;
            }
            if (x >= x1) break;
            if (row[x] < black + 60) continue;
            int dark = 0;
            for (const std::uint8_t* r : {above, row, below})
                dark += (r[x - 1] < 150) + (r[x + 1] < 150);
            dark += (above[x] < 150) + (below[x] < 150);
            if (dark < 3) continue;
            const int l = row[x - 1], r = row[x + 1];
            if (std::min(l, r) <= 129) {
                const int v = std::max(std::min(int{row[x - 2]}, l), std::min(int{row[x + 2]}, r));
                if (v <= 129) dst[x] = static_cast<std::uint8_t>(v);
            }
            const int u = above[x], d = below[x];
            if (std::min(u, d) <= 129) {
                const int v = std::max(std::min(int{above2[x]}, u), std::min(int{below2[x]}, d));
                if (v <= 129) dst[x] = static_cast<std::uint8_t>(v);
            }
        }
    }
}

// One bit a pixel: whether a flood has reached it. A byte a pixel would
// be a page-sized buffer to clear for every page.
class VisitedMarks {
public:
    explicit VisitedMarks(std::size_t pixels) : words_((pixels + 63) / 64, 0) {}
    bool test(std::size_t i) const { return ((words_[i / 64] >> (i % 64)) & 1u) != 0; }
    void set(std::size_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }

private:
    std::vector<std::uint64_t> words_;
};

// Whether one of the count bytes lies below the level (above 128), eight
// bytes at a time.
bool holds_level_below(const std::uint8_t* row, std::size_t count, unsigned level) {
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8)
        if (any_below(eight_bytes(row + x), level)) return true;
    for (; x < count; ++x)
        if (row[x] < level) return true;
    return false;
}

// Marks each column that holds a pixel below the level in rows top..bottom - 1,
// reading the rows along their length.
void mark_columns_below(const Image& image, std::int32_t top, std::int32_t bottom, int level,
                        std::vector<std::uint8_t>& marks) {
    std::fill(marks.begin(), marks.end(), std::uint8_t{0});
    for (std::int32_t y = top; y < bottom; ++y) {
        const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (std::size_t x = 0; x < image.width; ++x) marks[x] |= static_cast<std::uint8_t>(row[x] < level);
    }
}

}  // namespace

void enhance_faint_components(Image& image) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    if (image.pixels.empty()) return;
    auto& px = image.pixels;
    const auto at = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    };
    VisitedMarks visited(px.size());
    std::vector<std::uint32_t> queue;
    std::vector<std::int32_t> queue_rows;  // the row of each queued pixel, beside it
    constexpr std::array<std::array<int, 2>, 8> neighbours{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

    for (std::int32_t sy = 0; sy < height; ++sy) {
        const std::uint8_t* row = px.data() + static_cast<std::size_t>(sy) * width;
        for (std::int32_t sx = 0; sx < width; ++sx) {
            // Paper lighter than any seed is passed over eight pixels at a time.
            while (sx + 8 <= width && !any_below(eight_bytes(row + sx), faint_seed_lightest + 1)) sx += 8;
            if (sx >= width) break;
            const std::size_t seed = static_cast<std::size_t>(sy) * width + sx;
            if (px[seed] < 165 || px[seed] > faint_seed_lightest || visited.test(seed)) continue;

            visited.set(seed);
            queue.clear();
            queue_rows.clear();
            queue.push_back(static_cast<std::uint32_t>(seed));
            queue_rows.push_back(sy);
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
                const std::uint32_t i = queue[head];
                const std::int32_t y = queue_rows[head++];
                const auto x = static_cast<std::int32_t>(i - static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width));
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
                    if (q >= 234 || visited.test(j)) continue;
                    if (!capped && queue.size() + dropped >= max_component) {
                        rejected = true;
                        capped = true;
                    }
                    visited.set(j);
                    queue.push_back(static_cast<std::uint32_t>(j));
                    queue_rows.push_back(y + dy);
                }
                // A capped flood keeps only its frontier in memory.
                if (capped && head > 65'536 && head * 2 > queue.size()) {
                    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
                    queue_rows.erase(queue_rows.begin(), queue_rows.begin() + static_cast<std::ptrdiff_t>(head));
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

    // A window none of whose pixels lies the needed contrast below white
    // cannot pass the test below; the darkest pixel of each half tile tells
    // which windows those are without counting their levels.
    const CellMinima darkest(image.pixels, image.width, image.height);
    OriginalRows rows(image);
    LevelTally histogram;
    for (std::int32_t ty = 0; ty < height; ty += 16) {
        const std::int32_t tile_bottom = std::min(ty + 16, height);
        rows.keep_band(ty, tile_bottom);
        for (std::int32_t tx = 0; tx < width; tx += 48) {
            const std::int32_t tile_right = std::min(tx + 48, width);
            const std::int32_t wx0 = std::max(tx - 24, 0), wx1 = std::min(tile_right + 24, width);
            const std::int32_t wy0 = std::max(ty - 8, 0), wy1 = std::min(tile_bottom + 8, height);
            if (255 - darkest.over(wx0, wy0, wx1, wy1) < needed_contrast) continue;
            histogram.clear();
            for (std::int32_t y = wy0; y < wy1; ++y)
                histogram.add_passing_white(rows.row(y) + wx0, static_cast<std::size_t>(wx1 - wx0));
            const std::int32_t n = (wx1 - wx0) * (wy1 - wy0);
            const TilePoints points = tile_points(histogram, n, std::max(5, n / 200), 3 * n / 4);
            const int black = points.black, white = points.white;
            if (white < 200 || std::min(white, 255) - std::min(black, 255) < needed_contrast) continue;

            if (black >= 100) {
                // The window reaches half a tile beyond the tile on every
                // side, so the fringe of print above or below lends a tile of
                // bare paper a black point; stretching that tile would only
                // turn its grain and shading into blotches.
                if (!holds_ink(rows, tx, ty, tile_right, tile_bottom, std::min(white, 255) - needed_contrast)) continue;
                stretch_tile(image, rows, tx, ty, tile_right, tile_bottom, black, white);
                continue;
            }
            if (!column_mode || black < 20) continue;
            close_breaks(image, rows, std::max(tx, 2), std::max(ty, 2), std::min(tile_right, width - 2),
                         std::min(tile_bottom, height - 2), black);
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
        inked_row[static_cast<std::size_t>(y)] = holds_level_below(image.pixels.data() + static_cast<std::size_t>(y) * width,
                                                                   image.width, 165);
    std::vector<std::uint8_t> inked_columns(image.width);

    const auto repair_band = [&](std::int32_t band_top, std::int32_t band_bottom) {  // inclusive rows
        const std::int32_t h = band_bottom - band_top + 1;
        const std::int32_t g = std::max(5, h / 2);
        mark_columns_below(image, band_top, band_bottom + 1, 195, inked_columns);
        const auto inked_column = [&](std::int32_t x) { return inked_columns[static_cast<std::size_t>(x)] != 0; };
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
