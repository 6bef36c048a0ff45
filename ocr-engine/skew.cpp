#include "skew.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace brisnel::ocr_engine {

namespace {

struct SamplePoint {
    std::int32_t dx;
    std::int32_t y;
};

constexpr int dark_below = 222;
constexpr std::size_t max_points = 80'000;

// Score of the row profile of the points sheared by `shift` pixels across the
// full width: strong, narrow peaks (text lines and rules) score high.
double profile_score(const std::vector<SamplePoint>& points, std::vector<std::int32_t>& profile, double shift,
                     std::int32_t width, std::int32_t expected) {
    std::fill(profile.begin(), profile.end(), 0);
    const long long offset = width / 30 + 5;
    const long long size = static_cast<long long>(profile.size());
    for (const SamplePoint& p : points) {
        const long long index = p.y + offset - static_cast<long long>(std::round(p.dx * shift / width));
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

}  // namespace

std::int32_t estimate_skew(const Image& image) {
    const auto width = static_cast<std::int32_t>(image.width);
    const auto height = static_cast<std::int32_t>(image.height);
    if (width < 240 || height < 100) return 0;

    const std::int32_t step = (width + 223) / 224;
    const std::int32_t first_column = (width + 223) / 448;
    const std::int32_t expected = width / step;
    const std::int32_t longest_run = width < 500 ? 5 : std::min(width / 100, 24);

    std::vector<SamplePoint> points;
    for (std::int32_t x = first_column; x < width; x += step) {
        std::int32_t start = -1;
        for (std::int32_t y = 0; y <= height; ++y) {
            const bool dark = y < height && image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) < dark_below;
            if (dark) {
                if (start < 0) start = y;
            } else if (start >= 0) {
                if (y - start <= longest_run) points.push_back(SamplePoint{x - width / 2, (start + y - 1) / 2});
                start = -1;
            }
        }
        // A page this dense (photographs, screens) has no line structure to trust.
        if (points.size() > max_points) return 0;
    }
    if (points.size() < static_cast<std::size_t>(expected)) return 0;

    std::vector<std::int32_t> profile(static_cast<std::size_t>(height + 2 * (width / 30) + 10));
    const double base = profile_score(points, profile, 0.0, width, expected);
    double best_shift = 0.0;
    double best_score = base;

    const auto coarse = static_cast<std::int32_t>(0.053 * width);
    for (std::int32_t shift = -coarse; shift <= coarse; shift += 2) {
        const double score = profile_score(points, profile, shift, width, expected);
        if (score > best_score) {
            best_score = score;
            best_shift = shift;
        }
    }
    const double centre = best_shift;
    for (int k = -12; k <= 12; ++k) {
        const double shift = centre + k * 0.125;
        const double score = profile_score(points, profile, shift, width, expected);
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
    const auto p = [&](std::int32_t x, std::int32_t y) -> double {
        return image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
    };
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const double sx = cx + (x - cx) * c - (y - cy) * n;
            const double sy = cy + (x - cx) * n + (y - cy) * c;
            if (!(sx >= 0.0 && sx < width - 1 && sy >= 0.0 && sy < height - 1)) continue;
            const auto x0 = static_cast<std::int32_t>(sx);
            const auto y0 = static_cast<std::int32_t>(sy);
            const double fx = sx - x0;
            const double fy = sy - y0;
            const double value = (p(x0, y0 + 1) * (1 - fx) + p(x0 + 1, y0 + 1) * fx) * fy +
                                 (p(x0, y0) * (1 - fx) + p(x0 + 1, y0) * fx) * (1 - fy);
            out.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(value + 0.5);
        }
    }
    image.pixels = std::move(out.pixels);
}

}  // namespace brisnel::ocr_engine
