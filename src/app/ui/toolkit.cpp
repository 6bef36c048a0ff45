/*
 * Puts the toolkit's internal functions and context fields behind plain ones that take the shell's
 * Rect. A custom item is built in order: reserve advances the layout, add_item registers the
 * rectangle and tells whether it is visible, then press and nav_highlight work on its identity.
 * Beyond such wrappers stand a number field that is dragged or typed into, a drag record for each
 * toolkit context, and Beneath, which paints a picture under content already drawn. The functions
 * act on the current context, so one must exist.
 */
#include "app/ui/toolkit.hpp"

#include <algorithm>
#include <map>

#include <imgui_internal.h>

namespace brisnel::app::ui {

Rect remaining_area() {
    auto* viewport = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport());
    // The build rectangle shrinks as side bars are added during the frame, so the bars must come
    // before this call.
    const ImRect r = viewport->GetBuildWorkRect();
    // A minimised window reports 0 by 0, and bars may take more than there is.
    return Rect{r.Min, ImVec2(std::max(r.Max.x, r.Min.x), std::max(r.Max.y, r.Min.y))};
}

bool begin_side_bar(const char* name, ImGuiDir side, float height, ImGuiWindowFlags flags) {
    return ImGui::BeginViewportSideBar(name, ImGui::GetMainViewport(), side, height, flags);
}

bool skipping() { return ImGui::GetCurrentWindow()->SkipItems; }

// Compares with the window being filled, so it must be called from the popup itself: inside a
// child window of the popup it gives false.
bool current_popup_is_topmost() {
    const ImGuiContext& g = *GImGui;
    return !g.OpenPopupStack.empty() && g.OpenPopupStack.back().Window == ImGui::GetCurrentWindow();
}

// The id is hashed under the current ID stack, so the call must be made at the same ID level as
// the one that opened the popup. A popup that is not open is left alone.
void close_popup(const char* id) {
    ImGuiContext& g = *GImGui;
    const ImGuiID popup = ImGui::GetID(id);
    for (int i = 0; i < g.OpenPopupStack.Size; ++i) {
        if (g.OpenPopupStack[i].PopupId == popup) {
            // Closing level i also closes the popups stacked above it; true gives the focus back
            // to the window underneath.
            ImGui::ClosePopupToLevel(i, true);
            return;
        }
    }
}

void dim_modal_backdrop_now() {
    // The toolkit raises this ratio over several frames; setting it to 1 skips the fade.
    if (ImGui::GetTopMostPopupModal()) GImGui->DimBgRatio = 1.0f;
}

void reserve(ImVec2 size, float text_baseline) { ImGui::ItemSize(size, text_baseline); }

bool add_item(const Rect& rect, ImGuiID id) { return ImGui::ItemAdd(ImRect(rect.min, rect.max), id); }

Press press(const Rect& rect, ImGuiID id) {
    Press p;
    p.pressed = ImGui::ButtonBehavior(ImRect(rect.min, rect.max), id, &p.hovered, &p.held);
    return p;
}

void nav_highlight(const Rect& rect, ImGuiID id) { ImGui::RenderNavHighlight(ImRect(rect.min, rect.max), id); }

bool nav_focused(ImGuiID id) { return GImGui->NavId == id && !GImGui->NavDisableHighlight; }

void keep_alive(ImGuiID id) { ImGui::KeepAliveID(id); }

ImGuiID hashed_id(const void* data, std::size_t size, ImGuiID seed) { return ImHashData(data, size, seed); }

ImGuiID current_id_seed() { return ImGui::GetCurrentWindow()->IDStack.back(); }

ImGuiID active_id() { return ImGui::GetActiveID(); }

void clear_active() { ImGui::ClearActiveID(); }

bool escape_pressed() { return ImGui::IsKeyPressedMap(ImGuiKey_Escape); }

void set_next_scroll(ImVec2 scroll) { ImGui::SetNextWindowScroll(scroll); }

bool drag_count(const char* id_text, int& value, int min, int max, float speed, float width,
                const std::function<std::string(int)>& shown,
                const std::function<std::optional<int>(std::string_view)>& typed) {
    // In each frame the field is either a text input or a drag field. shown makes the text for
    // both, and typed reads an edited text back, where no result leaves the value as it was. min
    // must not exceed max, as std::clamp requires.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    ImGuiContext& g = *GImGui;
    const ImGuiStyle& style = g.Style;
    const ImGuiID id = window->GetID(id_text);
    const ImVec2 pos = window->DC.CursorPos;
    const ImRect frame(pos, ImVec2(pos.x + width, pos.y + ImGui::GetFontSize() + style.FramePadding.y * 2.0f));
    ImGui::ItemSize(frame, style.FramePadding.y);
    if (!ImGui::ItemAdd(frame, id, &frame, ImGuiItemFlags_Inputable)) return false;

    const bool hovered = ImGui::ItemHoverable(frame, id);
    bool typing = ImGui::TempInputIsActive(id);
    if (!typing) {
        // These flags belong to the item just added; another item submitted in between would
        // replace them.
        const bool tabbed = (g.LastItemData.StatusFlags & ImGuiItemStatusFlags_FocusedByTabbing) != 0;
        const bool clicked = hovered && g.IO.MouseClicked[0];
        const bool double_clicked = hovered && g.IO.MouseClickedCount[0] == 2;
        if (tabbed || clicked || double_clicked || g.NavActivateId == id || g.NavActivateInputId == id) {
            ImGui::SetActiveID(id, window);
            ImGui::SetFocusID(id, window);
            ImGui::FocusWindow(window);
            // Claims the left and right arrows while the field is active, so they do not move the
            // keyboard focus away.
            g.ActiveIdUsingNavDirMask = (1 << ImGuiDir_Left) | (1 << ImGuiDir_Right);
            // A plain click only starts a drag; Tab, Ctrl+click, a double click or input
            // activation opens the text input in the same frame.
            typing = tabbed || (clicked && g.IO.KeyCtrl) || double_clicked || g.NavActivateInputId == id;
        }
    }

    const int before = value;
    if (typing) {
        char buffer[64] = {};
        const std::string text = shown(value);
        // Copies at most 63 bytes, so the zeroed buffer keeps its terminator.
        text.copy(buffer, std::min(text.size(), sizeof buffer - 1));
        if (ImGui::TempInputText(frame, id, id_text, buffer, sizeof buffer,
                                 static_cast<ImGuiInputTextFlags>(ImGuiInputTextFlags_AutoSelectAll) |
                                     static_cast<ImGuiInputTextFlags>(ImGuiInputTextFlags_NoMarkEdited))) {
            // With a range of 1 to 10, a typed 25 is stored as 10.
            if (const std::optional<int> read = typed(buffer)) value = std::clamp(*read, min, max);
        }
    } else {
        const ImU32 fill = ImGui::GetColorU32(g.ActiveId == id ? ImGuiCol_FrameBgActive
                                              : hovered        ? ImGuiCol_FrameBgHovered
                                                               : ImGuiCol_FrameBg);
        ImGui::RenderNavHighlight(frame, id);
        ImGui::RenderFrame(frame.Min, frame.Max, fill, true, style.FrameRounding);
        // The drag may change the value, so the text is made after it and shows this frame's
        // number.
        ImGui::DragBehavior(id, ImGuiDataType_S32, &value, speed, &min, &max, "%d", ImGuiSliderFlags_AlwaysClamp);
        const std::string text = shown(value);
        ImGui::RenderTextClipped(frame.Min, frame.Max, text.data(), text.data() + text.size(), nullptr,
                                 ImVec2(0.5f, 0.5f));
    }
    if (value != before) ImGui::MarkItemEdited(id);
    return value != before;
}

namespace {

// Map entries do not move when others are added, so a reference from dragged_row holds until its
// own context shuts down.
std::map<ImGuiContext*, std::optional<DraggedRow>>& dragged_rows() {
    static std::map<ImGuiContext*, std::optional<DraggedRow>> rows;
    return rows;
}

}  // namespace

std::optional<DraggedRow>& dragged_row() {
    ImGuiContext* context = GImGui;
    // An existing entry is left untouched, so the shutdown hook is added once for a context, not
    // on every call.
    const auto [slot, added] = dragged_rows().try_emplace(context);
    if (added) {
        // A later context at the same address must not find this one's drag.
        ImGuiContextHook hook;
        hook.Type = ImGuiContextHookType_Shutdown;
        hook.Callback = [](ImGuiContext* ended, ImGuiContextHook*) { dragged_rows().erase(ended); };
        ImGui::AddContextHook(context, &hook);
    }
    return slot->second;
}

bool inside_menu() {
    const ImGuiWindowFlags flags = ImGui::GetCurrentWindow()->Flags;
    return (flags & ImGuiWindowFlags_Popup) != 0 && (flags & ImGuiWindowFlags_Modal) == 0;
}

void vertical_rule() { ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical); }

bool logging() { return GImGui->LogEnabled; }

void set_logging(bool on) { GImGui->LogEnabled = on; }

void log_text(ImVec2 at, std::string_view text) { ImGui::LogRenderedText(&at, text.data(), text.data() + text.size()); }

void ellipsis_text(ImDrawList* list, ImVec2 min, ImVec2 max, float clip_right, std::string_view text,
                   const ImVec2* known) {
    ImGui::RenderTextEllipsis(list, min, max, clip_right, clip_right, text.data(), text.data() + text.size(), known);
}

// Content goes to channel 1 while channel 0 stays open for a picture whose place is known only
// after the layout. Child backgrounds turn transparent so they do not cover it. Each begin needs
// its end, which merges the channels and pops the colour.
void Beneath::begin() {
    list_ = ImGui::GetWindowDrawList();
    splitter_.Split(list_, 2);
    splitter_.SetCurrentChannel(list_, 1);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
}

Rect Beneath::free_area() const {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    float top = window->DC.CursorPos.y;
    if (!window->DC.ChildWindows.empty()) {
        const ImGuiWindow* last = window->DC.ChildWindows.back();
        // Where the cursor would stand right after the child. If it stands lower, other items
        // followed and the cursor position is kept; one point of slack absorbs rounding.
        const float after = last->Pos.y + last->Size.y + ImGui::GetStyle().ItemSpacing.y;
        if (last->Active && after >= top - 1.0f) {
            // The space below the last row of a tall child counts as free. A child at 100, 300
            // high, with 120 of content, no padding and no scroll puts the top at 220 instead of
            // below 400. Scrolled rows never move it above the child.
            const float rows_end = last->Pos.y + last->WindowPadding.y + last->ContentSize.y - last->Scroll.y;
            top = std::min(top, std::max(rows_end, last->Pos.y));
        }
    }
    const ImVec2 min(window->Pos.x + ImGui::GetWindowContentRegionMin().x,
                     window->Pos.y + ImGui::GetWindowContentRegionMin().y);
    const ImVec2 max(window->Pos.x + ImGui::GetWindowContentRegionMax().x,
                     window->Pos.y + ImGui::GetWindowContentRegionMax().y);
    return Rect{ImVec2(min.x, std::max(top, min.y)), max};
}

void Beneath::end(const Texture& picture, const std::optional<Rect>& box, float opacity) {
    ImGui::PopStyleColor();
    // Channel 0 is merged ahead of channel 1, so the picture ends up underneath although it is
    // painted last. The merge must run without a box too, to join the content back into the list.
    splitter_.SetCurrentChannel(list_, 0);
    if (box) paint_premultiplied(list_, picture, box->min, box->max, opacity);
    splitter_.Merge(list_);
}

}  // namespace brisnel::app::ui
