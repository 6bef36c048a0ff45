/*
 * Tests lines(), which groups loose glyphs into rows and splits each row into cells. Glyphs are
 * gathered into a row by their vertical position, ordered by left edge, and then joined, spaced or
 * split according to the gaps between them. Rows hold fractions of the page and glyph centres as
 * 16-bit units. The page height is passed before the width, and the last argument selects the OCR
 * rules, which space glyphs differently and trim overlaps.
 */
#include "pdf/lines.hpp"

#include "core/text.hpp"
#include "core/units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using brisnel::pdf::Glyph;
using brisnel::pdf::lines;
using brisnel::pdf::Row;

namespace {

// Here y is the vertical middle of the glyph, not its top. The review flag and the first reading
// stay at their defaults, and tests that need them set them afterwards.
Glyph glyph(char32_t ch, float left, float right, float y, float height = 10) {
    Glyph g;
    g.ch = ch;
    g.left = left;
    g.right = right;
    g.y = y;
    g.height = height;
    return g;
}

// The non-space characters of a row's cells, in order.
std::u32string glyph_chars(const Row& row) {
    std::u32string out;
    for (const auto& cell : row.cells) {
        std::size_t pos = 0;
        while (pos < cell.size()) {
            // next_utf8 moves pos past the character it read, which is what ends this loop.
            auto c = brisnel::next_utf8(cell, pos);
            if (c && *c != U' ') out += *c;
        }
    }
    return out;
}

}  // namespace

TEST(RowBuilder, NoGlyphsNoRows) { EXPECT_TRUE(lines({}, 100, 100, false).empty()); }

TEST(RowBuilder, OneGlyphIsOneCell) {
    auto rows = lines({glyph(U'読', 10, 20, 50)}, 100, 200, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, std::vector<std::string>{"読"});
    // The left edge 10 is divided by 200, the fourth argument, which shows that the width comes
    // after the height.
    EXPECT_EQ(rows[0].x, std::vector<float>{10.0f / 200.0f});
    EXPECT_EQ(rows[0].centers.size(), 1u);
    EXPECT_EQ(rows[0].centers[0], 4915);  // 15/200*65535 = 4915.125
    EXPECT_FALSE(rows[0].ocr);
    EXPECT_EQ(rows[0].skew, 0);
    EXPECT_TRUE(rows[0].review.empty());
    EXPECT_TRUE(rows[0].initial.empty());
}

TEST(RowBuilder, LinesCompareWithTheirFirstGlyphOnly) {
    // With a height of 10 the tolerance is 0.48 x 10 = 4.8. 'b' is 4 below 'a' and joins. 'c' is
    // only 4 below 'b' but 8 below 'a', so it opens a new row; comparing with the latest glyph
    // would let a row drift down the page.
    auto rows = lines({glyph('a', 0, 5, 10), glyph('b', 6, 11, 14), glyph('c', 12, 17, 18)}, 100, 100, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells, std::vector<std::string>{"ab"});
    EXPECT_EQ(rows[1].cells, std::vector<std::string>{"c"});
}

TEST(RowBuilder, ToleranceIsStrict) {
    // 0.48 x 12.5 = 6.0 exactly in f32: a difference of 6 joins the line.
    auto rows = lines({glyph('a', 0, 5, 10, 12.5f), glyph('b', 6, 11, 16, 12.5f)}, 100, 100, false);
    EXPECT_EQ(rows.size(), 1u);
}

TEST(RowBuilder, GapsMakeSpacesAndCells) {
    struct Case {
        float gap;
        bool ocr;
        char32_t second;
        std::vector<std::string> cells;
    };
    // The glyphs are 10 wide and 10 high. In a text layer a gap above 2.5 makes a space and one
    // above 12.5 a new cell, with both limits themselves still on the lower side. Under the OCR
    // rules '7' gets a space at 5.0 but not at 4.5, while 円 has none at 5.0 and one at 7.6. An
    // overlap never makes a space here.
    const Case cases[] = {
        {2.5f, false, 'b', {"ab"}},       {2.6f, false, 'b', {"a b"}},     {12.5f, false, 'b', {"a b"}},
        {12.6f, false, 'b', std::vector<std::string>{"a", "b"}},  {5.0f, true, '7', {"a 7"}},      {5.0f, true, U'円', {"a円"}},
        {4.5f, true, '7', {"a7"}},        {7.6f, true, U'円', {"a 円"}},   {-3.0f, false, 'b', {"ab"}},
    };
    for (const auto& c : cases) {
        auto rows = lines({glyph('a', 0, 10, 50), glyph(c.second, 10 + c.gap, 20 + c.gap, 50)}, 100, 100, c.ocr);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].cells, c.cells) << "gap " << c.gap << " ocr " << c.ocr;
        EXPECT_EQ(rows[0].x.size(), c.cells.size());
    }
}

TEST(RowBuilder, OcrOverlapCutsTheRightEdgeBack) {
    // '1' reaches 4 px into '2'. The cells would not reveal the cut, since an overlap adds no
    // space either way, so the test compares the centres.
    auto ocr = lines({glyph('1', 0, 14, 50), glyph('2', 10, 20, 50)}, 100, 100, true);
    auto text = lines({glyph('1', 0, 14, 50), glyph('2', 10, 20, 50)}, 100, 100, false);
    ASSERT_EQ(ocr.size(), 1u);
    EXPECT_EQ(ocr[0].cells, std::vector<std::string>{"12"});
    // (0 + 10) / 2 / 100 * 65535 = 3276.75
    EXPECT_EQ(ocr[0].centers[0], 3277);
    // The text layer keeps the box as given: (0 + 14) / 2 / 100 * 65535 = 4587.45
    EXPECT_EQ(text[0].centers[0], 4587);
}

TEST(RowBuilder, LeftmostGlyphGivesYAndHeight) {
    // The line opens with 'b' (topmost); 'a' lies left, taller and lower.
    auto rows = lines({glyph('b', 30, 40, 50, 10), glyph('a', 0, 10, 53, 16)}, 200, 100, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(rows[0].y, 53.0f / 200.0f);
    EXPECT_FLOAT_EQ(rows[0].height, 16.0f / 200.0f);
}

TEST(RowBuilder, EqualPositionsKeepSourceOrder) {
    // Equal y keep their order into the line; equal left keep theirs in the row.
    auto rows = lines({glyph('x', 0, 0, 50), glyph('y', 0, 0, 50), glyph('z', 0, 0, 50)}, 100, 100, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, std::vector<std::string>{"xyz"});
}

// Enough glyphs that the library's sort leaves its small-input path: an
// unstable sort reorders equal keys here.
TEST(RowBuilder, ManyEqualPositionsKeepSourceOrder) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";  // 40
    std::vector<Glyph> same_place;
    for (char c : letters) same_place.push_back(glyph(c, 0, 0, 50));
    auto rows = lines(same_place, 100, 100, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, std::vector<std::string>{letters});

    // One line, its glyphs on four left edges, ten on each in source order:
    // four cells, each keeping its glyphs' order.
    std::vector<Glyph> shared_edges;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        // The edges are 0, 20, 40 and 60 and each glyph is 5 wide. The 15 px between two edges
        // splits cells, while glyphs on the same edge overlap and join. The first cell thus takes
        // every fourth letter: a, e, i and so on.
        const float left = static_cast<float>(k % 4) * 20.0f;
        shared_edges.push_back(glyph(letters[k], left, left + 5.0f, 50));
    }
    rows = lines(shared_edges, 100, 100, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"aeimquyCGK", "bfjnrvzDHL", "cgkoswAEIM", "dhlptxBFJN"}));
}

TEST(RowBuilder, ReviewAndInitialCountGlyphPositions) {
    Glyph a = glyph('1', 20, 30, 50);
    Glyph b = glyph('2', 0, 10, 50);
    b.initial = "l2";
    Glyph c = glyph('3', 60, 70, 50);
    c.review = true;
    // Sorted by left edge the glyphs read 2, 1, 3. Positions follow that order and skip the space
    // in "2 1", so the first reading of '2' is at 0 and the review mark of '3' at 2, not 3.
    auto rows = lines({a, b, c}, 100, 100, true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"2 1", "3"}));
    EXPECT_EQ(rows[0].review, std::vector<std::size_t>{2});
    ASSERT_EQ(rows[0].initial.size(), 1u);
    EXPECT_EQ(rows[0].initial[0], (std::pair<std::size_t, std::string>{0, "l2"}));
    EXPECT_EQ(glyph_chars(rows[0]), U"213");
    EXPECT_EQ(rows[0].centers.size(), 3u);
}

TEST(RowBuilder, CentresSaturate) {
    auto rows = lines({glyph('a', -50, -40, 50), glyph('b', 300, 310, 50)}, 100, 100, false);
    ASSERT_EQ(rows.size(), 1u);
    // The centres are -45 and 305 on a page 100 wide. They are held at the ends of the range,
    // where a plain conversion to 16 bits could wrap round.
    EXPECT_EQ(rows[0].centers, (std::vector<std::uint16_t>{0, 65535}));
    // Converting NaN to an integer is undefined in C++, so page_units has to give it a fixed
    // answer.
    EXPECT_EQ(brisnel::page_units(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(brisnel::page_units(0.5f), 32768);  // 32767.5 rounds away from zero
}

TEST(RowBuilder, ManyRowsKeepTheInvariants) {
    std::vector<Glyph> glyphs;
    const char32_t chars[] = {U'明', U'細', '1', '2', U'円', 'A'};
    for (int r = 0; r < 40; ++r)
        for (int k = 0; k < 30; ++k) {
            // Every seventh glyph is pushed 20 px right, past its neighbour: glyph 0 starts at 20
            // and glyph 1 at 11. Source order and row order therefore differ, and some boxes
            // overlap.
            const float left = static_cast<float>(k * 11 + (k % 7 == 0 ? 20 : 0) + (r % 3));
            // Rows are 20 px apart and the wobble within one is at most 2 px, below the tolerance
            // of 4.8, so 40 rows must come out.
            glyphs.push_back(glyph(chars[(r + k) % 6], left, left + 9.5f, static_cast<float>(r * 20 + (k % 3)), 10));
        }
    auto rows = lines(glyphs, 1000, 600, true);
    ASSERT_EQ(rows.size(), 40u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.cells.size(), row.x.size());
        // Each glyph that is not a space has exactly one centre, which keeps positions in the
        // cells and centres in step.
        EXPECT_EQ(glyph_chars(row).size(), row.centers.size());
        for (const auto& cell : row.cells) {
            // Must stop the test on an empty cell, because front() and back() below are undefined
            // for an empty string.
            ASSERT_FALSE(cell.empty());
            EXPECT_NE(cell.front(), ' ');
            EXPECT_NE(cell.back(), ' ');
            EXPECT_EQ(cell.find("  "), std::string::npos);
        }
    }
}
