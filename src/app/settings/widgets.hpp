#pragma once
// The pieces the profile editor draws its column rows with: the handle a
// row is dragged by, the drop of a dragged row into its list, and the
// chooser of a column's common item.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "analysis/profiles/columns.hpp"
#include "app/settings/drop.hpp"

namespace brisnel::app::settings {

using brisnel::analysis::profiles::Move;

// The handle of row `index` of the list `list` at the cursor, 28 by 26: a
// rounded box with six dots, lit while hovered or dragged, with a hand
// pointer and a hover text. A drag that starts on it becomes the drag of
// the context, in place of any other.
void grip(ImGuiID list, std::size_t index);

// Follows the context's drag over the rows of `list` drawn this frame: the
// list scrolls at the edges of its visible part (asking for another frame
// through `repaint`), a line marks where the row would go, and the move is
// returned in the frame the pointer is let go over the list.
std::optional<Move> drop_column(ImGuiID list, std::span<const RowBox> rows, bool& repaint);

// Once every list of the frame had its drop: a drag let go anywhere else
// (outside its list, or over its own place) is forgotten, so that a later
// click cannot move its row.
void forget_released_drag();

// The common item of a column: a drop-down "項目を選ぶ" of the candidates
// that sets the text, then a text field on the same text for any other
// name. `salt` keeps the pair's identity apart from the other rows'. True
// when the text changed.
bool field(std::string& text, const std::vector<std::string>& candidates, std::string_view salt);

// The box of the last item, as a row of a list.
RowBox last_item_box();

}  // namespace brisnel::app::settings
