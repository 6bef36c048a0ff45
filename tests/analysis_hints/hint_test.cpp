/*
 * Exercises a column's condition, from its names and validity rules to the corrected text it
 * proposes for a cell. Each test walks a table of rows with EXPECT checks, so a failing row does
 * not stop the later ones. The tables build on one another: matching says which texts a condition
 * accepts, constrained turns a raw reading into such a text, and candidate weighs two readings and
 * their confidences against the cell. The last test covers the free function that spots a zero
 * traded for a letter O.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/hints/hint.hpp"

namespace {

using namespace brisnel::analysis::hints;

constexpr std::nullopt_t kNone = std::nullopt;

// Quoting keeps a present but empty text, shown as two quotes, apart from none. A failed
// comparison then prints readable strings instead of optionals.
std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

// Leaves length, pattern, verify_all and the notation at their defaults, so a row tests the kind
// alone.
Hint of(Kind kind) { return Hint{.kind = kind}; }
// Sets kind and pattern together and leaves the length at its default, since a pattern on letters
// and a pattern condition with a length of its own are both invalid.
Hint with_pattern(std::string pattern) { return Hint{.kind = Kind::pattern, .pattern = std::move(pattern)}; }

}  // namespace

TEST(HintKind, NamesAndModes) {
    const struct {
        Kind kind;
        const char* json;
        const char* with_length;
        const char* label;
        // Not unique to a kind: code and pattern share 4, amount and rate share 5, so a mode
        // cannot be turned back into one kind.
        std::uint32_t mode;
    } cases[] = {
        {Kind::any, "any", "任意", "指定なし", 0},
        {Kind::digits, "digits", "数字", "数字", 1},
        {Kind::letters, "letters", "英字", "英字", 2},
        {Kind::alphanumeric, "alphanumeric", "英数字", "英数字", 3},
        {Kind::code, "code", "英数字 -/_", "英数字 -/_", 4},
        {Kind::pattern, "pattern", "桁別指定", "桁別指定", 4},
        {Kind::amount, "amount", "金額", "金額", 5},
        {Kind::rate, "rate", "料率", "料率", 5},
        {Kind::circle, "circle", "丸印", "丸印", 8},
    };
    // Has to stop the test on a mismatch, because the loop uses one index for both arrays and
    // would run past the end of kKinds if that were the shorter one. A kind added without a row
    // here also fails at this line.
    ASSERT_EQ(std::size(cases), std::size(kKinds));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(kKinds[i], c.kind) << "declaration order";
        // The STREQ checks compare characters; plain equality on these C strings would compare
        // pointers.
        EXPECT_STREQ(name(c.kind), c.json);
        EXPECT_STREQ(label_with_length(c.kind), c.with_length);
        EXPECT_STREQ(label(c.kind), c.label);
        EXPECT_EQ(mode(c.kind), c.mode) << c.json;
    }
}

// Limits are probed on both sides: length 64 passes and 65 fails, 12 decimals pass and 13 fail, a
// pattern of 64 bytes passes and one of 65 fails. For the kind any, verify_all depends on the
// length, failing at 0 and passing at 1.
TEST(HintValid, Rules) {
    const struct {
        Hint hint;
        bool valid;
        const char* what;
    } cases[] = {
        {{}, true, "the trivial condition"},
        {{.verify_all = true}, false, "any, length 0, verify_all"},
        {{.length = 1, .verify_all = true}, true, "any, length 1, verify_all"},
        {{.kind = Kind::digits, .length = 64}, true, "length 64"},
        {{.kind = Kind::digits, .length = 65}, false, "length 65"},
        {{.kind = Kind::letters, .pattern = "A"}, false, "a pattern on letters"},
        {{.kind = Kind::code, .number = {.decimals = 0}}, false, "a notation on code"},
        {with_pattern("AA-99"), true, "AA-99"},
        {with_pattern("--"), false, "no A or 9"},
        {with_pattern(""), false, "empty pattern"},
        {with_pattern("A9x"), false, "a byte outside A9-/_"},
        {with_pattern(std::string(64, '9')), true, "64 bytes"},
        {with_pattern(std::string(65, '9')), false, "65 bytes"},
        {{.kind = Kind::pattern, .length = 2, .pattern = "99"}, false, "pattern with a length"},
        {{.kind = Kind::amount, .verify_all = true, .number = {.grouping = number::Policy::required, .decimals = 12}},
         true, "decimals 12"},
        {{.kind = Kind::amount, .number = {.decimals = 13}}, false, "decimals 13"},
        {{.kind = Kind::rate, .length = 3}, false, "rate with a length"},
        {{.kind = Kind::circle}, true, "circle"},
        {{.kind = Kind::circle, .verify_all = true}, false, "circle, verify_all"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.hint.valid(), c.valid) << c.what;
}

// One field away from its default ends triviality, even a notation field nested inside number
// while the kind is still any.
TEST(HintTrivial, OnlyTheDefaultCondition) {
    EXPECT_TRUE(Hint{}.trivial());
    EXPECT_FALSE((Hint{.length = 1}).trivial());
    EXPECT_FALSE((Hint{.number = {.unit = number::Policy::required}}).trivial());
}

// An empty text passes for digits, and full-width digits do not. A pattern is checked position by
// position over the whole text, so AA-99 takes AB-12 but refuses AB/12 for its separator and
// AB-123 for its extra digit. A circle may be any of three look-alike glyphs with white space
// around it, but only one of them.
TEST(HintMatches, CellTextsAgainstConditions) {
    const Hint three_digits{.kind = Kind::digits, .length = 3};
    const struct {
        Hint hint;
        const char* text;
        bool matches;
    } cases[] = {
        {of(Kind::digits), "", true},
        {of(Kind::digits), "0123", true},
        {of(Kind::digits), "０１２３", false},
        {of(Kind::digits), "12a", false},
        {three_digits, "12", false},
        {three_digits, "123", true},
        {{.length = 2}, "日本", true},  // characters, not bytes
        {{.length = 2}, "日本語", false},
        {of(Kind::letters), "abcXYZ", true},
        {of(Kind::letters), "ab1", false},
        {of(Kind::alphanumeric), "A1b2", true},
        {of(Kind::alphanumeric), "A-1", false},
        {of(Kind::code), "A-1/b_2", true},
        {of(Kind::code), "A 1", false},
        {with_pattern("AA-99"), "AB-12", true},
        {with_pattern("AA-99"), "AB-1a", false},
        {with_pattern("AA-99"), "AB/12", false},
        {with_pattern("AA-99"), "AB-123", false},
        {of(Kind::circle), " ○\u3000", true},
        {of(Kind::circle), "〇", true},
        {of(Kind::circle), "◯", true},
        {of(Kind::circle), "○○", false},
        {of(Kind::amount), "△1,234円", true},
        {of(Kind::amount), "(1,000)円", true},
        {of(Kind::amount), "1,23", false},
        {of(Kind::rate), "12.5%", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.hint.matches(c.text), c.matches) << name(c.hint.kind) << " " << c.text;
}

// The direction of the mapping depends on what each position asks for. Digits turn l2O into 120,
// letters turn 0125 into OIZS, and the pattern A9 turns 01 into O1, mapping the first character
// and leaving the second. A character with no look-alike, an empty reading or a wrong length gives
// none. Code admits both letters and digits, so O-l comes back unchanged.
TEST(HintConstrained, MapsConfusablesToWhatTheColumnAsks) {
    const struct {
        Hint hint;
        const char* reading;
        std::optional<std::string> mapped;
    } cases[] = {
        {of(Kind::digits), "l2O", "120"},
        {of(Kind::digits), "IoSZ", "1052"},
        {of(Kind::digits), "1a", kNone},
        {of(Kind::digits), "", kNone},
        {of(Kind::letters), "0125", "OIZS"},
        {with_pattern("A9"), "01", "O1"},
        {with_pattern("A9"), "012", kNone},
        {with_pattern("A-9"), "0-O", "O-0"},
        {of(Kind::code), "O-l", "O-l"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.hint.constrained(c.reading)), shown(c.mapped)) << name(c.hint.kind) << " " << c.reading;
}

// Two readings must agree, and both confidences count: the lower must reach 40 and the higher 50,
// so 40 with 50 passes while 45 with 45 fails. For an amount the lower must reach 65. Agreement is
// judged after mapping, which is why B0B and BOB meet as BOB in a letters column.
TEST(HintCandidate, FromTwoReadings) {
    const struct {
        Hint hint;
        const char* cell;
        // Each reading is a confidence followed by the text read.
        Reading first, second;
        std::optional<std::string> candidate;
        const char* what;
    } cases[] = {
        {of(Kind::digits), "l2", {40, "12"}, {50, "12"}, "12", "confidences just enough"},
        {of(Kind::digits), "l2", {39, "12"}, {90, "12"}, kNone, "one reading at 39"},
        {of(Kind::digits), "l2", {45, "12"}, {45, "12"}, kNone, "the higher one below 50"},
        {of(Kind::digits), "l2", {90, "12"}, {90, "13"}, kNone, "readings differ"},
        {of(Kind::amount), "1,2O4", {64, "1,204"}, {90, "1,204"}, kNone, "amount, lower confidence 64"},
        {of(Kind::amount), "1,2O4", {65, "1,204"}, {90, "1,204"}, "1,204", "amount, lower confidence 65"},
        {of(Kind::amount), "1,2O4", {90, "1,204"}, {90, "1,2O4"}, kNone, "amount readings differ"},
        {of(Kind::amount), "ム1,234", {90, "△1,234"}, {90, "△1,234"}, "△1,234", "amount marks restored"},
        {of(Kind::digits), "0123", {90, "123"}, {90, "123"}, kNone, "a leading zero lost"},
        {of(Kind::code), "A-1", {90, "A1"}, {90, "A1"}, kNone, "a hyphen lost"},
        {of(Kind::alphanumeric), "BO1", {90, "B01"}, {90, "B01"}, kNone, "a zero for an O"},
        {of(Kind::letters), "B0B", {90, "B0B"}, {90, "BOB"}, "BOB", "letters map a zero to O"},
        {{.kind = Kind::any}, "ab", {90, "abcd"}, {90, "abcd"}, kNone, "two characters more"},
        {{.kind = Kind::any}, "ab", {90, "あb"}, {90, "あb"}, kNone, "not ASCII"},
        {{.kind = Kind::any}, "ab", {90, "ab"}, {90, "ab"}, kNone, "the same as the cell"},
        {{.kind = Kind::any}, "ab", {90, "abc"}, {90, "abc"}, "abc", "one character more"},
        {{.kind = Kind::any}, "\u3007", {90, "O"}, {90, "O"}, kNone, "a circle cell"},
        {of(Kind::circle), "x", {90, "○"}, {90, "○"}, kNone, "a circle column"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.hint.candidate(c.cell, c.first, c.second)), shown(c.candidate)) << c.what;
}

// The order of the two texts does not matter, nor does the case of the letter. Surrounding white
// space is no swap, and neither is a length change without a zero or an O, as in 12 against 123.
TEST(HintSwapsOval, ZeroAndLetterO) {
    const struct {
        const char* a;
        const char* b;
        bool swaps;
    } cases[] = {
        {"1O", "10", true},
        {"10", "1o", true},
        {"１０", "1O", true},  // folded first
        {" 10 ", "10", false},
        {"12", "13", false},
        {"OO", "OO", false},
        {"1O", "1O0", true},  // the length changes where an O stands
        {"12", "123", false},
    };
    for (const auto& c : cases) EXPECT_EQ(swaps_oval(c.a, c.b), c.swaps) << c.a << " / " << c.b;
}
