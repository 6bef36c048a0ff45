// Icon shapes checked against a recording painter.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/icons/icons.hpp"

namespace brisnel::app::icons {
namespace {

using Kind = RecordingPainter::Kind;
// Three different channel values, so a colour with channels swapped or replaced would no longer
// compare equal.
constexpr ImU32 kColour = IM_COL32(1, 2, 3, 255);

// Paints into a fresh recorder on each call, so shape indexes in the tests count from the icon's
// own first shape.
RecordingPainter paint(Icon icon, ImVec2 centre, float size) {
    RecordingPainter painter;
    icon.paint(painter, centre, size, kColour);
    return painter;
}

// The tolerance covers float rounding after scaling and moving; near a coordinate of 100
// neighbouring floats lie about 0.000008 apart.
void expect_point(ImVec2 got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-4f);
    EXPECT_NEAR(got.y, y, 1e-4f);
}

// The scale is size / 24. At 24 the first point lies (3, -7) from the centre (100, 50), which
// gives (103, 43); at 48 the offset doubles to (6, -14), which gives (106, 36), and the stroke
// grows from 1.8 to 3.6.
TEST(AppIcons, PreviousScalesAroundItsCentre) {
    const RecordingPainter small = paint(Icon::Previous, ImVec2(100, 50), 24);
    // Fatal, because the next line indexes the shapes and an empty list would be read past its
    // end.
    ASSERT_EQ(small.shapes.size(), 1u);
    const auto& path = small.shapes[0];
    EXPECT_EQ(path.kind, Kind::Polyline);
    ASSERT_EQ(path.points.size(), 3u);
    expect_point(path.points[0], 103, 43);
    expect_point(path.points[1], 96, 50);
    expect_point(path.points[2], 103, 57);
    EXPECT_FLOAT_EQ(path.width, 1.8f);
    EXPECT_EQ(path.colour, kColour);

    const RecordingPainter large = paint(Icon::Previous, ImVec2(100, 50), 48);
    ASSERT_EQ(large.shapes.size(), 1u);
    expect_point(large.shapes[0].points[0], 106, 36);
    expect_point(large.shapes[0].points[1], 92, 50);
    expect_point(large.shapes[0].points[2], 106, 64);
    EXPECT_FLOAT_EQ(large.shapes[0].width, 3.6f);
}

// The kinds of shapes and their number of points, in the order they are
// added: L = polyline (with its point count), R = outlined rectangle,
// F = filled bar, C = circle outline, D = filled dot.
std::string signature(const RecordingPainter& painter) {
    std::string s;
    for (const auto& shape : painter.shapes) {
        if (!s.empty()) s += ' ';
        switch (shape.kind) {
        // A closed polyline repeats its first point and the count includes it: a triangle is L4,
        // and the gear's eight teeth of four points are L33.
        case Kind::Polyline: s += 'L' + std::to_string(shape.points.size()); break;
        case Kind::RectStroke: s += 'R'; break;
        case Kind::RectFill: s += 'F'; break;
        case Kind::CircleStroke: s += 'C'; break;
        case Kind::CircleFill: s += 'D'; break;
        }
    }
    return s;
}

TEST(AppIcons, EveryIconHasItsShapesInOrder) {
    // Row i belongs to the icon with index i, so an icon that is added or moved needs its row at
    // the same place. The order within a row matters to the later tests too, which reach shapes by
    // position.
    const char* expected[Icon::kCount] = {
        "L6 L5",                  // Folder
        "L3 L3 L3 L3 L2 L2 L2",   // Ocr
        "R L2 L2",                // Columns
        "R L2 L2 F",              // Header
        "R R L3 L3 L3 L3",        // Mapping
        "R L5",                   // Copy
        "L4 L2 L3",               // Upload
        "R L2 L2 L2",             // Compare
        "R L2 L2 L2 L2",          // Grid
        "D D D L2 L2 L2",         // List
        "C L33",                  // Gear
        "C L7 D",                 // Question
        "L3",                     // Previous
        "L3",                     // Next
        "L6 L3 L2 L2",            // Document
        "L9 L3",                  // Shield
        "L6 L3 L4",               // Play
        "L2 L2",                  // ZoomIn
        "L2",                     // ZoomOut
    };
    for (int i = 0; i < Icon::kCount; ++i) {
        const Icon icon = *Icon::from_index(i);
        EXPECT_EQ(icon.index(), i);
        EXPECT_EQ(signature(paint(icon, ImVec2(0, 0), 24)), expected[i]) << "icon " << i;
    }
    // The indexes run from 0 to 18, so 19 is the first value past the end.
    EXPECT_FALSE(Icon::from_index(19).has_value());
    EXPECT_FALSE(Icon::from_index(-1).has_value());
}

TEST(AppIcons, ShapesStayInTheirSquareInOneColourAndStroke) {
    for (int i = 0; i < Icon::kCount; ++i) {
        for (float size : {12.0f, 24.0f, 48.0f}) {
            const RecordingPainter p = paint(*Icon::from_index(i), ImVec2(500, 300), size);
            const float half = size / 2.0f;
            for (const auto& shape : p.shapes) {
                EXPECT_EQ(shape.colour, kColour);
                for (ImVec2 pt : shape.points) {
                    // For circles and dots the recorded point is the centre, so the radius is
                    // added to reach the edge. The stroke's own thickness is not counted.
                    EXPECT_LE(std::fabs(pt.x - 500) + shape.radius, half + 1e-3f) << "icon " << i;
                    EXPECT_LE(std::fabs(pt.y - 300) + shape.radius, half + 1e-3f) << "icon " << i;
                }
                // Filled shapes record a width of 0. Strokes follow the size: 0.9 at 12, 1.8 at 24
                // and 3.6 at 48.
                const bool filled = shape.kind == Kind::RectFill || shape.kind == Kind::CircleFill;
                EXPECT_FLOAT_EQ(shape.width, filled ? 0.0f : 1.8f * size / 24.0f) << "icon " << i;
            }
        }
    }
}

// Unlike coordinates and strokes, the corner rounding is not multiplied by the scale: an outlined
// rectangle has 2 at size 12 and still 2 at 96, and a filled bar keeps square corners.
TEST(AppIcons, RectangleCornersStayTwoPointsAtEverySize) {
    for (float size : {12.0f, 24.0f, 48.0f, 96.0f}) {
        for (int i = 0; i < Icon::kCount; ++i) {
            for (const auto& shape : paint(*Icon::from_index(i), ImVec2(0, 0), size).shapes) {
                if (shape.kind == Kind::RectStroke) {
                    EXPECT_FLOAT_EQ(shape.rounding, 2.0f) << "icon " << i;
                } else if (shape.kind == Kind::RectFill) {
                    EXPECT_FLOAT_EQ(shape.rounding, 0.0f) << "icon " << i;
                }
            }
        }
    }
    // The header bar at double size.
    const auto header = paint(Icon::Header, ImVec2(0, 0), 48);
    // Shape 3 is the F in the header's row "R L2 L2 F", and its two points are opposite corners.
    // The bar is 32 by 4 here, so 16 by 2 at size 24.
    expect_point(header.shapes[3].points[0], -16, -12);
    expect_point(header.shapes[3].points[1], 16, -8);
}

TEST(AppIcons, GearHasEightTeethAndClosesOnItself) {
    const auto gear = paint(Icon::Gear, ImVec2(0, 0), 24);
    EXPECT_FLOAT_EQ(gear.shapes[0].radius, 3.0f);
    const auto& teeth = gear.shapes[1].points;
    ASSERT_EQ(teeth.size(), 33u);
    // Compared exactly, without a tolerance: an end point computed afresh from a full turn could
    // differ from the first in its last bits and leave the outline open.
    EXPECT_EQ(teeth.front().x, teeth.back().x);
    EXPECT_EQ(teeth.front().y, teeth.back().y);
    for (int k = 0; k < 33; ++k) {
        const float r = std::hypot(teeth[k].x, teeth[k].y);
        // Each tooth gives two points on the outer radius, then two on the inner: k = 0 and 1 at
        // 10.6, k = 2 and 3 at 8. The closing point, k = 32, has remainder 0 and is an outer one
        // like the first.
        EXPECT_NEAR(r, (k % 4 < 2) ? 10.6f : 8.0f, 1e-4f) << "point " << k;
    }
    expect_point(teeth[8], 0, 10.6f);  // a quarter turn, y pointing down
}

TEST(AppIcons, DotsScaleWithTheSize) {
    const auto question = paint(Icon::Question, ImVec2(0, 0), 48);
    // Shape 2 is the dot, after the circle and the hook. The scale is 2, so at size 24 it sits at
    // (0, 5) with radius 1.1.
    expect_point(question.shapes[2].points[0], 0, 10);
    EXPECT_FLOAT_EQ(question.shapes[2].radius, 2.2f);
    EXPECT_FLOAT_EQ(question.shapes[0].radius, 20.0f);
    const auto list = paint(Icon::List, ImVec2(10, 10), 12);
    // Half scale around (10, 10): the offset (-4, -3) stands for (-8, -6) at size 24, and the
    // radius 0.8 for 1.6.
    expect_point(list.shapes[0].points[0], 6, 7);
    EXPECT_FLOAT_EQ(list.shapes[0].radius, 0.8f);
}

TEST(AppIcons, PlaySharesThePageOfDocument) {
    const auto doc = paint(Icon::Document, ImVec2(0, 0), 24);
    const auto play = paint(Icon::Play, ImVec2(0, 0), 24);
    for (int i = 0; i < 2; ++i) {
        // Fatal, so that the inner loop cannot index past the shorter of the two polylines.
        ASSERT_EQ(doc.shapes[i].points.size(), play.shapes[i].points.size());
        for (std::size_t j = 0; j < doc.shapes[i].points.size(); ++j) {
            expect_point(play.shapes[i].points[j], doc.shapes[i].points[j].x, doc.shapes[i].points[j].y);
        }
    }
    // From shape 2 on the icons differ: the document goes on with two lines, this one with a
    // triangle whose fourth point repeats the first to close it.
    const auto& triangle = play.shapes[2].points;
    expect_point(triangle[0], -4, -1);
    expect_point(triangle[2], 3, 2);
    expect_point(triangle[3], -4, -1);
}

}  // namespace
}  // namespace brisnel::app::icons
