// Where a dragged row lands: the pointer over the rows, the place it points
// at, and the scrolling at the list's edges.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/settings/drop.hpp"

namespace brisnel::app::settings {
namespace {

// Three rows 20 high with 10 between them, from x 100 to 400.
const std::vector<RowBox> kRows{{100, 100, 400, 120}, {100, 130, 400, 150}, {100, 160, 400, 180}};

TEST(ColumnDrop, TargetsByDraggedRowAndPointer) {
    struct Case {
        std::size_t dragged;
        float x, y;
        std::optional<std::size_t> to;
        float marker = 0.0f;
    };
    const Case cases[] = {
        {0, 200, 105, std::nullopt},  // over its own place
        {0, 200, 115, std::nullopt},  // just below its own middle: still its own place
        {0, 200, 135, std::nullopt},  // directly below itself
        {0, 200, 145, 1, 155},        // past the next row's middle
        {0, 200, 179, 2, 180},        // below the last row's middle
        {0, 200, 189, 2, 180},        // below the last row, inside the slack
        {2, 200, 92, 0, 100},         // above the first row, inside the slack
        {2, 200, 125, 1, 125},        // between the first two rows
        {1, 200, 125, std::nullopt},  // its own place from above
        {1, 200, 165, std::nullopt},  // directly below itself
        {0, 200, 191, std::nullopt},  // below the slack
        {2, 200, 89, std::nullopt},   // above the slack
        {2, 97, 125, 1, 125},         // left, inside the slack
        {2, 95, 125, std::nullopt},   // left of the slack
        {2, 405, 125, std::nullopt},  // right of the slack
        {3, 200, 125, std::nullopt},  // not one of the rows
    };
    for (const Case& c : cases) {
        std::optional<Target> target;
        if (over_rows(kRows, c.x, c.y)) target = drop_target(kRows, c.dragged, c.y);
        ASSERT_EQ(target.has_value(), c.to.has_value()) << c.dragged << " at " << c.x << "," << c.y;
        if (!target) continue;
        EXPECT_EQ(target->to, *c.to) << c.dragged << " at " << c.y;
        EXPECT_FLOAT_EQ(target->marker, c.marker) << c.dragged << " at " << c.y;
    }
    EXPECT_FALSE(over_rows({}, 200, 100));
}

TEST(ColumnDrop, EdgesScrollTowardsTheNearerOne) {
    EXPECT_FLOAT_EQ(edge_scroll(0, 500, 490, 0.02f), 6.0f);
    EXPECT_FLOAT_EQ(edge_scroll(0, 500, 10, 0.02f), -6.0f);
    EXPECT_FLOAT_EQ(edge_scroll(0, 500, 480, 1.0f), 15.0f);  // a long frame counts as 0.05 s
    EXPECT_FLOAT_EQ(edge_scroll(0, 500, 476, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(edge_scroll(0, 500, 250, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(edge_scroll(100, 130, 110, 0.02f), -6.0f);  // a list lower than 48: by its halves
    EXPECT_FLOAT_EQ(edge_scroll(100, 130, 120, 0.02f), 6.0f);
}

}  // namespace
}  // namespace brisnel::app::settings
