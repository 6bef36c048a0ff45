// The analysis view screen ("明細・列対応"): its title and the way back to the
// page.

#include <imgui.h>

#include "app/analysis/panel.hpp"

namespace brisnel::app::analysis {

bool panel(Panel& state, store::Store*, std::string&) {
    ImGui::TextUnformatted("明細・列対応");
    ImGui::SameLine();
    if (!ImGui::Button("原稿へ戻る")) return false;
    state.active = false;
    return true;
}

}  // namespace brisnel::app::analysis
