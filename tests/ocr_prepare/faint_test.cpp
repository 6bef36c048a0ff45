#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "draw.hpp"
#include "faint.hpp"
#include "fixture.hpp"
#include "glyph.hpp"

namespace {

using namespace brisnel::ocr_engine;
using namespace brisnel::ocr_test;

// A faint grey glyph-like patch: a 12 x 20 block of values 170..220.
void faint_patch(Image& img, int x0, int y0, int w = 12, int h = 20) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fill(img, x0 + x, y0 + y, x0 + x + 1, y0 + y + 1, 170 + (x + y) % 51);
}

TEST(FaintComponents, StretchedOnlyBesideVeryDarkPrint) {
    Image alone(200, 60);
    faint_patch(alone, 50, 20);
    const Image before = alone;
    enhance_faint_components(alone);
    EXPECT_EQ(alone.pixels, before.pixels);

    Image beside(200, 60);
    faint_patch(beside, 50, 20);
    fill(beside, 70, 18, 74, 42);  // black text on the same line
    enhance_faint_components(beside);
    EXPECT_EQ(px(beside, 50, 20), 0);                            // the darkest pixel becomes black
    EXPECT_EQ(px(beside, 50 + 10, 20 + 10), (190 - 170) * 255 / 85);  // the rest stretched
    EXPECT_EQ(px(beside, 72, 30), 0);
}

TEST(FaintComponents, GrainBesideDarkPrintIsNotStretchedIntoABlot) {
    // A patch of light grain (222..225) whose darkest pixels are three lone
    // specks: no stroke core near its darkest level.
    Image img(200, 60);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 12; ++x) fill(img, 50 + x, 20 + y, 51 + x, 21 + y, 222 + (x + y) % 4);
    for (int k = 0; k < 3; ++k) fill(img, 52 + 4 * k, 25 + 5 * k, 53 + 4 * k, 26 + 5 * k, 170);
    fill(img, 70, 18, 74, 42);  // black text on the same line
    const Image before = img;
    enhance_faint_components(img);
    EXPECT_EQ(img.pixels, before.pixels);
}

TEST(FaintComponents, BorderOrDarkContactKeepsThePatch) {
    Image border(200, 60);
    faint_patch(border, 0, 20);
    fill(border, 20, 18, 24, 42);
    const Image b = border;
    enhance_faint_components(border);
    EXPECT_EQ(border.pixels, b.pixels);

    Image touching(200, 60);
    faint_patch(touching, 50, 20);
    fill(touching, 62, 18, 66, 42, 164);  // at or below 164 right beside the patch
    fill(touching, 80, 18, 84, 42);
    const Image t = touching;
    enhance_faint_components(touching);
    EXPECT_EQ(touching.pixels, t.pixels);
}

TEST(FaintComponents, AreaOverTheCapIsRejectedWhole) {
    // A 127 x 127 grey square joined by a thin neck to a small grey block,
    // with black print beside the block. The square alone stays under the cap
    // of 16,384 pixels; the flood reaches the cap inside the small block, whose
    // remaining part must not become a component of its own.
    Image img(260, 200);
    fill(img, 10, 10, 137, 137, 200);
    fill(img, 137, 130, 147, 131, 200);
    fill(img, 147, 120, 167, 146, 200);
    fill(img, 172, 110, 176, 160, 0);
    const Image before = img;
    enhance_faint_components(img);
    EXPECT_EQ(img.pixels, before.pixels);

    // The small block on its own is a faint component and is darkened.
    Image small(260, 200);
    fill(small, 147, 120, 167, 146, 200);
    fill(small, 172, 110, 176, 160, 0);
    enhance_faint_components(small);
    EXPECT_EQ(px(small, 150, 130), 0);
}

// Paper grain of about the given deviation, the same on every run.
void add_grain(Image& img, double deviation) {
    std::mt19937 random(16);
    std::normal_distribution<double> noise(0.0, deviation);
    for (std::uint8_t& p : img.pixels) p = static_cast<std::uint8_t>(std::clamp(p + std::lround(noise(random)), 0L, 255L));
}

// A softened speck of dust: a 3 x 3 blob, darkest at its centre.
void blurred_speck(Image& img, int x, int y) {
    fill(img, x - 1, y - 1, x + 2, y + 2, 225);
    fill(img, x, y, x + 1, y + 1, 175);
}

struct TileCase {
    const char* name;
    Image (*page)();
    bool stretched;  // else left exactly as it was
};

const TileCase tile_cases[] = {
    {"white paper with a few blurred specks",
     [] {
         Image img(96, 32);
         for (int k = 0; k < 6; ++k) blurred_speck(img, 8 + 15 * k, 6 + 4 * (k % 5));
         return img;
     },
     false},
    {"the faint fringe a removed rule leaves",
     [] {
         Image img(96, 32);
         fill(img, 0, 15, 96, 16, 228);
         return img;
     },
     false},
    {"flat shading beside white paper",
     [] {
         Image img(96, 32);
         fill(img, 0, 0, 96, 14, 229);
         return img;
     },
     false},
    {"grainy paper",
     [] {
         Image img(96, 32);
         add_grain(img, 14.0);
         return img;
     },
     false},
    {"strokes that keep a third of their darkness",
     [] {
         Image img(96, 32);
         for (int x = 4; x < 92; x += 8) fill(img, x, 4, x + 3, 28, 187);
         return img;
     },
     true},
    {"light grey text: black point 120, white point 250",
     [] {
         Image img(96, 32, 250);
         for (int x = 4; x < 92; x += 6) fill(img, x, 4, x + 1, 28, 120);
         return img;
     },
     true},
};

TEST(TileContrast, OnlyTilesWithInkWellBelowThePaperAreStretched) {
    for (const TileCase& c : tile_cases) {
        for (bool column : {false, true}) {
            Image img = c.page();
            const Image before = img;
            normalize_contrast(img, column);
            if (!c.stretched) {
                EXPECT_EQ(img.pixels, before.pixels) << c.name;
                continue;
            }
            // The darkest print becomes black and the paper white.
            const auto darkest = std::min_element(before.pixels.begin(), before.pixels.end()) - before.pixels.begin();
            EXPECT_EQ(img.pixels[static_cast<std::size_t>(darkest)], 0) << c.name;
            EXPECT_EQ(px(img, 1, 1), 255) << c.name;
        }
    }
}

TEST(TileContrast, BarePaperBelowFaintPrintKeepsItsLevels) {
    // A line of faint strokes over light shading: the tiles of the line are
    // stretched; the tiles below it see the strokes' ends in their window
    // but hold no ink of their own, and their shading stays as it was.
    for (bool column : {false, true}) {
        Image img(96, 64, 245);
        fill(img, 0, 16, 96, 64, 240);
        for (int x = 4; x < 92; x += 8) fill(img, x, 2, x + 3, 12, 187);
        const Image before = img;
        normalize_contrast(img, column);
        EXPECT_EQ(px(img, 4, 5), 0);
        EXPECT_EQ(px(img, 1, 1), 255);
        for (int y = 16; y < 64; ++y)
            for (int x = 0; x < 96; ++x) ASSERT_EQ(px(img, x, y), px(before, x, y)) << x << "," << y;
    }
}

TEST(TileContrast, FlatTileIsUnchanged) {
    for (bool column : {false, true}) {
        Image img(96, 32, 240);
        normalize_contrast(img, column);
        EXPECT_EQ(px(img, 10, 10), 240);
    }
}

TEST(TileContrast, LightGreyTextIsStretchedToFullRange) {
    // Mostly white (250) with light grey strokes (120): black point 120, white point 250.
    Image img(96, 32, 250);
    for (int x = 4; x < 92; x += 6) fill(img, x, 4, x + 1, 28, 120);
    normalize_contrast(img, false);
    EXPECT_EQ(px(img, 4, 10), 0);
    EXPECT_EQ(px(img, 5, 10), 255);
}

// A tile with dark strokes (black point 50) and a one-pixel break in a stroke.
Image broken_stroke_tile() {
    Image img(96, 32, 250);
    for (int x = 6; x < 90; x += 12) fill(img, x, 2, x + 1, 30, 50);
    fill(img, 10, 15, 40, 17, 90);  // a horizontal stroke, two rows thick...
    fill(img, 25, 15, 26, 17, 200);  // ...broken by one light column
    return img;
}

TEST(TileContrast, FaintStrokesAreFilledInColumnModeOnly) {
    Image page = broken_stroke_tile();
    const Image before = page;
    normalize_contrast(page, false);
    EXPECT_EQ(page.pixels, before.pixels);

    Image column = broken_stroke_tile();
    normalize_contrast(column, true);
    EXPECT_EQ(px(column, 25, 15), 90);
    EXPECT_EQ(px(column, 25, 16), 90);
    EXPECT_EQ(px(column, 60, 25), 250);
}

TEST(RepairRings, BrokenZeroInATextBandIsClosed) {
    Image page = brisnel::ocr_fixtures::load_page("ring_zero_broken");
    const auto note = brisnel::ocr_fixtures::notes("ring_zero_broken", "glyph").at(0);
    const Box box{std::stoi(note[0]), std::stoi(note[1]), std::stoi(note[2]), std::stoi(note[3])};
    ASSERT_EQ(classify_ring(crop_glyph(page, box)), ring_none);
    repair_rings(page);
    EXPECT_EQ(classify_ring(crop_glyph(page, box)), ring_narrow);
}

TEST(RepairRings, OpenShapesAndTallBandsAreLeftAlone) {
    Image c = brisnel::ocr_fixtures::load_page("ring_letter_c");
    const Image before = c;
    repair_rings(c);
    EXPECT_EQ(c.pixels, before.pixels);

    // A broken ring in a band taller than 160 rows (with a tall bar beside it).
    Image tall(120, 200);
    ring(tall, 20, 20, 24, 30, 2.0);
    fill(tall, 30, 20, 34, 23, 255);  // break the top stroke at its centre
    fill(tall, 90, 5, 93, 195);
    const Image t = tall;
    repair_rings(tall);
    EXPECT_EQ(tall.pixels, t.pixels);

    // The same ring in a band of its own is repaired.
    Image band(120, 60);
    ring(band, 20, 20, 24, 30, 2.0);
    fill(band, 30, 20, 34, 23, 255);
    repair_rings(band);
    EXPECT_LT(px(band, 31, 21), 165);  // the second row of the top stroke is rejoined
    EXPECT_EQ(classify_ring(crop_glyph(band, Box{20, 20, 44, 50})), ring_wide);
}

}  // namespace
