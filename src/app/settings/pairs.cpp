/*
 * Works out which reading and output profiles a chosen pair stands for, and turns that pair into
 * the rules of a work and an entry in the catalogue. An empty id means that the applied profile is
 * kept, while a chosen id is looked up in the catalogue; the lookup, the starting values and the
 * saved pair all build on this distinction. The free functions return pointers or fresh copies and
 * leave the bundle and rules they are given unchanged. The final method joins them: it resolves,
 * checks, serialises, writes to the store, and only then replaces what is held in memory.
 */
#include "app/settings/pairs.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "app/settings/manager.hpp"

namespace brisnel::app::settings {

namespace analysis = brisnel::analysis;

namespace {

// The result points into the bundle or into `applied`, so it is valid only while neither is
// reassigned.
const Profile* resolve_one(const Bundle& bundle, const std::string& chosen, const std::optional<Profile>& applied) {
    if (chosen.empty()) return applied ? &*applied : nullptr;
    return find_profile(bundle, chosen);
}

// The profile copied into the work for a chosen id: none for "-" or an id
// that no profile has.
std::optional<Profile> copy_of(const Bundle& bundle, const std::string& id) {
    const Profile* found = find_profile(bundle, id);
    if (!found) return std::nullopt;
    return found->clone();
}

// The rule starts unconfirmed even though its content comes from a stored profile.
analysis::Rule rule_of(const analysis::profiles::Format& format) {
    analysis::Rule rule;
    rule.role = format.role;
    rule.label = format.label;
    rule.fields = format.fields;
    rule.ignored = format.ignored;
    rule.hints = format.hints;
    rule.confirmed = false;
    return rule;
}

}  // namespace

// The first profile with the id wins. The pointer reaches into `bundle.profiles` and dangles once
// that vector is changed or replaced.
const Profile* find_profile(const Bundle& bundle, const std::string& id) {
    for (const Profile& profile : bundle.profiles) {
        if (profile.id == id) return &profile;
    }
    return nullptr;
}

Resolved resolve(const Bundle& bundle, const Pair& pair, const Applied& applied) {
    return {resolve_one(bundle, pair.read, applied.read), resolve_one(bundle, pair.write, applied.write)};
}

std::string initial_value(const Bundle& bundle, const Pair& pair, const Resolved& resolved,
                          const Applied& applied, const std::string& title) {
    const TextMap* values = nullptr;
    if (pair.read.empty() && pair.write.empty()) {
        values = &applied.values;
    } else {
        // The lookup uses resolved ids, not chosen ones. With "a" chosen for reading and nothing
        // for output while the work has "b" applied, the saved pair a/b is searched. A side
        // without a profile compares as an empty id.
        const std::string read = resolved.read ? resolved.read->id : std::string();
        const std::string write = resolved.write ? resolved.write->id : std::string();
        for (const Pair& saved : bundle.pairs) {
            if (saved.read == read && saved.write == write) {
                values = &saved.values;
                break;
            }
        }
    }
    if (!values) return {};
    const auto found = values->find(title);
    return found == values->end() ? std::string() : found->second;
}

std::vector<std::string> partner_titles(const Profile* write) {
    std::vector<std::string> titles;
    const analysis::profiles::Output* output = write ? write->output() : nullptr;
    if (!output) return titles;
    for (const auto& column : output->columns) {
        if (std::holds_alternative<analysis::profiles::Partner>(column.source)) titles.push_back(column.title);
    }
    return titles;
}

void seed_values(Pair& pair, const Bundle& bundle, const Resolved& resolved, const Applied& applied) {
    for (const std::string& title : partner_titles(resolved.write)) {
        // An entry counts as present even when its text is empty, so a field the user has cleared
        // is not filled again.
        if (pair.values.contains(title)) continue;
        pair.values.emplace(title, initial_value(bundle, pair, resolved, applied, title));
    }
}

TextMap collected_values(const Pair& pair, const Profile* write) {
    TextMap collected;
    // Going by the profile's titles leaves out values typed for an output profile that was chosen
    // earlier.
    for (const std::string& title : partner_titles(write)) {
        const auto found = pair.values.find(title);
        if (found != pair.values.end() && !found->second.empty()) collected.insert(*found);
    }
    return collected;
}

Bundle with_pair(const Bundle& bundle, Pair pair) {
    Bundle next = bundle;
    // The comparison reads the ids of `pair`, so it has to run before the pair is moved into the
    // list.
    std::erase_if(next.pairs,
                  [&](const Pair& saved) { return saved.read == pair.read && saved.write == pair.write; });
    next.pairs.push_back(std::move(pair));
    return next;
}

analysis::Rules applied_rules(const analysis::Rules& rules, const Bundle& bundle, const Pair& pair) {
    analysis::Rules next = rules.clone();
    // "-" is not empty, so it enters here too: the layouts are cleared, the copy finds no profile,
    // and the work is left without a reading profile.
    if (!pair.read.empty()) {
        next.layouts.clear();
        next.applied.read = copy_of(bundle, pair.read);
        if (next.applied.read) {
            if (const auto* formats = next.applied.read->formats()) {
                for (const auto& format : *formats) next.layouts.insert_or_assign(format.key(), rule_of(format));
            }
        }
    }
    if (!pair.write.empty()) next.applied.write = copy_of(bundle, pair.write);
    // The values are replaced even when both ids are empty and the profiles stay as they are.
    next.applied.values = pair.values;
    return next;
}

bool Manager::apply(store::Store& store, const Document& document, const TextMap& collected) {
    const auto refuse = [&](const Error& error) {
        status = error.joined();
        return false;
    };
    static const analysis::Rules standard;
    const analysis::Rules& rules = document.rules ? *document.rules : standard;
    // The resolved pointers reach into `bundle` and `rules.applied`, both of which are overwritten
    // at the end, so they are used only before the store call.
    const Resolved resolved = resolve(bundle, pair, rules.applied);
    if (!collected.empty() && !resolved.read)
        return refuse(Error("取引先別固定値を使用するには読込設定も選択してください"));
    // `applied_rules` takes the values from the pair, so they must be set before it is called.
    pair.values = collected;

    // A pair is saved only when both sides name profiles of the catalogue.
    std::optional<Bundle> catalogue;
    if (resolved.read && resolved.write && !resolved.read->id.empty() && !resolved.write->id.empty() &&
        find_profile(bundle, resolved.read->id) && find_profile(bundle, resolved.write->id)) {
        // The resolved ids are saved, so a side left unchosen is recorded under the id of its
        // applied profile.
        catalogue = with_pair(bundle, Pair{resolved.read->id, resolved.write->id, collected});
    }

    if (!document.work || !*document.work || !document.rules)
        return refuse(Error("原稿を開き、作業を選んでください"));
    if (document.error || document.save_error) return refuse(Error("保存状態を確認してください"));

    analysis::Rules next = applied_rules(rules, bundle, pair);
    std::optional<std::string> catalogue_text;
    if (catalogue) {
        if (auto checked = catalogue->check(); !checked) return refuse(checked.error());
        auto text = catalogue->json();
        if (!text) return refuse(text.error());
        catalogue_text = std::move(*text);
    }
    auto rules_text = next.json();
    if (!rules_text) return refuse(rules_text.error());
    // The view refers to the text in `catalogue_text`, which has to outlive the store call.
    const std::optional<std::string_view> catalogue_view =
        catalogue_text ? std::optional<std::string_view>(*catalogue_text) : std::nullopt;
    if (auto stored = store.apply_with_template(**document.work, *rules_text, revision, catalogue_view, std::nullopt);
        !stored)
        return refuse(stored.error());

    // Memory follows only after the store has succeeded. Without a pair to save, the catalogue and
    // its revision stay as held.
    if (catalogue) {
        bundle = std::move(*catalogue);
        ++revision;
    }
    *document.rules = std::move(next);
    if (document.show_analysis) document.show_analysis();
    return true;
}

}  // namespace brisnel::app::settings
