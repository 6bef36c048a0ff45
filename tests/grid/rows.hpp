#pragma once
// Rows for the grid tests: cells with one glyph centre per non-space
// character, spread evenly or given one by one.

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/records.hpp"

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

// A row of `count` one-letter cells at height y.
inline pdf::Row cells(std::size_t count, float y = 0.5f) {
    pdf::Row r;
    for (std::size_t i = 0; i < count; ++i) {
        r.cells.push_back(std::string(1, static_cast<char>('a' + i % 26)));
        r.x.push_back(static_cast<float>(i) / 30.0f);
        r.centers.push_back(static_cast<std::uint16_t>(1000 + i * 2000));
    }
    r.y = y;
    r.height = 0.01f;
    return r;
}

}  // namespace brisnel::test
