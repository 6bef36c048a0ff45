#pragma once
// The look of the window: the toolkit's light scheme with brisnel's colours
// and sizes.

struct ImGuiStyle;

namespace brisnel::main {

inline constexpr float kMinWidgetHeight = 31.0f;

void install_style(ImGuiStyle& style);

}  // namespace brisnel::main
