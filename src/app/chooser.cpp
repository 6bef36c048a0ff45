/*
 * Lets the user pick how to go on with a document that has saved works. Each frame `chooser` draws
 * a button per offered work plus the fresh and reread ones, remembers a click as a `Choice`, and
 * hands it to `take_choice` once drawing is done. That function writes the key, page, rules and
 * work into the `Doc` and empties `choices`, which makes `chooser` return at once from the next
 * frame on.
 */
#include "app/chooser.hpp"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "analysis/rules.hpp"
#include "app/ui/button.hpp"

namespace brisnel::app {

// The stored page counts from 0, so page 4 is shown as 5.
std::string work_label(const store::Work& work, const std::string& key) {
    std::string out = work.source != key ? "旧版の" : "";
    out += "作業 #" + std::to_string(work.id) + "   ・   " + work.updated + "   ・   " +
           std::to_string(static_cast<unsigned>(work.page) + 1) + " ページ目から再開";
    return out;
}

// A document without a key of its own counts as differing; testing that first keeps `*doc.key`
// from reading an empty optional.
bool offers_reread(const Doc& doc) {
    return !doc.choices.empty() && (!doc.key || doc.choices.front().source != *doc.key);
}

void take_choice(Doc& doc, store::Store* store, const Choice& choice) {
    if (doc.choices.empty()) return;
    std::optional<store::Work> continued;
    switch (choice.kind) {
        case Choice::Kind::Continue:
            // Returns before anything in the document has changed.
            if (choice.index >= doc.choices.size()) return;
            // A copy, because `choices` is cleared below while the work lives on in `doc.work`.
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
        // A failed read, like a work without stored rules, leaves `doc.rules` as it was.
        if (!text) {
            doc.save_error = user_sentence(text.error());
        } else if (*text) {
            auto rules = brisnel::analysis::Rules::read(**text);
            if (!rules) doc.save_error = user_sentence(rules.error());
            else doc.rules = std::move(*rules);
        }
    }
    doc.work = std::move(continued);
    doc.choices.clear();
}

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
    // With rows of 27 points, three works take 85 points; ten would take 274 and are held to 260,
    // the rest being scrolled to.
    const float height = std::min(260.0f, row * static_cast<float>(doc.choices.size()) + 4.0f);
    if (ImGui::BeginChild("##choices", ImVec2(0.0f, height))) {
        for (std::size_t i = 0; i < doc.choices.size(); ++i) {
            // The label holds texts from the store; drawn as plain text under
            // an identity of its own, "##" in them changes nothing.
            ImGui::PushID(static_cast<int>(i));
            if (ui::button(work_label(doc.choices[i], key), true)) chosen = Choice{Choice::Kind::Continue, i};
            ImGui::PopID();
        }
    }
    // Dear ImGui wants `EndChild` even when `BeginChild` returned false.
    ImGui::EndChild();

    ImGui::Dummy(ImVec2(0.0f, 18.0f));
    if (ui::button(kFreshWork, false)) chosen = Choice{Choice::Kind::Fresh, 0};
    ImGui::TextUnformatted(kFreshWorkNote);
    if (offers_reread(doc) && ui::button(kRereadWork, false)) chosen = Choice{Choice::Kind::Reread, 0};
    ImGui::EndGroup();

    // Applied after the loop, since `take_choice` clears the list the loop walks.
    if (chosen) {
        take_choice(doc, store, *chosen);
        reveal = true;
        repaint.request();
    }
}

}  // namespace brisnel::app
