/*
 * Draws an icon button and reports what pointer and keyboard did to it in the frame. tool measures
 * the label, submits the rectangle, asks for the press and the focus, and only then picks colours
 * through tool_look, so the look follows the state of the same frame. The offsets here work
 * together with the sizes in the header and must change with them.
 */
#include "app/ui/tool.hpp"

#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/icons/painter.hpp"
#include "app/ui/palette.hpp"

namespace brisnel::app::ui {

namespace {

constexpr float kRounding = 5.0f;
constexpr float kIconOffset = 16.0f;   // icon centre from the left edge
// A label 50 wide makes a button 50 + 40 = 90 wide; the label runs from 30 to 80 and leaves 10
// free on the right.
constexpr float kLabelOffset = 30.0f;  // label start from the left edge

// The button's identity hashes its texts as plain bytes, so "##" or "###"
// in a label never changes it.
ImGuiID identity(ImGuiWindow* window, Icon icon, std::string_view label, std::string_view hover) {
    const int index = icon.index();
    ImGuiID seed = ImHashData(&index, sizeof index, window->IDStack.back());
    // The label's length marks where the label ends: without it, label "ab" with hover "c" would
    // hash like label "a" with hover "bc".
    const std::size_t label_size = label.size();
    seed = ImHashData(&label_size, sizeof label_size, seed);
    seed = ImHashData(label.data(), label.size(), seed);
    seed = ImHashData(hover.data(), hover.size(), seed);
    // An identity of 0 means "none" to the toolkit, so it is replaced.
    return seed != 0 ? seed : 1;
}

}  // namespace

// Selection wins over hover and focus, so a selected button keeps its colours under the pointer;
// its focus shows only in the outline that tool adds.
ToolLook tool_look(bool selected, bool hovered, bool focused) {
    if (selected) return ToolLook{colour::accent, colour::white};
    if (hovered || focused) return ToolLook{colour::highlight, colour::accent};
    return ToolLook{std::nullopt, colour::ink};
}

ToolResponse tool(Icon icon, std::string_view label, std::string_view hover, bool selected) {
    ToolResponse response;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return response;
    ImGuiContext& g = *GImGui;

    ImFont* font = ImGui::GetFont();
    const char* label_begin = label.data();
    const char* label_end = label.data() + label.size();
    const bool has_label = !label.empty();
    const float label_width =
        has_label ? font->CalcTextSizeA(kToolLabelSize, FLT_MAX, 0.0f, label_begin, label_end).x : 0.0f;
    const ImVec2 size(tool_width(has_label, label_width), kToolHeight);
    const ImRect bb(window->DC.CursorPos, ImVec2(window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y));
    // Set before the clip test, so the caller gets the rectangle even of a button scrolled out of
    // view; in a skipped window it stays zero.
    response.min = bb.Min;
    response.max = bb.Max;

    const ImGuiID id = identity(window, icon, label, hover);
    // An identity made without the window's GetID must be kept alive by
    // hand, or the toolkit drops the pressed button after one frame and a
    // click held longer than that is lost.
    ImGui::KeepAliveID(id);
    ImGui::ItemSize(size, 0.0f);
    if (!ImGui::ItemAdd(bb, id)) return response;

    bool hovered = false, held = false;
    response.clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    response.hovered = hovered;
    // NavId can stay on a button while the toolkit hides its keyboard highlight; the button then
    // does not count as focused.
    response.focused = g.NavId == id && !g.NavDisableHighlight;

    const ToolLook look = tool_look(selected, hovered, response.focused);
    ImDrawList* list = window->DrawList;
    if (look.background) list->AddRectFilled(bb.Min, bb.Max, ImGui::GetColorU32(*look.background), kRounding);
    if (response.focused) {
        list->AddRect(ImVec2(bb.Min.x - 1.0f, bb.Min.y - 1.0f), ImVec2(bb.Max.x + 1.0f, bb.Max.y + 1.0f),
                      ImGui::GetColorU32(colour::accent), kRounding, ImDrawFlags_None, 1.0f);
    }
    const ImU32 ink = ImGui::GetColorU32(look.ink);
    icons::DrawListPainter painter(list);
    icon.paint(painter, ImVec2(bb.Min.x + kIconOffset, bb.Min.y + size.y * 0.5f), kToolIconSize, ink);
    if (has_label) {
        const ImVec2 at(bb.Min.x + kLabelOffset, bb.Min.y + (size.y - kToolLabelSize) * 0.5f);
        list->AddText(font, kToolLabelSize, at, ink, label_begin, label_end);
    }

    if (hovered && !hover.empty()) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(hover.data(), hover.data() + hover.size());
        ImGui::EndTooltip();
    }
    return response;
}

}  // namespace brisnel::app::ui
