#pragma once
// Rows made up for tests.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text.hpp"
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

// A row of the given cells whose left edges stand at `x` (fractions of the
// page width), at height y. Every character that is not white space has its
// glyph centre a little right of its cell's left edge, so that column
// boundaries between the cells split the row where its cells are.
inline pdf::Row line(std::vector<std::string> texts, std::vector<float> x, float y = 0.5f) {
    pdf::Row r;
    for (std::size_t k = 0; k < texts.size() && k < x.size(); ++k) {
        const auto centre = static_cast<std::uint16_t>((x[k] + 0.005f) * 65535.0f);
        for (char32_t c : decode_utf8(texts[k]))
            if (!is_white_space(c)) r.centers.push_back(centre);
    }
    r.cells = std::move(texts);
    r.x = std::move(x);
    r.y = y;
    r.height = 0.01f;
    return r;
}

}  // namespace brisnel::testing
