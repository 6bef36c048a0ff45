// The engine's command line, request reading and column-mode ink boxes,
// in process.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "columns.hpp"
#include "protocol.hpp"
#include "skew.hpp"
#include "support/scratch.hpp"

using namespace brisnel::ocr_engine;

namespace {

// Checks the steps that come before recognition in column mode: reading the command line, reading
// and judging the requested areas, and finding the ink inside them. Requests are written byte by
// byte into a scratch file and read back through a C stream, while the ink tests draw rectangles
// on a blank image. There the box found by find_ink_box() is handed to trim_ink_box(), which drops
// stray marks far from the text. The cases lie mostly on the edges of the accepted ranges.
struct SkewCase {
    const char* text;
    std::int64_t value;
};

TEST(SkewArgument, ReadsLikeAtoiWithoutOverflow) {
    // Leading white space and one sign are accepted, then digits up to the first other character.
    // So "0x10" stops at the x and gives 0, and "- 5" gives 0 because a blank follows the sign.
    const SkewCase cases[] = {
        {"52500", 52'500}, {"-52500", -52'500}, {"+17", 17},   {"  \t\n-7x", -7}, {"abc", 0},
        {"", 0},           {"- 5", 0},          {"12 34", 12}, {"0x10", 0},       {"007", 7},
    };
    for (const SkewCase& c : cases) EXPECT_EQ(read_skew_argument(c.text), c.value) << '"' << c.text << '"';
    // Numbers beyond 32 bits stay beyond them instead of wrapping into range.
    EXPECT_GT(read_skew_argument("4294967296"), 2'147'483'647);
    // This number does not fit into 64 bits either, yet the result must keep its sign and its
    // distance from the 32-bit range.
    EXPECT_LT(read_skew_argument("-99999999999999999999999"), -2'147'483'648LL);
    // Wrapped to 32 bits this would be a large negative number and no longer lie above the limit.
    EXPECT_GT(read_skew_argument("2147483648"), max_skew);
}

TEST(CommandLine, ColumnModeOnlyForTheExactWordAndSkewOnlyFromOneArgument) {
    struct Case {
        std::vector<const char*> args;
        bool columns;
        std::optional<std::int64_t> skew;
    };
    // The arguments come without the program's name. Text that is no number still gives a skew of
    // 0, which differs from having none, and a second argument after the skew drops the skew but
    // keeps column mode.
    const Case cases[] = {
        {{}, false, std::nullopt},
        {{"--columns"}, true, std::nullopt},
        {{"--columns", "-120"}, true, -120},
        {{"--columns", "abc"}, true, 0},
        {{"--columns", "5", "6"}, true, std::nullopt},
        {{"--COLUMNS", "5"}, false, std::nullopt},
        {{"--columns=5"}, false, std::nullopt},
        {{"--column"}, false, std::nullopt},
        {{"x", "--columns", "5"}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Invocation got = read_command_line(c.args);
        EXPECT_EQ(got.columns, c.columns) << c.args.size();
        EXPECT_EQ(got.skew, c.skew) << c.args.size();
    }
}

// Rewound so that the reader starts at the first byte; the caller closes the stream.
std::FILE* stream_of(const std::string& bytes) {
    std::FILE* f = brisnel::testing::scratch_file();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

std::string u32(std::uint32_t v) {
    std::string s(4, '\0');
    // The shift binds tighter than the mask, so byte i is bits 8i to 8i + 7: 257 becomes 01 01 00
    // 00.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i) & 0xff);
    return s;
}

TEST(Request, AreasAreReadWholeAndCountedWithinLimits) {
    std::string block = u32(2) + u32(1) + u32(2) + u32(3) + u32(4) + u32(5) + u32(0) + u32(0) + u32(7) + u32(9) +
                        u32(8) + "trailing bytes are never read";
    std::FILE* f = stream_of(block);
    auto areas = read_areas(f);
    std::fclose(f);
    ASSERT_TRUE(areas);
    ASSERT_EQ(areas->size(), 2u);
    EXPECT_EQ((*areas)[0], (AreaRecord{1, 2, 3, 4, 5}));
    EXPECT_EQ((*areas)[1], (AreaRecord{0, 0, 7, 9, 8}));

    // A count of zero, a count of 257, a count cut off after two bytes, and two areas that need 40
    // bytes but have 39. The explicit length 2 keeps the zero byte, which would otherwise end the
    // string.
    for (const std::string& bad : {u32(0), u32(257), std::string("\1\0", 2), u32(2) + std::string(39, '\0')}) {
        std::FILE* g = stream_of(bad);
        EXPECT_FALSE(read_areas(g));
        std::fclose(g);
    }
}

TEST(Request, AreaValidityComparesUnsigned) {
    EXPECT_TRUE(area_valid({0, 0, 0, 0, 0}, 10, 10));
    // The right and bottom edges lie outside the area, so they may equal the page size; 8 is the
    // highest mode accepted.
    EXPECT_TRUE(area_valid({3, 3, 10, 10, 8}, 10, 10));
    EXPECT_FALSE(area_valid({0, 0, 11, 10, 0}, 10, 10));
    EXPECT_FALSE(area_valid({5, 0, 4, 10, 0}, 10, 10));
    EXPECT_FALSE(area_valid({0, 6, 10, 5, 0}, 10, 10));
    EXPECT_FALSE(area_valid({0, 0, 10, 10, 9}, 10, 10));
    // Read as signed, this left edge would be -1 and pass as smaller than the right one.
    EXPECT_FALSE(area_valid({0xffffffffu, 0, 10, 10, 0}, 10, 10));
}

void fill(Image& image, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t v = 0) {
    for (std::int32_t y = y0; y < y1; ++y)
        for (std::int32_t x = x0; x < x1; ++x) image.at(x, y) = v;
}

TEST(InkBox, FindsInkBelowTheThresholdInsideTheAreaOnly) {
    Image image(60, 40);
    fill(image, 10, 5, 20, 15);
    fill(image, 30, 5, 35, 30, 195);  // not ink
    fill(image, 50, 30, 55, 35);      // outside the area
    EXPECT_EQ(find_ink_box(image, {0, 0, 45, 40, 0}), (Box{10, 5, 20, 15}));
    // Without ink in the area the box has no width. The patch of value 195 lies inside this area
    // and is still not counted.
    EXPECT_EQ(find_ink_box(image, {25, 0, 45, 40, 0}).x1, find_ink_box(image, {25, 0, 45, 40, 0}).x0);
}

TEST(InkBox, StrayInkBeyondALargeGapIsTrimmed) {
    // A fleck from the row above, a wide gap, then the cell's text.
    Image image(80, 80);
    // The fleck covers 6 pixels against 1200 for the text, with 26 empty rows between them, so the
    // fleck is what goes.
    fill(image, 5, 2, 8, 4);
    fill(image, 20, 30, 60, 60);
    Box ink = find_ink_box(image, {0, 0, 80, 80, 0});
    ASSERT_EQ(ink, (Box{5, 2, 60, 60}));
    EXPECT_EQ(trim_ink_box(image, ink), (Box{20, 30, 60, 60}));

    // The same text with the fleck below it.
    Image below(80, 80);
    fill(below, 20, 2, 60, 32);
    fill(below, 5, 58, 8, 60);
    ink = find_ink_box(below, {0, 0, 80, 80, 0});
    EXPECT_EQ(trim_ink_box(below, ink), (Box{20, 2, 60, 32}));

    // Two lines of equal weight are kept whole.
    Image two(80, 80);
    fill(two, 10, 2, 60, 20);
    fill(two, 10, 42, 60, 60);
    // The gap is 22 rows, but both bands hold 900 pixels, so neither can be called stray.
    ink = find_ink_box(two, {0, 0, 80, 80, 0});
    EXPECT_EQ(trim_ink_box(two, ink), ink);
}

TEST(InkBox, ReadableSizes) {
    EXPECT_FALSE(ink_box_readable({}));
    // Widths up to 1800 and heights from 6 to 240 are readable. Height is bottom minus top, so
    // rows 10 to 250 pass and 10 to 251 do not.
    EXPECT_TRUE(ink_box_readable({0, 0, 1'800, 6}));
    EXPECT_FALSE(ink_box_readable({0, 0, 1'801, 6}));
    EXPECT_FALSE(ink_box_readable({0, 0, 10, 5}));
    EXPECT_TRUE(ink_box_readable({0, 10, 10, 250}));
    EXPECT_FALSE(ink_box_readable({0, 10, 10, 251}));
}

}  // namespace
