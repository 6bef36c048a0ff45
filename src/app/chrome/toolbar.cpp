// The toolbar: the command buttons below the menu bar, the three views at
// its right end.

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "app/app.hpp"
#include "app/chrome/chrome.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/tool.hpp"

namespace brisnel::app::chrome {

namespace colour = ui::colour;

namespace {

constexpr float kSpacing = 4.0f;

// The button's width for its label at the toolbar's width.
float button_width(Action action, float toolbar) {
    const std::string_view text = tool_label(action, toolbar);
    const float label_width =
        text.empty() ? 0.0f
                     : ImGui::GetFont()
                           ->CalcTextSizeA(ui::kToolLabelSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size())
                           .x;
    return ui::tool_width(!text.empty(), label_width);
}

// One toolbar button: selected while `App::active` holds, inside a region
// disabled unless `App::enabled` holds; a click chooses its command.
void action_tool(App& app, Action action, float toolbar, std::optional<Action>& chosen) {
    const bool marked = app.active(Action::ToggleHeader);
    const bool enabled = app.enabled(action);
    ImGui::PushID(static_cast<int>(action));
    ImGui::BeginDisabled(!enabled);
    const bool clicked =
        ui::tool(*tool_icon(action), tool_label(action, toolbar), tool_hover(action, marked), app.active(action))
            .clicked;
    ImGui::EndDisabled();
    ImGui::PopID();
    if (clicked && enabled) chosen = action;
}

}  // namespace

void toolbar(App& app, std::optional<Action>& chosen) {
    const float height = ui::kToolHeight + 10.0f;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kSpacing, ImGui::GetStyle().ItemSpacing.y));
    if (draw::begin_bar("##toolbar", ImGuiDir_Up, height, ImVec2(10.0f, 5.0f), colour::white)) {
        const float width = ImGui::GetContentRegionAvail().x;
        bool first = true;
        for (const Action action : toolbar_left()) {
            if (!first) ImGui::SameLine();
            first = false;
            if (toolbar_separator_before(action)) {
                draw::vertical_separator(6.0f, ui::kToolHeight);
                ImGui::SameLine();
            }
            action_tool(app, action, width, chosen);
        }

        // The views at the right end, reading left to right as listed.
        float group = 0.0f;
        for (const Action action : toolbar_right()) group += button_width(action, width);
        group += kSpacing * static_cast<float>(toolbar_right().size() - 1);
        ImGui::SameLine();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        ImGui::SetCursorScreenPos(ImVec2(std::max(at.x, right - group), at.y));
        first = true;
        for (const Action action : toolbar_right()) {
            if (!first) ImGui::SameLine();
            first = false;
            action_tool(app, action, width, chosen);
        }
    }
    draw::end_bar();
    ImGui::PopStyleVar();
}

}  // namespace brisnel::app::chrome
