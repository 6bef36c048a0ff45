/*
 * Pins down how table bounds behave: the conversion of page fractions to 16-bit units, the
 * validity rule, the splitting of a text row at the cuts, and the JSON forms for one page and for
 * several. Most tests run a table of named cases, printing the name or the input when a case
 * fails. Reading, validity and splitting are tested apart because each accepts bounds that another
 * refuses.
 */
#include "table/bounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rows.hpp"

namespace brisnel::table {
namespace {

using test::row;

// Cuts 100, 110, 120 and so on. Even 256 of them end at 2650, well inside the page, so only their
// number can make the bounds invalid.
std::vector<std::uint16_t> ascending(std::size_t n) {
    std::vector<std::uint16_t> cuts;
    for (std::size_t i = 0; i < n; ++i) cuts.push_back(static_cast<std::uint16_t>(100 + i * 10));
    return cuts;
}

// The case of 2.5 units tells the rounding rule apart: it must give 3, where rounding halves to
// even would give 2. 32767.5 gives 32768 under both rules. NaN and the infinities need defined
// results too, since C++ leaves converting them to an integer undefined.
TEST(PageUnits, RoundsHalfAwayFromZeroAndClamps) {
    EXPECT_EQ(page_units(0.0), 0);
    EXPECT_EQ(page_units(1.0), 65535);
    EXPECT_EQ(page_units(0.5), 32768);  // 32767.5
    EXPECT_EQ(page_units(1.4 / 65535.0), 1);
    EXPECT_EQ(page_units(2.5 / 65535.0), 3);
    EXPECT_EQ(page_units(-0.2), 0);
    EXPECT_EQ(page_units(7.0), 65535);
    EXPECT_EQ(page_units(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(page_units(std::numeric_limits<double>::infinity()), 65535);
    EXPECT_EQ(page_units(-std::numeric_limits<double>::infinity()), 0);
}

TEST(BoundsValid, Rule) {
    struct Case {
        const char* name;
        Bounds bounds;
        bool valid;
    };
    // Cuts are checked against the page's width, 1 to 65534, and not against top and bottom: the
    // cut 5 is good although the rows run from 10 to 20. They must rise strictly, and there must
    // be 1 to 255 of them.
    const Case cases[] = {
        {"one cut", {10, 20, {5}}, true},
        {"255 cuts", {0, 65535, ascending(255)}, true},
        {"256 cuts", {0, 65535, ascending(256)}, false},
        {"no cut", {0, 65535, {}}, false},
        {"cut at the left edge", {0, 100, {0, 50}}, false},
        {"cut at the right edge", {0, 100, {50, 65535}}, false},
        {"cuts at 1 and 65534", {0, 100, {1, 65534}}, true},
        {"equal cuts", {0, 100, {50, 50}}, false},
        {"cuts out of order", {0, 100, {60, 50}}, false},
        {"top equal to bottom", {100, 100, {50}}, false},
        {"top below bottom", {200, 100, {50}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bounds.valid(), c.valid) << c.name;
}

TEST(BoundsSplit, PlacesCharactersByTheirCentres) {
    const Bounds b{0, 65535, {1000, 2000}};
    struct Case {
        const char* name;
        pdf::Row in;
        std::vector<std::string> cells;
    };
    // Two cuts give three columns, and a centre equal to a cut belongs to the column on its right.
    // An ASCII space uses up no centre: in "AB CD" the four centres go to A, B, C and D, and the
    // space at the division disappears. The ideographic space and the tab do use one each, so that
    // case needs five. Text from different source cells that lands in one column is joined by a
    // single space.
    const Case cases[] = {
        {"no cells", row({}, {}), {"", "", ""}},
        {"spaces only", row({"   ", " "}, {}), {"", "", ""}},
        {"centre on a cut goes right", row({"ab"}, {1000, 1999}), {"", "ab", ""}},
        {"centre below the first cut", row({"a"}, {999}), {"a", "", ""}},
        {"centre on the last cut", row({"a"}, {2000}), {"", "", "a"}},
        {"two source cells in one column", row({"A", "B"}, {1500, 1600}), {"", "A B", ""}},
        {"two spaces inside a cell", row({"A  B"}, {1500, 1600}), {"", "A B", ""}},
        {"one cell divided between columns", row({"AB CD"}, {500, 600, 1500, 2500}), {"AB", "C", "D"}},
        {"empty source cell still separates", row({"A", "", "B"}, {500, 600}), {"A B", "", ""}},
        {"ideographic space and tab are characters", row({"a\u3000b\tc"}, {500, 500, 500, 500, 500}),
         {"a\u3000b\tc", "", ""}},
        {"multi-byte characters", row({"金額", "円"}, {500, 1500, 1600}), {"金", "額 円", ""}},
        {"left-over centres are ignored", row({"a"}, {500, 1500, 2500}), {"a", "", ""}},
    };
    for (const Case& c : cases) {
        const pdf::Row out = b.split(c.in);
        EXPECT_EQ(out.cells, c.cells) << c.name;
        EXPECT_TRUE(out.centers.empty()) << c.name;
        // Each column's left edge is the page's edge or the cut before it, as a fraction of the
        // page width.
        EXPECT_EQ(out.x, (std::vector<float>{0.0f, 1000.0f / 65535.0f, 2000.0f / 65535.0f})) << c.name;
    }
}

TEST(BoundsSplit, RowWhoseCentresRunOutComesBackUnchanged) {
    const Bounds b{0, 65535, {1000}};
    // The first row needs three centres and has two, the second needs one and has none. The row
    // comes back whole, not split as far as its centres reach.
    for (const pdf::Row& in : {row({"ab", "c"}, {500, 1500}), row({"a"}, {})}) {
        EXPECT_EQ(b.split(in), in);
    }
    // A re-split row has no centres: splitting it again changes nothing.
    const pdf::Row once = b.split(row({"a", "b"}, {500, 1500}));
    // This holds because a split row has lost its centres while its cells still hold characters
    // that need them.
    EXPECT_EQ(b.split(once), once);
}

TEST(BoundsSplit, KeepsTheRowsOtherFieldsAndWorksWithoutCuts) {
    pdf::Row in = row({"x y"}, {10, 20}, 0.25f);
    in.ocr = true;
    in.skew = -1200;
    in.review = {1};
    in.initial = {{0, "xy"}};
    in.height = 0.02f;
    // These bounds are not valid, having no cut, yet split takes them and makes one column. The
    // row's height of 0.25 lies far below their bottom of 1 unit, so split does not look at top
    // and bottom either.
    const pdf::Row out = Bounds{0, 1, {}}.split(in);
    EXPECT_EQ(out.cells, std::vector<std::string>{"x y"});
    EXPECT_EQ(out.x, std::vector<float>{0.0f});
    EXPECT_TRUE(out.ocr);
    EXPECT_EQ(out.skew, -1200);
    EXPECT_EQ(out.review, in.review);
    EXPECT_EQ(out.initial, in.initial);
    EXPECT_EQ(out.y, 0.25f);
    EXPECT_EQ(out.height, 0.02f);
}

TEST(BoundsJson, CompactAndIndentedForms) {
    const Bounds b{12, 34000, {100, 65534}};
    EXPECT_EQ(b.json().value(), R"({"top":12,"bottom":34000,"cuts":[100,65534]})");
    EXPECT_EQ(b.json(json::Style::Indented).value(),
              "{\n  \"top\": 12,\n  \"bottom\": 34000,\n  \"cuts\": [\n    100,\n    65534\n  ]\n}");
    EXPECT_EQ(Bounds({0, 65535, {}}).json(json::Style::Indented).value(),
              "{\n  \"top\": 0,\n  \"bottom\": 65535,\n  \"cuts\": []\n}");
    // The indented form must read back to equal bounds, cuts included.
    EXPECT_EQ(Bounds::read(*b.json(json::Style::Indented)).value(), b);
}

TEST(BoundsJson, Reading) {
    struct Case {
        const char* text;
        bool reads;
    };
    // The fields may come in any order and white space may follow, but each of the three must be
    // there exactly once, with no other beside them. Numbers must be written as integers from 0 to
    // 65535, so 1.0 is refused although its value is whole.
    const Case cases[] = {
        {R"({"top":0,"bottom":65535,"cuts":[]})", true},
        {R"({"cuts":[5],"bottom":2,"top":1})", true},
        {"{\"top\":0,\"bottom\":1,\"cuts\":[]} \n\t", true},
        {R"({"top":0,"bottom":65535,"cuts":[],"extra":1})", false},
        {R"({"top":0,"bottom":65535})", false},
        {R"({"top":0,"bottom":65536,"cuts":[]})", false},
        {R"({"top":0,"bottom":5,"cuts":[65536]})", false},
        {R"({"top":-1,"bottom":5,"cuts":[]})", false},
        {R"({"top":1.0,"bottom":5,"cuts":[]})", false},
        {R"({"top":"1","bottom":5,"cuts":[]})", false},
        {R"({"top":1,"top":1,"bottom":5,"cuts":[]})", false},
        {R"({"top":0,"bottom":1,"cuts":[]} x)", false},
        {R"([0,1,[]])", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Bounds::read(c.text).has_value(), c.reads) << c.text;

    const auto read = Bounds::read(R"({"top":0,"bottom":65535,"cuts":[]})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->valid());  // reading never checks validity

    const auto missing = Bounds::read(R"({"top":0,"bottom":65535})");
    ASSERT_FALSE(missing);
    // The message has to name the field that is missing.
    EXPECT_NE(missing.error().message.find("cuts"), std::string::npos) << missing.error().message;

    const std::string text = R"({"top":3,"bottom":4,"cuts":[1]})";
    const auto bytes = Bounds::read_bytes(
        std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    EXPECT_EQ(bytes.value(), (Bounds{3, 4, {1}}));
}

TEST(PageBoundsJson, NumericKeyOrderAndLaterRepeatWins) {
    // Page 10 is listed first and would also come first if the keys were sorted as text, so the
    // expected output shows that they are ordered as numbers.
    const PageBounds pages{{10, {1, 2, {3}}}, {2, {4, 5, {6}}}};
    json::Writer out;
    write_pages(out, pages);
    EXPECT_EQ(std::move(out).finish().value(),
              R"({"2":{"top":4,"bottom":5,"cuts":[6]},"10":{"top":1,"bottom":2,"cuts":[3]}})");

    // A repeated page number is accepted and its last bounds count, unlike a repeated field inside
    // one page's bounds, which is refused.
    const auto value = json::parse(
        R"({"7":{"top":1,"bottom":2,"cuts":[]},"7":{"top":8,"bottom":9,"cuts":[1]}})");
    ASSERT_TRUE(value);
    const auto read = pages_from_value(*value);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, (PageBounds{{7, {8, 9, {1}}}}));

    // All four texts are well-formed JSON, so the refusal must come from pages_from_value: a key
    // that is no number, a page number above 65535, bounds with fields missing, and an array in
    // place of an object.
    for (const char* bad : {R"({"x":{"top":1,"bottom":2,"cuts":[]}})",
                            R"({"65536":{"top":1,"bottom":2,"cuts":[]}})", R"({"1":{"top":1}})", "[]"}) {
        const auto v = json::parse(bad);
        ASSERT_TRUE(v) << bad;
        EXPECT_FALSE(pages_from_value(*v)) << bad;
    }
}

}  // namespace
}  // namespace brisnel::table
