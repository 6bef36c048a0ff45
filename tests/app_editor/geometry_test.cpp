/*
 * Checks the arithmetic behind the boundary editor: hit testing, conversion to page units, adding
 * cuts, dragging lines, the range of rows a grid encloses and the shortening of names. The tests
 * call free functions directly, so they need neither a toolkit context nor a store. Some of them
 * carry one Bounds through successive calls, so an expected value there depends on the calls
 * before it.
 */
#include <gtest/gtest.h>

#include "app/calibration/editor.hpp"
#include "core/text.hpp"

namespace brisnel::app::calibration {
namespace {

// An image of 655.35 × 655.35 points: one point is 100 page units.
constexpr float kSide = 655.35f;

TEST(AppEditorGeometry, HitTestOrderAndReach) {
    // The first two cuts lie 400 units apart, which is 4 points, so their reaches overlap and the
    // order of the list decides.
    const Bounds b{10000, 50000, {20000, 20400, 40000}};
    struct Case {
        double x16, y16;
        std::optional<Line> expected;
    };
    const Case cases[] = {
        {30000, 10600, Line::top()},       // 6 points below the top line
        {30000, 9400, Line::top()},        // 6 points above
        {30000, 10700, std::nullopt},      // 7 points: nothing
        {30000, 49400, Line::bottom()},
        {30000, 50700, std::nullopt},
        {20500, 30000, Line::cut_at(0)},   // within 5 points of both cuts: the first in list order
        {20900, 30000, Line::cut_at(1)},
        {39500, 30000, Line::cut_at(2)},   // the cut's reach ignores y ...
        {40000, 90, Line::cut_at(2)},      // ... also above the top line
        {40000, 10000, Line::top()},       // lines come before cuts
        {39400, 30000, std::nullopt},
    };
    for (const Case& c : cases) {
        // Units over 65535 give the fraction that hit() takes. For example 10600 lands at 106
        // points, 6 away from the top line at 100.
        EXPECT_EQ(hit(b, c.x16 / 65535.0, c.y16 / 65535.0, kSide, kSide), c.expected)
            << "at " << c.x16 << ", " << c.y16;
    }
}

TEST(AppEditorGeometry, CutsStayWithinThePageAndInOrder) {
    EXPECT_EQ(cut_units(0.0), 1);
    EXPECT_EQ(cut_units(-0.5), 1);
    EXPECT_EQ(cut_units(1.0), 65534);
    EXPECT_EQ(cut_units(0.5), 32768);  // 32767.5 rounds away from zero

    Bounds b{0, 65535, {}};
    EXPECT_TRUE(add_cut(b, 300));
    EXPECT_TRUE(add_cut(b, 100));
    EXPECT_TRUE(add_cut(b, 200));
    EXPECT_FALSE(add_cut(b, 200));
    EXPECT_EQ(b.cuts, (std::vector<std::uint16_t>{100, 200, 300}));

    b.cuts.clear();
    for (std::uint16_t x = 1; x <= 255; ++x) ASSERT_TRUE(add_cut(b, x * 10));
    // The value 5 is new and in range, so only the count can refuse it.
    EXPECT_FALSE(add_cut(b, 5));  // the 256th
    EXPECT_EQ(b.cuts.size(), 255u);
    b.top = 1;
    EXPECT_TRUE(b.valid());
}

TEST(AppEditorGeometry, DraggingStopsOneUnitShortOfNeighbours) {
    Bounds b{1000, 5000, {100, 200, 300}};
    // The target 900 lies past the neighbour at 300, so the cut stops at 299. The y argument plays
    // no part for a cut.
    drag_line(b, Line::cut_at(1), 900, 0);
    EXPECT_EQ(b.cuts, (std::vector<std::uint16_t>{100, 299, 300}));
    drag_line(b, Line::cut_at(1), 1, 0);
    EXPECT_EQ(b.cuts, (std::vector<std::uint16_t>{100, 101, 300}));
    drag_line(b, Line::cut_at(0), 1, 0);
    EXPECT_EQ(b.cuts.front(), 1);
    drag_line(b, Line::cut_at(2), 65534, 0);
    EXPECT_EQ(b.cuts.back(), 65534);

    drag_line(b, Line::top(), 0, 60000);
    EXPECT_EQ(b.top, 4999);
    drag_line(b, Line::bottom(), 0, 10);
    EXPECT_EQ(b.bottom, 5000);
    drag_line(b, Line::bottom(), 0, 0);
    EXPECT_EQ(b.bottom, 5000);  // one above the top line
    drag_line(b, Line::top(), 0, 0);
    drag_line(b, Line::bottom(), 0, 65535);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, 65535);
}

pdf::Row row_at(float y) {
    pdf::Row r;
    r.y = y;
    r.cells = {"x"};
    r.centers = {100};
    return r;
}

TEST(AppEditorGeometry, PreviewRangeFollowsTheLines) {
    const std::vector<pdf::Row> rows{row_at(0.1f), row_at(0.2f), row_at(0.3f), row_at(0.4f)};
    // Both limits go through the same conversion as a row's y, which lets a row lie exactly on a
    // line.
    const std::uint16_t y2 = page_units(0.2f), y3 = page_units(0.3f);
    EXPECT_EQ(preview_range(rows, Bounds{y2, y3, {}}), (Range{1, 3}));  // both lines included
    EXPECT_EQ(preview_range(rows, Bounds{static_cast<std::uint16_t>(y2 + 1), y3, {}}), (Range{2, 3}));
    EXPECT_EQ(preview_range(rows, Bounds{0, 65535, {}}), (Range{0, 4}));
    // The last row lies near unit 26214, so the range is empty and sits at the end.
    EXPECT_EQ(preview_range(rows, Bounds{60000, 65535, {}}), (Range{4, 4}));
    // Lines the wrong way round enclose nothing.
    EXPECT_EQ(preview_range(rows, Bounds{y3, y2, {}}), (Range{2, 2}));
}

TEST(AppEditorGeometry, TemplateNamesKeepEightyCharacters) {
    std::string long_name;
    for (int i = 0; i < 81; ++i) long_name += "名";
    // The result counts bytes: 80 characters of three UTF-8 bytes each.
    EXPECT_EQ(char_prefix(long_name, kMaxName), 240u);
}

}  // namespace
}  // namespace brisnel::app::calibration
