/*
 * Fixes the colours as compile-time constants, packed from red, green, blue and alpha into the
 * form the toolkit's draw calls take. Each has alpha 255, so a shape filled with one hides what
 * was painted beneath it.
 */
#pragma once
// The colour roles of the shell, shared by its widgets.

#include <imgui.h>

namespace brisnel::app::icons::colour {

inline constexpr ImU32 ink = IM_COL32(36, 59, 64, 255);
inline constexpr ImU32 accent = IM_COL32(0, 121, 111, 255);
inline constexpr ImU32 muted = IM_COL32(85, 111, 116, 255);
inline constexpr ImU32 warning = IM_COL32(139, 0, 0, 255);
inline constexpr ImU32 review = IM_COL32(163, 72, 0, 255);
inline constexpr ImU32 bar_fill = IM_COL32(237, 245, 245, 255);
inline constexpr ImU32 highlight = IM_COL32(222, 243, 238, 255);
inline constexpr ImU32 light_border = IM_COL32(214, 224, 224, 255);
inline constexpr ImU32 preview_fill = IM_COL32(234, 239, 240, 255);
inline constexpr ImU32 white = IM_COL32(255, 255, 255, 255);

}  // namespace brisnel::app::icons::colour
