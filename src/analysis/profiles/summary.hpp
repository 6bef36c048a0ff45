#pragma once
// The read-only description of one profile, as the settings manager shows
// it under a card's "詳細": one text per line, some of them in the
// secondary colour. Only the texts are built here; the screen draws them.

#include <string>
#include <vector>

#include "analysis/profiles/profile.hpp"

namespace brisnel::analysis::profiles {

struct SummaryLine {
    std::string text;
    bool muted = false;  // a column condition, drawn in the secondary colour

    bool operator==(const SummaryLine&) const = default;
};

// "利用停止中" for a profile out of use, the kind and the profile line, then
// per format its label, role and columns with their conditions, grid and
// positions, or the output's file options and one line per column.
std::vector<SummaryLine> summary(const Profile& profile);

}  // namespace brisnel::analysis::profiles
