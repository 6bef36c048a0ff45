#pragma once
// Rows for the grid tests: cells with one glyph centre per non-space
// character, spread evenly or given one by one.

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/records.hpp"
#include "support/rows.hpp"

namespace brisnel::test {

inline pdf::Row row(std::vector<std::string> cells, std::vector<std::uint16_t> centers = {}, float y = 0.5f) {
    pdf::Row r;
    r.cells = std::move(cells);
    r.x.assign(r.cells.size(), 0.0f);
    r.centers = std::move(centers);
    r.y = y;
    r.height = 0.01f;
    return r;
}

using brisnel::testing::cells;

}  // namespace brisnel::test
