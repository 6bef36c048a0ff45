/*
 * Tests the JSON form of Rules in both directions. Most tests read or build a record, write it
 * with json() and compare the exact text, which pins down key order, defaults and the keeping of
 * keys that have no typed field. The last test checks the texts that the reader refuses, with the
 * wording and column of each error.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/rules.hpp"

namespace brisnel::analysis {
namespace {

// What default rules write: empty maps and nulls are spelled out, but there is no checks key while
// there are no checks.
constexpr const char* kEmpty =
    R"({"boundaries":{},"applied":{"read":null,"write":null,"values":{}},"layouts":{},"manual":{},"output":0})";

// Top and bottom are fixed, so the cut alone tells two grids apart: grid(400) is written with cuts
// [400].
Bounds grid(std::uint16_t cut) { return Bounds{100, 60000, {cut}}; }

TEST(AnalysisRules, NewRulesWriteEveryRequiredKey) {
    auto text = Rules{}.json();
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, kEmpty);
    auto back = Rules::read(*text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->json().value(), kEmpty);
}

TEST(AnalysisRules, KeysThisVersionDoesNotReadSurviveARewrite) {
    // As a later version stores it: checks, an applied pair, layout rules,
    // an output choice and a key not known at all.
    const std::string text =
        R"({"checks":{"k1":{"candidate":"1,200","taken":true}},)"
        R"("boundaries":{"2":{"top":1,"bottom":2,"cuts":[3]}},)"
        R"("applied":{"read":{"id":"ab","x":[1,-2.50e3,null]},"write":null,"values":{"取引先":"株式会社"}},)"
        R"("layouts":{"[[\"品名\"],[]]":{"role":"Detail","label":"明細","fields":["名称"],"confirmed":false}},)"
        R"("manual":{"0":[1,4]},"output":2,"later":{"a":[true,false],"b":"\"quoted\""}})";
    auto rules = Rules::read(text);
    ASSERT_TRUE(rules) << rules.error().message;
    EXPECT_EQ(rules->boundaries.at(2), (Bounds{1, 2, {3}}));
    EXPECT_EQ(rules->manual.at(0), (std::set<std::uint64_t>{1, 4}));
    // Compared byte for byte, so the number spelling -2.50e3, the null and the escaped quotes have
    // to come back as they were.
    EXPECT_EQ(rules->json().value(), text);

    // Changed typed fields are written in their place among the kept ones.
    rules->boundaries.erase(2);
    // The set keeps its rows sorted, so adding 2 to {1, 4} writes [1,2,4].
    rules->manual[0].insert(2);
    const std::string changed = rules->json().value();
    EXPECT_NE(changed.find(R"("boundaries":{},"applied":{"read":{"id":"ab","x":[1,-2.50e3,null]})"),
              std::string::npos);
    EXPECT_NE(changed.find(R"("manual":{"0":[1,2,4]},"output":2,"later":)"), std::string::npos);

    // Keys read in another order are written in the record's order.
    auto shuffled = Rules::read(R"({"output":1,"manual":{},"extra":0,"layouts":{},"checks":{}})");
    // Boundaries and applied are missing here and come back with their defaults, the empty checks
    // is dropped, and the unknown key extra moves behind output.
    ASSERT_TRUE(shuffled) << shuffled.error().message;
    EXPECT_EQ(shuffled->json().value(),
              R"({"boundaries":{},"applied":{"read":null,"write":null,"values":{}},"layouts":{},"manual":{},"output":1,"extra":0})");
}

TEST(AnalysisRules, PageKeysInNumericOrder) {
    Rules rules;
    // Page 10 is inserted before page 2 and must still be written after it. Ordering the keys as
    // text would put "10" first. Page 2 has no manual rows and is written as an empty list.
    rules.boundaries[10] = grid(500);
    rules.boundaries[2] = grid(400);
    rules.manual[10] = {3};
    rules.manual[2] = {};
    const std::string text = rules.json().value();
    EXPECT_EQ(text,
              R"({"boundaries":{"2":{"top":100,"bottom":60000,"cuts":[400]},"10":{"top":100,"bottom":60000,"cuts":[500]}},)"
              R"("applied":{"read":null,"write":null,"values":{}},"layouts":{},"manual":{"2":[],"10":[3]},"output":0})");
    auto back = Rules::read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->boundaries, rules.boundaries);
    EXPECT_EQ(back->manual, rules.manual);
    EXPECT_EQ(back->json().value(), text);
}

TEST(AnalysisRules, RepeatsKeepTheLaterPageAndOneRow) {
    // The second "3" replaces the first, so row 1 is gone, and 7, 5, 7 collapses to the set {5,
    // 7}.
    auto rules = Rules::read(R"({"layouts":{},"manual":{"3":[1],"3":[7,5,7]},"output":0})");
    ASSERT_TRUE(rules) << rules.error().message;
    EXPECT_EQ(rules->manual.at(3), (std::set<std::uint64_t>{5, 7}));
}

TEST(AnalysisRules, ReaderRefusals) {
    // A null message marks a text that must be accepted. Columns count from one: in the first
    // refusal the closing brace is character 37, a space is 38 and the stray x is 39. Page index
    // 65536 is one more than 16 bits can hold.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"layouts\":{},\"manual\":{},\"output\":0} \t\r\n", nullptr},
        {R"({"layouts":{},"manual":{},"output":0} x)", "trailing characters at line 1 column 39"},
        {R"({"layouts":{},"manual":{},"output":0}{})", "trailing characters at line 1 column 38"},
        {"{}", "missing field `layouts` at line 1 column 2"},
        {R"({"layouts":{},"output":0})", "missing field `manual` at line 1 column 25"},
        {R"({"layouts":{},"manual":{}})", "missing field `output` at line 1 column 26"},
        {R"({"layouts":{},"manual":{},"manual":{},"output":0})", "duplicate field `manual` at line 1 column 34"},
        {R"({"layouts":{},"manual":{},"output":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 37"},
        {R"({"layouts":{},"manual":{"65536":[]},"output":0})",
         "number too large to fit in target type in the page index `65536` at line 1 column 33"},
        {R"({"layouts":{},"manual":{"1":[1.5]},"output":0})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 32"},
        {"[]", "invalid type: sequence, expected struct Rules at line 1 column 2"},
    };
    for (const auto& c : cases) {
        auto r = Rules::read(c.text);
        if (!c.message) {
            EXPECT_TRUE(r) << c.text << ": " << r.error().message;
        } else {
            // Stops the test on an accepted text, because the next line needs a result that holds
            // an error.
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error().message, c.message) << c.text;
        }
    }
}

}  // namespace
}  // namespace brisnel::analysis
