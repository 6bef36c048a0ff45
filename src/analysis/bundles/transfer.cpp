/*
 * Works on copies throughout: `exported` thins out a copy of the catalogue, and `merge` builds a
 * new bundle, so a refused merge leaves the caller's catalogue as it was. A merge handles the
 * profiles first and notes the new id of each copy, then rewrites the incoming pairs with those
 * ids. The incoming bundle is checked before the merge and the merged one after it.
 */
#include "analysis/bundles/transfer.hpp"

#include <algorithm>
#include <utility>
#include <variant>

namespace brisnel::analysis::bundles {

namespace {

const Profile* find(const Bundle& bundle, const std::string& id) {
    for (const Profile& profile : bundle.profiles)
        if (profile.id == id) return &profile;
    return nullptr;
}

// Two kinds are told apart, by whether `formats()` gives null.
bool same_kind(const Profile& a, const Profile& b) { return (a.formats() != nullptr) == (b.formats() != nullptr); }

// The column stays in its place and only its text is reset; profiles with any other body are left
// alone.
void strip_fixed_values(Profile& profile) {
    auto* output = std::get_if<profiles::Output>(&profile.body);
    if (!output) return;
    for (profiles::Column& column : output->columns)
        if (auto* fixed = std::get_if<profiles::Fixed>(&column.source)) fixed->text.reset();
}

// The values take no part, so a pair with the same ids but other values counts as present.
bool has_pair(const Bundle& bundle, const profiles::Pair& pair) {
    return std::ranges::any_of(bundle.pairs,
                               [&](const profiles::Pair& p) { return p.read == pair.read && p.write == pair.write; });
}

}  // namespace

std::string_view label(Action action) {
    switch (action) {
        case Action::Keep: return "既存を維持";
        case Action::Copy: return "別名で追加";
        case Action::Update: return "新版として更新";
    }
    return "既存を維持";
}

Bundle exported(const Bundle& catalogue, const std::optional<std::string>& only, bool include_values) {
    Bundle out = catalogue;
    if (only) {
        // An id the catalogue lacks leaves no profiles at all.
        std::erase_if(out.profiles, [&](const Profile& p) { return p.id != *only; });
        out.pairs.clear();
    }
    if (!include_values) {
        for (Profile& profile : out.profiles) strip_fixed_values(profile);
        for (profiles::Pair& pair : out.pairs) pair.values.clear();
    }
    return out;
}

Standing standing(const Bundle& catalogue, const Profile& incoming) {
    const Profile* stored = find(catalogue, incoming.id);
    if (!stored) return Standing::New;
    return *stored == incoming ? Standing::Same : Standing::Differs;
}

Result<Bundle> merge(const Bundle& catalogue, const Bundle& incoming, const Plan& plan) {
    if (auto checked = incoming.check(); !checked) return fail(checked.error());
    Bundle merged = catalogue;
    std::map<std::string, std::string> replaced;  // incoming id → the id of its copy
    for (const Profile& profile : incoming.profiles) {
        // Looks in `catalogue`, not in `merged`, so profiles already put in by this loop don't
        // count as stored.
        const Profile* stored = find(catalogue, profile.id);
        if (!stored) {
            merged.put(profile);
            continue;
        }
        // Stands before the equality test and the plan, so no decision can let a change of kind
        // through.
        if (!same_kind(*stored, profile)) return fail("同じIDで設定の種類が異なります");
        if (*stored == profile) continue;
        const auto decided = plan.find(profile.id);
        const Action action = decided == plan.end() ? Action::Keep : decided->second;
        if (action == Action::Copy) {
            auto copy = profile.duplicate();
            if (!copy) return fail(copy.error());
            replaced.emplace(profile.id, copy->id);
            merged.put(std::move(*copy));
        } else if (action == Action::Update) {
            Profile next = profile;
            // Always later than the stored edition, and never earlier than the incoming one:
            // stored 5 and incoming 3 give 6, stored 2 and incoming 7 give 7.
            next.version = std::max(profile.version, stored->version + 1);
            merged.put(std::move(next));
        }
    }
    // An id that was not copied maps to itself, so a pair of a kept profile then refers to the
    // stored one.
    const auto mapped = [&](const std::string& id) {
        const auto found = replaced.find(id);
        return found == replaced.end() ? id : found->second;
    };
    for (const profiles::Pair& pair : incoming.pairs) {
        profiles::Pair next{mapped(pair.read), mapped(pair.write), pair.values};
        // `merged` grows inside the loop, so a pair repeated in the incoming bundle is added once
        // too. Where a pair exists already, its own values stay.
        if (!has_pair(merged, next)) merged.pairs.push_back(std::move(next));
    }
    if (auto checked = merged.check(); !checked) return fail(checked.error());
    return merged;
}

}  // namespace brisnel::analysis::bundles
