/*
 * Tests parse_page_output, which turns the engine's text for a whole page into rows. The text may
 * open with a skew line; each further line holds left, top, right, bottom, a number and the
 * symbols, optionally followed by a tab and a first reading. Boxes are in pixels and the rows hold
 * fractions of the page, whose width is passed before its height. One bad line fails the whole
 * page.
 */
#include "pdf/ocr/recognize.hpp"

#include <gtest/gtest.h>

using brisnel::pdf::ocr::parse_page_output;

TEST(PageOcrOutput, EmptyOutputGivesNoRows) {
    auto rows = parse_page_output("", 100, 100);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
}

TEST(PageOcrOutput, SymbolLinesBecomeGlyphs) {
    // The first box is 30 px wide and its three symbols share it equally. Its number 59 marks them
    // for review, while 60 leaves 円 unmarked, so the limit lies between the two.
    auto rows = parse_page_output("skew -1200\r\n100 10 130 20 59 12 3\n200 10 210 20 60 円", 1000, 500);
    ASSERT_TRUE(rows) << rows.error().joined();
    ASSERT_EQ(rows->size(), 1u);
    const auto& row = (*rows)[0];
    EXPECT_EQ(row.skew, -1200);
    EXPECT_TRUE(row.ocr);
    // Three glyphs of 10 pixels each, the space skipped; 円 lies 60 px further on.
    EXPECT_EQ(row.cells, (std::vector<std::string>{"123", "円"}));
    EXPECT_EQ(row.review, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_FLOAT_EQ(row.x[0], 0.1f);
    EXPECT_FLOAT_EQ(row.y, 15.0f / 500.0f);
    EXPECT_FLOAT_EQ(row.height, 10.0f / 500.0f);
    // Centres of 1, 2 and 3 at 105, 115, 125 px.
    EXPECT_EQ(row.centers, (std::vector<std::uint16_t>{6881, 7537, 8192, 13435}));
}

TEST(PageOcrOutput, CentreIsTheMiddleOfTheLineBoxInSinglePrecision) {
    // (1 + 4) / 2 = 2.5 exactly; odd sums must not be rounded to whole pixels.
    auto rows = parse_page_output("0 1 10 4 90 A", 100, 100);
    ASSERT_TRUE(rows);
    // Compared for exact equality, as a calculation in double precision or whole pixels could give
    // a slightly different float.
    EXPECT_EQ((*rows)[0].y, 2.5f / 100.0f);
    EXPECT_EQ((*rows)[0].height, 3.0f / 100.0f);
    // Top and bottom are both 7, and the height of 0 is raised to one pixel.
    auto flat = parse_page_output("0 7 10 7 90 A", 100, 100);
    ASSERT_TRUE(flat);
    EXPECT_EQ((*flat)[0].height, 1.0f / 100.0f);
}

TEST(PageOcrOutput, FirstReadingsAfterATab) {
    auto rows = parse_page_output("0 0 20 10 90 12\tl2", 100, 100);
    ASSERT_TRUE(rows) << rows.error().joined();
    ASSERT_EQ((*rows)[0].initial.size(), 1u);
    // The first reading is stored once, at the position of the line's first glyph, although the
    // line has two glyphs.
    EXPECT_EQ((*rows)[0].initial[0], (std::pair<std::size_t, std::string>{0, "l2"}));
}

TEST(PageOcrOutput, MalformedLinesFailThePage) {
    struct Case {
        const char* output;
        const char* message;
    };
    // A skew line counts only at the very start; later the word is read as a coordinate. Blank
    // lines and double spaces produce an empty number. A first reading must have 1 to 32 ASCII
    // characters and no second tab. Coordinates must be in order and no larger than the page.
    const Case cases[] = {
        {"skew 60000\n", "傾きが範囲外です"},
        {"skew x\n", "invalid digit found in string"},
        {"skew \n", "cannot parse integer from empty string"},
        {"0 0 1 1 90 a\nskew 5\n", "invalid digit found in string"},
        {"0 0 1 1 90 a\n\n0 0 1 1 90 b\n", "cannot parse integer from empty string"},
        {"0 0 1 1 90 a\t123456789012345678901234567890123", "OCR再確認データが不正です"},
        {"0 0 1 1 90 a\tx\ty", "OCR再確認データが不正です"},
        {"0 0 1 1 90 a\t円", "OCR再確認データが不正です"},
        {"0 0 1 1 90 a\t", "OCR再確認データが不正です"},
        {"0 0 1", "OCR座標がありません"},
        {"0 0 1 1", "OCR座標がありません"},
        {"0 0 1 1 90", "OCR文字がありません"},
        {"0 0 101 1 90 a", "OCR座標が範囲外です"},
        {"5 0 4 1 90 a", "OCR座標が範囲外です"},
        {"0 5 1 4 90 a", "OCR座標が範囲外です"},
        {"0 0 1 101 90 a", "OCR座標が範囲外です"},
        {"0 0 1 1 -3 a", "invalid digit found in string"},
        {"0  0 1 1 90 a", "cannot parse integer from empty string"},
    };
    for (const auto& c : cases) {
        auto rows = parse_page_output(c.output, 100, 100);
        ASSERT_FALSE(rows) << c.output;
        EXPECT_EQ(rows.error().message, c.message) << c.output;
    }
    auto initial32 = parse_page_output("0 0 1 1 90 a\t12345678901234567890123456789012", 100, 100);
    EXPECT_TRUE(initial32);
    // The space after 90 makes the text field present but empty, which is valid and yields no row.
    // Without that space the line is refused, as in the cases above.
    auto empty_text = parse_page_output("0 0 1 1 90 ", 100, 100);
    ASSERT_TRUE(empty_text);
    EXPECT_TRUE(empty_text->empty());
}

TEST(PageOcrOutput, GlyphLimit) {
    std::string many;
    std::string word(1000, 'a');
    // 100 lines of 1,000 symbols make exactly 100,000 glyphs, which is still allowed; the one
    // added below is too many.
    for (int i = 0; i < 100; ++i) many += "0 0 100 10 90 " + word + "\n";
    EXPECT_TRUE(parse_page_output(many, 100, 100));
    many += "0 0 100 10 90 b\n";
    auto over = parse_page_output(many, 100, 100);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "OCR文字数が試作上限を超えています");
}
