#include "rules.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "eight.hpp"

namespace brisnel::ocr_engine {

namespace {

// Mask bits of a marked pixel.
constexpr std::uint8_t mark_horizontal = 1;
constexpr std::uint8_t mark_vertical = 2;
constexpr std::uint8_t mark_soft_vertical = 6;  // dotted segment or grey fringe

constexpr std::int32_t band_height = 128;
constexpr std::int32_t band_step = 64;

// Counters of one pixel column within one band.
struct ColumnStats {
    std::int32_t dark = 0;
    std::int32_t best = 0;
    std::int32_t last_end = -1;
    std::int32_t run = 0;
    std::int32_t thin = 0;
    std::int32_t last_gap = 0;
    std::int32_t regular = 0;
    std::int32_t seq_start = 0;
    std::int32_t best_start = 0;
    std::int32_t best_end = 0;
};

// One piece of a vertical rule found in a band.
struct RuleSegment {
    std::int32_t band_top = 0;
    std::int32_t x0 = 0;
    std::int32_t x1 = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    bool dotted = false;
};

class Pages {
public:
    explicit Pages(Image& image)
        : image_(image),
          width_(static_cast<std::int32_t>(image.width)),
          height_(static_cast<std::int32_t>(image.height)),
          mask_(image.pixels.size(), 0) {}

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    std::uint8_t px(std::int32_t x, std::int32_t y) const { return image_.pixels[index(x, y)]; }
    const std::uint8_t* row(std::int32_t y) const { return image_.pixels.data() + index(0, y); }
    std::uint8_t& mask(std::int32_t x, std::int32_t y) { return mask_[index(x, y)]; }
    std::uint8_t mask(std::int32_t x, std::int32_t y) const { return mask_[index(x, y)]; }
    std::vector<std::uint8_t>& mask_data() { return mask_; }
    Image& image() { return image_; }

private:
    Image& image_;
    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint8_t> mask_;
};

// Adds one pixel of a band to its column's counters; rows come in order.
// line is the pixel's row of the page, x its column, row its row within
// the band.
void count_pixel(ColumnStats& st, const std::uint8_t* line, std::int32_t x, std::int32_t width, std::int32_t row) {
    const std::uint8_t p = line[x];
    if (p < 204) ++st.dark;
    if (p <= 174) {
        ++st.run;
        if (x >= 3 && x <= width - 4 && line[x - 3] > 216 && line[x + 3] > 216) ++st.thin;
    } else if (st.run > 0) {
        const std::int32_t gap = row - st.last_end;
        if (st.run > 7 || st.last_end < 0 || gap < 3 || gap > 13) {
            st.regular = 0;
        } else {
            st.regular = std::abs(gap - st.last_gap) < 3 ? st.regular + 1 : 1;
            if (st.regular == 1) st.seq_start = st.last_end;
            if (st.regular > st.best) {
                st.best = st.regular;
                st.best_start = st.seq_start;
                st.best_end = row;
            }
            st.last_gap = gap;
        }
        st.last_end = row;
        st.run = 0;
    }
}

// The counters of every column of the band, gathered row by row so that
// the page is read along its rows.
void band_stats(const Pages& page, std::int32_t band_top, std::vector<ColumnStats>& stats) {
    const std::int32_t width = page.width();
    std::fill(stats.begin(), stats.end(), ColumnStats{});
    for (std::int32_t row = 0; row < band_height; ++row) {
        const std::uint8_t* line = page.row(band_top + row);
        for (std::int32_t x = 0; x < width; ++x) count_pixel(stats[static_cast<std::size_t>(x)], line, x, width, row);
    }
}

// Stage 1: thin vertical segments per band; returns the grid-page flag.
bool find_segments(const Pages& page, std::vector<RuleSegment>& segments) {
    const std::int32_t width = page.width();
    const std::int32_t height = page.height();
    bool grid = false;
    std::vector<ColumnStats> stats(static_cast<std::size_t>(width));
    for (std::int32_t band_top = 0; band_top + band_height <= height; band_top += band_step) {
        band_stats(page, band_top, stats);
        const auto at = [&](std::int32_t x) -> const ColumnStats& { return stats[static_cast<std::size_t>(x)]; };
        const auto dotted_column = [&](std::int32_t x) { return at(x).best >= 6 && at(x).thin >= 9; };

        std::int32_t previous_end = -width;
        int close_count = 0;
        std::int32_t x = 0;
        while (x < width) {
            const bool solid = at(x).dark >= 115;
            const bool dotted = !solid && dotted_column(x);
            if (!solid && !dotted) {
                ++x;
                continue;
            }
            const std::int32_t x0 = x;
            std::int32_t x1 = x + 1;
            while (x1 < width && (solid ? at(x1).dark >= 115 : dotted_column(x1))) ++x1;
            x = x1;
            if (x1 - x0 > 6) continue;
            if (x0 >= 4 && at(x0 - 4).dark > 96) continue;
            if (x1 + 3 < width && at(x1 + 3).dark > 96) continue;
            RuleSegment seg{band_top, x0, x1, band_height, 0, dotted};
            for (std::int32_t c = x0; c < x1; ++c) {
                seg.top = std::min(seg.top, at(c).best_start);
                seg.bottom = std::max(seg.bottom, at(c).best_end);
            }
            seg.top += band_top;
            seg.bottom += band_top;
            segments.push_back(seg);
            if (solid) {
                if (x0 - previous_end < width / 16) ++close_count;
                previous_end = x1;
                if (close_count >= 3) grid = true;
            }
        }
    }
    return grid;
}

struct Extent {
    std::int32_t top;
    std::int32_t bottom;  // exclusive
};

// Stretches a segment over the inked rows above and below it, bridging gaps
// of a few rows, within half a band of its own band.
Extent extend_segment(const Pages& page, const RuleSegment& seg) {
    const std::int32_t gap = seg.dotted ? 13 : 3;
    Extent e = seg.dotted ? Extent{seg.top, seg.bottom} : Extent{seg.band_top, seg.band_top + band_height};
    const auto inked = [&](std::int32_t row) {
        for (std::int32_t x = seg.x0; x < seg.x1; ++x)
            if (page.px(x, row) <= 204) return true;
        return false;
    };
    const std::int32_t highest = std::max(seg.band_top - 64, 0);
    for (std::int32_t row = e.top - 1; row >= highest && e.top - row <= gap; --row)
        if (inked(row)) e.top = row;
    const std::int32_t lowest = std::min(page.height(), seg.band_top + 192);  // exclusive
    for (std::int32_t row = e.bottom; row < lowest && row - (e.bottom - 1) <= gap; ++row)
        if (inked(row)) e.bottom = row + 1;
    e.top = std::clamp(e.top, 0, page.height());
    e.bottom = std::clamp(e.bottom, e.top, page.height());
    return e;
}

// A dark pixel of a dotted column that belongs to a horizontal stroke, or to
// a vertical stroke longer than a dot, is kept.
bool keeps_dotted(const Pages& page, std::int32_t x, std::int32_t y) {
    const std::int32_t width = page.width();
    if (x >= 3 && page.px(x - 1, y) <= 194 && page.px(x - 2, y) <= 184 && page.px(x - 3, y) < 185) return true;
    if (x < width - 3 && page.px(x + 1, y) <= 194 && page.px(x + 2, y) <= 184 && page.px(x + 3, y) < 185)
        return true;
    int run = 1;
    for (std::int32_t r = y - 1; r >= 0 && r >= y - 5 && page.px(x, r) < 195; --r) ++run;
    for (std::int32_t r = y + 1; r < page.height() && r <= y + 5 && page.px(x, r) < 195; ++r) ++run;
    return run > 5;
}

void mark_segment(Pages& page, const RuleSegment& seg, const Extent& e) {
    const std::int32_t width = page.width();
    const std::int32_t first = std::max(seg.x0, 2) - 2;
    const std::int32_t last = std::min(seg.x1 + 2, width) - 1;
    for (std::int32_t x = first; x <= last; ++x) {
        std::uint8_t level = 0;
        if (!seg.dotted) {
            std::array<std::uint8_t, band_height> column{};
            for (std::int32_t r = 0; r < band_height; ++r) column[static_cast<std::size_t>(r)] = page.px(x, seg.band_top + r);
            std::nth_element(column.begin(), column.begin() + 102, column.end());
            level = column[102];
        }
        for (std::int32_t y = e.top; y < e.bottom; ++y) {
            const std::uint8_t p = page.px(x, y);
            if (p > 249) continue;
            if (seg.dotted) {
                if (p > 191 || !keeps_dotted(page, x, y)) page.mask(x, y) |= mark_soft_vertical;
            } else {
                bool keep = false;
                if (p <= 174) {
                    keep = p + 48 < level || (x <= seg.x0 && x != 0 && page.px(x - 1, y) < 145) ||
                           (x >= seg.x1 - 1 && x != width - 1 && page.px(x + 1, y) < 145);
                }
                if (!keep) page.mask(x, y) |= mark_vertical;
            }
        }
    }
}

// The grey halo a scanner leaves around a thin vertical line.
void mark_fringe(Pages& page, const RuleSegment& seg, const Extent& e) {
    const std::int32_t width = page.width();
    const std::int32_t height = page.height();
    const std::int32_t top = seg.dotted ? std::max(e.top - 13, 1) : std::max(seg.band_top - 2, 1);
    const std::int32_t bottom =
        seg.dotted ? std::min(e.bottom + 13, height - 1) : std::min(seg.band_top + 130, height - 1);
    const std::int32_t left = std::max(seg.x0, 2) - 1;
    const std::int32_t right = std::min(seg.x1 + 1, width - 1);
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = left; x < right; ++x) {
            if (page.mask(x, y) != 0 || page.px(x, y) > 211) continue;
            bool halo = true;
            for (std::int32_t dy = -1; dy <= 1 && halo; ++dy)
                for (std::int32_t dx = -1; dx <= 1 && halo; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    halo = page.mask(x + dx, y + dy) != 0 || page.px(x + dx, y + dy) >= 200;
                }
            if (halo) page.mask(x, y) = mark_soft_vertical;
        }
    }
}

struct LongRuleSettings {
    std::int32_t thickness;  // the largest rule thickness T
    int mark_below;
    bool deskewed;
    std::int32_t divisor;
};

// Stage 3 along the rows of a picture whose rows are the lines searched:
// the page itself for horizontal rules, the page turned over its diagonal
// for vertical ones, so that the pixels are read in memory order either
// way. mark(line, pos) is the mask byte of that pixel of the page.
template <typename Mark>
void mark_long_rules(const Image& picture, const LongRuleSettings& s, std::uint8_t value, Mark mark) {
    const auto lines = static_cast<std::int32_t>(picture.height);
    const auto length = static_cast<std::int32_t>(picture.width);
    const std::int32_t min_length = std::max(length / s.divisor, 60);
    const auto px = [&](std::int32_t line, std::int32_t pos) {
        return picture.pixels[static_cast<std::size_t>(line) * picture.width + static_cast<std::size_t>(pos)];
    };
    const std::int32_t T = s.thickness;

    const auto take_run = [&](std::int32_t line, std::int32_t first, std::int32_t last, std::int32_t dark,
                              std::int32_t pieces) {
        const std::int32_t e = last - first + 1;
        if (e < min_length) return;
        const bool solid = static_cast<long long>(dark) * 10 >= static_cast<long long>(e) * 9;
        const bool dashed = last - first >= 119 && pieces >= 6 && dark >= 6 * pieces &&
                            static_cast<long long>(dark) * 5 >= static_cast<long long>(e) * 3;
        if (!solid && !dashed) return;
        // A filled dark area is dark T lines away as well.
        std::int32_t beside = 0;
        for (std::int32_t pos = first; pos <= last; ++pos) {
            const bool before = line - T >= 0 && px(line - T, pos) < 220;
            const bool after = line + T < lines && px(line + T, pos) < 220;
            if (before || after) ++beside;
        }
        if (last - first < 3 * beside) return;

        for (std::int32_t pos = first; pos <= last; ++pos)
            if (px(line, pos) < s.mark_below) mark(line, pos) |= value;
        if (!s.deskewed) {
            for (std::int32_t pos = first; pos <= last; ++pos) {
                if (px(line, pos) >= 220) continue;
                if (line > 0 && px(line - 1, pos) > 219) mark(line - 1, pos) |= value;
                if (line + 1 < lines && px(line + 1, pos) > 219) mark(line + 1, pos) |= value;
            }
            return;
        }
        for (int direction : {-1, 1}) {
            for (std::int32_t k = 1; k <= T - 1; ++k) {
                const std::int32_t other = line + direction * k;
                if (other < 0 || other >= lines) break;
                std::int32_t count = 0;
                for (std::int32_t pos = first; pos <= last; ++pos)
                    if (px(other, pos) < 246) ++count;
                if (static_cast<long long>(count) * 10 < static_cast<long long>(e) * 5) break;
                for (std::int32_t pos = first; pos <= last; ++pos)
                    if (px(other, pos) < 250) mark(other, pos) |= value;
            }
        }
    };

    for (std::int32_t line = 0; line < lines; ++line) {
        const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(line) * picture.width;
        std::int32_t first = -1, last = -1, dark = 0, pieces = 0;
        for (std::int32_t pos = 0; pos < length; ++pos) {
            // Only pixels below 220 take part in a run.
            while (pos + 8 <= length && !any_below(eight_bytes(row + pos), 220)) pos += 8;
            if (pos >= length) break;
            if (row[pos] >= 220) continue;
            if (first >= 0 && pos - last > 9) {
                take_run(line, first, last, dark, pieces);
                first = -1;
            }
            if (first < 0) {
                first = pos;
                dark = 0;
                pieces = 1;
            } else if (pos != last + 1) {
                ++pieces;
            }
            last = pos;
            ++dark;
        }
        if (first >= 0) take_run(line, first, last, dark, pieces);
    }
}

// Turns the 8 x 8 bytes at source (rows stride bytes apart) over their
// diagonal into target (rows target_stride apart): three rounds of swapping
// the off-diagonal halves of 2 x 2, 4 x 4 and 8 x 8 blocks.
void transpose_eight(const std::uint8_t* source, std::size_t stride, std::uint8_t* target, std::size_t target_stride) {
    std::uint64_t rows[8];
    for (std::size_t i = 0; i < 8; ++i) rows[i] = eight_bytes(source + i * stride);
    constexpr std::uint64_t masks[3] = {0x00ff00ff00ff00ffu, 0x0000ffff0000ffffu, 0x00000000ffffffffu};
    for (std::size_t round = 0; round < 3; ++round) {
        const std::size_t apart = std::size_t{1} << round;
        const unsigned shift = 8u << round;
        for (std::size_t i = 0; i < 8; ++i) {
            if (i & apart) continue;
            const std::uint64_t swap = ((rows[i] >> shift) ^ rows[i + apart]) & masks[round];
            rows[i + apart] ^= swap;
            rows[i] ^= swap << shift;
        }
    }
    for (std::size_t i = 0; i < 8; ++i) std::memcpy(target + i * target_stride, &rows[i], 8);
}

// The page turned over its diagonal: row x of the result is column x of
// the page. Turned in blocks of 8 x 8 bytes so that both sides are read
// and written eight bytes at a time; the edges that do not fill a block are
// copied byte by byte.
Image transposed(const Image& page) {
    Image out(page.height, page.width);
    const std::size_t width = page.width;
    const std::size_t height = page.height;
    const std::uint8_t* from = page.pixels.data();
    std::uint8_t* to = out.pixels.data();
    const std::size_t full_rows = height - height % 8;
    const std::size_t full_columns = width - width % 8;
    for (std::size_t y = 0; y < full_rows; y += 8)
        for (std::size_t x = 0; x < full_columns; x += 8) transpose_eight(from + y * width + x, width, to + x * height + y, height);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = y < full_rows ? full_columns : 0; x < width; ++x) to[x * height + y] = from[y * width + x];
    return out;
}

// Stage 4: whiten every marked pixel and rejoin strokes that crossed a thin rule.
void whiten(Pages& page, std::int32_t T) {
    const std::int32_t width = page.width();
    const std::int32_t height = page.height();
    const std::int32_t reach = std::max(6, T) + 1;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* marks = &page.mask(0, y);
        for (std::int32_t x = 0; x < width; ++x) {
            while (x + 8 <= width && eight_bytes(marks + x) == 0) x += 8;
            if (x >= width) break;
            const std::uint8_t m = marks[x];
            if (m == 0) continue;
            page.image().pixels[page.index(x, y)] = 255;
            if (m != mark_horizontal && m != mark_vertical) continue;
            const bool across_rows = m == mark_horizontal;
            const std::int32_t p = across_rows ? y : x;
            const std::int32_t len = across_rows ? height : width;
            const auto marked = [&](std::int32_t q) { return across_rows ? page.mask(x, q) != 0 : page.mask(q, y) != 0; };
            const auto value = [&](std::int32_t q) { return across_rows ? page.px(x, q) : page.px(q, y); };

            // Backwards; the back end lies outside the image at the first position.
            if (p == 0) continue;
            std::int32_t b;
            if (!marked(p - 1)) {
                b = 1;
            } else {
                const std::int32_t bound = std::min(p - 1, T - 1);
                b = bound + 2;
                for (std::int32_t j = 1; j <= bound; ++j)
                    if (!marked(p - 1 - j)) {
                        b = j + 1;
                        break;
                    }
            }
            if (p - b < 0) continue;

            std::int32_t f = T + 1;
            for (std::int32_t j = 1; j <= T; ++j) {
                if (p + j >= len) break;
                if (!marked(p + j)) {
                    f = j;
                    break;
                }
            }
            if (p + f >= len) continue;
            if (b + f > reach) continue;
            const std::uint8_t before = value(p - b);
            const std::uint8_t after = value(p + f);
            if (before < 200 && after < 200) page.image().pixels[page.index(x, y)] = std::max(before, after);
        }
    }
}

}  // namespace

bool remove_rules(Image& image, std::int32_t skew) {
    if (image.pixels.empty()) return false;
    Pages page(image);
    const std::int32_t width = page.width();
    const std::int32_t height = page.height();

    bool grid = false;
    if (width >= 32 && height >= band_height) {
        std::vector<RuleSegment> segments;
        grid = find_segments(page, segments);
        std::vector<Extent> extents;
        extents.reserve(segments.size());
        for (const RuleSegment& seg : segments) {
            if (!seg.dotted && !grid) {
                extents.push_back(Extent{0, 0});
                continue;
            }
            extents.push_back(extend_segment(page, seg));
            mark_segment(page, seg, extents.back());
        }
        for (std::size_t i = 0; i < segments.size(); ++i)
            if (segments[i].dotted || grid) mark_fringe(page, segments[i], extents[i]);
    }

    const std::int32_t m = std::min(width, height);
    LongRuleSettings s{};
    s.deskewed = skew != 0;
    if (!s.deskewed) {
        s.thickness = m < 960 ? 4 : std::min(m / 240, 10);
        s.mark_below = 220;
    } else {
        s.thickness = m < 960 ? 6 : std::min(m / 160, 13);
        s.mark_below = 250;
    }
    s.divisor = grid ? 10 : 22;
    mark_long_rules(image, s, mark_horizontal,
                    [&](std::int32_t line, std::int32_t pos) -> std::uint8_t& { return page.mask(pos, line); });
    if (!grid)
        mark_long_rules(transposed(image), s, mark_vertical,
                        [&](std::int32_t line, std::int32_t pos) -> std::uint8_t& { return page.mask(line, pos); });

    whiten(page, s.thickness);
    return grid;
}

}  // namespace brisnel::ocr_engine
