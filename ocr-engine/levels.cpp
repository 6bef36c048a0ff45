#include "levels.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace brisnel::ocr_engine {

namespace {

// Pairs of horizontal neighbours both at least this light are taken as
// paper when its grain is measured.
constexpr int grain_paper_level = 128;

using Histogram = std::array<std::int64_t, 256>;

// The first level at which the count from level 0 reaches the given count.
int level_reaching(const Histogram& h, std::int64_t count) {
    std::int64_t cumulative = 0;
    for (int level = 0; level < 256; ++level) {
        cumulative += h[static_cast<std::size_t>(level)];
        if (cumulative >= count) return level;
    }
    return 255;
}

}  // namespace

int paper_grain(const Image& image) {
    Histogram differences{};
    std::int64_t pairs = 0;
    const std::size_t width = image.width;
    for (std::size_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels.data() + y * width;
        for (std::size_t x = 1; x < width; ++x) {
            if (row[x - 1] < grain_paper_level || row[x] < grain_paper_level) continue;
            ++differences[static_cast<std::size_t>(std::abs(row[x] - row[x - 1]))];
            ++pairs;
        }
    }
    // The upper quartile of the differences is close to the deviation of
    // Gaussian grain, also where light paper is clipped at white.
    return pairs == 0 ? 0 : level_reaching(differences, (3 * pairs + 3) / 4);
}

int needed_ink_contrast(const Image& image) {
    return std::max(min_ink_contrast, grain_contrast_factor * paper_grain(image));
}

}  // namespace brisnel::ocr_engine
