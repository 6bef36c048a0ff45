// Applying column boundaries to a page's reading grid.

#include <algorithm>

#include "table/bounds.hpp"
#include "table/sheet.hpp"

namespace brisnel::table {

void Sheet::project(const Bounds* given) {
    if (!bounds && !given) return;
    if (given && bounds && *given == *bounds) return;

    // Re-split rows have no glyph centres, so a projection always starts
    // from the rows as read.
    std::vector<pdf::Row> as_read = read_rows ? std::move(*read_rows) : std::move(rows);

    Sheet next;
    if (given && given->valid()) {
        const Bounds& b = *given;
        // The rows are searched as they stand: the row builder delivers them
        // top to bottom, and they are never sorted here.
        const auto start = static_cast<std::size_t>(
            std::partition_point(as_read.begin(), as_read.end(),
                                 [&](const pdf::Row& r) { return page_units(r.y) < b.top; }) -
            as_read.begin());
        const auto end = static_cast<std::size_t>(
            std::partition_point(as_read.begin(), as_read.end(),
                                 [&](const pdf::Row& r) { return page_units(r.y) <= b.bottom; }) -
            as_read.begin());
        next.rows.reserve(as_read.size());
        for (const pdf::Row& row : as_read) next.rows.push_back(b.holds(row) ? b.split(row) : row);
        next.read_rows = std::move(as_read);
        next.bounds = b;
        if (start < end) next.table = Range{start, end};
        next.full = start == end;
    } else {
        next = from_rows(std::move(as_read));
    }

    const std::size_t r = selected.first;
    std::size_t row = 0;
    if (next.full || !next.table) {
        row = r < next.rows.size() ? r : 0;
    } else {
        row = next.table->first <= r && r < next.table->second ? r : next.table->first;
    }
    next.selected = {row, 0};
    next.corrections = std::move(corrections);
    next.saved = std::move(saved);
    *this = std::move(next);
}

}  // namespace brisnel::table
