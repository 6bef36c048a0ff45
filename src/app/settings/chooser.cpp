#include "app/settings/chooser.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/settings/pairs.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"

namespace brisnel::app::settings {

namespace {

namespace colour = ui::colour;
namespace profiles = brisnel::analysis::profiles;

constexpr float kSelectWidth = 240.0f;
constexpr float kValueWidth = 175.0f;
constexpr std::string_view kKeep = "現在の設定を維持";
constexpr std::string_view kStandard = "標準に戻す";

// A profile line looked up by id; a pair's id that names no profile shows
// as itself.
std::string line_of(const Bundle& bundle, const std::string& id) {
    const Profile* profile = find_profile(bundle, id);
    return profile ? profiles::profile_line(*profile) : id;
}

std::string pair_line(const Bundle& bundle, const Pair& pair) {
    return line_of(bundle, pair.read) + "　→　" + line_of(bundle, pair.write);
}

// The closed text of a selector.
std::string chosen_text(const Bundle& catalogue, const std::string& id) {
    if (const Profile* profile = find_profile(catalogue, id)) return profiles::profile_line(*profile);
    if (id == kStandardId) return std::string(kStandard);
    return std::string(kKeep);
}

// One entry of an open selector. Profile lines are user texts: drawn as
// text over an entry without a label, under the entry's own identity.
bool entry(std::size_t index, std::string_view text, bool selected) {
    ui::push_index(index);
    const ImVec2 at = ImGui::GetCursorPos();
    const bool pressed = ImGui::Selectable("##entry", selected);
    ImGui::SetCursorPos(at);
    ui::text(text);
    ImGui::PopID();
    return pressed;
}

// The line about what the work has now, whatever is chosen.
std::string document_line(const Document& document) {
    const profiles::Applied* applied = document.rules ? &document.rules->applied : nullptr;
    const std::string read =
        applied && applied->read ? profiles::profile_line(*applied->read) : std::string("自動判定");
    const std::string write = applied && applied->write ? profiles::profile_line(*applied->write) : std::string("標準");
    return "対象　" + document.name + "　／　現在の読込　" + read + "　／　出力　" + write;
}

// The per-partner value fields of the resolved output profile; what they
// hold, left out when empty.
TextMap value_fields(Manager& m, const Resolved& resolved, const profiles::Applied& applied) {
    seed_values(m.pair, m.bundle, resolved, applied);
    const std::vector<std::string> titles = partner_titles(resolved.write);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        ui::push_index(i);
        ImGui::AlignTextToFramePadding();
        ui::text(titles[i] + " の取引先別固定値");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(kValueWidth);
        ImGui::InputText("##value", &m.pair.values[titles[i]]);
        ImGui::PopID();
    }
    return collected_values(m.pair, resolved.write);
}

}  // namespace

bool select(const Bundle& catalogue, bool reading, std::string& id) {
    ImGui::PushID("choose");
    ImGui::PushID(reading ? "read" : "write");
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetNextItemWidth(kSelectWidth);
    bool changed = false;
    if (ImGui::BeginCombo("##profile", "")) {
        const auto choose = [&](const std::string& next) {
            changed = next != id;
            id = next;
        };
        if (entry(0, kKeep, id.empty())) choose({});
        if (entry(1, kStandard, id == kStandardId)) choose(kStandardId);
        const std::vector<Profile>& all = catalogue.profiles;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!all[i].enabled || (all[i].formats() != nullptr) != reading) continue;
            if (entry(i + 2, profiles::profile_line(all[i]), id == all[i].id)) choose(all[i].id);
        }
        ImGui::EndCombo();
    }
    // The box shows no preview of its own, since the toolkit's would hide
    // what follows a "##" in a profile line: the text is drawn over the
    // box once it is drawn, back in the box's window.
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const float height = ImGui::GetFrameHeight();
    const ImVec2 min(at.x + pad.x, at.y + pad.y);
    const ImVec2 max(at.x + kSelectWidth - height - pad.x, at.y + height);
    ui::ellipsis_text(ImGui::GetWindowDrawList(), min, max, max.x, chosen_text(catalogue, id));
    ImGui::PopID();
    ImGui::PopID();
    return changed;
}

bool chooser(Manager& m, store::Store& store, const Document& document) {
    ui::separator(6.0f);
    const Pair before = m.pair;
    ui::Flow row;
    row.next(ui::text_size("読込").x);
    ImGui::AlignTextToFramePadding();
    ui::text("読込");
    row.next(kSelectWidth);
    select(m.bundle, true, m.pair.read);
    row.next(ui::text_size("出力").x);
    ImGui::AlignTextToFramePadding();
    ui::text("出力");
    row.next(kSelectWidth);
    select(m.bundle, false, m.pair.write);
    row.next(ui::button_size("適用").x);
    const bool apply = ui::button("適用", true);
    if (m.pair.read != before.read || m.pair.write != before.write) m.refresh_pair();

    static const brisnel::analysis::Rules standard;
    const profiles::Applied& applied = document.rules ? document.rules->applied : standard.applied;
    const Resolved resolved = resolve(m.bundle, m.pair, applied);
    ui::text(document_line(document), {.colour = colour::muted});
    const TextMap collected = value_fields(m, resolved, applied);
    return apply && m.apply(store, document, collected);
}

void saved_pairs(Manager& m) {
    if (m.bundle.pairs.empty()) return;
    ui::separator(6.0f);
    ui::text("保存した組み合わせ", {.bold = true});
    std::optional<Pair> pressed;
    for (std::size_t i = m.bundle.pairs.size(); i-- > 0;) {
        const Pair& pair = m.bundle.pairs[i];
        const Profile* read = find_profile(m.bundle, pair.read);
        const Profile* write = find_profile(m.bundle, pair.write);
        if (!read || !write || !read->enabled || !write->enabled) continue;
        const bool chosen = pair.read == m.pair.read && pair.write == m.pair.write;
        ui::push_index(i);
        if (ui::button(pair_line(m.bundle, pair), chosen)) pressed = pair;
        ImGui::PopID();
    }
    if (pressed) m.pair = *pressed;
}

void show_pairs(const Bundle& bundle) {
    if (bundle.pairs.empty()) return;
    ui::text("組み合わせ", {.bold = true});
    for (std::size_t i = 0; i < bundle.pairs.size(); ++i) {
        const Pair& pair = bundle.pairs[i];
        ui::text(pair_line(bundle, pair));
        // The values are kept in ascending order of their titles.
        for (const auto& [title, value] : pair.values) ui::text("取引先別固定値　" + title + "　" + value);
    }
}

}  // namespace brisnel::app::settings
