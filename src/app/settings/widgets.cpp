/*
 * Draws the handle of a column row, follows a dragged row to its drop, and edits a column's common
 * item. The drag lives in one shared slot, ui::dragged_row(), as a list id and a row index: grip
 * fills it, drop_column empties it when it returns a move, and forget_released_drag empties it on
 * a release. The forgetting therefore has to come after the drops of the frame, or a release would
 * be wiped before a list could use it. No row is reordered here; drop_column only reports the
 * Move.
 */
#include "app/settings/widgets.hpp"

#include <algorithm>

#include <imgui_stdlib.h>

#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"

namespace brisnel::app::settings {

namespace colour = ui::colour;

namespace {

const ImVec2 kGripSize{28.0f, 26.0f};
constexpr float kGripRounding = 4.0f;
constexpr float kDotRadius = 1.7f;
constexpr float kDotAcross = 3.0f;
constexpr float kDotDown = 6.0f;
constexpr float kMarkerWidth = 2.0f;
constexpr float kMarkerDot = 3.0f;  // across
constexpr float kChooserWidth = 95.0f;
constexpr float kFieldWidth = 134.0f;

// An empty slot equals no row, so this is false while nothing is dragged.
bool is_dragged(ImGuiID list, std::size_t index) {
    return ui::dragged_row() == ui::DraggedRow{list, index};
}

}  // namespace

void grip(ImGuiID list, std::size_t index) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The label is the same for every row, so the caller must have pushed an id of the row's own,
    // or the grips would share one active state.
    ImGui::InvisibleButton("##grip", kGripSize);
    const bool hovered = ImGui::IsItemHovered();
    // The button stays active while the mouse is held, even after the pointer has left it, so a
    // quick pull still starts the drag.
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left) && !is_dragged(list, index))
        ui::dragged_row() = ui::DraggedRow{list, index};
    const bool lit = hovered || is_dragged(list, index);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + kGripSize.x, at.y + kGripSize.y);
    draw->AddRectFilled(at, end, lit ? colour::accent : colour::light_border, kGripRounding);
    const ImVec2 mid((at.x + end.x) * 0.5f, (at.y + end.y) * 0.5f);
    for (const float dx : {-kDotAcross, kDotAcross}) {
        for (const float dy : {-kDotDown, 0.0f, kDotDown})
            draw->AddCircleFilled(ImVec2(mid.x + dx, mid.y + dy), kDotRadius, lit ? colour::white : colour::muted);
    }
    if (hovered) {
        // The toolkit has no grab pointer; the hand says the same.
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ui::hover_text("上下にドラッグして列を移動");
    }
}

std::optional<Move> drop_column(ImGuiID list, std::span<const RowBox> rows, bool& repaint) {
    const std::optional<ui::DraggedRow>& drag = ui::dragged_row();
    // The index test ignores a drag whose row is gone from a shortened list, and also rules out
    // empty `rows`, which rows.front() below relies on.
    if (!drag || drag->list != list || drag->index >= rows.size() || !ImGui::IsMousePosValid()) return std::nullopt;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 clip_min = draw->GetClipRectMin();
    const ImVec2 clip_max = draw->GetClipRectMax();
    if (pointer.x < clip_min.x || pointer.x >= clip_max.x || pointer.y < clip_min.y || pointer.y >= clip_max.y)
        return std::nullopt;
    if (!over_rows(rows, pointer.x, pointer.y)) return std::nullopt;
    const float scroll = edge_scroll(clip_min.y, clip_max.y, pointer.y, ImGui::GetIO().DeltaTime);
    if (scroll != 0.0f) {
        // The new scroll shows in the next frame, so the boxes in `rows` still match what is drawn
        // now.
        ImGui::SetScrollY(ImGui::GetScrollY() + scroll);
        repaint = true;
    }
    // Copied, because `drag` refers to the shared slot itself, which is reset before the Move is
    // built.
    const std::size_t dragged = drag->index;
    const std::optional<Target> target = drop_target(rows, dragged, pointer.y);
    if (!target) return std::nullopt;
    const float left = rows.front().left;
    const float right = rows.front().right;
    draw->AddRectFilled(ImVec2(left, target->marker - kMarkerWidth * 0.5f),
                        ImVec2(right, target->marker + kMarkerWidth * 0.5f), colour::accent);
    draw->AddCircleFilled(ImVec2(left, target->marker), kMarkerDot * 0.5f, colour::accent);
    if (!ImGui::IsMouseReleased(ImGuiMouseButton_Left)) return std::nullopt;
    ui::dragged_row().reset();
    return Move{dragged, target->to};
}

void forget_released_drag() {
    for (int button = 0; button < ImGuiMouseButton_COUNT; ++button) {
        if (ImGui::IsMouseReleased(button)) ui::dragged_row().reset();
    }
}

bool field(std::string& text, const std::vector<std::string>& candidates, std::string_view salt) {
    ImGui::PushID(salt.data(), salt.data() + salt.size());
    bool changed = false;
    ImGui::SetNextItemWidth(kChooserWidth);
    if (ImGui::BeginCombo("##choose", "項目を選ぶ")) {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            ui::push_index(k);
            // The entry's own label stays empty: a candidate is a user's
            // text, drawn over the entry as it is.
            const ImVec2 at = ImGui::GetCursorPos();
            // Picking the entry that is already the text does not count as a change.
            if (ImGui::Selectable("##candidate", candidates[k] == text) && candidates[k] != text) {
                text = candidates[k];
                changed = true;
            }
            ImGui::SetCursorPos(at);
            ui::text(candidates[k]);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kFieldWidth);
    // Unlike ||, |= still runs the text field when an entry was just picked, so the field is drawn
    // in that frame too.
    changed |= ImGui::InputText("##text", &text);
    ImGui::PopID();
    return changed;
}

// Has to be called straight after the item is drawn. The box is in screen coordinates, as is the
// pointer drop_column compares it with.
RowBox last_item_box() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return RowBox{min.x, min.y, max.x, max.y};
}

}  // namespace brisnel::app::settings
