/*
 * Turns rows and pages into JSON and back. The writers nest, write_page calling write_row for its
 * rows, and the readers mirror them: the page reader hands its rows to the same read_rows that
 * serves a bare list. Text comes in through parse_bounded, which limits how much one parse may
 * hold; the overloads taking a parsed value set no such limit themselves. A reader passes up the
 * first error it meets, so a caller gets a complete record or none.
 */
#include "pdf/records.hpp"

namespace brisnel::pdf {

namespace {

// These names must agree with write_row and read_row. Unknown keys are ignored, so an optional key
// spelt differently by the writer would come back as its default with no error.
constexpr std::string_view kRowKeys[] = {"ocr", "skew", "review", "initial", "x", "centers", "y", "height", "cells"};
constexpr std::string_view kPageKeys[] = {"count", "source", "size", "rows"};

// The text parsed with no more values than a page can hold.
Result<json::Value> parse_bounded(std::string_view text, std::size_t max_values) {
    auto value = json::parse(text, {.max_values = max_values, .max_items = kMaxPageItems});
    // Only the value-count error is replaced by the message for users, with the parser's own text
    // kept as its detail; other parse errors pass unchanged.
    if (!value && json::too_many_values(value.error())) return fail(Error(kTooManyValues, {value.error().message}));
    return value;
}

// An element reader with its type fixed, for json::as_array: review positions are read as size_t,
// centres as uint16_t.
template <class T>
Result<T> integer(const json::Value& v) {
    return json::as_int<T>(v);
}

Result<std::pair<std::size_t, std::string>> initial_entry(const json::Value& v) {
    // Must come before items[0] and items[1] are touched, since a shorter list would be indexed
    // past its end. [3,"ab"] gives {3, "ab"}.
    if (auto s = json::expect_array(v, 2); !s) return fail(s.error());
    auto position = json::as_int<std::size_t>(v.items[0]);
    if (!position) return fail(position.error());
    auto text = json::as_string(v.items[1]);
    if (!text) return fail(text.error());
    return std::pair{*position, std::move(*text)};
}

}  // namespace

// The three lists skipped when empty are ones read_row leaves empty when their key is absent, so
// dropping them loses nothing. `x` is written even when empty, though read_row can do without it.
void write_row(json::Writer& out, const Row& row) {
    out.begin_object();
    out.key("ocr").boolean(row.ocr);
    out.key("skew").i64(row.skew);
    if (!row.review.empty()) {
        out.key("review").begin_array();
        for (const std::size_t p : row.review) out.u64(p);
        out.end_array();
    }
    if (!row.initial.empty()) {
        out.key("initial").begin_array();
        for (const auto& [p, text] : row.initial) out.begin_array().u64(p).string(text).end_array();
        out.end_array();
    }
    out.key("x").begin_array();
    for (const float x : row.x) out.f32(x);
    out.end_array();
    if (!row.centers.empty()) {
        out.key("centers").begin_array();
        for (const std::uint16_t c : row.centers) out.u64(c);
        out.end_array();
    }
    out.key("y").f32(row.y);
    out.key("height").f32(row.height);
    out.key("cells").begin_array();
    for (const auto& cell : row.cells) out.string(cell);
    out.end_array();
    out.end_object();
}

Result<Row> read_row(const json::Value& value) {
    auto fields = json::Fields::of(value, kRowKeys, json::Unknown::Ignore, "struct Row");
    if (!fields) return fail(fields.error());
    // Starts from the member defaults, so an absent optional key needs no branch of its own; a
    // present one that cannot be converted fails the whole row.
    Row row;
    if (const json::Value* v = fields->get("ocr")) {
        auto r = json::as_bool(*v);
        if (!r) return fail(r.error());
        row.ocr = *r;
    }
    if (const json::Value* v = fields->get("skew")) {
        auto r = json::as_int<std::int32_t>(*v);
        if (!r) return fail(r.error());
        row.skew = *r;
    }
    if (const json::Value* v = fields->get("review")) {
        auto r = json::as_array<std::size_t>(*v, integer<std::size_t>);
        if (!r) return fail(r.error());
        row.review = std::move(*r);
    }
    if (const json::Value* v = fields->get("initial")) {
        auto r = json::as_array<std::pair<std::size_t, std::string>>(*v, initial_entry);
        if (!r) return fail(r.error());
        row.initial = std::move(*r);
    }
    if (const json::Value* v = fields->get("x")) {
        auto r = json::as_array<float>(*v, json::as_f32);
        if (!r) return fail(r.error());
        row.x = std::move(*r);
    }
    if (const json::Value* v = fields->get("centers")) {
        auto r = json::as_array<std::uint16_t>(*v, integer<std::uint16_t>);
        if (!r) return fail(r.error());
        row.centers = std::move(*r);
    }
    auto y = fields->required("y");
    if (!y) return fail(y.error());
    // The first star opens the Result, the second follows the pointer to the field's value.
    auto y_value = json::as_f32(**y);
    if (!y_value) return fail(y_value.error());
    row.y = *y_value;
    auto height = fields->required("height");
    if (!height) return fail(height.error());
    auto height_value = json::as_f32(**height);
    if (!height_value) return fail(height_value.error());
    row.height = *height_value;
    auto cells = fields->required("cells");
    if (!cells) return fail(cells.error());
    auto cell_values = json::as_array<std::string>(**cells, json::as_string);
    if (!cell_values) return fail(cell_values.error());
    row.cells = std::move(*cell_values);
    return row;
}

Result<std::string> rows_json(const std::vector<Row>& rows) {
    json::Writer out;
    out.begin_array();
    for (const Row& row : rows) write_row(out, row);
    out.end_array();
    // finish is called on an rvalue, which gives the writer up; nothing may be written to it
    // afterwards.
    return std::move(out).finish();
}

Result<std::vector<Row>> read_rows(const json::Value& value) {
    return json::as_array<Row>(value, read_row);
}

Result<std::vector<Row>> read_rows(std::string_view text) {
    // At most 1,700,001 values: 17 for each of 100,000 glyphs and one for the array itself.
    auto value = parse_bounded(text, kMaxRowValues);
    if (!value) return fail(value.error());
    return read_rows(*value);
}

void write_page(json::Writer& out, const Page& page) {
    out.begin_object();
    out.key("count").u64(page.count);
    out.key("source").begin_array().u64(page.source.length).u128(page.source.modified).end_array();
    out.key("size").begin_array().u64(page.size.first).u64(page.size.second).end_array();
    out.key("rows").begin_array();
    for (const Row& row : page.rows) write_row(out, row);
    out.end_array();
    out.end_object();
}

Result<std::string> page_json(const Page& page) {
    json::Writer out;
    write_page(out, page);
    return std::move(out).finish();
}

Result<Page> read_page(const json::Value& value) {
    auto fields = json::Fields::of(value, kPageKeys, json::Unknown::Ignore, "struct Page");
    if (!fields) return fail(fields.error());
    Page page;
    auto count = fields->required("count");
    if (!count) return fail(count.error());
    auto count_value = json::as_int<std::uint16_t>(**count);
    if (!count_value) return fail(count_value.error());
    page.count = *count_value;

    auto source = fields->required("source");
    if (!source) return fail(source.error());
    if (auto s = json::expect_array(**source, 2); !s) return fail(s.error());
    auto length = json::as_int<std::uint64_t>((*source)->items[0]);
    if (!length) return fail(length.error());
    auto modified = json::as_u128((*source)->items[1]);
    if (!modified) return fail(modified.error());
    page.source = Stamp{*length, *modified};

    auto size = fields->required("size");
    if (!size) return fail(size.error());
    if (auto s = json::expect_array(**size, 2); !s) return fail(s.error());
    auto width = json::as_int<std::uint64_t>((*size)->items[0]);
    if (!width) return fail(width.error());
    auto height = json::as_int<std::uint64_t>((*size)->items[1]);
    if (!height) return fail(height.error());
    // Width first, as write_page puts it. Both halves have the same type, so the compiler would
    // not notice a swap.
    page.size = {*width, *height};

    auto rows = fields->required("rows");
    if (!rows) return fail(rows.error());
    // Picks the overload for a parsed value, so nothing is parsed twice and the rows count towards
    // the page's own limit.
    auto row_values = read_rows(**rows);
    if (!row_values) return fail(row_values.error());
    page.rows = std::move(*row_values);
    return page;
}

Result<Page> read_page(std::string_view text) {
    // Eight more than for bare rows, 1,700,009: the object, its count, and three each for source
    // and size. The rows array is already counted.
    auto value = parse_bounded(text, kMaxPageValues);
    if (!value) return fail(value.error());
    return read_page(*value);
}

}  // namespace brisnel::pdf
