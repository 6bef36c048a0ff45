#include "app/chooser.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "app/detail/rules.hpp"

namespace brisnel::app {

std::string work_label(const store::Work& work, const std::string& key) {
    std::string out = work.source != key ? "旧版の" : "";
    out += "作業 #" + std::to_string(work.id) + "   ・   " + work.updated + "   ・   " +
           std::to_string(static_cast<unsigned>(work.page) + 1) + " ページ目から再開";
    return out;
}

bool offers_reread(const Doc& doc) {
    return !doc.choices.empty() && (!doc.key || doc.choices.front().source != *doc.key);
}

void take_choice(Doc& doc, store::Store* store, const Choice& choice) {
    if (doc.choices.empty()) return;
    std::optional<store::Work> continued;
    switch (choice.kind) {
        case Choice::Kind::Continue:
            if (choice.index >= doc.choices.size()) return;
            continued = doc.choices[choice.index];
            doc.key = continued->source;
            break;
        case Choice::Kind::Fresh:
            doc.key = doc.choices.front().source;
            break;
        case Choice::Kind::Reread:
            break;  // the document's own key stays
    }
    doc.page = continued ? continued->page : 0;
    if (continued && store) {
        auto text = store->rules(*continued);
        if (!text) {
            doc.save_error = text.error().message;
        } else if (*text) {
            auto rules = detail::Rules::read(**text);
            if (!rules) doc.save_error = rules.error().message;
            else doc.panel.rules = std::move(*rules);
        }
    }
    doc.work = std::move(continued);
    doc.choices.clear();
}

namespace {

// The shell's labelled button: accent fill and white text when selected,
// white fill, light border and ink text otherwise.
bool button(const char* label, bool selected) {
    const ImU32 accent = IM_COL32(0, 121, 111, 255);
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    const ImU32 ink = IM_COL32(36, 59, 64, 255);
    const ImU32 border = IM_COL32(214, 224, 224, 255);
    const ImU32 fill = selected ? accent : white;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
    ImGui::PushStyleColor(ImGuiCol_Border, selected ? accent : border);
    ImGui::PushStyleColor(ImGuiCol_Text, selected ? white : ink);
    const bool clicked = ImGui::Button(label);
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(2);
    return clicked;
}

}  // namespace

void chooser(Doc& doc, store::Store* store, bool& reveal, const Repaint& repaint) {
    if (doc.choices.empty()) return;
    const std::string key = doc.key.value_or(std::string());
    std::optional<Choice> chosen;

    ImGui::Dummy(ImVec2(0.0f, 34.0f));
    ImGui::BeginGroup();
    ImGui::TextUnformatted(kChooserHeading);
    ImGui::Dummy(ImVec2(0.0f, 12.0f));

    // As tall as the buttons need, at most 260 points.
    const float row = ImGui::GetFrameHeightWithSpacing();
    const float height = std::min(260.0f, row * static_cast<float>(doc.choices.size()) + 4.0f);
    if (ImGui::BeginChild("##choices", ImVec2(0.0f, height))) {
        for (std::size_t i = 0; i < doc.choices.size(); ++i) {
            const std::string label = work_label(doc.choices[i], key) + "##work" + std::to_string(i);
            if (button(label.c_str(), true)) chosen = Choice{Choice::Kind::Continue, i};
        }
    }
    ImGui::EndChild();

    ImGui::Dummy(ImVec2(0.0f, 18.0f));
    if (button(kFreshWork, false)) chosen = Choice{Choice::Kind::Fresh, 0};
    ImGui::TextUnformatted(kFreshWorkNote);
    if (offers_reread(doc) && button(kRereadWork, false)) chosen = Choice{Choice::Kind::Reread, 0};
    ImGui::EndGroup();

    if (chosen) {
        take_choice(doc, store, *chosen);
        reveal = true;
        repaint.request();
    }
}

}  // namespace brisnel::app
