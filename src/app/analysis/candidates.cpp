/*
 * Draws the proposals as a short scrolling list and writes the user's choices straight into the
 * `taken` flags of the caller's checks. candidates() runs header() for the bulk buttons, then
 * line() for the rows in view. Both reach a check through the proposal's key, and their results
 * are joined into one changed flag for the frame.
 */
#include "app/analysis/candidates.hpp"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"

namespace brisnel::app::analysis::hints {

namespace colour = ui::colour;
using brisnel::analysis::Check;
using brisnel::analysis::Checks;
using brisnel::analysis::Proposal;

namespace {

constexpr float kListHeight = 78.0f;

// The stored check of a proposal, or null when the analysis's key is gone.
Check* check_of(Checks& checks, const Proposal& proposal) {
    // A lookup with operator[] would insert an empty check for a key that is gone.
    const auto found = checks.find(proposal.key);
    return found == checks.end() ? nullptr : &found->second;
}

// Sets or clears `taken` on the checks of the proposals that pass `which`;
// true when one changed.
template <class Which>
bool adopt(const std::vector<Proposal>& proposals, Checks& checks, bool taken, Which which) {
    bool changed = false;
    for (const Proposal& p : proposals) {
        Check* check = which(p) ? check_of(checks, p) : nullptr;
        // A flag that already has the wanted value is passed over, so pressing a button twice
        // reports no second change.
        if (!check || check->taken == taken) continue;
        check->taken = taken;
        changed = true;
    }
    return changed;
}

bool header(const std::vector<Proposal>& proposals, Checks& checks) {
    ui::text("列のOCR候補　" + std::to_string(proposals.size()) + " 件", {colour::accent, 0.0f, true});
    ImGui::SameLine();
    ui::text("採用した値だけを統合結果に反映します。", {colour::muted});
    const auto individual = [](const Proposal& p) { return p.individual; };
    // With nothing but individual proposals the bulk button is left out. With three proposals of
    // which one is individual it is drawn with the longer label, and adopting skips that one;
    // withdrawing covers all three.
    const bool some_together = !std::all_of(proposals.begin(), proposals.end(), individual);
    bool changed = false;
    if (some_together) {
        const bool none_individual = std::none_of(proposals.begin(), proposals.end(), individual);
        ImGui::SameLine();
        if (ui::button(none_individual ? "すべて採用" : "個別確認以外を採用", false))
            changed |= adopt(proposals, checks, true, [](const Proposal& p) { return !p.individual; });
    }
    ImGui::SameLine();
    if (ui::button("採用を解除", false)) changed |= adopt(proposals, checks, false, [](const Proposal&) { return true; });
    return changed;
}

// One proposal's line: its page link, its box and its description.
bool line(const Proposal& proposal, Checks& checks, std::optional<Jump>& jump) {
    bool changed = false;
    const std::string page = std::to_string(proposal.page + 1) + " ページ";
    // The stored page counts from zero: page 0 reads as 1 in the link, while the jump keeps the
    // stored number.
    if (ui::text(page, {colour::accent}, 0.0f, ImGui::GetID("##page")).clicked) jump = Jump{proposal.page, proposal.row};
    ImGui::SameLine();
    if (Check* check = check_of(checks, proposal)) {
        changed = ImGui::Checkbox("採用", &check->taken);
        ImGui::SameLine();
    }
    const float room = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ui::text(proposal.description, {colour::review}, room);
    ui::hover_text(proposal.description);
    return changed;
}

}  // namespace

bool candidates(const std::vector<Proposal>& proposals, Checks& checks, std::optional<Jump>& jump) {
    if (proposals.empty()) return false;
    bool changed = header(proposals, checks);
    const float step = ImGui::GetFrameHeightWithSpacing();
    // The height and the clipper both take a row to be one frame plus spacing, so a line that grew
    // taller would upset the scrolling as well as the size.
    const float wanted = static_cast<float>(proposals.size()) * step + ImGui::GetStyle().WindowPadding.y * 2.0f;
    if (ImGui::BeginChild("##candidates", ImVec2(0.0f, std::min(kListHeight, wanted)))) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(proposals.size()), step);
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // The rows share the ids "##page" and "採用"; the index keeps their clicks apart.
                ui::push_index(k);
                changed |= line(proposals[k], checks, jump);
                ImGui::PopID();
            }
        }
    }
    // ImGui wants EndChild even when BeginChild returned false.
    ImGui::EndChild();
    return changed;
}

}  // namespace brisnel::app::analysis::hints
