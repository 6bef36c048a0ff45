/*
 * Pins the stored JSON form of the analysis rules, both ways. Values built in code are written and
 * compared with literal texts, and those texts are read and must be written back byte for byte.
 * Other tests read texts in looser forms, such as records given as arrays, missing optional keys
 * or unknown ones, and compare the typed values or the exact error message with its line and
 * column. The helpers build one value that fills every field and run the read and write-back check
 * that several tests share.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/rules.hpp"

namespace brisnel::analysis {
namespace {

// An empty set of checks is left out, whereas the other keys are written even when they hold
// nothing.
constexpr const char* kEmpty =
    R"({"boundaries":{},"applied":{"read":null,"write":null,"values":{}},"layouts":{},"manual":{},"output":0})";

// Every key, every optional part present and absent once: a check with
// candidate and conflict and one with "candidate":null, boundaries of pages
// 2 and 10, a layout key with a quotation mark and Japanese text, a rule
// without ignored and hints, a page with an empty set of rows.
const std::string kFull =
    R"({"checks":{"k1":{"candidate":"1,200","taken":true,"conflict":"読取が一致しません"},)"
    R"("k2":{"candidate":null,"taken":false}},)"
    R"("boundaries":{"2":{"top":100,"bottom":60000,"cuts":[400]},"10":{"top":1,"bottom":2,"cuts":[3,9]}},)"
    R"("applied":{"read":{"id":"0123456789abcdef0123456789abcdef","version":3,"owner":"A社","name":"請求書",)"
    R"("enabled":true,"body":{"read":[{"headers":["品名","金額"],"positions":[4,20],"role":"Detail",)"
    R"("label":"商品","fields":["名称","金額"]}]}},"write":null,"values":{"取引先":"株式会社"}},)"
    R"("layouts":{"[[\"伝票番号\"],[]]":{"role":"Cover","label":"表紙","fields":["伝票番号"],"confirmed":false},)"
    R"("[[\"品\\\"名\",\"金額\"],[4,20]]":{"role":"Detail","label":"商品","fields":["名称","金額"],)"
    R"("ignored":[false,true],"hints":[{"kind":"any","length":0,"pattern":"","verify_all":false},)"
    R"({"kind":"amount","length":0,"pattern":"","verify_all":true}],"confirmed":true}},)"
    R"("manual":{"0":[1,4],"3":[]},"output":2})";

// A reading profile of one format and one per-partner value.
profiles::Applied applied() {
    // The role is not set here, yet the stored text says "Detail", so this also pins the default
    // role of a format.
    profiles::Format format;
    format.headers = {"品名", "金額"};
    format.positions = {4, 20};
    format.label = "商品";
    format.fields = {"名称", "金額"};
    profiles::Profile profile{"0123456789abcdef0123456789abcdef", 3, "A社", "請求書", true, profiles::Formats{format}};
    // The missing write profile is stored as null, not left out.
    return profiles::Applied{profile, std::nullopt, {{"取引先", "株式会社"}}};
}

// Pages are inserted out of order on purpose. The text has page 2 before 10, which is the order of
// numbers, since as strings "10" would come first; likewise {4, 1} is written as [1,4].
Rules full() {
    Rules r;
    r.checks["k1"] = Check{"1,200", true, "読取が一致しません"};
    // The two optional parts differ when empty: a missing candidate is written as null, a missing
    // conflict is not written.
    r.checks["k2"] = Check{std::nullopt, false, std::nullopt};
    r.boundaries[10] = Bounds{1, 2, {3, 9}};
    r.boundaries[2] = Bounds{100, 60000, {400}};
    r.applied = applied();
    // The key is itself JSON text, so the quotation mark in the header is already escaped once
    // here. As a key of the stored object it is escaped again, which gives the three backslashes
    // in the full text.
    r.layouts[R"([["品\"名","金額"],[4,20]])"] =
        Rule{Role::Detail, "商品", {"名称", "金額"}, {false, true},
             {Hint{}, Hint{.kind = hints::Kind::amount, .verify_all = true}}, true};
    // Empty ignored and hints lists are left out of the stored rule, unlike an empty set of rows.
    r.layouts[R"([["伝票番号"],[]])"] = Rule{Role::Cover, "表紙", {"伝票番号"}, {}, {}, false};
    // A page with no rows is still an entry and must come back as one: "3":[] is not the same as
    // no page 3.
    r.manual[3] = {};
    r.manual[0] = {4, 1};
    r.output = 2;
    return r;
}

// Reads a text that must read, and checks that it is written back as it was.
Rules round_trip(const std::string& text) {
    auto rules = Rules::read(text);
    // The message is only evaluated when the expectation fails, so the error is not touched on a
    // successful read.
    EXPECT_TRUE(rules) << text << ": " << rules.error().message;
    // Without a value there is nothing to write back. The failure is already recorded, and a fatal
    // assertion is not possible in a function that returns a value.
    if (!rules) return {};
    auto back = rules->json();
    EXPECT_TRUE(back) << back.error().message;
    if (back) {
        EXPECT_EQ(*back, text);
    }
    return *rules;
}

// Two values, one empty and one with every field filled, are checked in both directions. Comparing
// the text alone would miss a field that both the reader and the writer forget, so the typed
// values are compared as well.
TEST(AnalysisRules, GoldenTexts) {
    EXPECT_EQ(Rules{}.json().value(), kEmpty);
    EXPECT_EQ(round_trip(kEmpty), Rules{});

    const Rules value = full();
    EXPECT_EQ(value.json().value(), kFull);
    EXPECT_EQ(round_trip(kFull), value);
    // A clone must equal its source in every field, so a field added to the record has to be added
    // to the clone too.
    EXPECT_EQ(value.clone(), value);
    EXPECT_EQ(value.layouts.begin()->second.clone(), value.layouts.begin()->second);
}

// The texts the earlier record of the rules wrote and read.
TEST(AnalysisRules, TextsSavedByTheEarlierRecordReadTypedAndWriteBackTheSame) {
    // The result is not needed; the checks are inside the helper.
    round_trip(kEmpty);

    const Rules pages = round_trip(
        R"({"boundaries":{"2":{"top":100,"bottom":60000,"cuts":[400]},"10":{"top":100,"bottom":60000,"cuts":[500]}},)"
        R"("applied":{"read":null,"write":null,"values":{}},"layouts":{},"manual":{"2":[],"10":[3]},"output":0})");
    // Both page maps hold 2 and 10, so a writer that sorted pages as strings would fail the
    // write-back.
    EXPECT_EQ(pages.boundaries, (PageBounds{{2, {100, 60000, {400}}}, {10, {100, 60000, {500}}}}));
    EXPECT_EQ(pages.manual, (Manual{{2, {}}, {10, {3}}}));

    const Rules kept = round_trip(
        R"({"checks":{"k1":{"candidate":"1,200","taken":true}},)"
        R"("boundaries":{"2":{"top":1,"bottom":2,"cuts":[3]}},)"
        R"("applied":{"read":{"id":"0123456789abcdef0123456789abcdef","version":3,"owner":"A社","name":"請求書",)"
    R"("enabled":true,"body":{"read":[{"headers":["品名","金額"],"positions":[4,20],"role":"Detail",)"
    R"("label":"商品","fields":["名称","金額"]}]}},"write":null,"values":{"取引先":"株式会社"}},)"
        R"("layouts":{"[[\"品名\"],[]]":{"role":"Detail","label":"明細","fields":["名称"],"confirmed":false}},)"
        R"("manual":{"0":[1,4]},"output":2})");
    // The stored check has no "conflict" key, which reads as no conflict and is left out again on
    // writing.
    EXPECT_EQ(kept.checks.at("k1"), (Check{"1,200", true, std::nullopt}));
    EXPECT_EQ(kept.layouts.at(R"([["品名"],[]])"), (Rule{Role::Detail, "明細", {"名称"}, {}, {}, false}));
    EXPECT_EQ(kept.output, 2u);

    // Does not go through the shared helper, because this text is not written back as it was. The
    // second "3" replaces the first instead of adding to it, so row 1 is gone, and [7,5,7] becomes
    // the set {5, 7}. The missing boundaries and applied parts are filled in on writing.
    auto repeats = Rules::read(R"({"layouts":{},"manual":{"3":[1],"3":[7,5,7]},"output":0})");
    ASSERT_TRUE(repeats) << repeats.error().message;
    EXPECT_EQ(repeats->manual, (Manual{{3, {5, 7}}}));
    EXPECT_EQ(repeats->json().value(),
              R"({"boundaries":{},"applied":{"read":null,"write":null,"values":{}},"layouts":{},"manual":{"3":[5,7]},"output":0})");
}

TEST(AnalysisRules, EveryKnownKeyIsReadTypedAndAnUnknownOneIsDropped) {
    // As a later version may store it: a key this record does not know.
    const std::string known =
        R"({"checks":{"k1":{"candidate":"1,200","taken":true}},)"
        R"("boundaries":{"2":{"top":1,"bottom":2,"cuts":[3]}},)"
        R"("applied":{"read":{"id":"0123456789abcdef0123456789abcdef","version":3,"owner":"A社","name":"請求書",)"
    R"("enabled":true,"body":{"read":[{"headers":["品名","金額"],"positions":[4,20],"role":"Detail",)"
    R"("label":"商品","fields":["名称","金額"]}]}},"write":null,"values":{"取引先":"株式会社"}},)"
        R"("layouts":{"[[\"品名\"],[]]":{"role":"Detail","label":"明細","fields":["名称"],"confirmed":false}},)"
        R"("manual":{"0":[1,4]},"output":2)";
    // The known text ends without its closing brace, so a further key can be added here and the
    // plain text completed below. The value added holds nested lists and escaped quotes, all of
    // which must be skipped correctly to reach the end.
    auto rules = Rules::read(known + R"(,"later":{"a":[true,false],"b":"\"quoted\""}})");
    ASSERT_TRUE(rules) << rules.error().message;
    EXPECT_EQ(rules->checks, (Checks{{"k1", Check{"1,200", true, std::nullopt}}}));
    EXPECT_EQ(rules->boundaries, (PageBounds{{2, Bounds{1, 2, {3}}}}));
    EXPECT_EQ(rules->applied, applied());
    EXPECT_EQ(rules->layouts, (Layouts{{R"([["品名"],[]])", Rule{Role::Detail, "明細", {"名称"}, {}, {}, false}}}));
    EXPECT_EQ(rules->manual, (Manual{{0, {1, 4}}}));
    EXPECT_EQ(rules->output, 2u);
    // What is written equals the known part alone, so the unknown key does not survive a read and
    // a write.
    EXPECT_EQ(rules->json().value(), known + "}");

    // Changed typed fields are written in their place.
    rules->boundaries.erase(2);
    // Row 2 goes between the stored 1 and 4, and the text below shows [1,2,4].
    rules->manual[0].insert(2);
    rules->checks.at("k1").taken = false;
    const std::string changed = rules->json().value();
    // Removing the only page leaves "boundaries":{} in place. The search covers the start of the
    // text up to the applied part, which pins the order of the keys as well.
    EXPECT_NE(changed.find(R"({"checks":{"k1":{"candidate":"1,200","taken":false}},"boundaries":{},"applied":)"),
              std::string::npos)
        << changed;
    EXPECT_NE(changed.find(R"("manual":{"0":[1,2,4]},"output":2})"), std::string::npos) << changed;

    // Keys read in another order are written in the record's order, without
    // empty checks and without the unknown key.
    auto shuffled = Rules::read(R"({"output":1,"manual":{},"extra":0,"layouts":{},"checks":{}})");
    // Here boundaries and applied are missing altogether and still appear in the written text.
    ASSERT_TRUE(shuffled) << shuffled.error().message;
    EXPECT_EQ(shuffled->json().value(),
              R"({"boundaries":{},"applied":{"read":null,"write":null,"values":{}},"layouts":{},"manual":{},"output":1})");
}

TEST(AnalysisRules, AppliedIsReadAsItsRecords) {
    // White space inside the stored value is not kept, nor is a key the
    // applied record does not know; the profiles are read typed.
    auto spaced = Rules::read(
        "{\"applied\": {\"read\": null,\n \"later\": {\"id\": 1e2}, \"values\": {\"b\": \"2\", \"a\": \"1\"}},"
        " \"layouts\": {}, \"manual\": {}, \"output\": 0}");
    ASSERT_TRUE(spaced) << spaced.error().message;
    // The missing "write" reads as no profile, and the values come out sorted by name although "b"
    // was stored first. The unknown key holds the number 1e2, which is skipped without being read
    // as a field.
    EXPECT_EQ(spaced->applied, (profiles::Applied{std::nullopt, std::nullopt, {{"a", "1"}, {"b", "2"}}}));
    EXPECT_EQ(spaced->json().value(),
              R"({"boundaries":{},"applied":{"read":null,"write":null,"values":{"a":"1","b":"2"}},)"
              R"("layouts":{},"manual":{},"output":0})");

    // A profile inside that does not read fails the whole text.
    auto broken = Rules::read(
        R"({"applied":{"read":{"id":"ab","x":[1]},"write":null,"values":{}},"layouts":{},"manual":{},"output":0})");
    // The profile is stricter than the records around it: an unknown key is an error there, while
    // the rules and the applied record drop theirs. The key is reported before the fields that are
    // still missing, and the column is counted in the whole text, not within the profile.
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message,
              "unknown field `x`, expected one of `id`, `version`, `owner`, `name`, `enabled`, `body` "
              "at line 1 column 34");

    // Only layouts, manual and output are required; the rest reads as empty, which gives the same
    // text as a new record.
    auto without = Rules::read(R"({"layouts":{},"manual":{},"output":0})");
    ASSERT_TRUE(without) << without.error().message;
    EXPECT_EQ(without->json().value(), kEmpty);
}

// Required are "layouts", "manual" and "output" in the rules, "taken" in a check, "confirmed" in a
// layout rule and "values" in the applied record. Repeating a known key of the rules is an error,
// whereas a repeated unknown key is skipped, as with the two "later" keys. Page indexes are
// 16-bit, so 65536 is refused as a key, while "output" takes 18446744073709551615, the largest
// 64-bit value, and one more is refused with all its digits in the message.
TEST(AnalysisRules, ReaderMessages) {
    // A record may also be an array of its fields in order. The rules then need all 6 elements and
    // a layout rule too, although the object form may omit ignored and hints. A check may drop its
    // last element, the conflict: [null,true] reads, while [null] and four elements do not.
    struct Case {
        const char* text;
        const char* message;  // null: the text reads
    } cases[] = {
        {"{}", "missing field `layouts` at line 1 column 2"},
        {"{\"layouts\":{},\"manual\":{},\"output\":0} \t\r\n", nullptr},
        {R"({"layouts":{},"output":0})", "missing field `manual` at line 1 column 25"},
        {R"({"layouts":{},"manual":{}})", "missing field `output` at line 1 column 26"},
        {R"({"layouts":{},"manual":{},"manual":{},"output":0})", "duplicate field `manual` at line 1 column 34"},
        {R"({"layouts":{},"manual":{},"output":0,"checks":{},"checks":{}})",
         "duplicate field `checks` at line 1 column 57"},
        // Roles: the exact name, or an object naming it with null.
        {R"({"layouts":{"k":{"role":"detail","label":"","fields":[],"confirmed":false}},"manual":{},"output":0})",
         "unknown variant `detail`, expected one of `Detail`, `Cover`, `Skip` at line 1 column 25"},
        {R"({"layouts":{"k":{"role":{"Cover":null},"label":"","fields":[],"confirmed":false}},"manual":{},"output":0})",
         nullptr},
        // Records by position.
        {"[]", "invalid length 0, expected struct Rules with 6 elements at line 1 column 2"},
        {R"([{},{},{"read":null,"write":null,"values":{}}])",
         "invalid length 3, expected struct Rules with 6 elements at line 1 column 46"},
        {R"([{},{},{"values":{}},{},{},0])", nullptr},
        {R"([{},{},{},{},{},0])", "missing field `values` at line 1 column 9"},
        {R"([{},{},{},{},{},0,null])", "invalid length 7, expected struct Rules with 6 elements at line 1 column 23"},
        {R"({"checks":{"k":[null,true]},"layouts":{},"manual":{},"output":0})", nullptr},
        {R"({"checks":{"k":[null]},"layouts":{},"manual":{},"output":0})",
         "invalid length 1, expected struct Check with 3 elements at line 1 column 21"},
        {R"({"checks":{"k":[null,true,null,1]},"layouts":{},"manual":{},"output":0})",
         "invalid length 4, expected struct Check with 3 elements at line 1 column 33"},
        {R"({"layouts":{"k":["Skip","除外",[]]},"manual":{},"output":0})",
         "invalid length 3, expected struct Rule with 6 elements at line 1 column 36"},
        {R"({"layouts":{"k":["Skip","除外",[],[],[],true]},"manual":{},"output":0})", nullptr},
        // Page keys.
        {R"({"boundaries":{"x":{"top":1,"bottom":2,"cuts":[3]}},"layouts":{},"manual":{},"output":0})",
         "invalid digit found in string in the page index `x` at line 1 column 20"},
        {R"({"layouts":{},"manual":{"x":[]},"output":0})",
         "invalid digit found in string in the page index `x` at line 1 column 29"},
        {R"({"layouts":{},"manual":{"65536":[]},"output":0})",
         "number too large to fit in target type in the page index `65536` at line 1 column 33"},
        {R"({"boundaries":{"65536":{"top":1,"bottom":2,"cuts":[3]}},"layouts":{},"manual":{},"output":0})",
         "number too large to fit in target type in the page index `65536` at line 1 column 24"},
        {R"({"layouts":{},"manual":[],"output":0})",
         "invalid type: sequence, expected a map of page indexes at line 1 column 25"},
        {R"({"boundaries":null,"layouts":{},"manual":{},"output":0})",
         "invalid type: null, expected a map of page indexes at line 1 column 18"},
        {R"({"layouts":{},"manual":{"1":[1.5]},"output":0})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 32"},
        // Checks: "candidate" may be missing, "taken" may not.
        {R"({"checks":{"k":{"taken":false}},"layouts":{},"manual":{},"output":0})", nullptr},
        {R"({"checks":{"k":{"candidate":"1"}},"layouts":{},"manual":{},"output":0})",
         "missing field `taken` at line 1 column 32"},
        {R"({"layouts":{"k":{"role":"Detail","label":"","fields":[]}},"manual":{},"output":0})",
         "missing field `confirmed` at line 1 column 56"},
        // An unknown key is skipped whatever it holds.
        {R"({"layouts":{},"later":[{"x":1},{"x":2}],"manual":{},"output":0,"later":null})", nullptr},
        {R"({"checks":{"k":{"taken":true,"seen":1}},"layouts":{"k":{"role":"Skip","label":"","fields":[],"confirmed":false,"x":0}},"manual":{},"output":0})",
         nullptr},
        // Nothing but white space after the value.
        {R"({"layouts":{},"manual":{},"output":0} x)", "trailing characters at line 1 column 39"},
        {R"({"layouts":{},"manual":{},"output":0}{})", "trailing characters at line 1 column 38"},
        // "output": any unsigned 64-bit integer.
        {R"({"layouts":{},"manual":{},"output":18446744073709551615})", nullptr},
        {R"({"layouts":{},"manual":{},"output":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 37"},
        {R"({"layouts":{},"manual":{},"output":18446744073709551616})",
         "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 55"},
        // A value of another type where a record belongs.
        {"null", "invalid type: null, expected struct Rules at line 1 column 4"},
        {R"({"layouts":{"k":"Detail"},"manual":{},"output":0})",
         "invalid type: string \"Detail\", expected struct Rule at line 1 column 24"},
        {R"({"checks":{"k":true},"layouts":{},"manual":{},"output":0})",
         "invalid type: boolean `true`, expected struct Check at line 1 column 19"},
    };
    for (const auto& c : cases) {
        auto r = Rules::read(c.text);
        if (!c.message) {
            EXPECT_TRUE(r) << c.text << ": " << r.error().message;
        } else {
            // Fatal, since a text that wrongly reads has no error to compare; the cases after it
            // are then not run.
            ASSERT_FALSE(r) << c.text;
            // Columns count bytes from 1, not characters: "除外" takes six, which puts the closing
            // bracket of the short rule at 36. A wrong type is reported at the value's last byte,
            // an unknown role at its opening quotation mark, a missing field at the closing brace,
            // and a bad page key at the start of the value after it.
            EXPECT_EQ(r.error().message, c.message) << c.text;
        }
    }
}

// Reads the looser forms and compares what they become: a check as an array next to one with its
// keys in another order, a role given as an object, and a layout key that occurs twice.
TEST(AnalysisRules, ReadsGiveTheTypedValues) {
    auto rules = Rules::read(
        R"({"checks":{"a":[null,true],"b":{"taken":false,"candidate":null,"conflict":"桁が違います"}},)"
        R"("layouts":{"k":{"role":{"Cover":null},"label":"表紙","fields":["伝票番号"],"confirmed":true},)"
        R"("k":["Skip","除外",[""],[true],[],false]},"manual":{"7":[]},"output":5})");
    ASSERT_TRUE(rules) << rules.error().message;
    // The two-element array leaves the conflict empty, and a null candidate is the same as none.
    EXPECT_EQ(rules->checks, (Checks{{"a", Check{std::nullopt, true, std::nullopt}},
                                     {"b", Check{std::nullopt, false, "桁が違います"}}}));
    // A repeated layout key keeps its later rule.
    EXPECT_EQ(rules->layouts, (Layouts{{"k", Rule{Role::Skip, "除外", {""}, {true}, {}, false}}}));
    EXPECT_EQ(rules->manual, (Manual{{7, {}}}));
    EXPECT_EQ(rules->output, 5u);
    // The text has no applied part, which must give the default and not an error.
    EXPECT_EQ(rules->applied, profiles::Applied{});
}

// Each role has a fixed word for storing and a Japanese label for showing. Only the word is read
// back, so labels may change without touching stored texts, and the words may not.
TEST(AnalysisRules, Roles) {
    // Only the first element names the tuple type; the others are converted to it.
    for (const auto& [role, name_text, shown] :
         {std::tuple{Role::Detail, "Detail", "明細"}, {Role::Cover, "Cover", "表紙"}, {Role::Skip, "Skip", "除外"}}) {
        EXPECT_STREQ(name(role), name_text);
        EXPECT_STREQ(label(role), shown);
        const std::string quoted = std::string("\"") + name_text + "\"";
        EXPECT_EQ(role_json(role).value(), quoted);
        // A role is a bare string, so the indented style has nothing to break or indent.
        EXPECT_EQ(role_json(role, json::Style::Indented).value(), quoted);
        EXPECT_EQ(read_role(quoted).value(), role);
        // The object form is accepted on reading but never produced by the writes checked above.
        EXPECT_EQ(read_role(std::string("{\"") + name_text + "\":null}").value(), role);
    }
    // The name must match in case, and an object must hold exactly one role with null. A second
    // role makes it a map of the wrong type, noticed at the closing brace in column 26.
    struct Case {
        const char* text;
        const char* message;
    } refused[] = {
        {R"("cover")", "unknown variant `cover`, expected one of `Detail`, `Cover`, `Skip` at line 1 column 1"},
        {R"({"Cover":1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
        {R"({"Cover":null,"Skip":null})", "invalid type: map, expected enum Role at line 1 column 26"},
        {"0", "invalid type: integer `0`, expected enum Role at line 1 column 1"},
    };
    for (const auto& c : refused) {
        auto r = read_role(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message, c.message) << c.text;
    }
}

}  // namespace
}  // namespace brisnel::analysis
