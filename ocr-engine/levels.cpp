#include "levels.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "eight.hpp"
#include "tally.hpp"

namespace brisnel::ocr_engine {

namespace {

// Pairs of horizontal neighbours both at least this light are taken as
// paper when its grain is measured.
constexpr int grain_paper_level = 128;

// The paper's brightness is estimated on a grid of square blocks this many
// pixels wide: the lightest pixel of a block is paper, as print leaves some
// paper in nearly every block of this size ...
constexpr std::int32_t block_side = 8;

// ... and a block that lies inside print (a bold stroke, a black box) takes
// the brightness of the lightest block within this many blocks; a shadow's
// edge stays where it is.
constexpr std::int32_t closing_reach = 4;

// The page is evened out when the paper of its darkest twentieth is this
// many levels below the paper of its lightest twentieth; lamps and scanner
// lids that stay within it read well as they are.
constexpr int uneven_spread = 32;

// Paper darker than this is not lifted further (at most twice as bright),
// so that a dark picture or a black box is not turned into grey noise.
constexpr int darkest_paper = 128;

// The black point of print is judged in square regions this many pixels
// wide: a few lines of text at 300 dpi.
constexpr std::int32_t region_side = 128;

// A region holds print when a fiftieth of it is ink ...
constexpr std::int64_t print_share = 50;

// ... not counting ruled lines: ink in a straight horizontal or vertical run
// at least this long.
constexpr std::int32_t rule_run = 100;

// Print whose darkest tenth lies at this level or above is faint, as the
// tile contrast stage takes it too.
constexpr int faint_print_lightest = 100;

// A page whose paper (three quarters of its pixels) is darker than this is
// a picture or a dark form, not print on paper.
constexpr int lightest_dark_page = 200;

using Histogram = std::array<std::int64_t, 256>;

Histogram histogram_of(const LevelTally& tally) {
    Histogram h{};
    for (int level = 0; level < 256; ++level) h[static_cast<std::size_t>(level)] = tally.at(level);
    return h;
}

std::int64_t total(const Histogram& h) {
    std::int64_t sum = 0;
    for (std::int64_t c : h) sum += c;
    return sum;
}

// The first level at which the count from level 0 reaches the given count.
int level_reaching(const Histogram& h, std::int64_t count) {
    std::int64_t cumulative = 0;
    for (int level = 0; level < 256; ++level) {
        cumulative += h[static_cast<std::size_t>(level)];
        if (cumulative >= count) return level;
    }
    return 255;
}

// Eight pixels of white paper.
constexpr std::uint64_t white_eight = 255 * every_byte;

// Where two horizontal neighbours are not both paper: a level no
// difference between two levels of paper (both 128 or above) reaches.
constexpr std::size_t not_paper_pair = 128;

// Loops along a row are worked out this many values at a time, in loops of
// fixed length over local arrays that the compiler turns into vector
// instructions; a loop along a whole row it would leave value by value.
constexpr std::size_t row_chunk = 16;

inline std::uint8_t pair_difference(std::uint8_t left, std::uint8_t right) {
    const std::uint8_t darker = std::min(left, right);
    const auto difference = static_cast<std::uint8_t>(std::max(left, right) - darker);
    return darker >= grain_paper_level ? difference : static_cast<std::uint8_t>(not_paper_pair);
}

// The differences of the pairs (pixels[i], pixels[i + 1]) for i below
// row_chunk.
void pair_differences(const std::uint8_t* pixels, std::uint8_t* differences) {
    std::uint8_t left[row_chunk], right[row_chunk];
    std::memcpy(left, pixels, row_chunk);
    std::memcpy(right, pixels + 1, row_chunk);
    for (std::size_t i = 0; i < row_chunk; ++i) differences[i] = pair_difference(left[i], right[i]);
}

// columns[x] = max(columns[x], row[x]) for x below width.
void lift_to(std::uint8_t* columns, const std::uint8_t* row, std::size_t width) {
    std::size_t x = 0;
    for (; x + row_chunk <= width; x += row_chunk) {
        std::uint8_t column[row_chunk], pixel[row_chunk];
        std::memcpy(column, columns + x, row_chunk);
        std::memcpy(pixel, row + x, row_chunk);
        for (std::size_t i = 0; i < row_chunk; ++i) column[i] = std::max(column[i], pixel[i]);
        std::memcpy(columns + x, column, row_chunk);
    }
    for (; x < width; ++x) columns[x] = std::max(columns[x], row[x]);
}

// One value per square block of the page, gw x gh blocks.
struct Grid {
    std::int32_t side = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> values;

    Grid(const Image& image, std::int32_t block, std::uint8_t fill)
        : side(block),
          width(static_cast<std::int32_t>((image.width + static_cast<std::uint32_t>(block) - 1) / static_cast<std::uint32_t>(block))),
          height(static_cast<std::int32_t>((image.height + static_cast<std::uint32_t>(block) - 1) / static_cast<std::uint32_t>(block))),
          values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// The grid's values along one row of the page: upper[x] * upper_weight +
// lower[x] * lower_weight, the values interpolated along the rows of block
// centres above and below it, weighted by how near it lies to each. Both
// arrays run on for a chunk past the row's end.
struct BlendedRow {
    const float* upper;
    const float* lower;
    float upper_weight;
    float lower_weight;

    // The values at x up to x + row_chunk, read into local arrays first so
    // that the compiler knows they are apart from the pixels written.
    void chunk_at(std::size_t x, float (&values)[row_chunk]) const {
        float above[row_chunk], below[row_chunk];
        std::memcpy(above, upper + x, sizeof above);
        std::memcpy(below, lower + x, sizeof below);
        for (std::size_t i = 0; i < row_chunk; ++i) values[i] = above[i] * upper_weight + below[i] * lower_weight;
    }
};

// The grid's value at every pixel of the page, interpolated between the
// centres of the four blocks around it, handed out one row at a time from
// the top row down.
class InterpolatedRows {
public:
    InterpolatedRows(const Image& image, const Grid& grid) : grid_(grid), width_(image.width) {
        left_.resize(width_);
        right_.resize(width_);
        fx_.resize(width_);
        rest_fx_.resize(width_);
        for (std::uint32_t x = 0; x < width_; ++x) {
            std::int32_t first = 0;
            cell(x, first, fx_[x]);
            rest_fx_[x] = 1.0f - fx_[x];
            left_[x] = static_cast<std::uint32_t>(std::clamp(first, 0, grid.width - 1));
            right_[x] = static_cast<std::uint32_t>(std::clamp(first + 1, 0, grid.width - 1));
        }
        upper_.resize(width_ + row_chunk);
        lower_.resize(width_ + row_chunk);
    }

    // Row y, which follows the row asked for before.
    BlendedRow row(std::uint32_t y) {
        std::int32_t top = 0;
        float fy = 0.0f;
        cell(y, top, fy);
        // The rows between the centres of two rows of blocks share their
        // interpolation along x; it is worked out once for all of them, and
        // the lower row of blocks becomes the upper one of the next.
        if (top != interpolated_top_) {
            if (top == interpolated_top_ + 1) std::swap(upper_, lower_);
            else interpolate_along(top, upper_);
            interpolate_along(top + 1, lower_);
            interpolated_top_ = top;
        }
        return {upper_.data(), lower_.data(), 1.0f - fy, fy};
    }

private:
    // Where pixel i lies among the centres of the blocks: the block before
    // it (-1 before the first centre) and how far on towards the next.
    void cell(std::uint32_t i, std::int32_t& first, float& fraction) const {
        const float position = (static_cast<float>(i) + 0.5f) / static_cast<float>(grid_.side) - 0.5f;
        first = position < 0.0f ? -1 : static_cast<std::int32_t>(position);
        fraction = position - static_cast<float>(first);
    }

    void interpolate_along(std::int32_t block_row, std::vector<float>& out) {
        // The row's values as floats once, rather than once per pixel.
        const std::uint8_t* cells = grid_.values.data() + grid_.index(0, std::clamp(block_row, 0, grid_.height - 1));
        cells_.assign(cells, cells + grid_.width);
        for (std::uint32_t x = 0; x < width_; ++x)
            out[x] = cells_[left_[x]] * rest_fx_[x] + cells_[right_[x]] * fx_[x];
    }

    const Grid& grid_;
    std::uint32_t width_;
    std::vector<std::uint32_t> left_, right_;
    std::vector<float> fx_, rest_fx_;
    std::vector<float> upper_, lower_, cells_;
    std::int32_t interpolated_top_ = std::numeric_limits<std::int32_t>::min();
};

// The lightest pixel of each block: first of each column over the rows of
// a row of blocks, then of the columns of each block.
Grid block_maxima(const Image& image) {
    Grid grid(image, block_side, 0);
    std::vector<std::uint8_t> columns(image.width);
    for (std::int32_t by = 0; by < grid.height; ++by) {
        const auto y0 = static_cast<std::uint32_t>(by * block_side);
        const std::uint32_t y1 = std::min(y0 + static_cast<std::uint32_t>(block_side), image.height);
        const std::uint8_t* first_row = image.pixels.data() + static_cast<std::size_t>(y0) * image.width;
        std::copy(first_row, first_row + image.width, columns.begin());
        for (std::uint32_t y = y0 + 1; y < y1; ++y)
            lift_to(columns.data(), image.pixels.data() + static_cast<std::size_t>(y) * image.width, image.width);
        std::uint8_t* cells = grid.values.data() + grid.index(0, by);
        for (std::int32_t bx = 0; bx < grid.width; ++bx) {
            const std::uint32_t x0 = static_cast<std::uint32_t>(bx * block_side);
            const std::uint32_t x1 = std::min(x0 + static_cast<std::uint32_t>(block_side), image.width);
            cells[bx] = *std::max_element(columns.begin() + x0, columns.begin() + x1);
        }
    }
    return grid;
}

struct Largest {
    std::uint8_t operator()(std::uint8_t a, std::uint8_t b) const { return std::max(a, b); }
};
struct Smallest {
    std::uint8_t operator()(std::uint8_t a, std::uint8_t b) const { return std::min(a, b); }
};

// out[x] = pick of sources[0][x] ... sources[count - 1][x], for x below
// width.
template <typename Pick>
void pick_among(const std::uint8_t* const* sources, std::size_t count, std::uint8_t* out, std::size_t width, Pick pick) {
    std::size_t x = 0;
    for (; x + row_chunk <= width; x += row_chunk) {
        std::uint8_t value[row_chunk], next[row_chunk];
        std::memcpy(value, sources[0] + x, row_chunk);
        for (std::size_t k = 1; k < count; ++k) {
            std::memcpy(next, sources[k] + x, row_chunk);
            for (std::size_t i = 0; i < row_chunk; ++i) value[i] = pick(value[i], next[i]);
        }
        std::memcpy(out + x, value, row_chunk);
    }
    for (; x < width; ++x) {
        std::uint8_t value = sources[0][x];
        for (std::size_t k = 1; k < count; ++k) value = pick(value, sources[k][x]);
        out[x] = value;
    }
}

constexpr std::size_t closing_window = 2 * static_cast<std::size_t>(closing_reach) + 1;

// Each value replaced by the largest (or smallest) of its neighbours within
// the closing's reach, cut at the grid's edges: first along rows, then
// along columns.
template <typename Pick>
Grid neighbourhood(const Grid& grid, Pick pick) {
    const auto width = static_cast<std::size_t>(grid.width);
    Grid rows = grid;
    // A row with its end values repeated closing_reach times beyond either
    // end, so that the window never leaves it.
    std::vector<std::uint8_t> padded(width + 2 * static_cast<std::size_t>(closing_reach));
    const std::uint8_t* shifted[closing_window];
    for (std::size_t d = 0; d < closing_window; ++d) shifted[d] = padded.data() + d;
    for (std::int32_t y = 0; y < grid.height; ++y) {
        const std::uint8_t* row = grid.values.data() + grid.index(0, y);
        std::fill_n(padded.begin(), closing_reach, row[0]);
        std::copy(row, row + width, padded.begin() + closing_reach);
        std::fill_n(padded.begin() + closing_reach + static_cast<std::ptrdiff_t>(width), closing_reach, row[width - 1]);
        pick_among(shifted, closing_window, rows.values.data() + grid.index(0, y), width, pick);
    }
    Grid out = rows;
    const std::uint8_t* above_and_below[closing_window];
    for (std::int32_t y = 0; y < grid.height; ++y) {
        for (std::int32_t d = -closing_reach; d <= closing_reach; ++d)
            above_and_below[d + closing_reach] = rows.values.data() + grid.index(0, std::clamp(y + d, 0, grid.height - 1));
        pick_among(above_and_below, closing_window, out.values.data() + grid.index(0, y), width, pick);
    }
    return out;
}

// The paper's brightness per block: the lightest pixel of each block, with
// blocks that lie inside print closed over by their neighbours (a closing).
Grid paper_brightness(const Image& image) {
    return neighbourhood(neighbourhood(block_maxima(image), Largest{}), Smallest{});
}

bool uneven(const Grid& paper) {
    Histogram h{};
    for (std::uint8_t v : paper.values) ++h[v];
    const auto blocks = static_cast<std::int64_t>(paper.values.size());
    const int dark = level_reaching(h, (blocks + 19) / 20);
    const int light = level_reaching(h, blocks - blocks / 20);
    return light - dark > uneven_spread;
}

// A straight run of pixels along a row (line is its y) or a column (line
// is its x), from first up to end.
struct Run {
    std::int32_t line;
    std::int32_t first;
    std::int32_t end;
};

// The ruled lines of a page: runs of ink in a row and in a column, the
// first in order of rows and, within a row, from the left.
struct RuledRuns {
    std::vector<Run> across;
    std::vector<Run> down;
};

// The ruled lines: ink (below the given level) in a horizontal or vertical
// run at least rule_run long. Both directions are followed row by row, the
// vertical runs by the row where each column's run began.
RuledRuns ruled_runs(const Image& image, int ink_below) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    RuledRuns ruled;
    std::vector<std::int32_t> run_top(static_cast<std::size_t>(width), -1);
    // 1 where a column's run is open, so that eight columns without one
    // are told at once; paper with no run open around it is passed over
    // eight pixels at a time when ink lies below a level that can be
    // tested so.
    std::vector<std::uint8_t> open(static_cast<std::size_t>(width) + 8, 0);
    const bool skip_paper = ink_below > 128 && ink_below <= 256;
    const auto end_column_run = [&](std::int32_t x, std::int32_t end) {
        std::int32_t& top = run_top[static_cast<std::size_t>(x)];
        if (top >= 0 && end - top >= rule_run) ruled.down.push_back({x, top, end});
        top = -1;
        open[static_cast<std::size_t>(x)] = 0;
    };
    const auto end_row_run = [&](std::int32_t left, std::int32_t end, std::int32_t y) {
        if (end - left >= rule_run) ruled.across.push_back({y, left, end});
    };
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        std::int32_t run_left = -1;
        for (std::int32_t x = 0; x < width; ++x) {
            if (skip_paper && run_left < 0)
                while (x + 8 <= width && eight_bytes(open.data() + x) == 0 &&
                       !any_below(eight_bytes(row + x), static_cast<unsigned>(ink_below)))
                    x += 8;
            if (x >= width) break;
            if (row[x] < ink_below) {
                if (run_left < 0) run_left = x;
                if (run_top[static_cast<std::size_t>(x)] < 0) {
                    run_top[static_cast<std::size_t>(x)] = y;
                    open[static_cast<std::size_t>(x)] = 1;
                }
                continue;
            }
            if (run_left >= 0) {
                end_row_run(run_left, x, y);
                run_left = -1;
            }
            if (run_top[static_cast<std::size_t>(x)] >= 0) end_column_run(x, y);
        }
        if (run_left >= 0) end_row_run(run_left, width, y);
    }
    for (std::int32_t x = 0; x < width; ++x) end_column_run(x, height);
    return ruled;
}

// The levels of every region of the page, read along the rows of each
// row of regions.
std::vector<Histogram> region_histograms(const Image& image, const Grid& regions) {
    std::vector<Histogram> histograms(regions.values.size());
    std::vector<LevelTally> tallies(static_cast<std::size_t>(regions.width));
    for (std::int32_t ry = 0; ry < regions.height; ++ry) {
        const auto y0 = static_cast<std::uint32_t>(ry * region_side);
        const std::uint32_t y1 = std::min(y0 + static_cast<std::uint32_t>(region_side), image.height);
        for (LevelTally& tally : tallies) tally.clear();
        for (std::uint32_t y = y0; y < y1; ++y) {
            const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
            for (std::size_t rx = 0; rx < tallies.size(); ++rx) {
                const std::size_t x0 = rx * region_side;
                const std::size_t x1 = std::min<std::size_t>(x0 + region_side, image.width);
                tallies[rx].add_passing_white(row + x0, x1 - x0);
            }
        }
        for (std::size_t rx = 0; rx < tallies.size(); ++rx)
            histograms[regions.index(static_cast<std::int32_t>(rx), ry)] = histogram_of(tallies[rx]);
    }
    return histograms;
}

Histogram sum_of(const std::vector<Histogram>& histograms) {
    Histogram sum{};
    for (const Histogram& h : histograms)
        for (std::size_t level = 0; level < sum.size(); ++level) sum[level] += h[level];
    return sum;
}

// Takes the pixels of the ruled lines out of the levels of their regions;
// a pixel where two lines cross is taken out once.
void leave_out(std::vector<Histogram>& histograms, const Grid& regions, const Image& image, const RuledRuns& ruled) {
    const auto take_out = [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t level = image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        --histograms[regions.index(x / region_side, y / region_side)][level];
    };
    for (const Run& run : ruled.across)
        for (std::int32_t x = run.first; x < run.end; ++x) take_out(x, run.line);
    // Where each row's runs begin among the runs across.
    std::vector<std::size_t> row_runs(static_cast<std::size_t>(image.height) + 1, 0);
    for (const Run& run : ruled.across) ++row_runs[static_cast<std::size_t>(run.line) + 1];
    for (std::size_t y = 0; y < image.height; ++y) row_runs[y + 1] += row_runs[y];
    const auto across_at = [&](std::int32_t x, std::int32_t y) {
        for (std::size_t k = row_runs[static_cast<std::size_t>(y)]; k < row_runs[static_cast<std::size_t>(y) + 1]; ++k)
            if (ruled.across[k].first <= x && x < ruled.across[k].end) return true;
        return false;
    };
    for (const Run& run : ruled.down)
        for (std::int32_t y = run.first; y < run.end; ++y)
            if (!across_at(run.line, y)) take_out(run.line, y);
}

// The black point of the print of every region (the darkest tenth of its
// ink, ink lying the needed contrast below the region's own paper), -1 for
// a region without print. Empty when no region's print is faint.
std::vector<int> region_black_points(const std::vector<Histogram>& histograms, int needed) {
    std::vector<int> black(histograms.size(), -1);
    bool faint = false;
    for (std::size_t k = 0; k < histograms.size(); ++k) {
        const Histogram& h = histograms[k];
        const int local_paper = level_reaching(h, 3 * total(h) / 4);
        std::int64_t ink = 0;
        for (int level = 0; level < local_paper - needed; ++level) ink += h[static_cast<std::size_t>(level)];
        if (ink * print_share < static_cast<std::int64_t>(region_side) * region_side) continue;
        black[k] = level_reaching(h, (ink + 9) / 10);
        faint = faint || black[k] >= faint_print_lightest;
    }
    if (!faint) return {};
    return black;
}

// Regions without print take the mean black point of their neighbours with
// print, ring by ring, so that the stretch runs on smoothly across them.
void fill_regions_without_print(std::vector<int>& black, const Grid& regions) {
    for (bool missing = true; missing;) {
        missing = false;
        std::vector<int> next = black;
        for (std::int32_t y = 0; y < regions.height; ++y)
            for (std::int32_t x = 0; x < regions.width; ++x) {
                if (black[regions.index(x, y)] >= 0) continue;
                int sum = 0, count = 0;
                for (std::int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, regions.height - 1); ++ny)
                    for (std::int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, regions.width - 1); ++nx) {
                        const int b = black[regions.index(nx, ny)];
                        if (b >= 0) {
                            sum += b;
                            ++count;
                        }
                    }
                if (count > 0) next[regions.index(x, y)] = sum / count;
                else missing = true;
            }
        black = std::move(next);
    }
}

// Divides row[x] by the paper's brightness there, for x below width.
void lift_paper(std::uint8_t* row, const BlendedRow& brightness, std::size_t width) {
    for (std::size_t x = 0; x < width; x += row_chunk) {
        const std::size_t n = std::min(row_chunk, width - x);
        std::uint8_t pixel[row_chunk] = {};
        std::memcpy(pixel, row + x, n);
        float light[row_chunk];
        brightness.chunk_at(x, light);
        for (std::size_t i = 0; i < row_chunk; ++i) {
            const float paper = std::max(light[i], static_cast<float>(darkest_paper));
            const float evened = static_cast<float>(pixel[i]) * 255.0f / paper;
            pixel[i] = static_cast<std::uint8_t>(std::min(evened + 0.5f, 255.0f));
        }
        std::memcpy(row + x, pixel, n);
    }
}

// What the stretch of faint print makes of every level, for every black
// point: print at the black point becomes black, paper stays white. A
// black point of 0 (dark print) or at the paper leaves the levels as they
// are. Looked up rather than worked out, as a division per pixel would be.
class StretchTables {
public:
    explicit StretchTables(int paper) : tables_(256 * 256) {
        for (int b = 0; b < 256; ++b)
            for (int p = 0; p < 256; ++p)
                tables_[static_cast<std::size_t>(b * 256 + p)] =
                    static_cast<std::uint8_t>(b > 0 && b < paper ? std::clamp((p - b) * 255 / (paper - b), 0, 255) : p);
    }

    // Stretches row[x] by the black point there, the interpolated point
    // rounded to a level, for x below width. White stays white under every
    // black point, and a page is mostly white paper: it is passed over a
    // chunk at a time.
    void apply(std::uint8_t* row, const BlendedRow& points, std::size_t width) const {
        for (std::size_t x = 0; x < width; x += row_chunk) {
            const std::size_t n = std::min(row_chunk, width - x);
            std::uint8_t pixel[row_chunk];
            std::memset(pixel, 255, sizeof pixel);
            std::memcpy(pixel, row + x, n);
            static_assert(row_chunk == 16);
            if ((eight_bytes(pixel) & eight_bytes(pixel + 8)) == white_eight) continue;
            float value[row_chunk];
            points.chunk_at(x, value);
            std::uint8_t point[row_chunk];
            for (std::size_t i = 0; i < row_chunk; ++i) point[i] = static_cast<std::uint8_t>(static_cast<int>(value[i] + 0.5f));
            // Dark print all along the chunk: nothing to stretch.
            if ((eight_bytes(point) | eight_bytes(point + 8)) == 0) continue;
            for (std::size_t i = 0; i < row_chunk; ++i) pixel[i] = stretched(point[i], pixel[i]);
            std::memcpy(row + x, pixel, n);
        }
    }

private:
    std::uint8_t stretched(std::uint8_t point, std::uint8_t level) const {
        return tables_[static_cast<std::size_t>(point) * 256 + level];
    }

    std::vector<std::uint8_t> tables_;
};

}  // namespace

int paper_grain(const Image& image) {
    LevelTally differences;
    std::int64_t equal_pairs = 0;
    const std::size_t width = image.width;
    for (std::size_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels.data() + y * width;
        std::size_t x = 1;
        for (; x + row_chunk <= width; x += row_chunk) {
            std::uint8_t chunk[row_chunk];
            pair_differences(row + x - 1, chunk);
            // Plain paper of one level: every pair equal.
            static_assert(row_chunk == 16);
            if (eight_bytes(chunk) == 0 && eight_bytes(chunk + 8) == 0) equal_pairs += row_chunk;
            else differences.add(chunk, row_chunk);
        }
        for (; x < width; ++x) {
            const std::uint8_t difference = pair_difference(row[x - 1], row[x]);
            differences.add(&difference, 1);
        }
    }
    Histogram h = histogram_of(differences);
    h[0] += equal_pairs;
    h[not_paper_pair] = 0;
    const std::int64_t pairs = total(h);
    // The upper quartile of the differences is close to the deviation of
    // Gaussian grain, also where light paper is clipped at white.
    return pairs == 0 ? 0 : level_reaching(h, (3 * pairs + 3) / 4);
}

int needed_ink_contrast(const Image& image) {
    return std::max(min_ink_contrast, grain_contrast_factor * paper_grain(image));
}

void even_brightness(Image& image) {
    if (image.pixels.empty()) return;
    const Grid paper = paper_brightness(image);
    if (!uneven(paper)) return;
    InterpolatedRows brightness(image, paper);
    for (std::uint32_t y = 0; y < image.height; ++y)
        lift_paper(image.pixels.data() + static_cast<std::size_t>(y) * image.width, brightness.row(y), image.width);
}

void darken_faint_print(Image& image) {
    if (image.pixels.empty()) return;
    const Grid regions(image, region_side, 0);
    std::vector<Histogram> histograms = region_histograms(image, regions);
    const Histogram h = sum_of(histograms);
    const int paper = level_reaching(h, 3 * total(h) / 4);
    if (paper < lightest_dark_page) return;
    const int needed = needed_ink_contrast(image);
    leave_out(histograms, regions, image, ruled_runs(image, paper - needed));
    std::vector<int> black = region_black_points(histograms, needed);
    if (black.empty()) return;
    fill_regions_without_print(black, regions);

    // Dark print keeps its levels (black point 0); faint print is stretched
    // so that its black point becomes black and the paper stays white.
    Grid points = regions;
    for (std::size_t k = 0; k < black.size(); ++k)
        points.values[k] = static_cast<std::uint8_t>(black[k] >= faint_print_lightest ? black[k] : 0);
    const StretchTables stretch(paper);
    InterpolatedRows point_rows(image, points);
    for (std::uint32_t y = 0; y < image.height; ++y)
        stretch.apply(image.pixels.data() + static_cast<std::size_t>(y) * image.width, point_rows.row(y), image.width);
}

}  // namespace brisnel::ocr_engine
