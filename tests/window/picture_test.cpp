/*
 * Checks the steps that turn the square picture into the window's background, first one by one on
 * small painted images, then together, and last on the built-in picture. Colour is first scaled by
 * alpha, then light areas connected to the border are cleared, so the order decides what counts as
 * light. The helpers paint plain rectangles so that each expected pixel can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <array>

#include "main/picture.hpp"

namespace brisnel::main {
namespace {

Rgba filled(int w, int h, std::array<std::uint8_t, 4> colour) {
    Rgba image{w, h, {}};
    // The cast comes first so that the product is computed in size_t and not in int.
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::copy(colour.begin(), colour.end(), image.at(x, y));
    return image;
}

// x1 and y1 are exclusive, and nothing is clipped: the rectangle has to lie inside the image.
void paint(Rgba& image, int x0, int y0, int x1, int y1, std::array<std::uint8_t, 4> colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) std::copy(colour.begin(), colour.end(), image.at(x, y));
}

std::array<std::uint8_t, 4> pixel(const Rgba& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Cleared means all four channels are zero, not just the alpha, as premultiplied colour requires.
constexpr std::array<std::uint8_t, 4> kClear{0, 0, 0, 0};
constexpr std::array<std::uint8_t, 4> kLight{240, 246, 246, 255};
constexpr std::array<std::uint8_t, 4> kDark{36, 59, 64, 255};

// Each channel becomes channel * alpha / 255. With alpha 51, a fifth of 255, 200 gives 40, 100
// gives 20 and 51 gives 10.2, stored as 10; alpha itself stays.
TEST(PremultiplyTest, ScalesColourByAlphaAndKeepsTheEnds) {
    struct Case {
        std::array<std::uint8_t, 4> in, out;
    } cases[] = {
        {{200, 100, 50, 255}, {200, 100, 50, 255}},
        {{200, 100, 50, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 128}, {128, 128, 128, 128}},
        {{200, 100, 51, 51}, {40, 20, 10, 51}},
    };
    for (const auto& c : cases) {
        auto p = c.in;
        premultiply(p.data());
        EXPECT_EQ(p, c.out);
    }
}

// A light field with a dark ring; inside the ring a light hole, and one
// light pixel that touches the ring from outside.
TEST(ClearLightSurroundTest, ClearsWhatTouchesTheBorderAndKeepsEnclosedLight) {
    // The ring covers x 2 to 8 and y 2 to 6, and the hole x 4 to 6 in row 4, so two dark pixels
    // part the hole from the outside on every side.
    Rgba image = filled(11, 9, kLight);
    paint(image, 2, 2, 9, 7, kDark);
    paint(image, 4, 4, 7, 5, kLight);  // enclosed
    clear_light_surround(image);
    EXPECT_EQ(pixel(image, 0, 0), kClear);
    EXPECT_EQ(pixel(image, 10, 8), kClear);
    EXPECT_EQ(pixel(image, 1, 4), kClear);
    EXPECT_EQ(pixel(image, 2, 2), kDark);
    EXPECT_EQ(pixel(image, 5, 4), kLight);
    EXPECT_EQ(pixel(image, 4, 4), kLight);
}

// A pixel is light only if red reaches 190, green 175 and blue 160, limits included. Each kept
// colour misses one limit by 1 and passes the other two.
TEST(ClearLightSurroundTest, ThresholdsApplyPerChannel) {
    // Each pixel sits on the border, so only its own colour decides.
    const std::array<std::uint8_t, 4> kept[] = {{189, 255, 255, 255}, {255, 174, 255, 255}, {255, 255, 159, 255}};
    for (const auto& c : kept) {
        Rgba image = filled(1, 1, c);
        clear_light_surround(image);
        EXPECT_EQ(pixel(image, 0, 0), c);
    }
    Rgba edge = filled(1, 1, {190, 175, 160, 255});
    clear_light_surround(edge);
    EXPECT_EQ(pixel(edge, 0, 0), kClear);
}

// Clearing spreads through shared edges only. The pixels (1, 0) and (0, 1) between the two light
// ones are dark, so (1, 1) is not reached; spreading across corners would leak through thin
// slanted outlines.
TEST(ClearLightSurroundTest, LightAreasReachedOnlyDiagonallyStay) {
    Rgba image = filled(5, 5, kDark);
    paint(image, 0, 0, 1, 1, kLight);  // corner: cleared
    paint(image, 1, 1, 2, 2, kLight);  // diagonal neighbour only: stays
    clear_light_surround(image);
    EXPECT_EQ(pixel(image, 0, 0), kClear);
    EXPECT_EQ(pixel(image, 1, 1), kLight);
}

TEST(BackgroundTest, CutsPremultipliesClearsStripAndSurround) {
    Rgba picture = filled(kPictureSide, kPictureSide, kLight);
    paint(picture, 100, 100, 400, 400, kDark);
    paint(picture, 150, 150, 350, 350, kLight);             // a sheet enclosed by its dark frame
    paint(picture, 0, 990, 300, 1010, kDark);                // dark across the strip's edge
    paint(picture, 500, 500, 600, 600, {255, 255, 255, 100});  // light but faint: dark once premultiplied
    const Rgba back = background(picture);
    ASSERT_EQ(back.width, 855);
    ASSERT_EQ(back.height, 1010);
    EXPECT_EQ(pixel(back, 0, 0), kClear);
    EXPECT_EQ(pixel(back, 854, 1009), kClear);
    // Found at the place where it was painted, so the cut starts at the picture's top left corner.
    EXPECT_EQ(pixel(back, 200, 200), kLight);
    EXPECT_EQ(pixel(back, 100, 100), kDark);
    // The strip is cleared whatever it holds; the dark band above and beside it stays.
    EXPECT_EQ(pixel(back, 0, 999), kClear);
    // These four points pin the strip's edges: it covers x below 270 from row 999 down. The dark
    // band reaches past both edges, so the surround step cannot have cleared the points by itself.
    EXPECT_EQ(pixel(back, 269, 1009), kClear);
    EXPECT_EQ(pixel(back, 269, 998), kDark);
    EXPECT_EQ(pixel(back, 270, 1009), kDark);
    // 255 * 100 / 255 is 100, below the light limits. The patch borders the cleared field and
    // stays only because alpha is applied before the surround is cleared.
    EXPECT_EQ(pixel(back, 550, 550), (std::array<std::uint8_t, 4>{100, 100, 100, 100}));
}

TEST(BuiltinPictureTest, YieldsAnIconWithClearCornersAndABackgroundWithClearSurround) {
    const Rgba picture = builtin_picture();
    const Rgba icon = cut(picture, kIconLeft, kIconTop, kIconSide, kIconSide);
    EXPECT_EQ(icon.at(0, 0)[3], 0);
    EXPECT_EQ(icon.at(kIconSide / 2, kIconSide / 2)[3], 255);
    const Rgba back = background(picture);
    EXPECT_EQ(pixel(back, 0, 0), kClear);
    EXPECT_EQ(pixel(back, 854, 0), kClear);
    EXPECT_EQ(pixel(back, 854, 1009), kClear);
    // Something stays: the illustration, with light paper inside it.
    std::size_t opaque = 0, light = 0;
    for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x) {
            const std::uint8_t* p = back.at(x, y);
            if (p[3] == 255) ++opaque;
            // At alpha 255 premultiplying changes nothing, so the light limits can be used on the
            // stored values directly.
            if (p[3] == 255 && p[0] >= 190 && p[1] >= 175 && p[2] >= 160) ++light;
        }
    // Loose lower bounds: more than a quarter of the 863550 pixels must be opaque (215887) and
    // more than a twentieth light (43177). A clearing that leaked into the illustration would push
    // the light count down.
    EXPECT_GT(opaque, std::size_t{855 * 1010 / 4});
    EXPECT_GT(light, std::size_t{855 * 1010 / 20});
}

}  // namespace
}  // namespace brisnel::main
