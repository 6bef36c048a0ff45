#pragma once
// Profile pairs and their application to a work, without drawing: which
// profiles a frame works with, what a per-partner field starts with, the
// catalogue with a pair saved, and the work's rules once a pair is applied.

#include <string>
#include <vector>

#include "analysis/profiles/applied.hpp"
#include "analysis/profiles/bundle.hpp"
#include "analysis/rules.hpp"

namespace brisnel::app::settings {

using brisnel::analysis::profiles::Applied;
using brisnel::analysis::profiles::Bundle;
using brisnel::analysis::profiles::Pair;
using brisnel::analysis::profiles::Profile;
using brisnel::analysis::profiles::TextMap;

// The id shown as "標準に戻す": no profile of that kind.
inline constexpr const char* kStandardId = "-";

// The reading and output profiles a frame works with. A chosen id names
// the catalogue profile of that id (none for "-" or an id no profile has);
// no id chosen keeps the one the work has applied.
struct Resolved {
    const Profile* read = nullptr;
    const Profile* write = nullptr;
};
Resolved resolve(const Bundle& bundle, const Pair& pair, const Applied& applied);

// The catalogue profile of that id, any kind, in use or not.
const Profile* find_profile(const Bundle& bundle, const std::string& id);

// The value a per-partner field of that title starts with: with an id
// chosen, the saved pair of the resolved two profiles' ids holds it; with
// none chosen, the values the work has applied.
std::string initial_value(const Bundle& bundle, const Pair& pair, const Resolved& resolved,
                          const Applied& applied, const std::string& title);

// The titles of the output profile's per-partner columns, in column order;
// none without an output profile.
std::vector<std::string> partner_titles(const Profile* write);

// Gives every per-partner title of the resolved output profile an entry in
// the pair's values, made once with its initial value; an entry that exists
// stays as typed.
void seed_values(Pair& pair, const Bundle& bundle, const Resolved& resolved, const Applied& applied);

// The pair's non-empty values of the output profile's per-partner titles:
// what "適用" takes.
TextMap collected_values(const Pair& pair, const Profile* write);

// The catalogue with the pair saved last, in place of every saved pair of
// the same two ids.
Bundle with_pair(const Bundle& bundle, Pair pair);

// A copy of the rules with the pair applied: a chosen reading profile (or
// "-") replaces every layout rule by one unconfirmed rule per format of the
// profile under the format's layout key, a later format taking the place
// of an earlier one of the same key; a chosen output profile (or "-")
// replaces the applied one; the values replace the applied values. Checks,
// boundaries, header rows and the output set stay.
brisnel::analysis::Rules applied_rules(const brisnel::analysis::Rules& rules, const Bundle& bundle,
                                       const Pair& pair);

}  // namespace brisnel::app::settings
