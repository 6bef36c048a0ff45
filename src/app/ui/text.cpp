#include "app/ui/text.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <imgui_internal.h>

#include "app/ui/fonts.hpp"
#include "app/ui/toolkit.hpp"

namespace brisnel::app::ui {

namespace {

float size_of(const TextLook& look) { return look.size > 0.0f ? look.size : ImGui::GetFontSize(); }

// The face rasterised for the look's size and weight. Where the atlas holds
// no bold face at all, bold is drawn as a second stroke beside the first.
struct Chosen {
    ImFont* font;
    bool stroke_bold;
};
Chosen face_of(const TextLook& look, float size) {
    ImFont* f = font(size, look.bold);
    if (!f) f = ImGui::GetFont();
    const bool real_bold = f->ConfigData && std::strstr(f->ConfigData->Name, " bold") != nullptr;
    return {f, look.bold && !real_bold};
}

// How far the second stroke of a bold text lies to the right.
float bold_offset(float size) { return std::max(0.6f, size / 20.0f); }

}  // namespace

ImVec2 text_size(std::string_view text, const TextLook& look) {
    const float size = size_of(look);
    const Chosen face = face_of(look, size);
    ImVec2 s = face.font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    if (face.stroke_bold) s.x += bold_offset(size);
    return s;
}

TextItem text(std::string_view text, const TextLook& look, float max_width, ImGuiID id) {
    TextItem item;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return item;
    const float size = size_of(look);
    const ImVec2 full = text_size(text, look);
    const bool cut = max_width > 0.0f && full.x > max_width;
    const ImVec2 extent(cut ? max_width : full.x, full.y);
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect bb(pos, ImVec2(pos.x + extent.x, pos.y + extent.y));
    item.min = bb.Min;
    item.max = bb.Max;
    ImGui::ItemSize(extent, 0.0f);
    if (!ImGui::ItemAdd(bb, id)) return item;
    if (id != 0) {
        bool held = false;
        item.clicked = ImGui::ButtonBehavior(bb, id, &item.hovered, &held);
        ImGui::RenderNavHighlight(bb, id);
    } else {
        item.hovered = ImGui::IsItemHovered();
    }

    const ImU32 colour = look.colour != 0 ? ImGui::GetColorU32(look.colour) : ImGui::GetColorU32(ImGuiCol_Text);
    ImDrawList* list = window->DrawList;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // Logged once, as the toolkit logs its own texts (the ellipsis logs itself).
    if (!cut && GImGui->LogEnabled) ImGui::LogRenderedText(&pos, begin, end);
    const Chosen face = face_of(look, size);
    const int strokes = face.stroke_bold ? 2 : 1;
    for (int k = 0; k < strokes; ++k) {
        const ImVec2 at(pos.x + (k == 1 ? bold_offset(size) : 0.0f), pos.y);
        if (cut) {
            // The toolkit's ellipsis uses the current font size; a cut text is
            // drawn at that size.
            const bool log = GImGui->LogEnabled;
            if (k == 1) GImGui->LogEnabled = false;  // the second stroke of a bold text
            ImGui::PushStyleColor(ImGuiCol_Text, colour);
            ImGui::PushFont(face.font);
            ImGui::RenderTextEllipsis(list, at, ImVec2(at.x + extent.x, at.y + extent.y), bb.Max.x, bb.Max.x, begin,
                                      end, nullptr);
            ImGui::PopFont();
            ImGui::PopStyleColor();
            GImGui->LogEnabled = log;
        } else {
            list->AddText(face.font, size, at, colour, begin, end);
        }
    }
    return item;
}

void hover_text(std::string_view text) {
    if (text.empty() || !ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void gap(float points) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    // The next line starts `points` below the bottom of the last one (or the
    // window's start), in place of the toolkit's item spacing.
    window->DC.CursorPos.y = window->DC.CursorPosPrevLine.y + window->DC.PrevLineSize.y + points;
    window->DC.CursorMaxPos.y = std::max(window->DC.CursorMaxPos.y, window->DC.CursorPos.y);
}

void separator(float spacing) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const ImVec2 pos = window->DC.CursorPos;
    const float x1 = window->WorkRect.Max.x;
    const float y = std::floor(pos.y + spacing * 0.5f);
    window->DrawList->AddLine(ImVec2(pos.x, y), ImVec2(x1, y), ImGui::GetColorU32(ImGuiCol_Separator), 1.0f);
    ImGui::ItemSize(ImVec2(0.0f, spacing), 0.0f);
    ImGui::ItemAdd(ImRect(pos, ImVec2(x1, pos.y + spacing)), 0);
}

void Flow::next(float width) {
    if (first_) {
        first_ = false;
        return;
    }
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float x = window->DC.CursorPosPrevLine.x + ImGui::GetStyle().ItemSpacing.x;
    const float right = window->WorkRect.Max.x;
    if (x + width <= right) ImGui::SameLine();
}

void spinner(float radius, ImU32 colour) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const ImVec2 pos = window->DC.CursorPos;
    const ImVec2 extent(radius * 2.0f, radius * 2.0f);
    const ImRect bb(pos, ImVec2(pos.x + extent.x, pos.y + extent.y));
    ImGui::ItemSize(extent, 0.0f);
    if (!ImGui::ItemAdd(bb, 0)) return;
    const float t = static_cast<float>(ImGui::GetTime());
    const float start = t * 6.0f;
    const ImVec2 centre(pos.x + radius, pos.y + radius);
    ImDrawList* list = window->DrawList;
    list->PathArcTo(centre, radius - 1.5f, start, start + IM_PI * 1.5f, 24);
    const ImU32 ink = colour != 0 ? ImGui::GetColorU32(colour) : ImGui::GetColorU32(ImGuiCol_Text);
    list->PathStroke(ink, ImDrawFlags_None, 2.0f);
}

void push_index(std::size_t index) {
    const char* bytes = reinterpret_cast<const char*>(&index);
    ImGui::PushID(bytes, bytes + sizeof index);
}

void boxed_text(std::string_view text, ImVec2 size, bool hover_full) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(size);
    if (hover_full) hover_text(text);
    const float pad = ImGui::GetStyle().FramePadding.x;
    const float y = at.y + (size.y - ImGui::GetTextLineHeight()) * 0.5f;
    // The clip reaches the box's bottom: a glyph that passes the line's
    // height is not cut.
    const ImVec2 min(at.x + pad, y);
    const ImVec2 max(at.x + size.x - pad, at.y + size.y);
    ellipsis_text(ImGui::GetWindowDrawList(), min, max, max.x, text);
}

}  // namespace brisnel::app::ui
