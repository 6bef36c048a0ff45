// Marks around amounts found by shape on rendered cells.

#include <gtest/gtest.h>

#include "cells.hpp"
#include "columns.hpp"
#include "marks.hpp"

namespace {

using namespace brisnel::ocr_engine;
using brisnel::ocr_cells::box_of;
using brisnel::ocr_cells::load;

// Checks how marks beside an amount are told from its figures by shape, without a recogniser. A
// cell's ink box goes to analyze_cell_marks, which returns the prefix and suffix and narrows the
// box in place to what remains. Other tests split a box into runs of inked columns and put single
// runs to the shape classifiers. Since the box is changed by the analysis, a test that needs the
// full ink afterwards keeps a copy or finds it again.
Box cell_ink(const Image& page, const std::string& name) {
    const Box cell = box_of("cells", "cell", name);
    return find_ink_box(page, AreaRecord{static_cast<std::uint32_t>(cell.x0), static_cast<std::uint32_t>(cell.y0),
                                         static_cast<std::uint32_t>(cell.x1), static_cast<std::uint32_t>(cell.y1), 5});
}

// An empty prefix or suffix means no mark at that end; with both empty, the box must also come
// back unchanged.
struct MarkCase {
    const char* cell;
    const char* prefix;
    const char* suffix;
    bool tall_ends;
};

TEST(CellMarks, RenderedCells) {
    const Image page = load("cells");
    const MarkCase cases[] = {
        {"yen", "¥", "", false},
        {"en", "", "円", false},
        {"brackets", "(", ")", false},
        {"triangle", "△", "", false},
        {"black_triangle", "▲", "", false},
        {"minus", "-", "", false},
        {"yen_minus", "¥-", "", false},
        // No other mark after a bracket: the minus stays with the figures.
        {"bracket_minus", "(", ")", false},
        {"plain", "", "", false},
        {"circle", "", "", false},
        // Too far from its figures to belong to them.
        {"far_yen", "", "", false},
        // Joined to its figures by a light smudge at 195, apart at 165.
        {"faint_bridge", "¥", "", false},
        // Peeling would leave figures less than half as high as the cell.
        {"short_figures", "", "", false},
        {"tall_strokes", "", "", true},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.cell);
        const Box ink = cell_ink(page, c.cell);
        // The analysis works on a copy, so ink still holds the original edges for the comparisons
        // below.
        Box box = ink;
        const CellMarks marks = analyze_cell_marks(page, box);
        EXPECT_EQ(marks.prefix, c.prefix);
        EXPECT_EQ(marks.suffix, c.suffix);
        EXPECT_EQ(marks.tall_ends, c.tall_ends);
        // This covers tall_strokes too: its flag is set, yet nothing is peeled.
        if (marks.prefix.empty() && marks.suffix.empty()) {
            EXPECT_EQ(box, ink);
            continue;
        }
        // The box is narrowed to the figures at the marked ends only.
        EXPECT_EQ(box.x0 > ink.x0, !marks.prefix.empty());
        // Each comparison works both ways: for yen the left edge must move inward and the right
        // edge must not, and for en the reverse.
        EXPECT_EQ(box.x1 < ink.x1, !marks.suffix.empty());
        // Peeling may lower the box's height, since the figures can be shorter than their mark,
        // but never extends it past the ink.
        EXPECT_GE(box.y0, ink.y0);
        EXPECT_LE(box.y1, ink.y1);
    }
}

TEST(CellMarks, AMinusInsideBracketsStaysInTheBox) {
    const Image page = load("cells");
    Box box = cell_ink(page, "bracket_minus");
    // This call also narrows the box to the contents of the brackets, which the split below relies
    // on.
    ASSERT_EQ(analyze_cell_marks(page, box).prefix, "(");
    const std::vector<InkRun> runs = split_ink_columns(page, box, mark_ink_below);
    ASSERT_EQ(runs.size(), 4u);  // - 1 0 0
    // The run does classify as a minus on its own, so its absence from the prefix comes from the
    // bracket before it and not from its shape. The full ink box is found again because box is now
    // narrowed.
    EXPECT_EQ(classify_mark_glyph(cell_ink(page, "bracket_minus"), page, mark_ink_below, runs[0], MarkSide::left), "-");
}

TEST(CellMarks, BracketsAreToldByTheirBulge) {
    const Image page = load("cells");
    const Box box = cell_ink(page, "brackets");
    const std::vector<InkRun> runs = split_ink_columns(page, box, mark_ink_below);
    // With three or more runs, the first and last are separate glyphs with something between them.
    // The box was not analysed, so both brackets are still in it.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_TRUE(is_bracket_shape(box, page, mark_ink_below, runs.front(), true));
    EXPECT_FALSE(is_bracket_shape(box, page, mark_ink_below, runs.front(), false));
    EXPECT_TRUE(is_bracket_shape(box, page, mark_ink_below, runs.back(), false));
    EXPECT_FALSE(is_bracket_shape(box, page, mark_ink_below, runs.back(), true));
}

// A mark's shape counts only at the end where it belongs. The last check shows that 円 is known on
// the right, so its empty answer on the left is due to the side.
TEST(CellMarks, MarksKeepToTheirSide) {
    const Image page = load("cells");
    for (const char* name : {"yen", "triangle", "black_triangle"}) {
        const Box box = cell_ink(page, name);
        const InkRun first = split_ink_columns(page, box, mark_ink_below).front();
        EXPECT_EQ(classify_mark_glyph(box, page, mark_ink_below, first, MarkSide::right), "") << name;
    }
    const Box en = cell_ink(page, "en");
    const InkRun last = split_ink_columns(page, en, mark_ink_below).back();
    EXPECT_EQ(classify_mark_glyph(en, page, mark_ink_below, last, MarkSide::left), "");
    EXPECT_EQ(classify_mark_glyph(en, page, mark_ink_below, last, MarkSide::right), "円");
}

TEST(CellMarks, MoreThanNinetySixRunsHaveNoMarks) {
    Image page(400, 40);
    auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) page.at(x, y) = 0;
    };
    fill(2, 19, 14, 22);  // a minus
    // Bars one pixel wide with gaps of two, so each is a run of its own: 97 bars and the minus
    // make 98 runs.
    for (int k = 0; k < 97; ++k) fill(18 + 3 * k, 8, 19 + 3 * k, 32);
    Box box{2, 8, 18 + 3 * 97, 32};
    const Box before = box;
    const CellMarks marks = analyze_cell_marks(page, box);
    EXPECT_EQ(marks, CellMarks{});
    // Past the limit the box must be left alone as well, or the minus would be lost without being
    // reported.
    EXPECT_EQ(box, before);
    // With one bar fewer the minus is found.
    Box fewer{2, 8, 18 + 3 * 94, 32};
    // This box ends at 18 + 282 = 300 and takes in bars 0 to 93, which with the minus makes 95
    // runs. The page is the same; only the box is smaller.
    EXPECT_EQ(analyze_cell_marks(page, fewer).prefix, "-");
}

}  // namespace
