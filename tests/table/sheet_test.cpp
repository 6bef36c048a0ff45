/*
 * Checks a Sheet from the rows it is built on to the text it gives out. from_rows looks for a
 * table in the cell counts and places the selection, corrections overlay cells by position, and
 * tsv writes what is visible. project cuts the rows inside given bounds into columns and keeps the
 * rows as read aside, so a later call can start over from them. The cases build their own sheets
 * and share only constant or freshly built input.
 */
#include "table/sheet.hpp"

#include <gtest/gtest.h>

#include "rows.hpp"

namespace brisnel::table {
namespace {

using test::cells;
using test::row;

std::vector<pdf::Row> counts(std::initializer_list<std::size_t> list) {
    std::vector<pdf::Row> rows;
    float y = 0.05f;
    for (std::size_t n : list) {
        rows.push_back(cells(n, y));
        y += 0.05f;
    }
    return rows;
}

// The table is the longest run of at least two neighbouring rows with the same count of two or
// more cells, held as a half-open range; of equally long runs the first wins. The selection starts
// on the run's second row: counts 1, 3, 3, 3, 2, 4, 4, 4 give rows 1 to 3 and the cell {2, 0}.
// Without a table it is {0, 0}.
TEST(SheetFromRows, TableDetection) {
    struct Case {
        const char* name;
        std::vector<pdf::Row> rows;
        std::optional<Range> table;
        Cell selected;
    };
    const Case cases[] = {
        {"no rows", {}, std::nullopt, {0, 0}},
        {"one row", counts({4}), std::nullopt, {0, 0}},
        {"one cell each", counts({1, 1, 1, 1}), std::nullopt, {0, 0}},
        {"earlier of two equal runs", counts({1, 3, 3, 3, 2, 4, 4, 4}), Range{1, 4}, {2, 0}},
        {"two rows of two cells", counts({2, 2}), Range{0, 2}, {1, 0}},
        {"any change of count breaks a run", counts({3, 3, 4, 4, 4}), Range{2, 5}, {3, 0}},
        {"a longer later run wins", counts({2, 2, 1, 5, 5, 5}), Range{3, 6}, {4, 0}},
    };
    for (const Case& c : cases) {
        const Sheet s = Sheet::from_rows(c.rows);
        EXPECT_EQ(s.table, c.table) << c.name;
        EXPECT_EQ(s.selected, c.selected) << c.name;
        EXPECT_FALSE(s.full) << c.name;
        EXPECT_FALSE(s.read_rows) << c.name;
        EXPECT_FALSE(s.bounds) << c.name;
        EXPECT_EQ(s.rows, c.rows) << c.name;
    }
}

TEST(SheetCell, CorrectionsShowInsteadOfTheTextRead) {
    Sheet s = Sheet::from_rows({row({"a", "b"}), row({"c"})});
    EXPECT_EQ(s.cell(0, 1), "b");
    s.corrections[{0, 1}] = "B";
    EXPECT_EQ(s.cell(0, 1), "B");
    EXPECT_EQ(s.cell(1, 0), "c");
}

TEST(SheetTsv, VisibleRangeJoinedByTabsAndLineFeeds) {
    Sheet s = Sheet::from_rows({row({"title"}), row({"a", "b"}), row({"c", "d"}), row({"foot"})});
    ASSERT_EQ(s.table, (Range{1, 3}));
    s.corrections[{2, 1}] = "D";
    EXPECT_EQ(s.tsv(), "a\tb\nc\tD");
    s.full = true;
    EXPECT_EQ(s.tsv(), "title\na\tb\nc\tD\nfoot");
    // There is no table here, so all rows are written although full is off. A row without cells
    // still gives its empty line, and no line feed follows the last row.
    EXPECT_EQ(Sheet::from_rows({row({}), row({"x"})}).tsv(), "\nx");
    EXPECT_EQ(Sheet::from_rows({}).tsv(), "");
}

TEST(SheetSnapshot, CopiesEveryCorrection) {
    Sheet s = Sheet::from_rows({row({"a", "b"})});
    // Entered right to left, because the snapshot has to come out in cell order and not in order
    // of entry.
    s.corrections[{0, 1}] = "y";
    s.corrections[{0, 0}] = "x";
    const auto snap = s.snapshot();
    EXPECT_EQ(snap, (std::vector<std::pair<Cell, std::string>>{{{0, 0}, "x"}, {{0, 1}, "y"}}));
    EXPECT_EQ(s.snapshot(), snap);
}

// A page of five rows: a title, a header and two lines of a table, a footer;
// each row's glyphs sit at 10000 (left) and 40000 (right).
std::vector<pdf::Row> page() {
    // The centres count glyphs and not blanks, so a text of four characters around a space has
    // four. The cell counts are 1, 1, 1, 2, 1: from_rows finds no table in them, and the selection
    // starts at {0, 0}.
    return {
        row({"請求書"}, {30000}, 0.05f),
        row({"品名 数量"}, {10000, 10001, 40000, 40001}, 0.20f),
        row({"りんご 3"}, {10000, 10001, 10002, 40000}, 0.30f),
        row({"みかん", "12"}, {10000, 10001, 10002, 40000, 40001}, 0.40f),
        row({"合計 15"}, {10000, 10001, 40000, 40001}, 0.90f),
    };
}

// Takes in the rows at 0.20, 0.30 and 0.40 and leaves out those at 0.05 and 0.90. The one boundary
// at 25000 makes two columns, with the glyphs near 10000 on the left and those near 40000 on the
// right.
const Bounds kTable{page_units(0.15), page_units(0.45), {25000}};

TEST(SheetProject, SplitsTheRowsInsideAndKeepsTheRest) {
    Sheet s = Sheet::from_rows(page());
    s.corrections[{0, 0}] = "title";
    s.project(&kTable);
    ASSERT_TRUE(s.read_rows);
    EXPECT_EQ(*s.read_rows, page());
    EXPECT_EQ(s.bounds, kTable);
    EXPECT_EQ(s.table, (Range{1, 4}));
    EXPECT_FALSE(s.full);
    EXPECT_EQ(s.rows[0], page()[0]);
    EXPECT_EQ(s.rows[4], page()[4]);
    EXPECT_EQ(s.rows[1].cells, (std::vector<std::string>{"品名", "数量"}));
    EXPECT_EQ(s.rows[2].cells, (std::vector<std::string>{"りんご", "3"}));
    EXPECT_EQ(s.rows[3].cells, (std::vector<std::string>{"みかん", "12"}));
    EXPECT_EQ(s.corrections.at({0, 0}), "title");
    EXPECT_EQ(s.selected, (Cell{1, 0}));  // the old selection (0, 0) lay outside the table

    // Other boundaries start again from the rows as read, never from split ones.
    const Bounds wide{0, 65535, {5000, 35000}};
    s.project(&wide);
    EXPECT_EQ(*s.read_rows, page());
    // 10000 to 10002 lie between the boundaries and 40000 beyond the second, so the first column
    // is empty but keeps its place.
    EXPECT_EQ(s.rows[2].cells, (std::vector<std::string>{"", "りんご", "3"}));
    EXPECT_EQ(s.table, (Range{0, 5}));
}

TEST(SheetProject, SameBoundsTwiceChangeNothing) {
    Sheet s = Sheet::from_rows(page());
    s.project(&kTable);
    s.selected = {3, 1};
    s.full = true;
    // A separate object with equal values: bounds are compared by value, not by address.
    const Bounds copy = kTable;
    s.project(&copy);
    EXPECT_EQ(s.selected, (Cell{3, 1}));
    EXPECT_TRUE(s.full);

    Sheet plain = Sheet::from_rows(page());
    // The last row has one cell, so column 2 does not exist; with nothing to undo, project must
    // not even clamp the selection.
    plain.selected = {4, 2};
    plain.project(nullptr);
    EXPECT_EQ(plain.selected, (Cell{4, 2}));
}

TEST(SheetProject, InvalidOrNoBoundsRestoreTheRowsAsRead) {
    const Bounds invalid{100, 50, {10}};
    Sheet s = Sheet::from_rows(counts({1, 2, 2, 2}));
    s.selected = {2, 1};
    s.full = true;
    // The range runs from 100 back to 50, so it is refused. Unlike a null pointer on a sheet
    // without bounds, this resets the view: full goes off and the selection returns to the table's
    // second row, {2, 0}.
    s.project(&invalid);
    EXPECT_FALSE(s.full);
    EXPECT_EQ(s.table, (Range{1, 4}));
    EXPECT_EQ(s.selected, (Cell{2, 0}));

    Sheet p = Sheet::from_rows(page());
    p.corrections[{3, 1}] = "13";
    p.project(&kTable);
    p.project(nullptr);
    EXPECT_FALSE(p.read_rows);
    EXPECT_FALSE(p.bounds);
    EXPECT_EQ(p.rows, page());
    EXPECT_EQ(p.corrections.at({3, 1}), "13");
}

TEST(SheetProject, BoundsEnclosingNoRowTurnFullTextOn) {
    Sheet s = Sheet::from_rows(page());
    s.selected = {4, 0};
    // Falls in the gap between the last table line at 0.40 and the footer at 0.90.
    const Bounds empty{page_units(0.5), page_units(0.6), {25000}};
    s.project(&empty);
    EXPECT_FALSE(s.table);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.rows, page());
    EXPECT_EQ(s.selected, (Cell{4, 0}));
    EXPECT_EQ(s.tsv(), "請求書\n品名 数量\nりんご 3\nみかん\t12\n合計 15");
}

TEST(SheetProject, KeepsTheRowsInTheirStoredOrder) {
    // The second and third rows are not in vertical order; they are neither
    // sorted nor skipped.
    std::vector<pdf::Row> rows = {row({"a b"}, {100, 40000}, 0.1f), row({"c d"}, {100, 40000}, 0.35f),
                                  row({"e f"}, {100, 40000}, 0.25f), row({"g h"}, {100, 40000}, 0.9f)};
    Sheet s = Sheet::from_rows(rows);
    const Bounds b{page_units(0.2), page_units(0.4), {20000}};
    s.project(&b);
    EXPECT_EQ(s.table, (Range{1, 3}));
    EXPECT_EQ(s.rows[0].cells, std::vector<std::string>{"a b"});
    EXPECT_EQ(s.rows[1].cells, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(s.rows[2].cells, (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(s.rows[3].cells, std::vector<std::string>{"g h"});
}

TEST(SheetProject, CorrectionOfAMissingColumnStaysButIsNotShown) {
    Sheet s = Sheet::from_rows(page());
    s.corrections[{3, 1}] = "x";
    const Bounds one{0, 65535, {65000}};
    s.project(&one);
    // Both cells lie left of 65000, so they merge with a blank between them, and the second column
    // is there but empty.
    EXPECT_EQ(s.rows[3].cells, (std::vector<std::string>{"みかん 12", ""}));
    const Bounds narrow{0, 65535, {1}};  // all text goes to the second column
    s.corrections[{3, 5}] = "gone";
    s.project(&narrow);
    EXPECT_EQ(s.snapshot().size(), 2u);
    EXPECT_EQ(s.tsv().find("gone"), std::string::npos);
}

}  // namespace
}  // namespace brisnel::table
