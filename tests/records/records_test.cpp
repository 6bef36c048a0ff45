/*
 * Carries rows and pages through JSON text and back, and fixes the exact text, the key order and
 * the error messages with their columns. Two builders give a plain row and one that fills every
 * field; the helpers beside them write a row, or parse and read one. The page tests then work out
 * how many values a page can bring and what happens beyond that. No test shares state with
 * another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "pdf/records.hpp"

using brisnel::pdf::Page;
using brisnel::pdf::Row;
namespace json = brisnel::json;
namespace pdf = brisnel::pdf;

namespace {

// A row that cannot be written fails the running test without ending it and gives an empty string,
// so the caller's comparison fails as well.
std::string row_text(const Row& row) {
    json::Writer out;
    pdf::write_row(out, row);
    auto text = std::move(out).finish();
    EXPECT_TRUE(text) << text.error().message;
    return text ? *text : std::string();
}

// An error of the parser or of the row reader comes back unchanged, so the tests can compare its
// message whichever stage gave it.
brisnel::Result<Row> row_of(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return std::unexpected(value.error());
    return pdf::read_row(*value);
}

// The key order test rests on the parser keeping members as a sequence in text order. Text that
// does not parse fails the check and gives an empty list.
std::vector<std::string> keys_of(const std::string& text) {
    std::vector<std::string> keys;
    auto value = json::parse(text);
    EXPECT_TRUE(value);
    if (value)
        for (const auto& member : value->members) keys.push_back(member.first);
    return keys;
}

Row text_layer_row() {
    Row row;
    row.x = {0.1f, 0.5f};
    row.centers = {6554, 9000, 32768};
    row.y = 0.25f;
    row.height = 0.0125f;
    row.cells = {"A", "1 2"};
    return row;
}

// Sets every field, with values that are awkward to write: a negative skew, both ends of u16 in
// centers, a quote inside a string, text outside ASCII, and floats such as 1e-7 and 1.0.
Row ocr_row() {
    Row row;
    row.ocr = true;
    row.skew = -52500;
    row.review = {0, 2};
    row.initial = {{0, "請求書"}, {2, "x\"y"}};
    row.x = {0.0f, 1e-7f};
    row.centers = {0, 1, 65535};
    row.y = 1.0f;
    row.height = 0.03f;
    row.cells = {"請求", "書"};
    return row;
}

}  // namespace

// The empty review and initial lists bring no keys, while ocr and skew are written even at false
// and 0. Floats take their short form: 0.1f gives 0.1, not 0.10000000149.
TEST(RowJson, OneGlyphRowHasNoReviewOrInitial) {
    Row row;
    row.x = {0.1f};
    row.centers = {6554};
    row.y = 0.5f;
    row.height = 0.02f;
    row.cells = {"A"};
    EXPECT_EQ(row_text(row), R"({"ocr":false,"skew":0,"x":[0.1],"centers":[6554],"y":0.5,"height":0.02,"cells":["A"]})");
}

TEST(RowJson, TextLayerRowKeysInOrder) {
    const std::string text = row_text(text_layer_row());
    EXPECT_EQ(keys_of(text), (std::vector<std::string>{"ocr", "skew", "x", "centers", "y", "height", "cells"}));
    EXPECT_EQ(text.substr(0, 23), R"({"ocr":false,"skew":0,")");
}

TEST(RowJson, OcrRowWritesEveryKeyAndReadsBack) {
    const std::string text = row_text(ocr_row());
    EXPECT_EQ(text,
              R"({"ocr":true,"skew":-52500,"review":[0,2],"initial":[[0,"請求書"],[2,"x\"y"]],)"
              R"("x":[0.0,1e-7],"centers":[0,1,65535],"y":1.0,"height":0.03,"cells":["請求","書"]})");
    auto back = row_of(text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, ocr_row());
}

// Only y, height and cells are needed; what is left out reads as false, 0 or an empty list. The
// second text also shows that key order does not matter.
TEST(RowJson, MinimalRowReadsWithDefaults) {
    // An unknown key, even a nested one, is dropped.
    for (const char* text : {R"({"y":0.5,"height":0.25,"cells":["a"]})",
                             R"({"cells":["a"],"extra":{"k":[1,{"z":null}]},"height":0.25,"y":0.5})"}) {
        auto row = row_of(text);
        ASSERT_TRUE(row) << text << ": " << row.error().message;
        EXPECT_FALSE(row->ocr);
        EXPECT_EQ(row->skew, 0);
        EXPECT_TRUE(row->review.empty());
        EXPECT_TRUE(row->initial.empty());
        EXPECT_TRUE(row->x.empty());
        EXPECT_TRUE(row->centers.empty());
        EXPECT_EQ(row->y, 0.5f);
        EXPECT_EQ(row->height, 0.25f);
        EXPECT_EQ(row->cells, std::vector<std::string>{"a"});
    }
}

// Columns count from 1. A missing key is reported at the closing brace (column 23 ends the first
// text), a repeated key at the end of its second name (column 10), a bad value at its last
// character (1.5 ends at column 39). 1e39 would fit a double but lies beyond the largest float,
// about 3.4e38.
TEST(RowJson, Rejections) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"y":0.5,"height":0.25})", "missing field `cells` at line 1 column 23"},
        {R"({"cells":[],"height":0.25})", "missing field `y` at line 1 column 26"},
        {R"({"y":1,"y":2,"height":1,"cells":[]})", "duplicate field `y` at line 1 column 10"},
        {R"({"y":1,"height":1,"cells":[],"ocr":true,"ocr":true})", "duplicate field `ocr` at line 1 column 45"},
        {R"({"y":1,"height":1,"cells":[],"skew":1.5})", "invalid type: floating point `1.5`, expected i32 at line 1 column 39"},
        {R"({"y":1,"height":1,"cells":[],"centers":[65536]})", "invalid value: integer `65536`, expected u16 at line 1 column 45"},
        {R"({"y":1,"height":1,"cells":[],"review":[-1]})", "invalid value: integer `-1`, expected u64 at line 1 column 41"},
        {R"({"y":1,"height":1,"cells":[],"initial":[[0]]})", "invalid length 1, expected an array of length 2 at line 1 column 43"},
        {R"({"y":1,"height":1,"cells":[1]})", "invalid type: integer `1`, expected a string at line 1 column 28"},
        {R"({"y":"1","height":1,"cells":[]})", "invalid type: string \"1\", expected f32 at line 1 column 8"},
        {R"({"y":1e39,"height":1,"cells":[]})", "number out of range at line 1 column 9"},
        {R"([])", "invalid type: sequence, expected struct Row at line 1 column 2"},
    };
    for (const auto& c : cases) {
        auto row = row_of(c.text);
        ASSERT_FALSE(row) << c.text;
        EXPECT_EQ(row.error().message, c.message);
    }
}

TEST(RowsJson, ListRoundTripAndRejections) {
    const std::vector<Row> rows = {text_layer_row(), ocr_row()};
    auto text = pdf::rows_json(rows);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "[" + row_text(rows[0]) + "," + row_text(rows[1]) + "]");
    auto back = pdf::read_rows(*text + " \n");
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, rows);

    EXPECT_EQ(*pdf::rows_json({}), "[]");
    EXPECT_TRUE(pdf::read_rows("[]")->empty());
    // The column counts bytes, not characters: the text holds Japanese letters of three bytes
    // each, and size() + 1 is still where the x stands.
    EXPECT_EQ(pdf::read_rows(*text + "x").error().message,
              "trailing characters at line 1 column " + std::to_string(text->size() + 1));
    EXPECT_EQ(pdf::read_rows("{}").error().message, "invalid type: map, expected a sequence at line 1 column 2");

    // Rows that cannot be written fail instead of giving broken JSON.
    Row bad = text_layer_row();
    bad.cells = {"\xff"};
    EXPECT_EQ(pdf::rows_json({bad}).error().message, "string is not valid UTF-8");
    // Starts again from a good row, so that the NaN is its only fault.
    bad = text_layer_row();
    bad.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(pdf::rows_json({bad}).error().message, "cannot write a non-finite number");
}

// Counts a value and everything under it, but not the keys: {"a":[1,2]} gives 4, for the object,
// the list and two numbers.
std::size_t values_of(const json::Value& v) {
    std::size_t n = 1;
    for (const auto& item : v.items) n += values_of(item);
    for (const auto& member : v.members) n += values_of(member.second);
    return n;
}

// The bound on values follows from the most a glyph and a row can bring: a
// page of one-glyph rows that carry every optional key reaches it exactly
// (17 a glyph and 9 for the page), one long row stays well within it.
TEST(PageJson, ValueBoundFitsTheLargestPages) {
    // A one-glyph row makes 17: the row itself, 4 for ocr, skew, y and height, 8 for review, x,
    // centers and cells (a list and its entry each), and 4 for initial (list, pair and two parts).
    // The page's 9 are the object, count, the list of rows, and 3 each for source and size.
    constexpr std::size_t glyphs = 1000;
    Page rows_of_one;
    for (std::size_t k = 0; k < glyphs; ++k) {
        Row r;
        r.ocr = true;
        r.review = {0};
        r.initial = {{0, "a"}};
        r.x = {0.5f};
        r.centers = {1};
        r.cells = {"a"};
        rows_of_one.rows.push_back(r);
    }
    Row one;
    // Here a glyph adds at most 7 values, 3 of them in initial. With 10 for the row and its fields
    // and 9 for the page, that is at most 7019 against 17009.
    for (std::size_t k = 0; k < glyphs; ++k) {
        one.review.push_back(k);
        one.initial.emplace_back(k, "a");
        one.x.push_back(0.5f);
        one.centers.push_back(1);
        one.cells.push_back("a");
    }
    Page long_row;
    long_row.rows = {one};
    EXPECT_EQ(values_of(*json::parse(*pdf::page_json(rows_of_one))), 17 * glyphs + 9);
    EXPECT_LT(values_of(*json::parse(*pdf::page_json(long_row))), 17 * glyphs + 9);
    EXPECT_EQ(pdf::kMaxPageValues, 17 * pdf::kMaxGlyphs + 9);
}

// A page's worth is read; a list longer than a page's glyphs is refused
// before it is built, in words of ours.
TEST(PageJson, MoreThanAPageHoldsIsRefused) {
    auto json_of = [](std::size_t zeros) {
        std::string centers = "0";
        for (std::size_t k = 1; k < zeros; ++k) centers += ",0";
        return R"({"count":1,"source":[1,2],"size":[0,0],"rows":[{"centers":[)" + centers +
               R"(],"y":0.5,"height":0.1,"cells":["a"]}]})";
    };
    // The page and the rest of its row add 15 values, so one center too many makes kMaxGlyphs +
    // 16, still below kMaxPageValues. The refusal below therefore comes from the list's length,
    // not from the page's total.
    auto full = pdf::read_page(json_of(pdf::kMaxGlyphs));
    ASSERT_TRUE(full) << full.error().joined();
    EXPECT_EQ(full->rows[0].centers.size(), pdf::kMaxGlyphs);
    auto over = pdf::read_page(json_of(pdf::kMaxGlyphs + 1));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "読取結果が1ページに収まる量を超えています");
    ASSERT_EQ(over.error().causes.size(), 1u);
    // The parser's own message is kept as the cause. Its column depends on kMaxGlyphs, so just the
    // start is compared.
    EXPECT_TRUE(over.error().causes[0].starts_with("too many values at line 1 column ")) << over.error().causes[0];
}

TEST(PageJson, RoundTripKeepsLargeModificationTimes) {
    // The second time no longer fits a signed 64-bit integer, the third not even an unsigned one,
    // and the last is the largest u128. A detour through a narrower type would change them.
    const pdf::u128 times[] = {0, (static_cast<pdf::u128>(1) << 63) + 123, (static_cast<pdf::u128>(1) << 64) + 7,
                               ~static_cast<pdf::u128>(0)};
    for (const pdf::u128 modified : times) {
        Page page;
        page.count = 65535;
        page.source = {std::numeric_limits<std::uint64_t>::max(), modified};
        page.size = {0, 0};
        page.rows = {ocr_row()};
        page.pixels = {1, 2, 3, 4};
        auto text = pdf::page_json(page);
        ASSERT_TRUE(text);
        auto back = pdf::read_page(*text);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(back->count, page.count);
        EXPECT_TRUE(back->source == page.source);
        EXPECT_EQ(back->size, page.size);
        EXPECT_EQ(back->rows, page.rows);
        // Pixels are not part of the JSON: four went in and none come back.
        EXPECT_TRUE(back->pixels.empty());
    }
}

TEST(PageJson, ExactTextAndRejections) {
    Page page;
    page.count = 3;
    page.source = {1234, (static_cast<pdf::u128>(1) << 63) + 1};
    page.size = {1240, 1754};
    EXPECT_EQ(*pdf::page_json(page), R"({"count":3,"source":[1234,9223372036854775809],"size":[1240,1754],"rows":[]})");

    auto extra = pdf::read_page(R"({"rows":[],"size":[0,0],"note":"x","source":[1,2],"count":1})");
    ASSERT_TRUE(extra) << extra.error().message;
    EXPECT_EQ(extra->count, 1);
    EXPECT_EQ(extra->source.modified, 2u);

    // 65536 and the 39-digit number, 2 to the power 128, are each one past what their field takes.
    // A fault inside a row keeps its column in the whole page: the empty row ends at column 49.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"count":1,"source":[1,2],"size":[0,0]})", "missing field `rows` at line 1 column 39"},
        {R"({"count":1,"count":1,"source":[1,2],"size":[0,0],"rows":[]})", "duplicate field `count` at line 1 column 18"},
        {R"({"count":65536,"source":[1,2],"size":[0,0],"rows":[]})", "invalid value: integer `65536`, expected u16 at line 1 column 14"},
        {R"({"count":1,"source":[1],"size":[0,0],"rows":[]})", "invalid length 1, expected an array of length 2 at line 1 column 23"},
        {R"({"count":1,"source":[1,340282366920938463463374607431768211456],"size":[0,0],"rows":[]})",
         "invalid value: integer `340282366920938463463374607431768211456`, expected u128 at line 1 column 62"},
        {R"({"count":1,"source":[1,2],"size":[0,0],"rows":[{}]})", "missing field `y` at line 1 column 49"},
        {R"({"count":1,"source":[1,2],"size":[0,0],"rows":[]} x)", "trailing characters at line 1 column 51"},
    };
    for (const auto& c : cases) {
        auto p = pdf::read_page(c.text);
        ASSERT_FALSE(p) << c.text;
        EXPECT_EQ(p.error().message, c.message);
    }
}
