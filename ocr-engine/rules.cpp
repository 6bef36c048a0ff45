#include "rules.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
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

// The groups of eight pixels of each row that may change their columns'
// counters: a pixel of the group is dark, or the pixel above it is dark
// enough to have opened a run that this row may end. Every row lies in two
// bands, so the page is looked at once for both. A group that is set
// needlessly (the row above lies in another band) changes nothing: a pixel
// that is not dark counts only where a run is open. The last group of a row
// that is not eight pixels wide is always set.
class BusyGroups {
public:
    explicit BusyGroups(const Pages& page)
        : words_per_row_((static_cast<std::size_t>(page.width()) + 8 * 64 - 1) / (8 * 64)),
          bits_(words_per_row_ * static_cast<std::size_t>(page.height()), 0) {
        const std::int32_t width = page.width();
        for (std::int32_t y = 0; y < page.height(); ++y) {
            const std::uint8_t* line = page.row(y);
            const std::uint8_t* above = y > 0 ? page.row(y - 1) : nullptr;
            std::uint64_t* words = &bits_[static_cast<std::size_t>(y) * words_per_row_];
            std::int32_t x = 0;
            for (; x + 8 <= width; x += 8) {
                const bool busy = any_below(eight_bytes(line + x), 204) ||
                                  (above != nullptr && any_below(eight_bytes(above + x), 175));
                if (busy) set(words, x / 8);
            }
            if (x < width) set(words, x / 8);
        }
    }

    // Calls visit(x) for every pixel of the busy groups of row y, in order.
    template <typename Visit>
    void each_pixel(std::int32_t y, std::int32_t width, Visit visit) const {
        const std::uint64_t* words = &bits_[static_cast<std::size_t>(y) * words_per_row_];
        for (std::size_t w = 0; w < words_per_row_; ++w) {
            for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
                const auto x0 = static_cast<std::int32_t>((w * 64 + static_cast<std::size_t>(std::countr_zero(bits))) * 8);
                for (std::int32_t x = x0; x < std::min(x0 + 8, width); ++x) visit(x);
            }
        }
    }

private:
    static void set(std::uint64_t* words, std::int32_t group) {
        words[group / 64] |= std::uint64_t{1} << (group % 64);
    }

    std::size_t words_per_row_;
    std::vector<std::uint64_t> bits_;
};

// The counters of every column of the band, gathered row by row so that
// the page is read along its rows.
void band_stats(const Pages& page, const BusyGroups& busy, std::int32_t band_top, std::vector<ColumnStats>& stats) {
    const std::int32_t width = page.width();
    std::fill(stats.begin(), stats.end(), ColumnStats{});
    for (std::int32_t row = 0; row < band_height; ++row) {
        const std::uint8_t* line = page.row(band_top + row);
        busy.each_pixel(band_top + row, width,
                        [&](std::int32_t x) { count_pixel(stats[static_cast<std::size_t>(x)], line, x, width, row); });
    }
}

// Stage 1: thin vertical segments per band; returns the grid-page flag.
bool find_segments(const Pages& page, std::vector<RuleSegment>& segments) {
    const std::int32_t width = page.width();
    const std::int32_t height = page.height();
    bool grid = false;
    std::vector<ColumnStats> stats(static_cast<std::size_t>(width));
    const BusyGroups busy(page);
    for (std::int32_t band_top = 0; band_top + band_height <= height; band_top += band_step) {
        band_stats(page, busy, band_top, stats);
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

// The page seen as lines of pixels: its rows for horizontal rules, its
// columns for vertical ones. Pixel pos of line line lies at
// line * line_step + pos * pos_step, in the image and in the mask alike.
struct Lines {
    const std::uint8_t* pixels;
    std::uint8_t* marks;
    std::int32_t count;
    std::int32_t length;
    std::size_t line_step;
    std::size_t pos_step;

    std::size_t offset(std::int32_t line, std::int32_t pos) const {
        return static_cast<std::size_t>(line) * line_step + static_cast<std::size_t>(pos) * pos_step;
    }
    std::uint8_t px(std::int32_t line, std::int32_t pos) const { return pixels[offset(line, pos)]; }
    std::uint8_t& mark(std::int32_t line, std::int32_t pos) const { return marks[offset(line, pos)]; }
};

// A run of pixels below 220 along a line, bridging gaps of up to 9 pixels:
// its first and last pixel, how many of its pixels are dark and in how many
// pieces they lie.
struct DarkRun {
    std::int32_t first = -1;
    std::int32_t last = -1;
    std::int32_t dark = 0;
    std::int32_t pieces = 0;

    // Adds the dark pixel at pos, which lies after every pixel added so
    // far; returns false (leaving the run as it was) when pos is too far
    // past the run to belong to it.
    bool extend(std::int32_t pos) {
        if (first >= 0 && pos - last > 9) return false;
        if (first < 0) {
            first = pos;
            dark = 0;
            pieces = 1;
        } else if (pos != last + 1) {
            ++pieces;
        }
        last = pos;
        ++dark;
        return true;
    }
};

// Marks a run that is a long rule: solid or evenly dashed, long enough,
// not part of a filled dark area; and the rows beside it that belong to
// the same thick or soft rule.
void take_run(const Lines& l, const LongRuleSettings& s, std::uint8_t value, std::int32_t line, const DarkRun& run) {
    const std::int32_t first = run.first, last = run.last, dark = run.dark, pieces = run.pieces;
    const std::int32_t min_length = std::max(l.length / s.divisor, 60);
    const std::int32_t T = s.thickness;
    const std::int32_t e = last - first + 1;
    if (e < min_length) return;
    const bool solid = static_cast<long long>(dark) * 10 >= static_cast<long long>(e) * 9;
    const bool dashed = last - first >= 119 && pieces >= 6 && dark >= 6 * pieces &&
                        static_cast<long long>(dark) * 5 >= static_cast<long long>(e) * 3;
    if (!solid && !dashed) return;
    // A filled dark area is dark T lines away as well.
    std::int32_t beside = 0;
    for (std::int32_t pos = first; pos <= last; ++pos) {
        const bool before = line - T >= 0 && l.px(line - T, pos) < 220;
        const bool after = line + T < l.count && l.px(line + T, pos) < 220;
        if (before || after) ++beside;
    }
    if (last - first < 3 * beside) return;

    for (std::int32_t pos = first; pos <= last; ++pos)
        if (l.px(line, pos) < s.mark_below) l.mark(line, pos) |= value;
    if (!s.deskewed) {
        for (std::int32_t pos = first; pos <= last; ++pos) {
            if (l.px(line, pos) >= 220) continue;
            if (line > 0 && l.px(line - 1, pos) > 219) l.mark(line - 1, pos) |= value;
            if (line + 1 < l.count && l.px(line + 1, pos) > 219) l.mark(line + 1, pos) |= value;
        }
        return;
    }
    for (int direction : {-1, 1}) {
        for (std::int32_t k = 1; k <= T - 1; ++k) {
            const std::int32_t other = line + direction * k;
            if (other < 0 || other >= l.count) break;
            std::int32_t count = 0;
            for (std::int32_t pos = first; pos <= last; ++pos)
                if (l.px(other, pos) < 246) ++count;
            if (static_cast<long long>(count) * 10 < static_cast<long long>(e) * 5) break;
            for (std::int32_t pos = first; pos <= last; ++pos)
                if (l.px(other, pos) < 250) l.mark(other, pos) |= value;
        }
    }
}

// Adds the dark pixel at pos of the line to its run, taking the run first
// when the pixel lies too far past it.
void follow(DarkRun& run, const Lines& l, const LongRuleSettings& s, std::uint8_t value, std::int32_t line,
            std::int32_t pos) {
    if (run.extend(pos)) return;
    take_run(l, s, value, line, run);
    run = DarkRun{};
    run.extend(pos);
}

// Stage 3: the runs of each row and, unless the page is a grid page, of
// every column at once, in one pass over the page read along its rows.
// Marking only reads pixels, never marks, so runs may be taken in any order.
void mark_long_rules(Pages& page, const LongRuleSettings& s, bool grid) {
    const std::int32_t width = page.width();
    const std::int32_t height = page.height();
    const auto row_step = static_cast<std::size_t>(width);
    const Lines rows{page.row(0), page.mask_data().data(), height, width, row_step, 1};
    const Lines columns{page.row(0), page.mask_data().data(), width, height, 1, row_step};
    std::vector<DarkRun> column_runs(grid ? 0 : static_cast<std::size_t>(width));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = page.row(y);
        DarkRun run;
        for (std::int32_t x = 0; x < width; ++x) {
            // Only pixels below 220 take part in a run.
            while (x + 8 <= width && !any_below(eight_bytes(row + x), 220)) x += 8;
            if (x >= width) break;
            if (row[x] >= 220) continue;
            follow(run, rows, s, mark_horizontal, y, x);
            if (!grid) follow(column_runs[static_cast<std::size_t>(x)], columns, s, mark_vertical, x, y);
        }
        if (run.first >= 0) take_run(rows, s, mark_horizontal, y, run);
    }
    for (std::int32_t x = 0; x < static_cast<std::int32_t>(column_runs.size()); ++x) {
        const DarkRun& run = column_runs[static_cast<std::size_t>(x)];
        if (run.first >= 0) take_run(columns, s, mark_vertical, x, run);
    }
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
    mark_long_rules(page, s, grid);

    whiten(page, s.thickness);
    return grid;
}

}  // namespace brisnel::ocr_engine
