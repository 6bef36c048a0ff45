#include <gtest/gtest.h>

#include "draw.hpp"
#include "specks.hpp"

namespace {

using namespace brisnel::ocr_engine;
using namespace brisnel::ocr_test;

// A character-sized block of print, 20 x 30, at (x, y).
void character(Image& img, int x, int y) {
    fill(img, x, y, x + 4, y + 30);
    fill(img, x + 16, y, x + 20, y + 30);
    fill(img, x, y + 13, x + 20, y + 17);
}

TEST(RemoveSpecks, DustAwayFromPrintIsWhitened) {
    Image img(300, 200);
    fill(img, 50, 50, 51, 51, 40);        // one dark pixel
    fill(img, 100, 60, 102, 62, 120);     // a grey 2 x 2 speck
    fill(img, 150, 70, 153, 73, 228);     // a blurred speck: its halo ...
    fill(img, 151, 71, 152, 72, 170);     // ... and its core
    fill(img, 200, 80, 201, 81, 0);       // two specks close together
    fill(img, 203, 82, 205, 84, 60);      // shelter neither of them
    fill(img, 240, 150, 245, 155, 90);    // 5 x 5 still is dust
    const Image dusty = img;
    remove_specks(img);
    EXPECT_EQ(img.pixels, Image(300, 200).pixels);
    ASSERT_NE(dusty.pixels, img.pixels);
}

TEST(RemoveSpecks, PointsBesideCharactersAndLargerMarksStay) {
    Image img(400, 200);
    character(img, 20, 20);
    fill(img, 44, 46, 47, 49, 40);  // a point just after the character ("No.")
    character(img, 100, 20);
    fill(img, 129, 46, 132, 49, 40);  // a point 9 pixels after it, nothing behind
    character(img, 200, 20);
    fill(img, 236, 33, 240, 37, 40);  // a middle dot 16 pixels from both neighbours
    character(img, 256, 20);
    fill(img, 28, 12, 31, 15, 40);   // a dot above a character
    fill(img, 100, 120, 106, 126, 40);  // a 6 x 6 blot far from all print
    const Image before = img;
    remove_specks(img);
    EXPECT_EQ(img.pixels, before.pixels);
}

TEST(RemoveSpecks, AWhitenedSpeckTakesThePaperAroundIt) {
    Image img(100, 60, 240);
    fill(img, 50, 30, 52, 32, 30);
    remove_specks(img);
    EXPECT_EQ(px(img, 50, 30), 240);
    EXPECT_EQ(px(img, 51, 31), 240);
}

}  // namespace
