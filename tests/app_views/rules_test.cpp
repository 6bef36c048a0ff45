/*
 * Checks the layout, text and choice rules of the views by calling them directly with numbers and
 * sheets, without a drawing context. Most expected values are spelled out as arithmetic, so the
 * margins, row height and limits appear here as literals and must change together with the rules.
 * Some results feed the next call as they would in a view: the visible range goes into the widest
 * row, the picked fraction into the row search and the zoom into its label. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/view_rules.hpp"
#include "support/rows.hpp"

namespace brisnel::app {

using table::Sheet;
using table::Range;

namespace {

TEST(TableRules, VisibleRangeAndColumnWidth) {
    std::vector<pdf::Row> rows;
    // Rows 3 to 8 get three cells and the others one, so the table is found as the half-open range
    // 3 to 9, six rows.
    for (int k = 0; k < 10; ++k) rows.push_back(testing::cells(k >= 3 && k < 9 ? 3 : 1));
    Sheet sheet = Sheet::from_rows(rows);
    ASSERT_EQ(sheet.table, (Range{3, 9}));
    EXPECT_EQ(visible_range(sheet), (Range{3, 9}));
    EXPECT_EQ(rows_text(6), "6 行");
    EXPECT_EQ(widest_row(sheet, visible_range(sheet)), 3u);
    sheet.full = true;
    EXPECT_EQ(visible_range(sheet), (Range{0, 10}));
    // a range that does not fit the rows shows every row
    sheet.full = false;
    sheet.table = Range{3, 40};
    EXPECT_EQ(visible_range(sheet), (Range{0, 10}));

    EXPECT_FLOAT_EQ(column_width(1000, 3), (1000 - 62) / 3.0f);
    // (300 - 62) / 3 is about 79, which is raised to the minimum of 124.
    EXPECT_FLOAT_EQ(column_width(300, 3), 124);  // never narrower
    EXPECT_FLOAT_EQ(column_width(500, 0), 438);  // an empty range divides by 1
}

TEST(TableRules, RevealBringsTheRowToFortyPercent) {
    // Row 13 is the tenth after the range's start at 3, so it begins at 10 * 36 = 360. Taking off
    // 40% of the 500 points left of 614 gives 160.
    EXPECT_FLOAT_EQ(reveal_offset(13, 3, 614), 10 * 36 - 0.4f * 500);
    EXPECT_FLOAT_EQ(reveal_offset(3, 3, 614), -200);  // the toolkit clamps it
}

TEST(TableRules, CornerPicture) {
    // 1000 wide and 800 high, 2 rows: limited to 252 high
    auto box = corner_box(0, 100, 1000, 800, 2);
    ASSERT_TRUE(box);
    // The box sits 16 points in from the right and bottom edges: 114 of the 800 go first, leaving
    // 686, so the bottom is at 770.
    EXPECT_FLOAT_EQ(box->y1, 100 + 686 - 16);
    EXPECT_FLOAT_EQ(box->x1, 984);
    EXPECT_FLOAT_EQ(box->height(), 252);
    EXPECT_FLOAT_EQ(box->width(), 855.0f * 252 / 1010);
    // too many rows leave less than 105 points free
    EXPECT_FALSE(corner_box(0, 100, 1000, 800, 16));
    // a narrow area limits it by its width
    box = corner_box(0, 0, 300, 800, 0);
    ASSERT_TRUE(box);
    // The margins of 16 on both sides leave 268 of 300, and 42% of that is 112.56. At 200 wide the
    // same sum gives 70.56, too small for a box.
    EXPECT_FLOAT_EQ(box->height(), 0.42f * 268);
    EXPECT_FALSE(corner_box(0, 0, 200, 800, 0));
}

TEST(TableRules, Texts) {
    EXPECT_EQ(skew_text(0), "傾き補正 0.00°");
    // The angle is given as a tangent in millionths, and its sign is not shown.
    EXPECT_EQ(skew_text(-17455), "傾き補正 1.00°");  // tan 1° ≈ 0.017455
    // The ends may come in falling order and both count: rows 3, 4 and 5.
    EXPECT_EQ(selection_text(5, 3, 0), "3 行   1 列");
}

TEST(PreviewRules, ZoomStepsStopAtTheirLimits) {
    float zoom = 2.8f;
    zoom = zoom_in(zoom);
    EXPECT_FLOAT_EQ(zoom, 3.0f);
    zoom = zoom_in(zoom);
    EXPECT_FLOAT_EQ(zoom, 3.0f);
    zoom = 1.0f;
    zoom = zoom_out(zoom);
    EXPECT_FLOAT_EQ(zoom, 0.8f);
    zoom = zoom_out(zoom);
    EXPECT_FLOAT_EQ(zoom, 0.6f);
    zoom = zoom_out(zoom);
    EXPECT_FLOAT_EQ(zoom, 0.6f);
    EXPECT_EQ(zoom_label(zoom), "60%");
    EXPECT_EQ(zoom_label(1.0f), "100%");
    EXPECT_EQ(zoom_label(zoom_in(zoom_in(1.0f))), "140%");
}

TEST(PreviewRules, APickMidwayBetweenTwoRowsTakesTheUpper) {
    std::vector<pdf::Row> rows(4);
    rows[0].y = 0.1f;
    rows[1].y = 0.2f;
    rows[2].y = 0.4f;
    rows[3].y = 0.6f;
    // (300 - 100) / (500 - 100) = 0.5. With equal edges, as below, there is no height to divide by
    // and no result.
    const auto w = pick_fraction(300, 100, 500);  // halfway between 0.4 and 0.6
    ASSERT_TRUE(w);
    EXPECT_FLOAT_EQ(*w, 0.5f);
    EXPECT_EQ(pick_row(rows, {0, 4}, *w), 2u);
    EXPECT_EQ(pick_row(rows, {0, 2}, *w), 1u);  // only within the range
    EXPECT_EQ(pick_row(rows, {0, 4}, -3.0f), 0u);
    EXPECT_FALSE(pick_row(rows, {2, 2}, *w));
    EXPECT_FALSE(pick_fraction(300, 100, 100));
    rows[2].y = NAN;
    // Row 2 would have been nearest at 0.4, but NaN has no distance, so 0.6 (0.15 away) wins over
    // 0.2 (0.25 away).
    EXPECT_EQ(pick_row(rows, {0, 4}, 0.45f), 3u);
}

TEST(PreviewRules, HighlightBox) {
    // 95% of the 200 width is 190, centred on 110. The height is 400 * 0.02 * 1.55 = 12.4, centred
    // on 20 + 0.5 * 400 = 220.
    const Box box = highlight_box(Box{10, 20, 210, 420}, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(box.x0, 110 - 95);
    EXPECT_FLOAT_EQ(box.x1, 110 + 95);
    EXPECT_FLOAT_EQ(box.y0, 220 - 400 * 0.02f * 1.55f / 2);
    EXPECT_FLOAT_EQ(box.y1, 220 + 400 * 0.02f * 1.55f / 2);
    EXPECT_FLOAT_EQ(image_width(536, 1.0f), 500);
    EXPECT_FLOAT_EQ(image_width(536, 0.6f), 300);
}

TEST(BatchRules, StatusPrecedence) {
    // Each call leaves lower-ranked conditions set too, so the result shows which one wins. The
    // count decides only when no flag is set.
    EXPECT_EQ(batch_status(true, true, true, 5), BatchStatus::Failed);
    EXPECT_EQ(batch_status(false, true, true, 5), BatchStatus::Saved);
    EXPECT_EQ(batch_status(false, true, false, 0), BatchStatus::Saved);
    EXPECT_EQ(batch_status(false, false, true, 5), BatchStatus::Loading);
    EXPECT_EQ(batch_status(false, false, false, 5), BatchStatus::Progress);
    EXPECT_EQ(batch_status(false, false, false, 0), BatchStatus::Waiting);
}

TEST(BatchRules, CountsAndNumbers) {
    EXPECT_EQ(count_text(3), "3 件");
    EXPECT_EQ(line_number(0), "01");
    EXPECT_EQ(line_number(2), "03");
    EXPECT_EQ(line_number(99), "100");
    EXPECT_FLOAT_EQ(batch_progress(2, 5), 0.4f);
    EXPECT_FLOAT_EQ(batch_progress(7, 5), 1.0f);
    // Nothing to do gives 0 and not the NaN of 0 / 0.
    EXPECT_FLOAT_EQ(batch_progress(0, 0), 0.0f);
    EXPECT_EQ(pages_text(2, 5), "2 / 5 ページ");
    EXPECT_FLOAT_EQ(name_column_width(1000), 515);
    // 500 - 485 would leave 15, so the minimum of 180 applies.
    EXPECT_FLOAT_EQ(name_column_width(500), 180);

    std::map<std::uint16_t, Sheet> sheets;
    sheets[0].corrections[{0, 0}] = "a";
    sheets[0].corrections[{1, 2}] = "b";
    sheets[4].corrections[{0, 1}] = "c";
    // Indexing creates a sheet without corrections, which adds nothing to 2 + 1.
    sheets[5];
    EXPECT_EQ(correction_count(sheets), 3u);
}

}  // namespace
}  // namespace brisnel::app
