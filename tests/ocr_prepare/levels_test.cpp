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

int darkest(const Image& img, int x0, int y0, int x1, int y1) {
    int d = 255;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) d = std::min<int>(d, px(img, x, y));
    return d;
}

int lightest(const Image& img, int x0, int y0, int x1, int y1) {
    int l = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) l = std::max<int>(l, px(img, x, y));
    return l;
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

TEST(EvenBrightness, EvenlyLitPagesAreLeftAsTheyAre) {
    // Print, a shaded header box and a lamp's gentle fall-off of 20 levels.
    Image page(600, 400);
    for (std::uint32_t y = 0; y < page.height; ++y)
        for (std::uint32_t x = 0; x < page.width; ++x) page.at(x, y) = static_cast<std::uint8_t>(255 - 20 * y / 400);
    fill(page, 40, 40, 560, 80, 229);
    print_rows(page, 100, 400, 40);
    const Image before = page;
    even_brightness(page);
    EXPECT_EQ(page.pixels, before.pixels);
}

TEST(EvenBrightness, AShadowOverAThirdOfThePageIsLifted) {
    for (bool hard : {true, false}) {
        Image page(600, 400);
        print_rows(page, 20, 400, 36);
        // The left third lies in a shadow at 70 percent, with a hard edge or a
        // soft one 60 pixels wide.
        for (std::uint32_t y = 0; y < page.height; ++y)
            for (std::uint32_t x = 0; x < page.width; ++x) {
                const double t = hard ? (x < 200 ? 0.0 : 1.0) : std::clamp((x - 170.0) / 60.0, 0.0, 1.0);
                page.at(x, y) = static_cast<std::uint8_t>(std::lround(page.at(x, y) * (0.7 + 0.3 * t)));
            }
        ASSERT_LT(lightest(page, 20, 20, 160, 380), 180);
        even_brightness(page);
        // Between the characters the paper is white again, the print stays dark.
        EXPECT_GE(px(page, 35, 45), 245) << hard;
        EXPECT_GE(px(page, 130, 345), 245) << hard;
        EXPECT_LE(darkest(page, 10, 20, 200, 400), 60) << hard;
        EXPECT_EQ(px(page, 500, 45), 255) << hard;
    }
}

TEST(DarkenFaintPrint, DarkPrintAndGreyRulesAreLeftAsTheyAre) {
    Image page(600, 600);
    print_rows(page, 20, 260, 40);
    // Grey rules of a table whose lower cells are empty.
    for (int y = 300; y < 600; y += 60) fill(page, 0, y, 600, y + 2, 150);
    for (int x = 0; x < 600; x += 150) fill(page, x, 300, x + 2, 600, 150);
    const Image before = page;
    darken_faint_print(page);
    EXPECT_EQ(page.pixels, before.pixels);
}

TEST(DarkenFaintPrint, AFaintHalfOfThePageIsDarkened) {
    Image page(600, 800);
    print_rows(page, 20, 400, 40);
    print_rows(page, 420, 800, 187);  // print that keeps a third of its darkness
    darken_faint_print(page);
    EXPECT_EQ(darkest(page, 0, 20, 600, 300), 40);  // the dark half keeps its levels
    EXPECT_LE(darkest(page, 0, 520, 600, 800), 10);
    EXPECT_LE(px(page, 10 + 30 * 5 + 5, 460 + 10), 10);  // a bar well inside the faint half
    EXPECT_EQ(px(page, 10 + 30 * 5 + 12, 460 + 8), 255);  // the paper between its bars
}

TEST(DarkenFaintPrint, AWhollyFaintPageIsDarkenedEverywhere) {
    Image page(600, 600);
    print_rows(page, 20, 600, 187);
    darken_faint_print(page);
    EXPECT_LE(darkest(page, 0, 20, 300, 300), 10);
    EXPECT_LE(darkest(page, 300, 300, 600, 600), 10);
    EXPECT_EQ(px(page, 5, 5), 255);
}

}  // namespace
