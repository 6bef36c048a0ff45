/*
 * Turns a page's rows into a reading grid and answers what that grid shows. from_rows finds the
 * table range and places the selection; visible picks that range or the whole page, and tsv writes
 * the picked rows through cell, so corrections reach the exported text.
 */
#include "table/sheet.hpp"

#include <cassert>

namespace brisnel::table {

namespace {

std::optional<Range> detect_table(const std::vector<pdf::Row>& rows) {
    if (rows.size() < 2) return std::nullopt;
    // First row of the current run of equal cell counts. Counts 1, 3, 3, 3, 2 give {1, 3}, then
    // {1, 4}; the last row starts a new run at 4, still too short to be a candidate.
    std::size_t run = 0;
    std::optional<Range> best;
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        const std::size_t next = rows[k + 1].cells.size();
        if (next != rows[k].cells.size()) run = k + 1;
        if (next >= 2 && run < k + 1) {
            const Range candidate{run, k + 2};
            if (!best || candidate.second - candidate.first > best->second - best->first)
                best = candidate;
        }
    }
    return best;
}

}  // namespace

Sheet Sheet::from_rows(std::vector<pdf::Row> rows) {
    Sheet sheet;
    // Detection must come before the move below empties the argument.
    sheet.table = detect_table(rows);
    sheet.rows = std::move(rows);
    // The row after the table's first row, normally its header.
    if (sheet.table) sheet.selected = {sheet.table->first + 1, 0};
    return sheet;
}

std::string_view Sheet::cell(std::size_t row, std::size_t column) const {
    if (!corrections.empty()) {
        if (auto it = corrections.find(Cell{row, column}); it != corrections.end()) return it->second;
    }
    assert(row < rows.size() && column < rows[row].cells.size());
    // With assertions compiled out, a cell outside the grid reads as empty. The view returned
    // points into the rows or the corrections, so it lasts only until they change.
    if (row >= rows.size() || column >= rows[row].cells.size()) return {};
    return rows[row].cells[column];
}

Range Sheet::visible() const {
    if (table && !full) return *table;
    return {0, rows.size()};
}

std::string Sheet::tsv() const {
    const auto [start, end] = visible();
    std::string out;
    for (std::size_t r = start; r < end; ++r) {
        if (r > start) out += '\n';
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
            if (c > 0) out += '\t';
            out += cell(r, c);
        }
    }
    return out;
}

std::vector<std::pair<Cell, std::string>> Sheet::snapshot() const {
    return {corrections.begin(), corrections.end()};
}

}  // namespace brisnel::table
