/*
 * Tests how picture files become upright, opaque pixels of four bytes each, and how previews are
 * scaled down. Most tests go through load_image and compare single pixels or the error sentence.
 * The scan tests call the C decoder directly through decode_file, because they need its status,
 * its raw message and how far it read. Fixtures are small pictures in IMAGE_DIR whose corner
 * colours or damage are known beforehand.
 */
#include "pdf/ocr/image.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pdf/ocr/decode.h"

using namespace brisnel::pdf::ocr;

namespace {

std::string fixture(const char* name) { return std::string(IMAGE_DIR) + "/" + name; }

// Rows lie top to bottom without padding. In a picture 3 wide, pixel (1, 1) starts at byte (1 x 3
// + 1) x 4 = 16. The coordinates are not checked and must lie inside the picture.
std::array<int, 3> rgb(const Image& im, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (static_cast<std::size_t>(y) * im.width + x) * 4;
    return {im.pixels[i], im.pixels[i + 1], im.pixels[i + 2]};
}

// Red, green and blue corners tell where the picture's top-left, top-right
// and bottom-left went.
enum Colour { Red, Green, Blue, Other };
// The wide margins leave room for JPEG's small colour errors. A mixed or washed-out pixel becomes
// Other, which matches no expected corner.
Colour colour_at(const Image& im, std::uint32_t x, std::uint32_t y) {
    auto c = rgb(im, x, y);
    if (c[0] > 200 && c[1] < 60 && c[2] < 60) return Red;
    if (c[1] > 200 && c[0] < 60 && c[2] < 60) return Green;
    if (c[2] > 200 && c[0] < 60 && c[1] < 60) return Blue;
    return Other;
}

}  // namespace

// Case does not matter and only the last extension counts, so a folder called dir.pdf does no
// harm. A bare ".png" is a name without an extension.
TEST(ImageDocument, ExtensionsDecide) {
    for (const char* yes : {"a.png", "b.JPG", "c.Jpeg", "d.PnG", "dir.pdf/e.jpg"}) EXPECT_TRUE(is_image(yes)) << yes;
    for (const char* no : {"a.tif", "noext", "a.pdf", "a.png.pdf", ".png", "a.jpe"}) EXPECT_FALSE(is_image(no)) << no;
}

TEST(ImageDocument, ExifOrientationStandsThePictureUpright) {
    // Where red (source top-left), green (top-right) and blue (bottom-left) end up.
    struct Case {
        int orientation;
        std::uint32_t w, h;
        std::array<std::uint32_t, 2> red, green, blue;
    };
    // The stored picture is 3 x 2, and orientations 5 to 8 swap its sides. For 6, a quarter turn
    // clockwise, a stored pixel (x, y) lands on (1 - y, x): red (0, 0) goes to (1, 0), green (2,
    // 0) to (1, 2) and blue (0, 1) to (0, 0).
    const Case cases[] = {
        {1, 3, 2, {0, 0}, {2, 0}, {0, 1}}, {2, 3, 2, {2, 0}, {0, 0}, {2, 1}}, {3, 3, 2, {2, 1}, {0, 1}, {2, 0}},
        {4, 3, 2, {0, 1}, {2, 1}, {0, 0}}, {5, 2, 3, {0, 0}, {0, 2}, {1, 0}}, {6, 2, 3, {1, 0}, {1, 2}, {0, 0}},
        {7, 2, 3, {1, 2}, {1, 0}, {0, 2}}, {8, 2, 3, {0, 2}, {0, 0}, {1, 2}},
    };
    for (const auto& c : cases) {
        const std::string name = "orient" + std::to_string(c.orientation) + ".jpg";
        auto im = load_image(fixture(name.c_str()));
        ASSERT_TRUE(im) << name << ": " << im.error().joined();
        ASSERT_EQ(im->width, c.w) << name;
        ASSERT_EQ(im->height, c.h) << name;
        EXPECT_EQ(colour_at(*im, c.red[0], c.red[1]), Red) << name;
        EXPECT_EQ(colour_at(*im, c.green[0], c.green[1]), Green) << name;
        EXPECT_EQ(colour_at(*im, c.blue[0], c.blue[1]), Blue) << name;
    }
    // A damaged EXIF block leaves the picture as stored.
    auto bad = load_image(fixture("badexif.jpg"));
    ASSERT_TRUE(bad) << bad.error().joined();
    EXPECT_EQ(bad->width, 3u);
    EXPECT_EQ(colour_at(*bad, 0, 0), Red);

    // A PNG can carry an orientation as well, and it has the same effect as in a JPEG: red ends at
    // the top right of a picture 2 wide.
    auto png = load_image(fixture("orient6.png"));
    ASSERT_TRUE(png) << png.error().joined();
    EXPECT_EQ(png->width, 2u);
    EXPECT_EQ(colour_at(*png, 1, 0), Red);
}

TEST(ImageDocument, AlphaIsLaidOverWhite) {
    auto im = load_image(fixture("alpha.png"));
    ASSERT_TRUE(im) << im.error().joined();
    EXPECT_EQ(rgb(*im, 0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(rgb(*im, 1, 0), (std::array<int, 3>{127, 127, 127}));
    // Byte 7 is the alpha of the second pixel (1 x 4 + 3). It is 255 because the result is opaque
    // once white has been laid underneath.
    EXPECT_EQ(im->pixels[7], 255);
}

TEST(ImageDocument, DepthsPalettesAndColourSpaces) {
    auto deep = load_image(fixture("deep16.png"));
    ASSERT_TRUE(deep) << deep.error().joined();
    // 16-bit samples are brought down to 8 bits, and both ends of the range must survive exactly.
    EXPECT_EQ(rgb(*deep, 0, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(rgb(*deep, 1, 0), (std::array<int, 3>{255, 255, 255}));
    auto pal = load_image(fixture("palette.png"));
    ASSERT_TRUE(pal) << pal.error().joined();
    EXPECT_EQ(colour_at(*pal, 0, 0), Red);
    EXPECT_EQ(colour_at(*pal, 1, 0), Blue);
    auto grey = load_image(fixture("grey.jpg"));
    ASSERT_TRUE(grey) << grey.error().joined();
    // Grey is spread over the colour channels; the tolerance of 2 allows for JPEG loss.
    EXPECT_NEAR(rgb(*grey, 2, 2)[1], 100, 2);
    auto cmyk = load_image(fixture("cmyk.jpg"));
    ASSERT_TRUE(cmyk) << cmyk.error().joined();
    // Taking the ink values the wrong way round would make this pixel light instead of nearly
    // black.
    EXPECT_LT(rgb(*cmyk, 1, 1)[0], 10);  // full black ink
}

TEST(ImageDocument, LimitsAndDamage) {
    // Used when a file is no acceptable PNG or JPEG or has a side over 10,000 px. Too many pixels
    // and data that breaks off later have sentences of their own, and a missing file keeps the
    // system's text.
    const char* cannot_open = "画像を開けません。各辺10,000px以内のPNG・JPEGを選択してください";
    struct Case {
        const char* name;
        const char* message;  // null: loads
    };
    const Case cases[] = {
        {"wide.png", nullptr},
        {"taller.png", "画像は2,000万画素以内にしてください"},
        {"many.png", "画像は2,000万画素以内にしてください"},
        {"side.png", cannot_open},
        {"text.png", cannot_open},
        {"truncated.png", "画像を開けません"},
        {"truncated.jpg", "画像を開けません"},
        {"scanbomb.jpg", "画像を開けません"},
        {"manyscans.jpg", "画像を開けません"},
        {"missing.png", "No such file or directory"},
        {"stamp", cannot_open},
    };
    for (const auto& c : cases) {
        auto im = load_image(fixture(c.name));
        // The message is streamed only if the expectation fails, so error() is not read on a
        // picture that loaded.
        if (!c.message) {
            EXPECT_TRUE(im) << c.name << ": " << im.error().joined();
        } else {
            ASSERT_FALSE(im) << c.name;
            EXPECT_EQ(im.error().message, c.message) << c.name;
        }
    }
}

// A warning that leaves the picture whole is no reason to refuse it.
TEST(ImageDocument, StrayBytesBeforeAMarkerAreSkipped) {
    // Both files must decode to identical pixels, which shows that the extra bytes cost no picture
    // data.
    auto stray = load_image(fixture("stray.jpg"));
    ASSERT_TRUE(stray) << stray.error().joined();
    auto clean = load_image(fixture("noise.jpg"));
    ASSERT_TRUE(clean);
    EXPECT_EQ(stray->pixels, clean->pixels);
}

struct Decoded {
    int status;
    std::string error;
    long read;  // bytes the decoder had taken from the file when it stopped
};

// Runs the decoder under the same limits the library's constants set. The message and the file
// position are taken before the result is freed and the file closed, since neither can be relied
// on afterwards.
Decoded decode_file(const char* name) {
    FILE* file = std::fopen(fixture(name).c_str(), "rb");
    EXPECT_NE(file, nullptr) << name;
    const brisnel_decode_limits limits{kMaxImageSide, kMaxImagePixels, kMaxDecodeMemory};
    brisnel_decoded out{};
    const int status = brisnel_decode(file, BRISNEL_FORMAT_JPEG, &limits, &out);
    Decoded d{status, out.error, std::ftell(file)};
    brisnel_decoded_free(&out);
    std::fclose(file);
    return d;
}

// A broken progression stops the decoder where it shows, long before the
// thousands of repeated scans behind it; a file of more scans than any
// encoder writes stops at the bound, however valid each scan is.
TEST(ImageDocument, ScanBombsStopEarly) {
    const auto bomb = decode_file("scanbomb.jpg");
    EXPECT_EQ(bomb.status, BRISNEL_DECODE_DATA);
    // libjpeg by itself treats this as a warning and carries on, so an error status here shows
    // that the decoder stops on it.
    EXPECT_TRUE(bomb.error.starts_with("Inconsistent progression sequence")) << bomb.error;
    // The position includes data read ahead into buffers, so the test asks for less than half the
    // file and not for an exact offset.
    EXPECT_LT(bomb.read, static_cast<long>(std::filesystem::file_size(fixture("scanbomb.jpg")) / 2));
    const auto many = decode_file("manyscans.jpg");
    EXPECT_EQ(many.status, BRISNEL_DECODE_DATA);
    EXPECT_EQ(many.error, "JPEG has more than 100 scans");
}

TEST(ImageDocument, PreviewFitsTheBoundAndNeverGrows) {
    struct Case {
        std::uint32_t w, h, pw, ph;
    };
    // The bound is 1800 x 2400 and one scale serves both sides. 1000 x 5000 shrinks by 2400 / 5000
    // = 0.48 to 480 x 2400. 20000 x 1 shrinks by 0.09, which would leave no height, so one row is
    // kept. 1200 x 1600 already fits and stays as it is.
    const Case cases[] = {{3600, 4800, 1800, 2400}, {1000, 5000, 480, 2400}, {1200, 1600, 1200, 1600},
                          {20000, 1, 1800, 1}};
    for (const auto& c : cases) {
        Image im;
        im.width = c.w;
        im.height = c.h;
        // Every byte is 200, so scaling must give 200 again whatever way pixels are averaged.
        im.pixels.assign(static_cast<std::size_t>(c.w) * c.h * 4, 200);
        Image p = preview_of(im);
        EXPECT_EQ(p.width, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.ph) << c.w << "x" << c.h;
        EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.width) * p.height * 4);
        EXPECT_EQ(p.pixels[0], 200);
    }
}
