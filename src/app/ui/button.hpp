#pragma once
// The labelled button in the shell's style, used wherever a text button is
// needed.

#include <string_view>

#include <imgui.h>

namespace brisnel::app::ui {

inline constexpr float kButtonRounding = 5.0f;
inline constexpr float kButtonBorder = 1.0f;

// The button's size for a text: the text's size plus the style's frame
// padding on every side; no minimum of its own. Needs a current frame.
ImVec2 button_size(std::string_view text);

// Draws one button at the cursor and returns true in the frame it is
// clicked (primary pointer button, or activated from the keyboard).
// Selected: accent fill and border, white text; else white fill, light
// border, ink text. The look is all that "selected" changes. The text is
// drawn as plain text and the button's identity hashes its bytes, so "##"
// means nothing in it; buttons that repeat a text need their own PushID.
bool button(std::string_view text, bool selected);

}  // namespace brisnel::app::ui
