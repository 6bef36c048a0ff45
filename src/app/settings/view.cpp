// The settings manager's screen: its status line, its title and the way
// back.

#include <imgui.h>

#include "app/settings/manager.hpp"
#include "app/ui/palette.hpp"

namespace brisnel::app::settings {

bool Manager::show(store::Store&) {
    if (!status.empty()) {
        if (ImGui::Button("閉じる")) status.clear();
        ImGui::SameLine();
        ImGui::TextColored(ui::colour::vec(ui::colour::notice), "%s", status.c_str());
    }
    ImGui::TextUnformatted("設定管理");
    ImGui::SameLine();
    return ImGui::Button("戻る");
}

}  // namespace brisnel::app::settings
