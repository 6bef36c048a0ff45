// The frame's own layout arithmetic: the preview panel's width range and the
// corner picture, including windows too small for them.

#include <gtest/gtest.h>

#include <cmath>

#include "app/frame.hpp"

namespace brisnel::app {
namespace {

TEST(PreviewWidth, DefaultAndRange) {
    struct Case {
        float window;
        float low, high, default_width;
    };
    const Case cases[] = {
        {1320.0f, 300.0f, 850.0f, 0.47f * 1320.0f},
        {960.0f, 300.0f, 490.0f, 451.2f},
        {1800.0f, 300.0f, 1330.0f, 846.0f},
        // Too narrow for the range, or minimised: never high below low.
        {700.0f, 300.0f, 300.0f, 300.0f},
        {0.0f, 300.0f, 300.0f, 300.0f},
        {-5.0f, 300.0f, 300.0f, 300.0f},
        {NAN, 300.0f, 300.0f, 300.0f},
    };
    for (const Case& c : cases) {
        const WidthRange r = preview_width_range(c.window);
        EXPECT_FLOAT_EQ(r.low, c.low) << c.window;
        EXPECT_FLOAT_EQ(r.high, c.high) << c.window;
        EXPECT_FLOAT_EQ(preview_default_width(c.window), c.default_width) << c.window;
    }
}

TEST(PreviewWidth, DraggedWidthStaysInItsRange) {
    EXPECT_FLOAT_EQ(preview_width(100.0f, 1320.0f), 300.0f);
    EXPECT_FLOAT_EQ(preview_width(900.0f, 1320.0f), 850.0f);
    EXPECT_FLOAT_EQ(preview_width(500.0f, 1320.0f), 500.0f);
    EXPECT_FLOAT_EQ(preview_width(NAN, 1320.0f), 0.47f * 1320.0f);
    EXPECT_FLOAT_EQ(preview_width(500.0f, 0.0f), 300.0f);
}

TEST(CornerPicture, SizeAndPlace) {
    // Wide and tall: capped at 252 high, bottom-right 16 in from the area's.
    auto box = frame_corner_box(Box{0, 0, 1000, 800});
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->height(), 252.0f);
    EXPECT_FLOAT_EQ(box->width(), 855.0f * 252.0f / 1010.0f);
    EXPECT_FLOAT_EQ(box->x1, 984.0f);
    EXPECT_FLOAT_EQ(box->y1, 784.0f);
    // The area's height decides: 232 - 32 = 200.
    box = frame_corner_box(Box{10, 100, 1010, 332});
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->height(), 200.0f);
    // The width decides: 0.42 × (300 − 32).
    box = frame_corner_box(Box{0, 0, 300, 800});
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->height(), 0.42f * 268.0f);
}

TEST(CornerPicture, NothingWhenTooSmallOrInverted) {
    EXPECT_FALSE(frame_corner_box(Box{0, 0, 1000, 136}));  // 104 high
    EXPECT_FALSE(frame_corner_box(Box{0, 0, 0, 0}));        // a minimised window
    EXPECT_FALSE(frame_corner_box(Box{0, 500, 1000, 100}));  // content taller than the view
    EXPECT_FALSE(frame_corner_box(Box{0, 0, NAN, NAN}));
}

}  // namespace
}  // namespace brisnel::app
