/*
 * Carries out the painter's primitives in two ways: `DrawListPainter` forwards each to the
 * toolkit's draw list, while `RecordingPainter` appends it to `shapes` as plain data. Only the
 * first interprets what it gets, by dropping paths too short to draw and closing those that return
 * to their start; the record keeps the points as given.
 */
#include "app/icons/painter.hpp"

namespace brisnel::app::icons {

void DrawListPainter::polyline(std::span<const ImVec2> points, float width, ImU32 colour) {
    // Also guards `front` and `back` below, which must not be called on an empty span.
    if (points.size() < 2) return;
    // A path that ends where it starts is drawn closed, so its last corner
    // gets a proper join instead of two overlapping line ends.
    const ImVec2 first = points.front(), last = points.back();
    // More than two points are required, so that two equal points are not cut down to one.
    if (points.size() > 2 && first.x == last.x && first.y == last.y) {
        // The closed flag draws the last edge itself, so the repeated end point is left out: a
        // triangle given as four points is passed on as three.
        list_->AddPolyline(points.data(), static_cast<int>(points.size() - 1), colour, ImDrawFlags_Closed, width);
    } else {
        list_->AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_None, width);
    }
}

void DrawListPainter::rect_stroke(ImVec2 min, ImVec2 max, float rounding, float width, ImU32 colour) {
    list_->AddRect(min, max, colour, rounding, ImDrawFlags_None, width);
}

void DrawListPainter::rect_fill(ImVec2 min, ImVec2 max, float rounding, ImU32 colour) {
    list_->AddRectFilled(min, max, colour, rounding, ImDrawFlags_None);
}

void DrawListPainter::circle_stroke(ImVec2 centre, float radius, float width, ImU32 colour) {
    // A segment count of 0 lets the toolkit choose one to suit the radius.
    list_->AddCircle(centre, radius, colour, 0, width);
}

void DrawListPainter::circle_fill(ImVec2 centre, float radius, ImU32 colour) {
    list_->AddCircleFilled(centre, radius, colour, 0);
}

void RecordingPainter::polyline(std::span<const ImVec2> points, float width, ImU32 colour) {
    // Copies the points, because the caller may reuse its buffer for the next shape, as `Pen`
    // does.
    shapes.push_back(Shape{Kind::Polyline, {points.begin(), points.end()}, width, 0.0f, 0.0f, colour});
}

void RecordingPainter::rect_stroke(ImVec2 min, ImVec2 max, float rounding, float width, ImU32 colour) {
    shapes.push_back(Shape{Kind::RectStroke, {min, max}, width, rounding, 0.0f, colour});
}

void RecordingPainter::rect_fill(ImVec2 min, ImVec2 max, float rounding, ImU32 colour) {
    shapes.push_back(Shape{Kind::RectFill, {min, max}, 0.0f, rounding, 0.0f, colour});
}

void RecordingPainter::circle_stroke(ImVec2 centre, float radius, float width, ImU32 colour) {
    shapes.push_back(Shape{Kind::CircleStroke, {centre}, width, 0.0f, radius, colour});
}

void RecordingPainter::circle_fill(ImVec2 centre, float radius, ImU32 colour) {
    shapes.push_back(Shape{Kind::CircleFill, {centre}, 0.0f, 0.0f, radius, colour});
}

}  // namespace brisnel::app::icons
