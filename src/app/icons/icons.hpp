#pragma once
// The shell's icons, drawn as vector shapes so that they take any size and
// colour, and the icon button of the toolbar, the document bar, the batch
// list and the preview.

#include <cstdint>
#include <optional>
#include <string_view>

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

// What an icon button did in this frame.
struct ToolResponse {
    bool clicked = false;  // primary click, or activation from the keyboard
    bool hovered = false;
    bool focused = false;  // has the keyboard focus
    ImVec2 min{}, max{};   // the button's rectangle
};

inline constexpr float kToolHeight = 30.0f;
inline constexpr float kToolBareWidth = 31.0f;  // without a label
inline constexpr float kToolLabelExtra = 40.0f; // added to the label's width
inline constexpr float kToolLabelSize = 14.0f;
inline constexpr float kToolIconSize = 19.0f;

// The button's width for a label of the given laid-out width; no label
// gives the bare width.
constexpr float tool_width(bool has_label, float label_width) {
    return has_label ? label_width + kToolLabelExtra : kToolBareWidth;
}

// The colours of an icon button in a state: the background, if any, and the
// colour of the icon and the label.
struct ToolLook {
    std::optional<ImU32> background;
    ImU32 ink = 0;
};
ToolLook tool_look(bool selected, bool hovered, bool focused);

// Draws one icon button at the cursor: the icon, the label (may be empty)
// drawn as plain text, and the hover text as its tooltip. Its identity comes
// from the icon, the label and the hover text under the current ID stack, so
// buttons that repeat all three need their own PushID. Inside a disabled
// region it is drawn and reacts as the toolkit's disabled widgets do.
ToolResponse tool(Icon icon, std::string_view label, std::string_view hover, bool selected);

}  // namespace brisnel::app::icons
