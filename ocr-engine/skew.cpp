#include "skew.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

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
    std::int32_t value = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        const std::uint8_t* row = source + j * stride;
        value += (row[0] * wx[0] + row[1] * wx[1] + row[2] * wx[2] + row[3] * wx[3]) * wy[j];
    }
    const std::int32_t rounded = (value + (1 << (2 * weight_bits - 1))) >> (2 * weight_bits);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0, 255));
}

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
    const std::uint8_t* source = image.pixels.data();
    for (std::int32_t y = 0; y < height; ++y) {
        auto sx = static_cast<std::int64_t>(std::llround((cx - cx * c - (y - cy) * n) * unit));
        auto sy = static_cast<std::int64_t>(std::llround((cy - cx * n + (y - cy) * c) * unit));
        std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (std::int32_t x = 0; x < width; ++x, sx += step_x, sy += step_y) {
            if (sx < 0 || sx >= limit_x || sy < 0 || sy >= limit_y) continue;
            const auto x0 = static_cast<std::int32_t>(sx >> 32);
            const auto y0 = static_cast<std::int32_t>(sy >> 32);
            if (x0 >= 1 && y0 >= 1 && x0 + 2 < width && y0 + 2 < height)
                target[x] = cubic_inside(source + static_cast<std::size_t>(y0 - 1) * image.width +
                                             static_cast<std::size_t>(x0 - 1),
                                         image.width, weights, sx, sy);
            else
                target[x] = cubic_near_edge(image, weights, sx, sy);
        }
    }
    image.pixels = std::move(out.pixels);
}

}  // namespace brisnel::ocr_engine
