#pragma once
// The records one read page travels in: positioned glyphs (inside the row
// builder and its callers only), rows of cells, and the page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brisnel::pdf {

using u128 = unsigned __int128;

struct Glyph {
    std::optional<std::string> initial;  // OCR's first reading of the word this glyph begins
    char32_t ch = 0;
    float left = 0;
    float right = 0;
    float y = 0;       // vertical centre, downward from the page top
    float height = 1;  // at least 1
    bool review = false;
};

struct Row {
    bool ocr = false;
    std::int32_t skew = 0;
    std::vector<std::size_t> review;
    std::vector<std::pair<std::size_t, std::string>> initial;
    std::vector<float> x;
    std::vector<std::uint16_t> centers;
    float y = 0;
    float height = 0;
    std::vector<std::string> cells;

    bool operator==(const Row&) const = default;
};

struct Stamp {
    std::uint64_t length = 0;
    u128 modified = 0;  // nanoseconds since 1970, 0 for earlier times
    bool operator==(const Stamp&) const = default;
};

struct Page {
    std::uint16_t count = 0;
    Stamp source;
    std::pair<std::uint64_t, std::uint64_t> size{0, 0};
    std::vector<Row> rows;
    std::vector<std::uint8_t> pixels;  // RGBA preview, never serialised
};

}  // namespace brisnel::pdf
