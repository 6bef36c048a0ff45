/*
 * Covers skew estimation and the rotation that undoes it, on synthetic dashed lines and on
 * rendered pages turned by known amounts. Skew is a slope in millionths, positive when lines fall
 * towards the right, and zero also stands for no reliable estimate. The last test joins both
 * steps, passing the estimate unchanged to deskew_image and estimating again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "draw.hpp"
#include "fixture.hpp"
#include "skew.hpp"

namespace {

using namespace brisnel::ocr_engine;
using namespace brisnel::ocr_test;
using brisnel::ocr_fixtures::load_page;

// Thin lines of short dashes (like text) with the given rise across the width.
Image sloped_lines(int width, int height, double rise, int spacing = 40) {
    Image img(width, height);
    // The margin of 30 rows lets the first line climb by as much as 30 pixels and still start
    // inside the image.
    for (int base = 30; base + 30 < height; base += spacing)
        for (int x = 0; x < width; ++x) {
            if (x % 16 >= 12) continue;
            // Rows count downwards, so a positive rise lowers y: with rise 10 and width 1000 the
            // line ends 10 rows higher.
            const int y = base + static_cast<int>(std::lround(-rise * x / width));
            fill(img, x, y, x + 1, y + 2);
        }
    return img;
}

TEST(EstimateSkew, SmallBlankAndSparsePagesGiveZero) {
    // A width of 239 is too small and 240 is enough, as the third check shows with the same lines.
    EXPECT_EQ(estimate_skew(sloped_lines(239, 400, 10)), 0);
    EXPECT_EQ(estimate_skew(sloped_lines(1000, 99, 10, 20)), 0);
    EXPECT_NE(estimate_skew(sloped_lines(240, 400, 10)), 0);
    EXPECT_EQ(estimate_skew(Image(1000, 600)), 0);
    Image sparse(1000, 600);  // fewer thin runs than sample columns
    fill(sparse, 0, 300, 100, 302);
    EXPECT_EQ(estimate_skew(sparse), 0);
}

TEST(EstimateSkew, RisingLinesGiveNegativeSkew) {
    // Ten rows up over 1000 columns is -10 / 1000, or -10,000 millionths.
    const int skew = estimate_skew(sloped_lines(1000, 600, 10));
    EXPECT_NEAR(skew, -10'000, 200);
    EXPECT_NEAR(estimate_skew(sloped_lines(1000, 600, -30)), 30'000, 200);
    // Less than 1.75 pixels across the width is no reliable slope.
    EXPECT_EQ(estimate_skew(sloped_lines(1000, 600, 1.5)), 0);
}

TEST(EstimateSkew, DensePagesGiveZero) {
    // The same sloped lines, so closely spaced that over 80,000 runs are found.
    EXPECT_NEAR(estimate_skew(sloped_lines(1000, 1500, 10, 4)), -10'000, 200);
    // Height 1500 holds 360 lines and still gives an estimate; height 2600 holds 635 and passes
    // the limit on runs.
    EXPECT_EQ(estimate_skew(sloped_lines(1000, 2600, 10, 4)), 0);
}

struct Rotation {
    const char* page;
    int millionths;
};

class RenderedSkew : public ::testing::TestWithParam<Rotation> {};

TEST_P(RenderedSkew, EstimateHasTheSignAndLiesWithin600) {
    const Rotation& r = GetParam();
    const int skew = estimate_skew(load_page(r.page));
    // Below 1.75 pixels of shear across the 2000-pixel page (875 millionths)
    // the estimate does not trust a slope.
    if (std::abs(r.millionths) < 875) {
        // A skew of 500 millionths is one pixel over 2000, so these pages must give exactly zero,
        // not a small value.
        EXPECT_EQ(skew, 0);
    } else {
        EXPECT_EQ(skew > 0, r.millionths > 0) << skew;
        EXPECT_NEAR(skew, r.millionths, 600);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RenderedSkew,
    ::testing::Values(Rotation{"statement", 0}, Rotation{"statement_rot_p3000", 3000},
                      Rotation{"statement_rot_m3000", -3000}, Rotation{"statement_rot_p10000", 10000},
                      Rotation{"statement_rot_m10000", -10000}, Rotation{"statement_rot_p25000", 25000},
                      Rotation{"statement_rot_m25000", -25000}, Rotation{"statement_rot_p50000", 50000},
                      Rotation{"statement_rot_m50000", -50000}, Rotation{"statement_rot_p500", 500},
                      Rotation{"statement_rot_m500", -500}),
    [](const auto& info) { return std::string(info.param.page); });

TEST(DeskewImage, ZeroSkewLeavesTheImageUntouched) {
    Image img = sloped_lines(300, 200, 5);
    const Image before = img;
    // Zero must bypass resampling altogether, since the pixels are compared exactly.
    deskew_image(img, 0);
    EXPECT_EQ(img.pixels, before.pixels);
}

TEST(DeskewImage, RotationLeavesWhiteCornersAndKeepsTheSize) {
    Image img(300, 200, 0);
    deskew_image(img, 40'000);
    EXPECT_EQ(img.width, 300u);
    EXPECT_EQ(img.height, 200u);
    EXPECT_EQ(img.pixels.size(), 300u * 200u);
    EXPECT_EQ(px(img, 0, 0), 255);
    EXPECT_EQ(px(img, 299, 199), 255);
    EXPECT_EQ(px(img, 150, 100), 0);
    Image one(1, 1, 0);  // no pixel has four neighbours to interpolate
    deskew_image(one, 1000);
    EXPECT_EQ(px(one, 0, 0), 255);
}

// Interpolating between equal greys must return that grey exactly, so a weight lost in rounding
// would show as 127. The 20-pixel border exceeds the shift of 0.03 x 400 = 12 rows across the
// page, which keeps white corners out of the check.
TEST(DeskewImage, FlatGreyStaysTheSameGreyInside) {
    Image img(400, 300, 128);
    deskew_image(img, 30'000);
    for (int y = 20; y < 280; ++y)
        for (int x = 20; x < 380; ++x) ASSERT_EQ(px(img, x, y), 128) << x << "," << y;
}

TEST(DeskewImage, StraightensAnEstimatedPage) {
    for (const char* name : {"statement_rot_p25000", "statement_rot_m10000"}) {
        Image img = load_page(name);
        const int skew = estimate_skew(img);
        // With a zero estimate deskew_image would do nothing and the final check would pass
        // without testing the rotation.
        ASSERT_NE(skew, 0) << name;
        deskew_image(img, skew);
        // Zero here means the remaining slope is too small to be trusted, not that none is left.
        EXPECT_EQ(estimate_skew(img), 0) << name;
    }
}

}  // namespace
