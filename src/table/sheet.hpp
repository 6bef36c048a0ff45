#pragma once
// The reading grid of one page: its rows of cells as shown (as read, or
// re-split at column boundaries), the detected table range, the selection,
// the full-text choice and the user's corrections. Pure data and logic: the
// window draws it, the store saves its state, the analysis reads its cells.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/records.hpp"
#include "table/bounds.hpp"
#include "table/state.hpp"

namespace brisnel::table {

using Range = std::pair<std::size_t, std::size_t>;  // rows start up to, not including, end

struct Sheet {
    std::vector<pdf::Row> rows;                       // as shown
    std::optional<Range> table;                       // start < end <= rows.size()
    std::optional<std::vector<pdf::Row>> read_rows;   // the rows as read, while bounds apply
    std::optional<Bounds> bounds;                     // present exactly with read_rows, always valid
    Cell selected{0, 0};
    bool full = false;                                // every row visible, not only the table
    std::map<Cell, std::string> corrections;          // keyed by the grid they were made in
    std::optional<State> saved;                       // the state last checkpointed

    // A fresh grid with its table detected: the longest run of consecutive
    // rows of one cell count (at least two cells, at least two rows); the
    // earliest among equals.
    static Sheet from_rows(std::vector<pdf::Row> rows);

    // Applies boundaries (re-splitting the rows as read that lie between the
    // top and bottom lines), or, with none or invalid ones, returns to the
    // rows as read with a fresh table detection. Corrections and the saved
    // state stay. Defined beside the boundaries (project.cpp).
    void project(const Bounds* given);

    // The text shown in a cell: its correction, else the text read. The cell
    // must exist in the grid.
    [[nodiscard]] std::string_view cell(std::size_t row, std::size_t column) const;

    // The rows shown: the table range unless there is none or full-text mode
    // is on, then every row.
    [[nodiscard]] Range visible() const;

    // The visible rows, cells joined by tabs and rows by line feeds, with no
    // line feed after the last.
    [[nodiscard]] std::string tsv() const;

    // Every correction, in the map's own order.
    [[nodiscard]] std::vector<std::pair<Cell, std::string>> snapshot() const;
};

}  // namespace brisnel::table
