#include "app/export/controls.hpp"

#include <imgui.h>

namespace brisnel::app::export_ {

using brisnel::export_::Encoding;
using brisnel::export_::kEncodings;
using brisnel::export_::kKinds;
using brisnel::export_::Kind;

void controls(brisnel::export_::Options& options, bool& crlf) {
    auto& [kind, encoding] = options;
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
