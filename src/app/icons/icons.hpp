#pragma once
// The shell's icons, drawn as vector shapes so that they take any size and
// colour.

#include <cstdint>
#include <optional>

#include <imgui.h>

#include "app/icons/painter.hpp"

namespace brisnel::app::icons {

class Icon {
public:
    // Numbered 0 to 18 in this order; other parts of the shell look icons up
    // by that number.
    enum Value : std::uint8_t {
        Folder, Ocr, Columns, Header, Mapping, Copy, Upload, Compare, Grid, List,
        Gear, Question, Previous, Next, Document, Shield, Play, ZoomIn, ZoomOut,
    };
    static constexpr int kCount = 19;

    constexpr Icon(Value value) : value_(value) {}  // NOLINT: an icon is its value
    static constexpr std::optional<Icon> from_index(int index) {
        if (index < 0 || index >= kCount) return std::nullopt;
        return Icon(static_cast<Value>(index));
    }
    [[nodiscard]] constexpr Value value() const { return value_; }
    [[nodiscard]] constexpr int index() const { return value_; }
    friend constexpr bool operator==(const Icon&, const Icon&) = default;

    // Adds the icon's shapes to the painter: designed on a 24-unit square
    // centred on `centre`, one unit becoming size / 24 points. Strokes are
    // 1.8 units wide; rectangle outlines keep 2-point corners at every size.
    void paint(Painter& painter, ImVec2 centre, float size, ImU32 colour) const;

private:
    Value value_;
};

}  // namespace brisnel::app::icons
