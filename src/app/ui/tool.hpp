#pragma once
// The icon button of the toolbar, the document bar, the batch list and the
// preview.

#include <optional>
#include <string_view>

#include <imgui.h>

#include "app/icons/icons.hpp"

namespace brisnel::app::ui {

using icons::Icon;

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

}  // namespace brisnel::app::ui
