#pragma once
// The colours of the shell, by role; every screen takes its colours from
// here.

#include <imgui.h>

namespace brisnel::app::ui::colour {

inline constexpr ImU32 ink = IM_COL32(36, 59, 64, 255);
inline constexpr ImU32 accent = IM_COL32(0, 121, 111, 255);
inline constexpr ImU32 muted = IM_COL32(85, 111, 116, 255);
inline constexpr ImU32 warning = IM_COL32(139, 0, 0, 255);  // errors and the storage badge
inline constexpr ImU32 review = IM_COL32(163, 72, 0, 255);  // cells to check
inline constexpr ImU32 brown = IM_COL32(160, 72, 0, 255);   // the editor's note on a range of pages
inline constexpr ImU32 caution = IM_COL32(168, 80, 0, 255);  // notes to acknowledge before an export
inline constexpr ImU32 notice = IM_COL32(140, 72, 0, 255);  // the settings manager's status line
inline constexpr ImU32 bar_fill = IM_COL32(237, 245, 245, 255);
inline constexpr ImU32 highlight = IM_COL32(222, 243, 238, 255);
inline constexpr ImU32 light_border = IM_COL32(214, 224, 224, 255);
inline constexpr ImU32 preview_fill = IM_COL32(234, 239, 240, 255);
inline constexpr ImU32 white = IM_COL32(255, 255, 255, 255);

// A colour of the palette as the toolkit's four floats.
inline ImVec4 vec(ImU32 colour) { return ImGui::ColorConvertU32ToFloat4(colour); }

}  // namespace brisnel::app::ui::colour
