#include "table/review.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brisnel::table {
namespace {

pdf::Row row_of(std::vector<std::string> cells, std::vector<std::size_t> review = {},
                std::vector<std::pair<std::size_t, std::string>> initial = {}) {
    pdf::Row row;
    row.cells = std::move(cells);
    row.review = std::move(review);
    row.initial = std::move(initial);
    return row;
}

TEST(ReviewCells, MarksTheCellsHoldingAReviewedGlyph) {
    struct Case {
        std::vector<std::string> cells;
        std::vector<std::size_t> review;
        std::vector<bool> marked;
    };
    const std::vector<Case> cases = {
        // glyphs 0-3 in "12 34", 4 in "5": the blank is no glyph
        {{"12 34", "5"}, {4}, {false, true}},
        {{"12 34", "5"}, {3}, {true, false}},
        {{"12 34", "5"}, {}, {false, false}},
        // full-width blank (U+3000) and no-break space are white space too
        {{"金\u3000額", "\u00a0", "円"}, {2}, {false, false, true}},
        // an empty cell owns no glyph, so position 1 belongs to the next cell
        {{"A", "", "B"}, {1}, {false, false, true}},
        // positions beyond the row's glyphs mark nothing
        {{"AB", "C"}, {3, 99}, {false, false}},
        {{}, {0}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(review_cells(row_of(c.cells, c.review)), c.marked) << c.cells.size();
    }
}

TEST(InitialReadings, TakesTheReadingsOfTheCellsGlyphsInOrder) {
    const auto row = row_of({"ab", "c d", "e"}, {}, {{0, "x"}, {2, "y"}, {3, "z"}, {4, "w"}, {9, "far"}});
    EXPECT_EQ(initial_readings(row, 0), (std::vector<std::string>{"x"}));
    EXPECT_EQ(initial_readings(row, 1), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(initial_readings(row, 2), (std::vector<std::string>{"w"}));
    EXPECT_TRUE(initial_readings(row, 3).empty());  // a column the row lacks
}

TEST(CharacterNote, NamesTheOneChangedCharacter) {
    struct Case {
        std::vector<std::string> readings;
        std::string text;
        std::string note;
    };
    const std::vector<Case> cases = {
        {{"AB1O"}, "AB10", "　（4文字目を数字の0に）"},
        {{"0K"}, "OK", "　（1文字目を英大文字のOに）"},
        {{"AB1O", "AB10"}, "AB10", ""},  // two first readings
        {{"A81O"}, "AB10", ""},           // two differences
        {{"1234"}, "1284", ""},           // no letter in the cell
        {{"ABCx"}, "ABCy", ""},           // a small letter
        {{"AB1"}, "AB10", ""},            // other length
        {{"ＡB1O"}, "AB10", ""},          // not ASCII
        {{"AB10"}, "AB10", ""},           // no difference
    };
    for (const auto& c : cases) EXPECT_EQ(character_note(c.readings, c.text), c.note) << c.text;
}

TEST(CharacterNote, FillsTheSelectedCellLine) {
    EXPECT_EQ(reread_line({"AB1O"}, "AB10"), "初回OCR   AB1O   →   再確認後のセル   AB10　（4文字目を数字の0に）");
    EXPECT_EQ(reread_line({"l2", "I2"}, "12"), "初回OCR   l2 / I2   →   再確認後のセル   12");
}

}  // namespace
}  // namespace brisnel::table
