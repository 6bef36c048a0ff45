#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "draw.hpp"
#include "levels.hpp"

namespace {

using namespace brisnel::ocr_engine;
using namespace brisnel::ocr_test;

// Rows of character-like print: in every 30 x 30 cell two bars and a cross
// stroke of the given grey, as dense as a line of text.
void print_rows(Image& img, int y0, int y1, std::uint8_t ink) {
    for (int y = y0; y + 30 <= y1; y += 40)
        for (int x = 10; x + 30 <= static_cast<int>(img.width); x += 30) {
            fill(img, x + 4, y + 4, x + 8, y + 26, ink);
            fill(img, x + 18, y + 4, x + 22, y + 26, ink);
            fill(img, x + 4, y + 13, x + 22, y + 17, ink);
        }
}

TEST(PaperGrain, IsNoneOnACleanPageAndFollowsTheNoise) {
    Image clean(300, 200);
    print_rows(clean, 0, 200, 40);
    EXPECT_EQ(paper_grain(clean), 0);

    Image grainy = clean;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 8.0);
    for (std::uint8_t& p : grainy.pixels) p = static_cast<std::uint8_t>(std::clamp(p - std::lround(std::fabs(noise(random))), 0L, 255L));
    EXPECT_GE(paper_grain(grainy), 6);
    EXPECT_LE(paper_grain(grainy), 14);
    EXPECT_EQ(needed_ink_contrast(clean), min_ink_contrast);
    EXPECT_EQ(needed_ink_contrast(grainy), grain_contrast_factor * paper_grain(grainy));
}

}  // namespace
