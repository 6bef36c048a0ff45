// The settings manager's screen: its status line, its title and the way
// back.

#include <imgui.h>

#include "app/settings/manager.hpp"
#include "app/ui/palette.hpp"

namespace brisnel::app::settings {

void Manager::show_sample() {
    auto shown = sample->show(bundle.profiles);
    if (!shown) {
        status = shown.error().joined();
        return;
    }
    if (std::holds_alternative<Stay>(*shown)) return;
    if (auto* made = std::get_if<Profile>(&*shown)) editing = std::move(*made);
    sample.reset();
}

bool Manager::show(store::Store&) {
    if (!status.empty()) {
        if (ImGui::Button("閉じる")) status.clear();
        ImGui::SameLine();
        ImGui::TextColored(ui::colour::vec(ui::colour::notice), "%s", status.c_str());
    }
    if (sample) {
        show_sample();
        return false;
    }
    ImGui::TextUnformatted("設定管理");
    ImGui::SameLine();
    return ImGui::Button("戻る");
}

}  // namespace brisnel::app::settings
