/*
 * Turns an icon's value into shapes on a `Painter`. `Icon::paint` sets up a `Pen` with the centre,
 * size and colour, then picks the drawing by value; the pen converts grid coordinates to points
 * and passes each shape on. The drawings themselves hold only coordinates, so where they land, how
 * large and in what colour is decided by the caller. Shapes reach the painter in the order they
 * are written here.
 */
#include "app/icons/icons.hpp"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace brisnel::app::icons {

namespace {

// Coordinates count from the centre, so the square runs from -12 to 12 on both axes, with y
// growing downwards.
constexpr float kGrid = 24.0f;
// Scales with the icon: at size 20 a stroke is 1.8 * 20 / 24 = 1.5 points wide.
constexpr float kStrokeUnits = 1.8f;
// Outlined rectangles keep this corner in points whatever the size.
constexpr float kCornerPoints = 2.0f;

struct P {
    float x, y;
};

// Places shapes given in grid units around the centre.
class Pen {
public:
    Pen(Painter& painter, ImVec2 centre, float size, ImU32 colour)
        : painter_(painter), centre_(centre), scale_(size / kGrid), stroke_(kStrokeUnits * size / kGrid),
          colour_(colour) {}

    void polyline(std::initializer_list<P> points) {
        // The buffer is reused from shape to shape, so the points handed over hold only during the
        // call; a painter that keeps them must copy them.
        path_.clear();
        for (const P& p : points) path_.push_back(at(p));
        painter_.polyline(path_, stroke_, colour_);
    }
    void line(P a, P b) { polyline({a, b}); }
    // Lines of one length stacked at several heights.
    void rows(float x0, float x1, std::initializer_list<float> ys) {
        for (float y : ys) line({x0, y}, {x1, y});
    }
    void columns(float y0, float y1, std::initializer_list<float> xs) {
        for (float x : xs) line({x, y0}, {x, y1});
    }
    // Position and stroke scale with the size; the corner alone does not.
    void rect(P a, P b) { painter_.rect_stroke(at(a), at(b), kCornerPoints, stroke_, colour_); }
    void bar(P a, P b) { painter_.rect_fill(at(a), at(b), 0.0f, colour_); }
    void circle(P c, float radius) { painter_.circle_stroke(at(c), radius * scale_, stroke_, colour_); }
    void dot(P c, float radius) { painter_.circle_fill(at(c), radius * scale_, colour_); }
    void path(const std::vector<P>& points) {
        path_.clear();
        for (const P& p : points) path_.push_back(at(p));
        painter_.polyline(path_, stroke_, colour_);
    }

private:
    // At size 48 one unit is 2 points, so (-8, -10) around a centre of (100, 50) lands on (84,
    // 30).
    ImVec2 at(P p) const { return ImVec2(centre_.x + p.x * scale_, centre_.y + p.y * scale_); }

    Painter& painter_;
    ImVec2 centre_;
    float scale_;
    float stroke_;
    ImU32 colour_;
    std::vector<ImVec2> path_;
};

// A sheet with its top right corner folded, shared by `Document` and `Play`. The outline cuts the
// corner off diagonally and the second path adds the fold's two inner edges.
void page_outline(Pen& pen) {
    pen.polyline({{-8, -10}, {2, -10}, {8, -4}, {8, 10}, {-8, 10}, {-8, -10}});
    pen.polyline({{2, -10}, {2, -4}, {8, -4}});
}

// Eight teeth: four points out, four in, around the circle.
std::vector<P> cog_outline() {
    std::vector<P> points;
    points.reserve(33);
    for (int k = 0; k <= 32; ++k) {
        const double angle = k * 2.0 * std::numbers::pi / 32.0;
        // Of every four steps of 11.25 degrees, the first two lie on the outer radius and the next
        // two on the inner one; 32 steps thus give eight teeth.
        const double r = (k % 4 == 0 || k % 4 == 1) ? 10.6 : 8.0;
        points.push_back({static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))});
    }
    // The computed sine of a full turn is not exactly 0, and `DrawListPainter` closes a path only
    // when both ends are equal to the last bit.
    points.back() = points.front();  // exactly closed
    return points;
}

}  // namespace

void Icon::paint(Painter& painter, ImVec2 centre, float size, ImU32 colour) const {
    Pen pen(painter, centre, size, colour);
    // There is no default case: a value outside the enumeration would paint nothing.
    switch (value_) {
    case Folder:
        // The back of the folder stays open, its ends stopping just short of the front flap, which
        // is the closed path that follows.
        pen.polyline({{-10, 6}, {-10, -7}, {-3, -7}, {0, -4}, {9, -4}, {9, -2}});
        pen.polyline({{-10, 7}, {-6, -1}, {11, -1}, {7, 7}, {-10, 7}});
        break;
    case Ocr:
        pen.polyline({{-4, -9}, {-9, -9}, {-9, -4}});
        pen.polyline({{4, -9}, {9, -9}, {9, -4}});
        pen.polyline({{-4, 9}, {-9, 9}, {-9, 4}});
        pen.polyline({{4, 9}, {9, 9}, {9, 4}});
        pen.rows(-5, 5, {-4, 0, 4});
        break;
    case Columns:
        pen.rect({-10, -7}, {10, 7});
        // The dividers run 3 units past the frame at the top and bottom.
        pen.columns(-10, 10, {-4, 4});
        break;
    case Header:
        pen.rect({-10, -8}, {10, 8});
        pen.line({-10, -2}, {10, -2});
        pen.line({-3, -2}, {-3, 8});
        pen.bar({-8, -6}, {8, -4});
        break;
    case Mapping:
        pen.rect({-10, -9}, {-4, -3});
        pen.rect({4, 3}, {10, 9});
        // An arrow from the upper box down towards the lower one; the second arrow is the same
        // shape turned by half a circle.
        pen.polyline({{-4, -6}, {7, -6}, {7, 0}});
        pen.polyline({{4, -3}, {7, 0}, {10, -3}});
        pen.polyline({{4, 6}, {-7, 6}, {-7, 0}});
        pen.polyline({{-10, 3}, {-7, 0}, {-4, 3}});
        break;
    case Copy:
        pen.rect({-4, -4}, {9, 10});
        // The rear sheet stops 3 units before the front one on both sides, so the two do not
        // touch.
        pen.polyline({{-7, 4}, {-9, 4}, {-9, -10}, {4, -10}, {4, -7}});
        break;
    case Upload:
        pen.polyline({{-9, 2}, {-9, 9}, {9, 9}, {9, 2}});
        pen.line({0, 4}, {0, -10});
        pen.polyline({{-6, -4}, {0, -10}, {6, -4}});
        break;
    case Compare:
        pen.rect({-10, -8}, {10, 8});
        pen.line({0, -8}, {0, 8});
        pen.rows(-7, -3, {-3, 1});
        break;
    case Grid:
        pen.rect({-10, -8}, {10, 8});
        pen.rows(-10, 10, {-2, 3});
        // The columns start at the first row line, leaving the band above undivided like a
        // heading.
        pen.columns(-2, 8, {-3, 3});
        break;
    case List:
        for (float y : {-6.0f, 0.0f, 6.0f}) pen.dot({-8, y}, 1.6f);
        pen.rows(-4, 10, {-6, 0, 6});
        break;
    case Gear:
        pen.circle({0, 0}, 3);
        pen.path(cog_outline());
        break;
    case Question:
        pen.circle({0, 0}, 10);
        pen.polyline({{-3, -3}, {-2, -5}, {1, -5}, {3, -3}, {3, -1}, {0, 1}, {0, 2}});
        pen.dot({0, 5}, 1.1f);
        break;
    case Previous:
        pen.polyline({{3, -7}, {-4, 0}, {3, 7}});
        break;
    case Next:
        pen.polyline({{-3, -7}, {4, 0}, {-3, 7}});
        break;
    case Document:
        page_outline(pen);
        pen.rows(-4, 4, {1, 5});
        break;
    case Shield:
        pen.polyline({{0, -10}, {9, -6}, {8, 2}, {5, 7}, {0, 10}, {-5, 7}, {-8, 2}, {-9, -6}, {0, -10}});
        pen.polyline({{-4, 0}, {-1, 3}, {4, -3}});
        break;
    case Play:
        page_outline(pen);
        pen.polyline({{-4, -1}, {-4, 6}, {3, 2}, {-4, -1}});
        break;
    case ZoomIn:
        pen.line({-7, 0}, {7, 0});
        pen.line({0, -7}, {0, 7});
        break;
    case ZoomOut:
        pen.line({-7, 0}, {7, 0});
        break;
    }
}

}  // namespace brisnel::app::icons
