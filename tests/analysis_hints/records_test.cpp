/*
 * Checks the JSON form of a condition in both directions. Fixed texts pin down the exact bytes
 * written, a round trip shows that reading restores the same condition, and a table of inputs
 * covers what the reader accepts and how it words each refusal. Writing and reading do not ask
 * whether a condition is valid, so some conditions here could not be applied.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "analysis/hints/hint.hpp"

namespace {

using namespace brisnel::analysis::hints;
using number::Negative;
using number::Policy;
namespace json = brisnel::json;

// Uses EXPECT because an ASSERT would return without a value, which does not compile in a function
// that returns a string. After a failure the empty text makes the caller's comparison fail as
// well.
std::string written(const Hint& hint, json::Style style = json::Style::Compact) {
    auto text = hint.json(style);
    EXPECT_TRUE(text) << text.error().message;
    return text ? *text : "";
}

// Departs from the default in one notation field, which is enough for the whole number object to
// be written, with its other three fields at their defaults.
const Hint kAmountTwoDecimals{.kind = Kind::amount, .number = {.decimals = 2}};

}  // namespace

// These texts are hashed into stored check keys: they must never change.
TEST(HintJson, GoldenTexts) {
    // A default notation is left out altogether, so a condition without one has no number member.
    EXPECT_EQ(written(Hint{}), R"({"kind":"any","length":0,"pattern":"","verify_all":false})");
    EXPECT_EQ(written(kAmountTwoDecimals),
              R"({"kind":"amount","length":0,"pattern":"","verify_all":false,)"
              R"("number":{"grouping":"optional","decimals":2,"negative":"any","unit":"optional"}})");
    EXPECT_EQ(written(kAmountTwoDecimals, json::Style::Indented),
              "{\n"
              "  \"kind\": \"amount\",\n"
              "  \"length\": 0,\n"
              "  \"pattern\": \"\",\n"
              "  \"verify_all\": false,\n"
              "  \"number\": {\n"
              "    \"grouping\": \"optional\",\n"
              "    \"decimals\": 2,\n"
              "    \"negative\": \"any\",\n"
              "    \"unit\": \"optional\"\n"
              "  }\n"
              "}");
    // Written on its own, the default notation does appear, and unset decimals become null rather
    // than a missing member.
    auto notation = number::Number{}.json();
    ASSERT_TRUE(notation);
    EXPECT_EQ(*notation, R"({"grouping":"optional","decimals":null,"negative":"any","unit":"optional"})");
    // The pattern holds a quote and a backslash to show the escaping. It is not a valid pattern,
    // and it is written all the same.
    EXPECT_EQ(written(Hint{.kind = Kind::pattern, .pattern = "A9-\"\\", .verify_all = true}),
              R"({"kind":"pattern","length":0,"pattern":"A9-\"\\","verify_all":true})");
}

TEST(HintJson, WriteReadWriteGivesTheSameBytes) {
    // Includes values at the edge of the storage type: 255 is the largest length the reader takes,
    // though a valid condition stops at 64. The last pattern checks text beyond ASCII.
    const Hint hints[] = {
        {},
        kAmountTwoDecimals,
        {.kind = Kind::pattern, .pattern = "AA-99", .verify_all = true},
        {.kind = Kind::digits, .length = 255},
        {.kind = Kind::rate,
         .number = {.grouping = Policy::forbidden, .decimals = 0, .negative = Negative::triangle, .unit = Policy::required}},
        {.kind = Kind::amount, .number = {.negative = Negative::parentheses}},
        {.kind = Kind::circle, .pattern = "全角"},
    };
    for (const Hint& hint : hints) {
        for (const auto style : {json::Style::Compact, json::Style::Indented}) {
            const std::string first = written(hint, style);
            auto back = Hint::read(first);
            ASSERT_TRUE(back) << first << ": " << back.error().message;
            // Comparing with the original catches a field that the writer leaves out. The byte
            // comparison below would miss it, since the default read back would be left out again.
            EXPECT_EQ(*back, hint) << first;
            EXPECT_EQ(written(*back, style), first);
        }
    }
}

// Members may come in any order, and missing ones keep their defaults. An enum value may be a
// plain name or an object with that name and null. The notation may also be an array in the order
// grouping, decimals, negative, unit; it may be shorter than four but not longer. The condition
// itself must be an object.
TEST(HintJson, Reader) {
    using Read = std::variant<Hint, std::string>;  // the condition read, or the message
    const struct {
        const char* text;
        // The alternative held tells the loop whether the row expects success or a refusal.
        Read expected;
    } cases[] = {
        {"{}", Hint{}},
        {R"({"number":{}})", Hint{}},
        {R"({"kind":"amount","number":{"decimals":13}})", Hint{.kind = Kind::amount, .number = {.decimals = 13}}},
        {R"({"number":{"decimals":null},"kind":"rate"})", Hint{.kind = Kind::rate}},
        {R"({"kind":{"circle":null}})", Hint{.kind = Kind::circle}},
        {R"({"number":{"unit":{"required":null}}})", Hint{.number = {.unit = Policy::required}}},
        {R"({"number":["required",2,"leading","forbidden"]})",
         Hint{.number = {.grouping = Policy::required, .decimals = 2, .negative = Negative::leading,
                         .unit = Policy::forbidden}}},
        {R"({"number":["required"]})", Hint{.number = {.grouping = Policy::required}}},
        {R"({"number":[]})", Hint{}},
        {R"({"number":["optional",null,"any","optional","any"]})",
         "invalid length 5, expected struct Number with at most 4 elements at line 1 column 50"},
        {R"({"number":{"grouping":"Required"}})",
         "unknown variant `Required`, expected one of `optional`, `required`, `forbidden` at line 1 column 23"},
        {R"({"number":{"negative":{"Leading":null}}})",
         "unknown variant `Leading`, expected one of `any`, `forbidden`, `leading`, `trailing`, `parentheses`, "
         "`triangle` at line 1 column 23"},
        {R"({"number":{"unit":{"required":1}}})", "invalid type: integer `1`, expected unit at line 1 column 31"},
        {R"({"number":{"unit":{}}})", "invalid type: map, expected enum Policy at line 1 column 20"},
        {R"({"number":{"sign":"any"}})",
         "unknown field `sign`, expected one of `grouping`, `decimals`, `negative`, `unit` at line 1 column 18"},
        {R"({"number":{"unit":"optional","unit":"required"}})", "duplicate field `unit` at line 1 column 35"},
        {R"({"number":{"decimals":256}})", "invalid value: integer `256`, expected u8 at line 1 column 25"},
        {R"({"number":"any"})", "invalid type: string \"any\", expected struct Number at line 1 column 15"},
        {R"({"kind":"Amount"})",
         "unknown variant `Amount`, expected one of `any`, `digits`, `letters`, `alphanumeric`, `code`, "
         "`pattern`, `amount`, `rate`, `circle` at line 1 column 9"},
        {R"({"kind":"amount","colour":1})",
         "unknown field `colour`, expected one of `kind`, `length`, `pattern`, `verify_all`, `number` at line 1 "
         "column 26"},
        {R"({"length":1,"length":2})", "duplicate field `length` at line 1 column 20"},
        {R"({"length":256})", "invalid value: integer `256`, expected u8 at line 1 column 13"},
        {R"({"verify_all":1})", "invalid type: integer `1`, expected a boolean at line 1 column 15"},
        {R"({"number":null})", "invalid type: null, expected struct Number at line 1 column 14"},
        {"[]", "invalid type: sequence, expected struct Hint at line 1 column 2"},
        {R"("any")", "invalid type: string \"any\", expected struct Hint at line 1 column 5"},
    };
    for (const auto& c : cases) {
        auto got = Hint::read(c.text);
        if (const auto* hint = std::get_if<Hint>(&c.expected)) {
            // Stops the whole table, since the next line dereferences the result.
            ASSERT_TRUE(got) << c.text << ": " << got.error().message;
            EXPECT_EQ(*got, *hint) << c.text;
        } else {
            ASSERT_FALSE(got) << c.text;
            // Positions are part of the expected text and depend on the error. In the row with
            // length 256 the number ends at column 13, and that is reported. A repeated field is
            // reported at the closing quote of its second name, an unknown field one column after
            // its name, and an unknown variant at its opening quote.
            EXPECT_EQ(got.error().message, std::get<std::string>(c.expected)) << c.text;
        }
    }
    // Thirteen decimals read, and make the condition one that is never applied.
    EXPECT_FALSE(Hint::read(R"({"kind":"amount","number":{"decimals":13}})")->valid());
}
