/*
 * Exercises the written form of amounts and rates: which texts a notation accepts, how a text is
 * taken apart, and how a misread cell is corrected. Folding brings full-width and ASCII spellings
 * together so that they can be compared. Two corrections use a second reading of the cell:
 * candidate replaces single characters inside the cell's text, while restore_marks keeps the
 * cell's digits and takes the signs and units around them from the reading. The final tests cover
 * the example figure and the summary line for a notation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/hints/number/number.hpp"

namespace {

using namespace brisnel::analysis::hints;
using namespace brisnel::analysis::hints::number;

// Leaves grouping, decimals, negative form and unit open, so it is the most permissive notation
// here. Tables hold it by reference, which namespace scope keeps alive for them.
const Number kDefault{};
constexpr std::nullopt_t kNone = std::nullopt;

std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

}  // namespace

// The character count inside the trimmed text stays the same while the byte count may shrink: a
// full-width digit takes three bytes in UTF-8 and its folded form one. Not everything becomes
// ASCII, since the yen sign and the triangle remain, and a text of white space alone folds to an
// empty one.
TEST(NumberFolded, TrimsAndMakesAsciiOneCharacterForOne) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"\u3000１，２３４．５\u3000", "1,234.5"},
        {"\u2212５", "-5"},
        {"－（１）％", "-(1)%"},
        {"￥1\u3000000", "¥1\u3000000"},  // white space inside stays
        {"△１円", "△1円"},
        {" \t", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(folded(c.text), c.folded) << c.text;
}

TEST(NumberMatches, TextsAgainstNotations) {
    // Required grouping asks for a comma only once there are more than three digits, so 999 passes
    // without one. 1234 fails, and so does 0123, whose leading zero counts as a digit.
    const Number grouping_required{.grouping = Policy::required};
    const Number grouping_forbidden{.grouping = Policy::forbidden};
    // A set count is exact: 1.50 passes, 1.5 and 1 do not.
    const Number two_decimals{.decimals = 2};
    // Zero is not the same as unset. It refuses 1.0, while the default notation takes 1, 1.5 and
    // 1.555 alike.
    const Number no_decimals{.decimals = 0};
    // Fixes the form a negative number may take without demanding one, so both -5 and 5 pass.
    const Number leading{.negative = Negative::leading};
    const Number no_negative{.negative = Negative::forbidden};
    // The mark that satisfies this depends on the kind: ¥ or 円 for an amount, a percent sign for a
    // rate. ¥5 therefore fails as a rate.
    const Number unit_required{.unit = Policy::required};
    const Number unit_forbidden{.unit = Policy::forbidden};
    const struct {
        // Refers to the notations named above, so many rows can share one and these must outlive
        // the table.
        const Number& notation;
        Kind kind;
        const char* text;
        bool matches;
    } cases[] = {
        // The default amount notation.
        {kDefault, Kind::amount, "1234", true},
        {kDefault, Kind::amount, "1,234", true},
        {kDefault, Kind::amount, "-1,234", true},
        {kDefault, Kind::amount, "1,234-", true},
        {kDefault, Kind::amount, "(1,234)", true},
        {kDefault, Kind::amount, "▲1,234", true},
        {kDefault, Kind::amount, "¥1,234", true},
        {kDefault, Kind::amount, "1,234円", true},
        {kDefault, Kind::amount, "１，２３４", true},
        {kDefault, Kind::amount, "￥1,234", true},
        {kDefault, Kind::amount, "△1,234円", true},
        {kDefault, Kind::amount, "1,23", false},
        {kDefault, Kind::amount, "1234,567", false},
        {kDefault, Kind::amount, ",123", false},
        {kDefault, Kind::amount, "1.", false},
        {kDefault, Kind::amount, ".5", false},
        {kDefault, Kind::amount, "+5", false},
        {kDefault, Kind::amount, "1 234", false},
        {kDefault, Kind::amount, "", false},
        {kDefault, Kind::amount, " \u3000", false},
        {kDefault, Kind::amount, "1.2.3", false},
        // A unit mark outside the negative form is looked behind once.
        {kDefault, Kind::amount, "¥-1,000", true},
        {kDefault, Kind::amount, "-¥1,000", true},
        {kDefault, Kind::amount, "(1,000)円", true},
        {kDefault, Kind::amount, "(1,000円)", true},
        {kDefault, Kind::amount, "¥1,000円", false},
        {kDefault, Kind::amount, "-¥-1,000", false},
        // Grouping.
        {grouping_required, Kind::amount, "999", true},
        {grouping_required, Kind::amount, "1,234", true},
        {grouping_required, Kind::amount, "1234", false},
        {grouping_required, Kind::amount, "0123", false},
        {grouping_forbidden, Kind::amount, "1,234", false},
        {grouping_forbidden, Kind::amount, "1234", true},
        // Decimals.
        {two_decimals, Kind::amount, "1.50", true},
        {two_decimals, Kind::amount, "1.5", false},
        {two_decimals, Kind::amount, "1", false},
        {no_decimals, Kind::amount, "1.0", false},
        {kDefault, Kind::amount, "1", true},
        {kDefault, Kind::amount, "1.5", true},
        {kDefault, Kind::amount, "1.555", true},
        // Negative forms.
        {leading, Kind::amount, "-5", true},
        {leading, Kind::amount, "5", true},
        {leading, Kind::amount, "5-", false},
        {leading, Kind::amount, "(5)", false},
        {leading, Kind::amount, "△5", false},
        {no_negative, Kind::amount, "-5", false},
        {no_negative, Kind::amount, "5-", false},
        {no_negative, Kind::amount, "(5)", false},
        {no_negative, Kind::amount, "▲5", false},
        {no_negative, Kind::amount, "5", true},
        // Unit marks: yen for amounts, percent for rates.
        {unit_required, Kind::amount, "¥5", true},
        {unit_required, Kind::amount, "5円", true},
        {unit_required, Kind::amount, "5", false},
        {unit_required, Kind::rate, "5%", true},
        {unit_required, Kind::rate, "¥5", false},
        {unit_forbidden, Kind::amount, "5円", false},
        {kDefault, Kind::rate, "８．５％", true},
        {kDefault, Kind::rate, "5円", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.notation.matches(c.kind, c.text), c.matches) << name(c.kind) << " " << c.text;
}

// Marks keep their order while digits, separators, white space and the percent sign fall away.
// Full-width marks come back folded, so they compare equal to their narrow forms.
TEST(NumberMarks, KeepsSignsBracketsAndYenNotPercent) {
    EXPECT_EQ(Number::marks(" (△1,000円)% "), "(△円)");
    EXPECT_EQ(Number::marks("－￥１"), "-¥");
    EXPECT_EQ(Number::marks("1,234"), "");
}

// A swap is a comma and a point trading places at the same position after folding. 12.34 has the
// same length as 1,234, but its separator stands one byte later, so a digit would have to change
// too. Identical texts are no swap.
TEST(NumberSwapped, ComparesTheSameBytePositions) {
    EXPECT_TRUE(Number::swapped("1,234", "1.234"));
    EXPECT_TRUE(Number::swapped("１．２３４", "1,234"));
    EXPECT_FALSE(Number::swapped("1,234", "12.34"));
    EXPECT_FALSE(Number::swapped("1,234", "1,234"));
}

// The core runs from the first digit to the last, with the separators between them. White space
// stays in the prefix and suffix, so the three parts joined give the input back. A text with no
// digit has no core, and the result is then empty.
TEST(NumberSplit, CutsAroundTheDigits) {
    const auto parts = split("△ 1,234円 ");
    // The lines below dereference parts, so the test has to end here if there was no split.
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->prefix, "△ ");
    EXPECT_EQ(parts->core, "1,234");
    EXPECT_EQ(parts->suffix, "円 ");
    EXPECT_FALSE(split("¥,円"));
}

// The result is the cell with single characters replaced, not the reading itself: padding and
// full-width digits survive around the new 0. The replaced character must be a known look-alike,
// so an O may become 0 but the A in 12A4 may not. A pair that differs in extra marks, or a reading
// that breaks the notation, gives none.
TEST(NumberCandidate, CorrectsConfusableLettersAndSeparators) {
    // Decides the separator rows. Without decimals the cell 1.234 is not acceptable, so the
    // reading 1,234 can correct it; under the default notation the same cell is already a number
    // with three decimals and stays as it is.
    const Number no_decimals{.decimals = 0};
    const struct {
        const Number& notation;
        const char* cell;
        const char* reading;
        std::optional<std::string> candidate;
    } cases[] = {
        {kDefault, "1,2O4", "1,204", "1,204"},
        {kDefault, "１，２Ｏ４", "1,204", "１，２0４"},  // only the O is replaced
        {kDefault, " 1,2O4\u3000", "1,204", " 1,204\u3000"},
        {kDefault, "I,2S4", "1,254", "1,254"},
        {kDefault, "(1,2o4)", "(1,204)", "(1,204)"},
        {kDefault, "0123", "1123", kNone},  // a leading zero would change
        {kDefault, "-0123", "-1123", kNone},
        {kDefault, "12A4", "1204", kNone},
        {kDefault, "¥1,2O4", "¥1,204", kNone},  // not ASCII once folded
        {kDefault, "1,2O4", "1,204円", kNone},
        {kDefault, "1,2O4", "1,2O5", kNone},  // the reading breaks the notation
        {kDefault, "1,204", "1,204", kNone},
        {no_decimals, "1.234", "1,234", "1,234"},
        {kDefault, "1.234", "1,234", kNone},  // the cell already matches
        {no_decimals, "1.2O4", "1,204", kNone},  // a swap with a changed character
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.notation.candidate(Kind::amount, c.cell, c.reading)), shown(c.candidate))
            << c.cell << " / " << c.reading;
}

// The digits of cell and reading must agree, so 1,284 cannot correct 1,234. With ム1,234 and △1,234
// the shared core is 1,234, and the ム before it gives way to the reading's triangle. A mark that
// the cell already has must not be lost: a bracket or percent sign absent from the reading blocks
// the change. A reading equal to the cell gives none.
TEST(NumberRestoreMarks, TakesTheReadingsMarksAroundTheCellsDigits) {
    const struct {
        Kind kind;
        const char* cell;
        const char* reading;
        std::optional<std::string> restored;
    } cases[] = {
        {Kind::amount, "ム1,234", "△1,234", "△1,234"},
        {Kind::amount, "A 1,234", "▲1,234", "▲1,234"},
        {Kind::amount, "Y1,000", "¥1,000", "¥1,000"},
        {Kind::amount, "\\1,000", "¥1,000", "¥1,000"},
        {Kind::amount, "１，２３４", "-1,234", "-１，２３４"},  // the digits stay full-width
        {Kind::amount, "1,234", "1,234円", "1,234円"},
        {Kind::amount, "1,234", "1,284", kNone},    // the digits differ
        {Kind::amount, "(1,234)", "-1,234", kNone},  // the bracket is not in the reading
        {Kind::amount, "1,234", "1,234", kNone},
        {Kind::amount, "1,234", "1,234円円", kNone},  // the reading breaks the notation
        {Kind::rate, "5%", "-5", kNone},             // a percent sign is never dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(kDefault.restore_marks(c.kind, c.cell, c.reading)), shown(c.restored))
            << c.cell << " / " << c.reading;
}

// Amounts build on 1234 and rates on 8.50, then the notation shapes them. A chosen negative form
// makes the example negative, while the open default and the forbidden form leave it unsigned.
// Parentheses enclose the unit as well, giving (8.50%).
TEST(NumberSample, ExampleFigures) {
    const struct {
        // Held by value, unlike in the tables above, because each row builds its own notation.
        Number notation;
        Kind kind;
        const char* sample;
    } cases[] = {
        {{}, Kind::amount, "1234"},
        {{}, Kind::rate, "8.50"},
        {{.decimals = 0}, Kind::rate, "8"},
        {{.decimals = 15}, Kind::amount, "1234.500000000000"},  // at most twelve decimals shown
        {{.grouping = Policy::required, .negative = Negative::triangle, .unit = Policy::required}, Kind::amount,
         "△1,234円"},
        {{.negative = Negative::parentheses, .unit = Policy::required}, Kind::rate, "(8.50%)"},
        {{.negative = Negative::leading}, Kind::amount, "-1234"},
        {{.negative = Negative::trailing}, Kind::amount, "1234-"},
        {{.negative = Negative::forbidden}, Kind::amount, "1234"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.notation.sample(c.kind), c.sample);
}

// The parts follow a fixed order: kind, grouping, decimals, negative form, unit. The last one is
// worded by kind, as a yen mark for amounts and a percent sign for rates.
TEST(NumberLabel, OneLineSummary) {
    EXPECT_EQ(kDefault.label(Kind::amount), "金額 カンマ任意 小数任意 負数任意 円記号任意");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Number{.decimals = 2, .unit = Policy::required}.label(Kind::rate)),
              "料率 カンマ任意 小数2桁 負数任意 %あり");
    EXPECT_EQ((Number{.grouping = Policy::forbidden, .decimals = 0, .negative = Negative::triangle}.label(Kind::amount)),
              "金額 カンマなし 小数0桁 負数△ / ▲ 円記号任意");
}
