#pragma once
// Carrying profiles between machines: the copy of the catalogue that a
// bundle file receives, and the merge of a bundle read from a file into the
// catalogue, decided per conflicting id by the user.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/profiles/bundle.hpp"
#include "core/error.hpp"

namespace brisnel::analysis::bundles {

using profiles::Bundle;
using profiles::Profile;

// What becomes of an incoming profile whose id the catalogue holds with
// other content.
enum class Action {
    Keep,    // the stored profile stays
    Copy,    // the incoming one is added under a new id
    Update,  // the incoming one replaces the stored one as a later edition
};

// "既存を維持", "別名で追加", "新版として更新".
std::string_view label(Action action);

inline constexpr Action kActions[] = {Action::Keep, Action::Copy, Action::Update};

// The decisions by incoming profile id; a missing id is kept.
using Plan = std::map<std::string, Action>;

// The bundle to write: the catalogue, or with `only` that profile alone and
// no pairs. Without `include_values` every fixed column loses its text and
// every pair its per-partner values, so names and codes of partners stay
// on this machine unless the user asks otherwise.
Bundle exported(const Bundle& catalogue, const std::optional<std::string>& only, bool include_values);

// How an incoming profile stands against the catalogue.
enum class Standing {
    New,      // no stored profile has its id
    Same,     // the stored one is equal in edition, use, owner, name and body
    Differs,  // another profile (or another kind) under its id
};
Standing standing(const Bundle& catalogue, const Profile& incoming);

// The catalogue with the incoming bundle merged in, judged against the
// catalogue as it was: new ids appended, equal profiles skipped, differing
// ones by the plan; incoming pairs follow copied ids and are dropped where
// the two ids already have a pair. A profile of the other kind under a
// stored id refuses the whole merge. The result is checked; nothing is
// stored here.
Result<Bundle> merge(const Bundle& catalogue, const Bundle& incoming, const Plan& plan);

}  // namespace brisnel::analysis::bundles
