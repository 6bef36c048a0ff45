#pragma once
// Rows made up for tests.

#include <cstdint>
#include <string>

#include "pdf/records.hpp"

namespace brisnel::testing {

// A row of `count` one-letter cells at height y, each with a glyph centre.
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

}  // namespace brisnel::testing
