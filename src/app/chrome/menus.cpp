// The menu bar: the application's icon and name, the six menus and the
// buttons of the settings manager and the help at the right end.

#include <algorithm>
#include <cfloat>
#include <string>

#include <imgui.h>

#include "app/app.hpp"
#include "app/chrome/chrome.hpp"
#include "app/ui/fonts.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/tool.hpp"
#include "app/ui/toolkit.hpp"

namespace brisnel::app::chrome {

namespace colour = ui::colour;

namespace {

constexpr float kRow = ui::kToolHeight;  // the buttons at the right end set the row's height
constexpr float kMargin = 5.0f;              // above and below the row
constexpr float kEntryWidth = 245.0f;
constexpr float kEntryHeight = 28.0f;
constexpr float kEntryPadding = 8.0f;        // inside an entry, left and right of its texts
constexpr float kShortcutGap = 24.0f;        // at least between an entry's label and its shortcut

bool marked(const App& app) { return app.active(Action::ToggleHeader); }

// A separator across the popup, 6 points of room in all.
void entry_separator() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(1.0f, 6.0f - ImGui::GetStyle().ItemSpacing.y));
    const float y = ui::whole_points(at.y + (6.0f - ImGui::GetStyle().ItemSpacing.y) * 0.5f) + 0.5f;
    const float left = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMin().x;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(left, y), ImVec2(right, y), ImGui::GetColorU32(ImGuiCol_Separator));
}

// One entry of an open menu: the label at the left and the shortcut text at
// the right, selected while `App::active` holds, disabled unless
// `App::enabled` does. True when it was clicked (which closes the menu).
bool entry(const App& app, Action action) {
    const std::string_view text = label(action, marked(app));
    const std::string keys = shortcut_text(action);
    const float label_w = ImGui::CalcTextSize(text.data(), text.data() + text.size(), false).x;
    const float keys_w = keys.empty() ? 0.0f : ImGui::CalcTextSize(keys.c_str(), nullptr, false).x;
    const float width =
        std::max(kEntryWidth, kEntryPadding * 2.0f + label_w + (keys.empty() ? 0.0f : kShortcutGap + keys_w));

    ImGui::PushID(static_cast<int>(action));
    ImGui::BeginDisabled(!app.enabled(action));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The entry's own texts are drawn below; the selectable carries no label,
    // so no user text ever becomes part of an identifier or a format.
    const bool clicked = ImGui::Selectable("##entry", app.active(action), ImGuiSelectableFlags_None,
                                           ImVec2(width, kEntryHeight));
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float y = at.y + (kEntryHeight - ImGui::GetFontSize()) * 0.5f;
    list->AddText(ImVec2(at.x + kEntryPadding, y), ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                  text.data() + text.size());
    if (!keys.empty()) {
        list->AddText(ImVec2(at.x + width - kEntryPadding - keys_w, y), ImGui::GetColorU32(colour::muted),
                      keys.c_str());
    }
    ImGui::EndDisabled();
    ImGui::PopID();
    return clicked;
}

// A button of the menu bar's right end; true when it was clicked while enabled.
bool bar_button(App& app, Action action, ImVec2 at) {
    ImGui::SetCursorScreenPos(at);
    ImGui::PushID(static_cast<int>(action));
    ImGui::BeginDisabled(!app.enabled(action));
    const bool clicked = ui::tool(*tool_icon(action), "", tool_hover(action, marked(app)), app.active(action)).clicked;
    ImGui::EndDisabled();
    ImGui::PopID();
    return clicked;
}

}  // namespace

void menu_bar(App& app, std::optional<Action>& chosen) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float height = kRow + kMargin * 2.0f;
    // The menu bar spans the whole bar: its frame padding centres the menu
    // titles in the row, and the window's padding gives the side margins.
    const ImVec2 padding = style.FramePadding;
    const ImVec2 spacing = style.ItemSpacing;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(padding.x, std::max(0.0f, (height - ImGui::GetFontSize()) * 0.5f)));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5.0f, spacing.y));
    const bool open = draw::begin_bar("##menu_bar", ImGuiDir_Up, height, ImVec2(10.0f, kMargin), colour::bar_fill, true);
    if (open && ImGui::BeginMenuBar()) {
        const float top = ImGui::GetCursorScreenPos().y;
        const float middle = top + height * 0.5f;

        // The application's icon and name.
        const ImVec2 icon_at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(28.0f, 1.0f));
        if (app.icon) {
            ImGui::GetWindowDrawList()->AddImage(app.icon.id(), ImVec2(icon_at.x, middle - 14.0f),
                                                 ImVec2(icon_at.x + 28.0f, middle + 14.0f));
        }
        constexpr float kNameSize = 21.0f;
        constexpr std::string_view kName = "brisnel";
        ImFont* name_font = app::ui::font(kNameSize);
        const ImVec2 name_size =
            name_font->CalcTextSizeA(kNameSize, FLT_MAX, 0.0f, kName.data(), kName.data() + kName.size());
        const ImVec2 name_at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(name_size.x, 1.0f));
        ImGui::GetWindowDrawList()->AddText(name_font, kNameSize,
                                            ImVec2(name_at.x, middle - name_size.y * 0.5f),
                                            ImGui::GetColorU32(colour::accent), kName.data(),
                                            kName.data() + kName.size());
        ImGui::Dummy(ImVec2(13.0f - 2.0f * 5.0f, 1.0f));  // a 13-point gap with the spacing around it

        // The menus, 9 points of room left and right of each title.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(9.0f, spacing.y));
        for (const Menu& menu : menus()) {
            ImGui::PushID(menu.title.data(), menu.title.data() + menu.title.size());
            // Menu titles are the system's own fixed texts, so the toolkit's
            // label rules cannot change their identity.
            const std::string title(menu.title);
            if (ImGui::BeginMenu(title.c_str())) {
                ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
                ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, spacing);
                ImGui::PushStyleColor(ImGuiCol_Header, colour::highlight);
                ImGui::PushStyleColor(ImGuiCol_HeaderHovered, colour::highlight);
                ImGui::PushStyleColor(ImGuiCol_HeaderActive, colour::highlight);
                for (const Action action : menu.entries) {
                    if (separator_before(action)) entry_separator();
                    if (entry(app, action) && app.enabled(action)) chosen = action;
                }
                ImGui::PopStyleColor(3);
                ImGui::PopStyleVar(2);
                ImGui::EndMenu();
            }
            ImGui::PopID();
        }
        ImGui::PopStyleVar();

        // The right end, laid out from the right: settings, then help.
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - 10.0f;
        const float y = middle - ui::kToolHeight * 0.5f;
        const float settings_x = right - ui::kToolBareWidth;
        const float help_x = settings_x - 5.0f - ui::kToolBareWidth;
        if (bar_button(app, Action::Help, ImVec2(help_x, y)) && app.enabled(Action::Help)) chosen = Action::Help;
        if (bar_button(app, Action::Settings, ImVec2(settings_x, y)) && app.enabled(Action::Settings)) {
            chosen = Action::Settings;
        }
        ImGui::EndMenuBar();
    }
    draw::end_bar();
    ImGui::PopStyleVar(2);
}

}  // namespace brisnel::app::chrome
