#pragma once
// The candidate list of the detail view ("列のOCR候補"): the cells whose
// re-reading proposed another value, each with its page link and its
// "採用" box, and the buttons that adopt all that may be adopted together or
// withdraw every adoption. Adopting only sets the stored check's flag; the
// next analysis puts the candidate into the merged table, while the page's
// own grid keeps its text.

#include <optional>
#include <vector>

#include "analysis/review.hpp"
#include "analysis/rules.hpp"
#include "app/analysis/groups.hpp"

namespace brisnel::app::analysis::hints {

// Draws the list at the cursor; nothing without proposals. A page link
// sets `jump` to the proposal's place. True when an adoption changed in
// this frame. A proposal whose check is not in `checks` is skipped by the
// buttons and shown without a box: nothing is ever added to the checks.
bool candidates(const std::vector<brisnel::analysis::Proposal>& proposals, brisnel::analysis::Checks& checks,
                std::optional<Jump>& jump);

}  // namespace brisnel::app::analysis::hints
