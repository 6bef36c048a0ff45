#include "main/style.hpp"

#include <imgui.h>

#include <algorithm>

#include "main/fonts.hpp"

namespace brisnel::main {

namespace {

ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

}  // namespace

void install_style(ImGuiStyle& style) {
    style = ImGuiStyle();
    ImGui::StyleColorsLight(&style);
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = rgb(36, 59, 64);
    // Lines of widgets that take no input.
    c[ImGuiCol_Separator] = rgb(207, 221, 222);
    c[ImGuiCol_Border] = rgb(207, 221, 222);
    // Selected text and selected items.
    c[ImGuiCol_TextSelectedBg] = rgb(0, 121, 111);
    c[ImGuiCol_Header] = rgb(0, 121, 111);
    // Windows, panels and the popups that open over them.
    c[ImGuiCol_WindowBg] = rgb(255, 255, 255);
    c[ImGuiCol_ChildBg] = rgb(255, 255, 255);
    c[ImGuiCol_PopupBg] = rgb(255, 255, 255);
    // Framed widgets (check boxes, number and text fields, drop-downs) are as
    // white as the windows they stand on: an outline shows where they are,
    // and a tick takes the accent colour.
    style.FrameBorderSize = 1.0f;
    c[ImGuiCol_CheckMark] = rgb(0, 121, 111);
    // Buttons: 12 points of padding at the sides and 6 at least above and
    // below. The toolkit sizes a framed widget from its padding alone, so the
    // 31-point minimum height is reached through the vertical padding.
    style.FramePadding = ImVec2(12.0f, std::max(6.0f, (kMinWidgetHeight - kBodySize) / 2.0f));
}

}  // namespace brisnel::main
