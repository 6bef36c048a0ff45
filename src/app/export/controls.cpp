// The editing controls of the export options, shared by the export window
// and the output profile editor.

#include <imgui.h>

#include "app/export/options.hpp"

namespace brisnel::app::export_ {

void Options::controls(bool& crlf) {
    ImGui::SetNextItemWidth(135.0f);
    if (ImGui::BeginCombo("##export-kind", label(kind))) {
        for (const Kind k : kKinds) {
            if (ImGui::Selectable(label(k), k == kind)) kind = k;
        }
        ImGui::EndCombo();
    }
    // Choosing xlsx hides the rest in the same frame; encoding and line ends
    // keep their values for when a text kind comes back.
    if (kind == Kind::xlsx) return;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(165.0f);
    if (ImGui::BeginCombo("##export-encoding", label(encoding))) {
        for (const Encoding e : kEncodings) {
            if (ImGui::Selectable(label(e), e == encoding)) encoding = e;
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::Checkbox("改行を CRLF にする", &crlf);
}

}  // namespace brisnel::app::export_
