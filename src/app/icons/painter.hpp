#pragma once
// The few drawing primitives the shell's vector shapes are made of. The
// window paints through the toolkit's draw list; tests paint into a record
// and compare the shapes.

#include <span>
#include <vector>

#include <imgui.h>

namespace brisnel::app::icons {

class Painter {
public:
    virtual ~Painter() = default;
    // An open path through the points in order, stroked `width` wide along
    // its centre.
    virtual void polyline(std::span<const ImVec2> points, float width, ImU32 colour) = 0;
    // The outline of the rectangle with corners `min` and `max`.
    virtual void rect_stroke(ImVec2 min, ImVec2 max, float rounding, float width, ImU32 colour) = 0;
    virtual void rect_fill(ImVec2 min, ImVec2 max, float rounding, ImU32 colour) = 0;
    virtual void circle_stroke(ImVec2 centre, float radius, float width, ImU32 colour) = 0;
    virtual void circle_fill(ImVec2 centre, float radius, ImU32 colour) = 0;
};

// Paints into a draw list of the toolkit.
class DrawListPainter final : public Painter {
public:
    explicit DrawListPainter(ImDrawList* list) : list_(list) {}
    void polyline(std::span<const ImVec2> points, float width, ImU32 colour) override;
    void rect_stroke(ImVec2 min, ImVec2 max, float rounding, float width, ImU32 colour) override;
    void rect_fill(ImVec2 min, ImVec2 max, float rounding, ImU32 colour) override;
    void circle_stroke(ImVec2 centre, float radius, float width, ImU32 colour) override;
    void circle_fill(ImVec2 centre, float radius, ImU32 colour) override;

private:
    ImDrawList* list_;
};

// Keeps every shape it is given, in order.
class RecordingPainter final : public Painter {
public:
    enum class Kind { Polyline, RectStroke, RectFill, CircleStroke, CircleFill };
    struct Shape {
        Kind kind;
        std::vector<ImVec2> points;  // the path; two corners for a rectangle; the centre for a circle
        float width = 0.0f;          // stroke width; 0 for filled shapes
        float rounding = 0.0f;       // rectangles only
        float radius = 0.0f;         // circles only
        ImU32 colour = 0;
    };

    void polyline(std::span<const ImVec2> points, float width, ImU32 colour) override;
    void rect_stroke(ImVec2 min, ImVec2 max, float rounding, float width, ImU32 colour) override;
    void rect_fill(ImVec2 min, ImVec2 max, float rounding, ImU32 colour) override;
    void circle_stroke(ImVec2 centre, float radius, float width, ImU32 colour) override;
    void circle_fill(ImVec2 centre, float radius, ImU32 colour) override;

    std::vector<Shape> shapes;
};

}  // namespace brisnel::app::icons
