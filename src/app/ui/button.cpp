/*
 * Draws a text button directly on the toolkit's internals: it measures the text, submits the
 * rectangle as an item, reads the click and only then paints. Both public functions compute the
 * size by the same formula, so a layout planned with button_size matches what button draws.
 */
#include "app/ui/button.hpp"

#include <cfloat>

#include <imgui_internal.h>

#include "app/ui/palette.hpp"

namespace brisnel::app::ui {

namespace {

namespace colour = ui::colour;

// The false keeps "##" and what follows it in the measurement, to match AddText, which draws the
// whole text.
ImVec2 text_size(std::string_view text) {
    return ImGui::CalcTextSize(text.data(), text.data() + text.size(), false);
}

}  // namespace

ImVec2 button_size(std::string_view text) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 inner = text_size(text);
    return ImVec2(inner.x + style.FramePadding.x * 2.0f, inner.y + style.FramePadding.y * 2.0f);
}

bool button(std::string_view text, bool selected) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiStyle& style = ImGui::GetStyle();

    const ImVec2 inner = text_size(text);
    const ImVec2 size(inner.x + style.FramePadding.x * 2.0f, inner.y + style.FramePadding.y * 2.0f);
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect bb(pos, ImVec2(pos.x + size.x, pos.y + size.y));

    // The length is hashed first and the bytes after it, seeded with the top of the ID stack, so a
    // surrounding PushID changes the identity.
    const std::size_t length = text.size();
    ImGuiID id = ImHashData(&length, sizeof length, window->IDStack.back());
    id = ImHashData(text.data(), text.size(), id);
    // The toolkit takes 0 as "no identity", so that one hash value is moved to 1.
    if (id == 0) id = 1;
    // Made without the window's GetID, so kept alive by hand: otherwise the
    // toolkit drops the pressed button after one frame and a click held
    // longer than that is lost.
    ImGui::KeepAliveID(id);

    // Space is taken before the clip test, so a button scrolled out of view still holds its place
    // in the layout.
    ImGui::ItemSize(size, style.FramePadding.y);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);

    const ImU32 fill = ImGui::GetColorU32(selected ? colour::accent : colour::white);
    const ImU32 border = ImGui::GetColorU32(selected ? colour::accent : colour::light_border);
    const ImU32 ink = ImGui::GetColorU32(selected ? colour::white : colour::ink);
    ImDrawList* list = window->DrawList;
    list->AddRectFilled(bb.Min, bb.Max, fill, kButtonRounding);
    // The border lies inside the button, as the toolkit's own frames do.
    list->AddRect(ImVec2(bb.Min.x + 0.5f, bb.Min.y + 0.5f), ImVec2(bb.Max.x - 0.5f, bb.Max.y - 0.5f), border,
                  kButtonRounding, ImDrawFlags_None, kButtonBorder);
    ImGui::RenderNavHighlight(bb, id);
    const ImVec2 at(bb.Min.x + (size.x - inner.x) * 0.5f, bb.Min.y + (size.y - inner.y) * 0.5f);
    list->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ink, text.data(), text.data() + text.size());
    return pressed;
}

}  // namespace brisnel::app::ui
