#pragma once
// The layout group area of the detail view: the list of the table layouts
// the analysis found ("検出した様式") beside the editor of the selected one's
// rule — its role, label, header row, the common item, ignore flag and
// reading condition of each column, and whether its mapping is confirmed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/report.hpp"
#include "analysis/rules.hpp"

namespace brisnel::app::analysis {

// A place in the document the view leaves to: page index, row index.
using Jump = std::pair<std::uint16_t, std::size_t>;

// The header texts of every group that the field drop-down offers as items
// of their own: not blank, on one line, and none of the names the merged
// table already gives a meaning; sorted, each once.
std::vector<std::string> custom_names(const std::vector<brisnel::analysis::LayoutGroup>& groups);

// The page numbers of a group as its button lists them: the first eight
// counted from 1 and joined by "・", " …" when there are more, then " ページ".
std::string pages_text(const std::vector<std::uint16_t>& pages);

// What the area writes besides the rules: the selection, the view's change
// mark and its jump request.
struct GroupArea {
    std::size_t& selected;
    bool& changed;
    std::optional<Jump>& jump;
};

// Draws the area `height` high at the cursor. The selection is already
// held to the last group. A layout's confirmed flag is cleared only by an
// edit of that layout in this area in this frame, not by a change mark that
// something else set before.
void layout_groups(const std::vector<brisnel::analysis::LayoutGroup>& groups, brisnel::analysis::Rules& rules,
                   float height, const std::vector<std::string>& names, GroupArea area);

}  // namespace brisnel::app::analysis
