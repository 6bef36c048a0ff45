#pragma once
// The column edits of the profile editor, apart from its screen: the list
// of common items a column can be mapped to, and adding, moving and
// removing the columns of a reading format or of an output profile.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/profiles/bundle.hpp"
#include "analysis/profiles/profile.hpp"

namespace brisnel::analysis::profiles {

// The items a column's chooser offers: "ページ", "種別", the fourteen common
// items in their order, then every non-empty field of every reading profile
// of the catalogue (in use or not) in catalogue, format and column order;
// each text once, where it first comes.
std::vector<std::string> candidates(const Bundle& catalogue);

// A row moved from one place to another; from == to removes the row.
struct Move {
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(const Move&) const = default;
};

// The buttons of a column row and the move each asks for: up only below
// the first row, down only above the last of `count`.
enum class RowButton { up, down, remove };
std::optional<Move> row_action(RowButton button, std::size_t index, std::size_t count);

// A column appended to a format: an empty header and field, a default
// condition where the format has conditions, a cleared ignored flag where it
// has ignored flags. The grid and the positions no longer fit, so they go.
void add_column(Format& format);

// The column at `index` taken out of every list that has it, with the grid
// and the positions.
void remove_column(Format& format, std::size_t index);

// The corrected grid given up, and the positions with it.
void drop_boundary(Format& format);

// What a frame of a format's rows asked for: a move by ↑ or ↓, else a drop
// of a dragged row, else a removal by 外す.
void apply(Format& format, const std::optional<Move>& action, const std::optional<Move>& drop);

// The same for the columns of an output profile: the buttons' action, else
// the drop; from == to removes, otherwise the column is taken out at from
// and put in at to.
void apply(std::vector<Column>& columns, const std::optional<Move>& action, const std::optional<Move>& drop);

// The source an output column gets when the user chooses another kind: an
// empty field, a fixed value not set yet, or the partner's value. `kind` is
// the index of the kind in the order of `Source`.
Source source_of_kind(std::size_t kind);

}  // namespace brisnel::analysis::profiles
