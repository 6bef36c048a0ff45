/*
 * Pins down the JSON library: the exact text it writes, the values it reads back and the wording
 * and position of its errors. Most tests walk a table of inputs and expected results, using
 * parse_error where a refusal is expected and parsed where the text must be good. Positions are
 * part of the contract, so a change to how lines or columns are counted fails many cases at once.
 * Writers collect their faults and report them from finish, which is called on a moved writer.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/json.hpp"

namespace json = brisnel::json;

namespace {

// Success becomes the word "parsed", so one string comparison covers both outcomes and a text
// wrongly accepted shows up plainly in the failure message.
std::string parse_error(std::string_view text) {
    auto v = json::parse(text);
    if (v) return "parsed";
    return v.error().message;
}

// A failed parse is recorded without stopping the test, and the default Value returned lets the
// caller carry on.
json::Value parsed(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text << ": " << v.error().message;
    return v ? *v : json::Value{};
}

// Comparing bit patterns tells -0.0 from 0.0, which == holds equal.
std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

}  // namespace

// These texts are hashed into stored keys: they must never change.
TEST(JsonFloat, ShortestTextsAreFrozen) {
    // Whole numbers keep a ".0", and large ones are spelled out in full, even FLT_MAX. Exponents
    // begin just below 0.000001: that value is written plainly, while the next float down becomes
    // "9.999999e-7". The smallest subnormal is about 1.4e-45, yet "1e-45" is enough to read back
    // to it.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0.0"},
        {1.0f, "1.0"},
        {-0.0f, "-0.0"},
        {0.25f, "0.25"},
        {0.1f, "0.1"},
        {-1.5f, "-1.5"},
        {123.456f, "123.456"},
        {1e-7f, "1e-7"},
        {1.5e-7f, "1.5e-7"},
        {-2.5e-9f, "-2.5e-9"},
        {0.000001f, "0.000001"},
        {std::nextafter(0.000001f, 0.0f), "9.999999e-7"},
        {std::nextafter(0.000001f, 1.0f), "0.0000010000001"},
        {0.00001f, "0.00001"},
        {16777216.0f, "16777216.0"},
        {1e10f, "10000000000.0"},
        {FLT_MAX, "340282350000000000000000000000000000000.0"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1e-45"},
    };
    for (const auto& c : cases) {
        auto text = json::f32_text(c.value);
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(text) << c.text;
        EXPECT_EQ(*text, c.text);
        // Each text reads back to the very same float.
        auto back = json::as_f32(parsed(*text));
        ASSERT_TRUE(back) << *text;
        EXPECT_EQ(bits(*back), bits(c.value)) << *text;
    }
}

// Two paths are covered: the bare text function, which gives no text, and the writer, which
// accepts the call in the middle of an array and reports the fault when finished.
TEST(JsonFloat, NonFiniteIsNeverWritten) {
    for (float f : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(json::f32_text(f));
        json::Writer w;
        w.begin_array().f32(1.0f).f32(f).end_array();
        auto out = std::move(w).finish();
        ASSERT_FALSE(out);
        EXPECT_EQ(out.error().message, "cannot write a non-finite number");
    }
}

TEST(JsonFloat, ReadingRoundsTheLiteralOnce) {
    // Just above the midpoint between 1 and the next float: a detour through
    // double lands on the midpoint and rounds to 1.
    auto f = json::as_f32(parsed("1.0000000596046447753906251"));
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, std::nextafter(1.0f, 2.0f));
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the even one.
    EXPECT_EQ(*json::as_f32(parsed("16777217")), 16777216.0f);
    // Too small a number rounds to zero and keeps its sign, while one too large is an error: 1e39
    // exceeds the largest float, about 3.4e38. The huge exponent further down must not wrap round
    // while it is being read.
    EXPECT_EQ(*json::as_f32(parsed("1e-50")), 0.0f);
    EXPECT_EQ(bits(*json::as_f32(parsed("-1e-50"))), bits(-0.0f));
    EXPECT_EQ(json::as_f32(parsed("1e39")).error().message, "number out of range at line 1 column 4");
    EXPECT_EQ(json::as_f32(parsed("1e999999999999")).error().message,
              "number out of range at line 1 column 14");
    EXPECT_EQ(json::as_f32(parsed("\"1\"")).error().message,
              "invalid type: string \"1\", expected f32 at line 1 column 3");
}

TEST(JsonWriter, CompactAndIndentedForms) {
    // The same calls run under both styles, so the two expected texts may differ in layout alone.
    // Empty containers stay as {} and [] even when indented.
    auto write = [](json::Style style) {
        json::Writer w(style);
        w.begin_object();
        w.key("a").u64(1);
        w.key("b").begin_array().i64(-1).f32(0.5f).end_array();
        w.key("c").begin_object().end_object();
        w.key("d").begin_array().end_array();
        w.key("e").begin_object().key("f").string("x").key("g").null().end_object();
        w.key("h").boolean(true);
        w.end_object();
        return std::move(w).finish();
    };
    auto compact = write(json::Style::Compact);
    ASSERT_TRUE(compact);
    EXPECT_EQ(*compact, R"({"a":1,"b":[-1,0.5],"c":{},"d":[],"e":{"f":"x","g":null},"h":true})");
    auto indented = write(json::Style::Indented);
    ASSERT_TRUE(indented);
    EXPECT_EQ(*indented,
              "{\n"
              "  \"a\": 1,\n"
              "  \"b\": [\n"
              "    -1,\n"
              "    0.5\n"
              "  ],\n"
              "  \"c\": {},\n"
              "  \"d\": [],\n"
              "  \"e\": {\n"
              "    \"f\": \"x\",\n"
              "    \"g\": null\n"
              "  },\n"
              "  \"h\": true\n"
              "}");
}

TEST(JsonWriter, EscapesOnlyQuotesBackslashesAndControls) {
    json::Writer w;
    w.string("q\"b\\n\n t\t r\r b\b f\f \x01\x1f\x7f / é 日本");
    auto out = std::move(w).finish();
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "\"q\\\"b\\\\n\\n t\\t r\\r b\\b f\\f \\u0001\\u001f\x7f / é 日本\"");
    // And it reads back as written.
    EXPECT_EQ(parsed(*out).text, "q\"b\\n\n t\t r\r b\b f\f \x01\x1f\x7f / é 日本");
}

TEST(JsonWriter, FaultsAreReportedByFinish) {
    // The first fault is the one reported: a value without a key also leaves its object open, but
    // the missing key is named. The byte ff never occurs in UTF-8, ed a0 80 encodes a surrogate,
    // and c3 is a lead byte with nothing after it, placed in a key to show that keys are checked
    // too.
    const struct {
        void (*write)(json::Writer&);
        const char* message;
    } cases[] = {
        {[](json::Writer& w) { w.string("a\xff"); }, "string is not valid UTF-8"},
        {[](json::Writer& w) { w.string("\xed\xa0\x80"); }, "string is not valid UTF-8"},
        {[](json::Writer& w) { w.begin_object().key("\xc3").u64(1).end_object(); }, "string is not valid UTF-8"},
        {[](json::Writer& w) { w.key("a"); }, "JSON writer misuse: a key outside an object"},
        {[](json::Writer& w) { w.begin_object().u64(1); }, "JSON writer misuse: a value without a key"},
        {[](json::Writer& w) { w.begin_array().u64(1); }, "JSON writer misuse: an array or object left open"},
        {[](json::Writer& w) { w.u64(1).u64(2); }, "JSON writer misuse: more than one value"},
        {[](json::Writer& w) { w.begin_array().end_object(); },
         "JSON writer misuse: end of an object that is not open"},
    };
    for (const auto& c : cases) {
        // A fresh writer for each case, as a fault stays with its writer until finish.
        json::Writer w;
        c.write(w);
        auto out = std::move(w).finish();
        ASSERT_FALSE(out) << c.message;
        EXPECT_EQ(out.error().message, c.message);
    }
}

TEST(JsonParse, ErrorsNameWhatAndWhere) {
    // Columns count from 1 and usually name the offending character: in "[1,]" that is the
    // bracket, column 4. When the text runs out, the column is that of the last byte read, hence 0
    // for an empty text. Bad UTF-8 is placed at the start of its sequence, so the cut-off
    // three-byte character is reported at column 2. A lone leading surrogate shows at column 8,
    // the character after its escape.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  ", "EOF while parsing a value at line 1 column 2"},
        {"[1] x", "trailing characters at line 1 column 5"},
        {"1 \f", "trailing characters at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\"}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trux", "expected ident at line 1 column 4"},
        {"01", "invalid number at line 1 column 2"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"+1", "expected value at line 1 column 1"},
        {"[\n  1,\n  x]", "expected value at line 3 column 3"},
        {"\"a\\qb\"", "invalid escape at line 1 column 4"},
        {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
        {"\"\\ud800\"", "lone leading surrogate in hex escape at line 1 column 8"},
        {"\"\\ud800\\u0041\"", "invalid unicode code point at line 1 column 13"},
        {"\"\\udc00\"", "invalid unicode code point at line 1 column 7"},
        {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xe6\x97\"", "invalid unicode code point at line 1 column 2"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.message) << c.text;
}

TEST(JsonParse, NestingIsCappedWithoutRecursion) {
    // 128 open containers are the deepest allowed. The 129th is refused at its own column, so the
    // four million brackets below fail at the same place as 129 do.
    EXPECT_EQ(parse_error(std::string(128, '[') + std::string(128, ']')), "parsed");
    EXPECT_EQ(parse_error(std::string(129, '[')), "recursion limit exceeded at line 1 column 129");
    EXPECT_EQ(parse_error(std::string(4 << 20, '[')), "recursion limit exceeded at line 1 column 129");
    // Depth is only 65 at the second brace, so the fault there is the missing key, not the
    // nesting.
    EXPECT_EQ(parse_error(std::string(64, '[') + std::string(65, '{')),
              "key must be a string at line 1 column 66");
    std::string objects;
    for (int k = 0; k < 200; ++k) objects += "{\"a\":";
    // Each opening takes five characters, so 128 of them fill 640 columns and the 129th brace
    // stands at 641.
    EXPECT_EQ(parse_error(objects), "recursion limit exceeded at line 1 column 641");
}

// Containers, members and elements all count; the value too many is refused
// where it starts, before it is built.
TEST(JsonParse, ValueCountsAreCapped) {
    // The first text holds exactly five values: the outer array, 1, the object, its empty array
    // and 2. The key is not counted. In the second text the sixth value is the 3 at column 15.
    const json::Limits five{.max_values = 5};
    EXPECT_TRUE(json::parse("[1,{\"a\":[]},2]", five));
    auto six = json::parse("[1,{\"a\":[]},2,3]", five);
    ASSERT_FALSE(six);
    EXPECT_EQ(six.error().message, "too many values at line 1 column 15");
    EXPECT_TRUE(json::too_many_values(six.error()));

    // This limit applies to each container separately: the first text holds nine values in all but
    // no more than two in any one container. In [0,0,0] the third element, at column 6, is the one
    // refused.
    const json::Limits two_each{.max_items = 2};
    EXPECT_TRUE(json::parse("[[1,2],{\"a\":1,\"b\":[3,4]}]", two_each));
    auto array = json::parse("[0,0,0]", two_each);
    ASSERT_FALSE(array);
    EXPECT_EQ(array.error().message, "too many values at line 1 column 6");
    auto object = json::parse("{\"a\":1,\"b\":2,\"c\":3}", two_each);
    ASSERT_FALSE(object);
    EXPECT_TRUE(json::too_many_values(object.error())) << object.error().message;
    // An ordinary syntax error must not be mistaken for a limit being reached.
    EXPECT_FALSE(json::too_many_values(json::parse("[1,").error()));
}

TEST(JsonParse, ValuesStringsAndPositions) {
    const json::Value v = parsed(" {\"a\": [true, null, -0.5e+3],\r\n\t\"b\": \"\\ud83d\\ude00\\u00e9\\/日\"} \n\t\r");
    ASSERT_EQ(v.kind, json::Kind::Object);
    ASSERT_EQ(v.members.size(), 2u);
    EXPECT_EQ(json::at(v), "at line 1 column 2");
    // Columns count bytes, not characters: the last character of the string takes three (28 to
    // 30), the closing quote is 31 and the brace 32. The \r\n before it counts as a single line
    // break.
    EXPECT_EQ(json::at_end(v), "at line 2 column 32");
    const json::Value& a = v.members[0].second;
    ASSERT_EQ(a.items.size(), 3u);
    EXPECT_TRUE(a.items[0].boolean);
    EXPECT_EQ(a.items[1].kind, json::Kind::Null);
    // A number keeps its spelling from the input; conversion is left to the typed readers.
    EXPECT_EQ(a.items[2].text, "-0.5e+3");
    EXPECT_EQ(json::at(a.items[2]), "at line 1 column 21");
    EXPECT_EQ(json::at_end(a.items[2]), "at line 1 column 27");
    // The two surrogate escapes join into one four-byte character, and the escaped slash becomes a
    // plain one.
    EXPECT_EQ(v.members[1].second.text, "\xf0\x9f\x98\x80\xc3\xa9/日");
    ASSERT_EQ(v.key_ends.size(), 2u);
    // A key's recorded end is the line and column of its closing quote.
    EXPECT_EQ(v.key_ends[1], (std::pair<std::size_t, std::size_t>{2, 4}));
    // Repeated keys are kept for the record reader to judge.
    EXPECT_EQ(parsed(R"({"k":1,"k":2})").members.size(), 2u);
}

TEST(JsonTypes, IntegersAreExact) {
    using brisnel::Result;
    // Each row carries its own reader, widened to long long, which holds the full range of the
    // three types used. A fraction or an exponent makes a number floating point even when its
    // value is whole, so 1.0 and 1e2 are refused, while -0 is accepted as 0. The 41-digit number
    // must be refused with its digits intact rather than wrap.
    const struct {
        const char* text;
        Result<long long> (*read)(const json::Value&);
        const char* message;  // empty when accepted
        long long value;
    } cases[] = {
#define U16 [](const json::Value& v) -> Result<long long> { auto r = json::as_int<std::uint16_t>(v); if (!r) return std::unexpected(r.error()); return *r; }
#define I32 [](const json::Value& v) -> Result<long long> { auto r = json::as_int<std::int32_t>(v); if (!r) return std::unexpected(r.error()); return *r; }
#define I64 [](const json::Value& v) -> Result<long long> { auto r = json::as_int<std::int64_t>(v); if (!r) return std::unexpected(r.error()); return *r; }
        {"65535", U16, "", 65535},
        {"0", U16, "", 0},
        {"-0", U16, "", 0},
        {"65536", U16, "invalid value: integer `65536`, expected u16 at line 1 column 5", 0},
        {"-1", U16, "invalid value: integer `-1`, expected u16 at line 1 column 2", 0},
        {"1.0", U16, "invalid type: floating point `1.0`, expected u16 at line 1 column 3", 0},
        {"1e2", U16, "invalid type: floating point `100.0`, expected u16 at line 1 column 3", 0},
        {"\"x\"", U16, "invalid type: string \"x\", expected u16 at line 1 column 3", 0},
        {"null", U16, "invalid type: null, expected u16 at line 1 column 4", 0},
        {"[1]", U16, "invalid type: sequence, expected u16 at line 1 column 3", 0},
        {"99999999999999999999999999999999999999999",
         U16, "invalid value: integer `99999999999999999999999999999999999999999`, expected u16 at line 1 column 41", 0},
        {"-2147483648", I32, "", -2147483648LL},
        {"-2147483649", I32, "invalid value: integer `-2147483649`, expected i32 at line 1 column 11", 0},
        {"2147483648", I32, "invalid value: integer `2147483648`, expected i32 at line 1 column 10", 0},
        {"-9223372036854775808", I64, "", std::numeric_limits<long long>::min()},
        {"9223372036854775808", I64, "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19", 0},
#undef U16
#undef I32
#undef I64
    };
    for (const auto& c : cases) {
        auto r = c.read(parsed(c.text));
        // An empty message marks a row whose text must be accepted.
        if (c.message[0] == 0) {
            ASSERT_TRUE(r) << c.text << ": " << r.error().message;
            EXPECT_EQ(*r, c.value);
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error().message, c.message);
        }
    }
    EXPECT_EQ(json::as_bool(parsed("\"x\"")).error().message,
              "invalid type: string \"x\", expected a boolean at line 1 column 3");
    EXPECT_EQ(json::as_string(parsed("true")).error().message,
              "invalid type: boolean `true`, expected a string at line 1 column 4");
}

TEST(JsonTypes, U128RoundTripAndLimit) {
    // 2^64 + 5 needs both halves of the number: losing the upper one would leave 5.
    const json::u128 above64 = (static_cast<json::u128>(1) << 64) + 5;
    const json::u128 max = ~static_cast<json::u128>(0);
    for (json::u128 n : {json::u128{0}, above64, max}) {
        json::Writer w;
        w.u128(n);
        auto text = std::move(w).finish();
        ASSERT_TRUE(text);
        auto back = json::as_u128(parsed(*text));
        ASSERT_TRUE(back) << *text;
        EXPECT_TRUE(*back == n) << *text;
    }
    // This is 2^128, one more than the largest value, which the loop above has just accepted.
    EXPECT_EQ(json::as_u128(parsed("340282366920938463463374607431768211456")).error().message,
              "invalid value: integer `340282366920938463463374607431768211456`, expected u128 at line 1 column 39");
    EXPECT_EQ(json::as_u128(parsed("-1")).error().message,
              "invalid value: integer `-1`, expected u128 at line 1 column 2");
    EXPECT_EQ(json::as_u128(parsed("1.5")).error().message,
              "invalid type: floating point `1.5`, expected u128 at line 1 column 3");
}

TEST(JsonFields, RecordPolicies) {
    // Each call overwrites the one stored value, so a view from an earlier call must not be used
    // after the next. The refusals below are read at once, and the view that is kept comes from
    // the last call.
    auto fields = [](std::string_view text, json::Unknown unknown) {
        static json::Value v;  // the Fields view refers to it
        v = parsed(text);
        return json::Fields::of(v, {"top", "bottom", "cuts"}, unknown);
    };
    // A repeated key is reported at its closing quote, here column 14. An unknown key is reported
    // one column after its closing quote, at the colon.
    EXPECT_EQ(fields(R"({"top":1,"top":2})", json::Unknown::Ignore).error().message,
              "duplicate field `top` at line 1 column 14");
    EXPECT_EQ(fields(R"({"foo":1})", json::Unknown::Refuse).error().message,
              "unknown field `foo`, expected one of `top`, `bottom`, `cuts` at line 1 column 7");
    EXPECT_EQ(fields("[]", json::Unknown::Ignore).error().message,
              "invalid type: sequence, expected a map at line 1 column 2");
    // Ignored keys are ignored altogether, repeats included.
    auto ok = fields(R"({"foo":1,"top":null,"foo":[2]})", json::Unknown::Ignore);
    ASSERT_TRUE(ok);
    // A null counts as absent for optional but is still found by get, whereas a key that is
    // missing gives a null pointer from get. A missing required field has no place of its own, so
    // it is reported at the object's closing brace, column 30.
    EXPECT_EQ(ok->optional("top"), nullptr);
    ASSERT_NE(ok->get("top"), nullptr);
    EXPECT_EQ(ok->get("bottom"), nullptr);
    EXPECT_EQ(ok->required("cuts").error().message, "missing field `cuts` at line 1 column 30");

    json::Value v = parsed("{\n  \"y\": 1,\n  \"y\": 2\n}");
    EXPECT_EQ(json::Fields::of(v, {"y"}, json::Unknown::Refuse).error().message,
              "duplicate field `y` at line 3 column 5");
    // The wording follows the number of known names: one stands alone, two are joined by "or",
    // three or more become a list, and none has a sentence of its own.
    v = parsed(R"({"a":1,"b":2})");
    EXPECT_EQ(json::Fields::of(v, {"a"}, json::Unknown::Refuse).error().message,
              "unknown field `b`, expected `a` at line 1 column 11");
    EXPECT_EQ(json::Fields::of(v, {"a", "c"}, json::Unknown::Refuse).error().message,
              "unknown field `b`, expected `a` or `c` at line 1 column 11");
    EXPECT_EQ(json::Fields::of(v, {}, json::Unknown::Refuse).error().message,
              "unknown field `a`, there are no fields at line 1 column 5");
}

TEST(JsonTypes, Arrays) {
    json::Value v = parsed("[1,2,3]");
    // The length must match exactly, and a mismatch is reported at the closing bracket.
    EXPECT_EQ(json::expect_array(v, 2).error().message, "invalid length 3, expected an array of length 2 at line 1 column 7");
    auto items = json::as_array<std::uint16_t>(v, [](const json::Value& e) { return json::as_int<std::uint16_t>(e); });
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (std::vector<std::uint16_t>{1, 2, 3}));
    v = parsed("[1,-2]");
    // One bad element fails the whole array, and the error keeps that element's own position: -2
    // ends at column 5.
    EXPECT_EQ(json::as_array<std::uint16_t>(v, [](const json::Value& e) { return json::as_int<std::uint16_t>(e); })
                  .error()
                  .message,
              "invalid value: integer `-2`, expected u16 at line 1 column 5");
}
