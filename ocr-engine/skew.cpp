#include "skew.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "eight.hpp"

namespace brisnel::ocr_engine {

namespace {

// The middle of a short dark run in one of the sampled columns.
struct SamplePoint {
    std::int32_t column;  // index into the sampled columns
    std::int32_t y;
};

constexpr int dark_below = 222;
constexpr std::size_t max_points = 80'000;

// Score of the row profile of the points sheared by `shift` pixels across the
// full width: strong, narrow peaks (text lines and rules) score high. Every
// point of a sampled column moves by the same rounded amount, so that amount
// is worked out once a column.
double profile_score(const std::vector<SamplePoint>& points, const std::vector<std::int32_t>& column_dx,
                     std::vector<long long>& column_move, std::vector<std::int32_t>& profile, double shift,
                     std::int32_t width, std::int32_t expected) {
    std::fill(profile.begin(), profile.end(), 0);
    const long long offset = width / 30 + 5;
    const long long size = static_cast<long long>(profile.size());
    for (std::size_t k = 0; k < column_dx.size(); ++k)
        column_move[k] = offset - static_cast<long long>(std::round(column_dx[k] * shift / width));
    for (const SamplePoint& p : points) {
        const long long index = p.y + column_move[static_cast<std::size_t>(p.column)];
        if (index >= 0 && index < size) ++profile[static_cast<std::size_t>(index)];
    }
    const double sum_floor = 0.36 * expected;
    const double peak_floor = 0.2 * expected;
    double score = 0.0;
    int peaks = 0;
    for (std::size_t i = 2; i < profile.size(); ++i) {
        const std::int32_t a = profile[i - 2];
        const std::int32_t b = profile[i - 1];
        const std::int32_t c = profile[i];
        if (a <= b && c < b && a + b + c >= sum_floor && b >= peak_floor) {
            score += static_cast<double>(b) * static_cast<double>(a + b + c);
            ++peaks;
        }
    }
    return peaks < 2 ? 0.0 : score;
}

// The middles of the dark runs no longer than longest_run down each sampled
// column. The page is read row by row (down a column every read would fall
// on another cache line), each column keeping where its current run began.
std::vector<SamplePoint> dark_run_middles(const Image& image, const std::vector<std::int32_t>& columns,
                                          std::int32_t longest_run) {
    const auto height = static_cast<std::int32_t>(image.height);
    std::vector<SamplePoint> points;
    std::vector<std::int32_t> start(columns.size(), -1);
    for (std::int32_t y = 0; y <= height; ++y) {
        const std::uint8_t* row = y < height ? image.pixels.data() + static_cast<std::size_t>(y) * image.width : nullptr;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const bool dark = row != nullptr && row[columns[k]] < dark_below;
            if (dark) {
                if (start[k] < 0) start[k] = y;
            } else if (start[k] >= 0) {
                if (y - start[k] <= longest_run)
                    points.push_back(SamplePoint{static_cast<std::int32_t>(k), (start[k] + y - 1) / 2});
                start[k] = -1;
            }
        }
        // A page this dense (photographs, screens) has no line structure to trust.
        if (points.size() > max_points) return {};
    }
    return points;
}

}  // namespace

std::int32_t estimate_skew(const Image& image) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    if (width < 240 || height < 100) return 0;

    const std::int32_t step = (width + 223) / 224;
    const std::int32_t first_column = (width + 223) / 448;
    const std::int32_t expected = width / step;
    const std::int32_t longest_run = width < 500 ? 5 : std::min(width / 100, 24);

    std::vector<std::int32_t> columns;
    std::vector<std::int32_t> column_dx;
    for (std::int32_t x = first_column; x < width; x += step) {
        columns.push_back(x);
        column_dx.push_back(x - width / 2);
    }
    const std::vector<SamplePoint> points = dark_run_middles(image, columns, longest_run);
    if (points.size() < static_cast<std::size_t>(expected)) return 0;

    std::vector<std::int32_t> profile(static_cast<std::size_t>(height + 2 * (width / 30) + 10));
    std::vector<long long> column_move(columns.size());
    const auto score_of = [&](double shift) {
        return profile_score(points, column_dx, column_move, profile, shift, width, expected);
    };
    const double base = score_of(0.0);
    double best_shift = 0.0;
    double best_score = base;

    const auto coarse = static_cast<std::int32_t>(0.053 * width);
    for (std::int32_t shift = -coarse; shift <= coarse; shift += 2) {
        const double score = score_of(shift);
        if (score > best_score) {
            best_score = score;
            best_shift = shift;
        }
    }
    const double centre = best_shift;
    for (int k = -12; k <= 12; ++k) {
        const double shift = centre + k * 0.125;
        const double score = score_of(shift);
        if (score > best_score) {
            best_score = score;
            best_shift = shift;
        }
    }

    const double magnitude = std::fabs(best_shift);
    if (best_score > 1.25 * base && magnitude >= 1.75 && magnitude <= 0.0525 * width)
        return static_cast<std::int32_t>(std::round(best_shift * 1'000'000.0 / width));
    return 0;
}

namespace {

// Cubic convolution (Keys, a = -0.5) with the weights tabulated for source
// positions in steps of 1/256 pixel, in units of 1/1024.
constexpr int weight_steps = 256;
constexpr int weight_bits = 10;

using CubicWeights = std::array<std::array<std::int32_t, 4>, weight_steps>;

// The four weights of the source pixels at offsets -1, 0, 1 and 2 from the
// one left of (or above) a position whose fraction past that pixel is
// k / weight_steps.
CubicWeights cubic_weights() {
    const auto near = [](double t) { return (1.5 * t - 2.5) * t * t + 1.0; };           // |t| < 1
    const auto far = [](double t) { return ((-0.5 * t + 2.5) * t - 4.0) * t + 2.0; };  // 1 <= |t| < 2
    CubicWeights table{};
    for (int k = 0; k < weight_steps; ++k) {
        const double f = static_cast<double>(k) / weight_steps;
        const std::array<double, 4> w{far(1.0 + f), near(f), near(1.0 - f), far(2.0 - f)};
        std::int32_t sum = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            table[static_cast<std::size_t>(k)][i] = static_cast<std::int32_t>(std::lround(w[i] * (1 << weight_bits)));
            sum += table[static_cast<std::size_t>(k)][i];
        }
        // Flat grey stays exactly the same grey.
        table[static_cast<std::size_t>(k)][1] += (1 << weight_bits) - sum;
    }
    return table;
}

// The fraction of a fixed-point source position, as a row of the weights.
std::size_t weight_row(std::int64_t position) {
    return static_cast<std::size_t>((position >> 24) & (weight_steps - 1));
}

std::uint32_t four_bytes(const std::uint8_t* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The cubic interpolation at a source position whose 4 x 4 source pixels
// all lie inside the image, the first of them at source.
std::uint8_t cubic_inside(const std::uint8_t* source, std::size_t stride, const CubicWeights& weights,
                          std::int64_t sx, std::int64_t sy) {
    // Flat paper (or flat ink) stays exactly what it was, as the weights
    // of each direction add up to one; most of a page is flat.
    const std::uint32_t flat = source[0] * 0x01010101u;
    if (four_bytes(source) == flat && four_bytes(source + stride) == flat && four_bytes(source + 2 * stride) == flat &&
        four_bytes(source + 3 * stride) == flat)
        return source[0];
    const auto& wx = weights[weight_row(sx)];
    const auto& wy = weights[weight_row(sy)];
    const auto along = [&](const std::uint8_t* row) {
        return row[0] * wx[0] + row[1] * wx[1] + row[2] * wx[2] + row[3] * wx[3];
    };
    // The four rows are summed apart, so their products go on side by side.
    const std::int32_t value = along(source) * wy[0] + along(source + stride) * wy[1] +
                               along(source + 2 * stride) * wy[2] + along(source + 3 * stride) * wy[3];
    const std::int32_t rounded = (value + (1 << (2 * weight_bits - 1))) >> (2 * weight_bits);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0, 255));
}

// Whether the 4 rows of 11 source pixels from source on are all white:
// those that eight positions read when the first reads the 4 x 4 pixels from
// source on and each next one lies one source pixel further right.
bool white_for_eight(const std::uint8_t* source, std::size_t stride) {
    constexpr std::uint64_t white = ~std::uint64_t{0};
    std::uint64_t all = white;
    for (std::size_t j = 0; j < 4; ++j) all &= eight_bytes(source + j * stride) & eight_bytes(source + j * stride + 3);
    return all == white;
}

#if defined(__SSE2__)
// The weights again as 16-bit numbers (they lie well within), the form the
// vector multiply-add below takes them in.
using NarrowWeights = std::array<std::array<std::int16_t, 4>, weight_steps>;

NarrowWeights narrow(const CubicWeights& weights) {
    NarrowWeights table{};
    for (std::size_t k = 0; k < weights.size(); ++k)
        for (std::size_t i = 0; i < 4; ++i) table[k][i] = static_cast<std::int16_t>(weights[k][i]);
    return table;
}

// For each of four source positions, the two weights from `first` on of
// its weight row, as one 32-bit lane (the first in the low half).
__m128i weight_pairs(const NarrowWeights& weights, const std::array<std::int64_t, 4>& positions, std::size_t first) {
    const auto pair = [&](std::size_t k) {
        std::int32_t both;
        std::memcpy(&both, &weights[weight_row(positions[k])][first], sizeof both);
        return _mm_cvtsi32_si128(both);
    };
    // Put together in registers: four stores read back as one load stall.
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(0), pair(1)), _mm_unpacklo_epi32(pair(2), pair(3)));
}

// The two 16-bit halves (low, high) of each lane, taken from a and b.
__m128i halves(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(a, _mm_set1_epi32(0xffff)), _mm_slli_epi32(b, 16));
}

// The cubic interpolation at four source positions one source pixel apart
// along the same four source rows, the first 4 x 4 pixels from source on;
// the same sums as cubic_inside, four at once, written to target.
void cubic_four(const std::uint8_t* source, std::size_t stride, const NarrowWeights& weights,
                const std::array<std::int64_t, 4>& sx, const std::array<std::int64_t, 4>& sy, std::uint8_t* target) {
    const __m128i wx01 = weight_pairs(weights, sx, 0), wx23 = weight_pairs(weights, sx, 2);
    const __m128i wy01 = weight_pairs(weights, sy, 0), wy23 = weight_pairs(weights, sy, 2);
    // Along each row: lane k pairs pixels k, k + 1 and k + 2, k + 3 with
    // their weights.
    __m128i along[4];
    for (std::size_t j = 0; j < 4; ++j) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + j * stride));
        const __m128i p = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
        const __m128i p01 = _mm_unpacklo_epi16(p, _mm_srli_si128(p, 2));
        const __m128i p23 = _mm_unpacklo_epi16(_mm_srli_si128(p, 4), _mm_srli_si128(p, 6));
        along[j] = _mm_add_epi32(_mm_madd_epi16(p01, wx01), _mm_madd_epi16(p23, wx23));
    }
    // Down the rows the sums exceed 16 bits; each is split into its part
    // above 1024 and its remainder, both of which the multiply-add takes.
    __m128i high[4], low[4];
    for (std::size_t j = 0; j < 4; ++j) {
        high[j] = _mm_srai_epi32(along[j], weight_bits);
        low[j] = _mm_and_si128(along[j], _mm_set1_epi32((1 << weight_bits) - 1));
    }
    const __m128i high_sum = _mm_add_epi32(_mm_madd_epi16(halves(high[0], high[1]), wy01),
                                           _mm_madd_epi16(halves(high[2], high[3]), wy23));
    const __m128i low_sum = _mm_add_epi32(_mm_madd_epi16(halves(low[0], low[1]), wy01),
                                          _mm_madd_epi16(halves(low[2], low[3]), wy23));
    const __m128i value = _mm_add_epi32(_mm_slli_epi32(high_sum, weight_bits), low_sum);
    const __m128i rounded =
        _mm_srai_epi32(_mm_add_epi32(value, _mm_set1_epi32(1 << (2 * weight_bits - 1))), 2 * weight_bits);
    // Packing saturates to 0..255, as the clamp does.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), _mm_setzero_si128());
    const std::int32_t four = _mm_cvtsi128_si32(bytes);
    std::memcpy(target, &four, 4);
}
#endif

// The cubic interpolation of the image at a source position near its edges,
// given in fixed point with 32 fraction bits; pixels beyond the edges repeat
// the edge.
std::uint8_t cubic_near_edge(const Image& image, const CubicWeights& weights, std::int64_t sx, std::int64_t sy) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    const auto x0 = static_cast<std::int32_t>(sx >> 32);
    const auto y0 = static_cast<std::int32_t>(sy >> 32);
    const auto& wx = weights[weight_row(sx)];
    const auto& wy = weights[weight_row(sy)];
    const auto pixel = [&](std::int32_t x, std::int32_t y) -> std::int32_t {
        return image.pixels[static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * image.width +
                            static_cast<std::size_t>(std::clamp(x, 0, width - 1))];
    };
    std::int32_t value = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        const std::int32_t y = y0 - 1 + static_cast<std::int32_t>(j);
        std::int32_t row = 0;
        for (std::size_t i = 0; i < 4; ++i) row += pixel(x0 - 1 + static_cast<std::int32_t>(i), y) * wx[i];
        value += row * wy[j];
    }
    const std::int32_t rounded = (value + (1 << (2 * weight_bits - 1))) >> (2 * weight_bits);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0, 255));
}

}  // namespace

void deskew_image(Image& image, std::int32_t skew) {
    if (skew == 0) return;
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    const double t = skew / 1'000'000.0;
    const double c = 1.0 / std::sqrt(1.0 + t * t);
    const double n = t * c;
    const double cx = (width - 1) / 2.0;
    const double cy = (height - 1) / 2.0;

    Image out(image.width, image.height, 255);
    // Cubic rather than linear interpolation: it keeps strokes as sharp as
    // they were, where a linear blend softens bold print. Along a row the
    // source position moves by (c, n) per pixel; it is followed in fixed
    // point with 32 fraction bits, exact enough over any row.
    constexpr double unit = 4'294'967'296.0;  // 2^32
    const auto step_x = static_cast<std::int64_t>(std::llround(c * unit));
    const auto step_y = static_cast<std::int64_t>(std::llround(n * unit));
    const auto limit_x = static_cast<std::int64_t>(width - 1) << 32;
    const auto limit_y = static_cast<std::int64_t>(height - 1) << 32;
    static const CubicWeights weights = cubic_weights();
#if defined(__SSE2__)
    static const NarrowWeights narrow_weights = narrow(weights);
#endif
    const std::uint8_t* source = image.pixels.data();
    for (std::int32_t y = 0; y < height; ++y) {
        auto sx = static_cast<std::int64_t>(std::llround((cx - cx * c - (y - cy) * n) * unit));
        auto sy = static_cast<std::int64_t>(std::llround((cy - cx * n + (y - cy) * c) * unit));
        std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (std::int32_t x = 0; x < width; ++x, sx += step_x, sy += step_y) {
            if (sx < 0 || sx >= limit_x || sy < 0 || sy >= limit_y) continue;
            const auto x0 = static_cast<std::int32_t>(sx >> 32);
            const auto y0 = static_cast<std::int32_t>(sy >> 32);
            if (x0 >= 1 && y0 >= 1 && x0 + 2 < width && y0 + 2 < height) {
                const std::uint8_t* block = source + static_cast<std::size_t>(y0 - 1) * image.width +
                                            static_cast<std::size_t>(x0 - 1);
                // Eight positions that move one source pixel right each,
                // on the same source rows, over white paper come out white,
                // as the page around them already is.
                const std::int64_t last_x = sx + 7 * step_x;
                const std::int64_t last_y = sy + 7 * step_y;
                const bool eight_along = x + 8 <= width && (last_x >> 32) == x0 + 7 && (last_y >> 32) == y0 && x0 + 10 < width;
                if (eight_along && white_for_eight(block, image.width)) {
                    x += 7;
                    sx = last_x;
                    sy = last_y;
                    continue;
                }
#if defined(__SSE2__)
                if (eight_along) {
                    const std::array<std::int64_t, 4> first_x{sx, sx + step_x, sx + 2 * step_x, sx + 3 * step_x};
                    const std::array<std::int64_t, 4> first_y{sy, sy + step_y, sy + 2 * step_y, sy + 3 * step_y};
                    const std::array<std::int64_t, 4> then_x{sx + 4 * step_x, sx + 5 * step_x, sx + 6 * step_x, last_x};
                    const std::array<std::int64_t, 4> then_y{sy + 4 * step_y, sy + 5 * step_y, sy + 6 * step_y, last_y};
                    cubic_four(block, image.width, narrow_weights, first_x, first_y, target + x);
                    cubic_four(block + 4, image.width, narrow_weights, then_x, then_y, target + x + 4);
                    x += 7;
                    sx = last_x;
                    sy = last_y;
                    continue;
                }
                // Four positions that move one source pixel right each, on
                // the same source rows, are interpolated together.
                const std::int64_t fourth_x = sx + 3 * step_x;
                const std::int64_t fourth_y = sy + 3 * step_y;
                if (x + 4 <= width && (fourth_x >> 32) == x0 + 3 && (fourth_y >> 32) == y0 && x0 + 6 < width) {
                    const std::array<std::int64_t, 4> four_x{sx, sx + step_x, sx + 2 * step_x, fourth_x};
                    const std::array<std::int64_t, 4> four_y{sy, sy + step_y, sy + 2 * step_y, fourth_y};
                    cubic_four(block, image.width, narrow_weights, four_x, four_y, target + x);
                    x += 3;
                    sx = fourth_x;
                    sy = fourth_y;
                    continue;
                }
#endif
                target[x] = cubic_inside(block, image.width, weights, sx, sy);
            } else {
                target[x] = cubic_near_edge(image, weights, sx, sy);
            }
        }
    }
    image.pixels = std::move(out.pixels);
}

}  // namespace brisnel::ocr_engine
