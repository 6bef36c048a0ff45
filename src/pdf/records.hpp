#pragma once
// The records one read page travels in: positioned glyphs (inside the row
// builder and its callers only), rows of cells, and the page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::pdf {

using u128 = unsigned __int128;

// The longest compact JSON of a page (or of its rows) that is read.
inline constexpr std::size_t kMaxPageJson = 16'000'000;
// The most glyphs one page holds, from its text layer or from OCR.
inline constexpr std::size_t kMaxGlyphs = 100'000;
// The most JSON values the rows of a page can take. A glyph brings at most
// its centre, a review position, an initial reading (an array of two) and a
// cell with its left edge: 7; a row, which has a glyph at least, 10 more of
// its own (itself, four numbers and five arrays). A page adds 9 (itself,
// its count, source, size and the rows array). Anything beyond did not come
// from a page, and would take over a hundred bytes a value to read.
inline constexpr std::size_t kMaxRowValues = 17 * kMaxGlyphs + 1;
inline constexpr std::size_t kMaxPageValues = kMaxRowValues + 8;
// No list of a page is longer than its glyphs (nor its rows more), and a
// record has nine keys; this bounds one crafted list far below the above.
inline constexpr std::size_t kMaxPageItems = kMaxGlyphs;
inline constexpr const char* kTooManyValues = "読取結果が1ページに収まる量を超えています";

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

// JSON of a row: keys "ocr", "skew", "review", "initial", "x", "centers",
// "y", "height", "cells" in this order; "review", "initial" and "centers"
// are left out when empty. Floats in their shortest round-trip form.
void write_row(json::Writer& out, const Row& row);
// Needs "y", "height" and "cells"; the rest default to false, 0 and empty
// lists. Unknown keys are ignored, a repeated key is refused.
Result<Row> read_row(const json::Value& value);

// A list of rows as one compact JSON array, and back. Reading allows only
// white space after the array, and no more values than a page can hold.
Result<std::string> rows_json(const std::vector<Row>& rows);
Result<std::vector<Row>> read_rows(std::string_view text);
Result<std::vector<Row>> read_rows(const json::Value& value);

// JSON of a page: "count", "source" ([length, modification time]), "size"
// ([width, height]) and "rows", all required when read; unknown keys are
// ignored, a repeated key is refused. The pixels are not part of it. Text
// holding more values than a page can fails with kTooManyValues.
void write_page(json::Writer& out, const Page& page);
Result<std::string> page_json(const Page& page);
Result<Page> read_page(std::string_view text);
Result<Page> read_page(const json::Value& value);

}  // namespace brisnel::pdf
