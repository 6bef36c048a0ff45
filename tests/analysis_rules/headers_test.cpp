/*
 * Checks how the header row of a table is recognised and turned into a rule. Header texts are
 * normalised first, and on that form rest the item aliases and the layout key, a JSON text of
 * headers and rounded positions under which a layout's rule is found again. Further tests cover
 * how a row with fewer cells than columns is spread over them, and which role, label and fields
 * are suggested for new headers. Expected values are exact, since a changed key would no longer
 * find its stored rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "analysis/headers.hpp"
#include "analysis/rules.hpp"

namespace brisnel::analysis {
namespace {

using Texts = std::vector<std::string>;
using Xs = std::vector<float>;

// Blanks are dropped before lower-casing: in "ΟΔΟΣ Α" the sigma ends up inside a word and becomes
// σ, not ς. U+FF00 and U+FF5F lie just outside the folded range U+FF01 to U+FF5E, and a byte that
// is not UTF-8 becomes U+FFFD.
TEST(AnalysisHeaders, Normalize) {
    struct Case {
        const char* text;
        const char* normal;
    } cases[] = {
        {"\u3000合 計\u3000", "合計"},
        {"ＡＢＣ１２３", "abc123"},
        {"Ｎｏ．", "no."},
        {"", ""},
        {" \t\r\n\u3000\u00A0\u2003\u205F", ""},
        // A capital sigma at the end of a word becomes the final sigma, once
        // the blanks are gone.
        {"ΟΔΟΣ", "οδος" /* ends in U+03C2 */},
        {"ΟΔΟΣ Α", "οδοσα"},
        {"ΣΑ", "σα"},
        // Full lower-case mapping: one character may become two.
        {"\u0130D", "i\u0307d"},
        // Only the full-width ASCII forms are folded.
        {"ｶﾅ\uFF5F\uFF00", "ｶﾅ\uFF5F\uFF00"},
        {"\uFF01\uFF5E", "!~"},
        {"品\xFF番", "品\uFFFD番"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize(c.text), c.normal) << c.text;
    // Spelled in code points, because the two small sigmas are easily confused in the source.
    EXPECT_EQ(normalize("ΟΔΟΣ"), "\u03BF\u03B4\u03BF\u03C2");
}

TEST(AnalysisHeaders, NormalizeDoesNotFollowTheMachineLocale) {
    UErrorCode status = U_ZERO_ERROR;
    // A copy, since the default locale belongs to the whole process and is replaced on the next
    // line.
    const icu::Locale before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Turkish would give a dotless i.
    const std::string folded = normalize("TITLE");
    // Restored before the result is checked, so that other tests do not run under Turkish rules.
    icu::Locale::setDefault(before, status);
    EXPECT_EQ(folded, "title");
}

// The whole normalised header must match: "金額合計" contains an item's name and still has no alias.
// Nor has "控除額", although it is a common item itself.
TEST(AnalysisHeaders, Alias) {
    struct Case {
        const char* header;
        std::optional<std::string_view> item;
    } cases[] = {
        {"支払 額", "金額"},
        {"作品ID", "明細コード"},
        {"作品ＩＤ", "明細コード"},
        {"作品 id", "明細コード"},
        {"取 引 先", "取引先コード"},
        {"楽曲名称", "名称"},
        {"請求書番号", "伝票番号"},
        {"控除額", std::nullopt},
        {"区分", std::nullopt},
        {"ページ", std::nullopt},
        {"金額合計", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(alias(c.header), c.item) << c.header;
}

TEST(AnalysisHeaders, CommonItemOrder) {
    EXPECT_EQ(std::size(kCommonItems), 14u);
    EXPECT_EQ(common_position("明細コード"), 0u);
    EXPECT_EQ(common_position("控除額"), 12u);
    EXPECT_EQ(common_position("備考"), 13u);
    EXPECT_EQ(common_position("種別"), std::nullopt);
    EXPECT_EQ(common_position("ページ"), std::nullopt);
}

// A position is x times 40, rounded with halves away from zero: 0.3125 gives 12.5 and so 13. The
// product is taken in single precision, where 0.5125f times 40 is exactly 20.5 and gives 21; in
// double precision it would stay just below. Values out of range stop at the 32-bit limits, and
// NaN becomes 0.
TEST(AnalysisHeaders, LayoutKeys) {
    EXPECT_EQ(signature(Texts{"品 番", "ＡＭＯＵＮＴ"}, Xs{0.1f, 0.5f}), R"([["品番","amount"],[4,20]])");
    EXPECT_EQ(signature(Texts{"品 番", "ＡＭＯＵＮＴ"}, {}), R"([["品番","amount"],[]])");
    EXPECT_EQ(signature({}, {}), "[[],[]]");
    // The lists need not be as long as each other.
    EXPECT_EQ(signature(Texts{"a"}, Xs{-0.3125f, 0.5125f}), R"([["a"],[-13,21]])");
    // Quotation mark, backslash and control characters escaped; Japanese and
    // DEL as they are.
    EXPECT_EQ(signature(Texts{"a\"b", "c\\d", "金額", "\x01\x7F"}, {}),
              "[[\"a\\\"b\",\"c\\\\d\",\"金額\",\"\\u0001\x7F\"],[]]");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        std::int32_t key;
    } cases[] = {
        {0.1f, 4},   {0.5f, 20},    {0.3125f, 13}, {-0.3125f, -13}, {0.5125f, 21},
        {0.01f, 0},  {-0.01f, 0},   {nan, 0},      {1e9f, 2147483647}, {-1e9f, -2147483647 - 1},
        {INFINITY, 2147483647},     {-INFINITY, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(key_position(c.x), c.key) << c.x;
}

// The full key wins if it is stored, then the key without positions; with neither stored the row
// gets its full key.
TEST(AnalysisHeaders, PickKey) {
    const Texts headers{"品 番", "ＡＭＯＵＮＴ"};
    const Xs xs{0.1f, 0.5f};
    const std::string full = R"([["品番","amount"],[4,20]])";
    const std::string headers_only = R"([["品番","amount"],[]])";
    struct Case {
        std::set<std::string> keys;
        std::string picked;
    } cases[] = {
        {{}, full},
        // A format without positions captures the row wherever it stands.
        {{headers_only}, headers_only},
        // Positions one fortieth off: the row keeps its own key.
        {{R"([["品番","amount"],[5,20]])"}, full},
        {{full, headers_only}, full},
        {{R"([["品番"],[]])"}, full},
    };
    for (const auto& c : cases) EXPECT_EQ(pick_key(headers, xs, c.keys), c.picked);
}

// Each cell goes to the one column near it: 0.06, 0.41 and 0.79 meet columns 0, 2 and 4. The
// second list gives, per column, the index of the cell it took. A distance of 0.02 still counts as
// near, 0.1 does not.
TEST(AnalysisHeaders, Align) {
    const Xs layout{0.05f, 0.2f, 0.4f, 0.6f, 0.8f};
    const Texts three{"a", "b", "c"};
    const auto none = std::optional<std::size_t>();

    EXPECT_EQ(align(5, layout, Xs{0.06f, 0.41f, 0.79f}, three),
              (Aligned{{"a", "", "b", "", "c"}, {0u, none, 1u, none, 2u}}));
    struct Case {
        const char* what;
        std::size_t columns;
        Xs header_xs;
        Xs xs;
        Texts cells;
    } refused[] = {
        {"decreasing", 5, layout, {0.41f, 0.06f}, {"a", "b"}},
        {"the same column twice", 5, layout, {0.39f, 0.41f}, {"a", "b"}},
        {"no column near", 5, layout, {0.06f, 0.5f}, {"a", "b"}},
        {"two columns near", 3, {0.1f, 0.30f, 0.34f}, {0.1f, 0.32f}, {"a", "b"}},
        {"one cell", 5, layout, {0.06f}, {"a"}},
        {"more cells than columns", 2, {0.1f, 0.5f}, {0.1f, 0.3f, 0.5f}, three},
        {"header positions not one per column", 5, {0.05f, 0.2f}, {0.06f, 0.21f}, {"a", "b"}},
        {"cell positions not one per cell", 5, layout, {0.06f}, {"a", "b"}},
    };
    // Refusal is an empty optional, never a partly filled row.
    for (const auto& c : refused) EXPECT_EQ(align(c.columns, c.header_xs, c.xs, c.cells), std::nullopt) << c.what;

    // As many cells as columns: taken as they are, positions unseen.
    EXPECT_EQ(align(3, {}, Xs{0.9f, 0.1f}, three), (Aligned{three, {0u, 1u, 2u}}));
    EXPECT_EQ(align(0, {}, {}, {}), (Aligned{}));
}

// A voucher number makes a cover only beside a partner or month and without an item name. Fields
// take the alias where there is one; "No" gets an empty field.
TEST(AnalysisHeaders, SuggestedRules) {
    struct Case {
        Texts headers;
        Role role;
        const char* label;
        Texts fields;
    } cases[] = {
        {{"伝票番号", "取引先", "金額"}, Role::Cover, "表紙", {"伝票番号", "取引先コード", "金額"}},
        {{"伝票番号", "計上月"}, Role::Cover, "表紙", {"伝票番号", "計上月"}},
        {{"伝票番号", "取引先", "金額", "品名"}, Role::Detail, "商品", {"伝票番号", "取引先コード", "金額", "名称"}},
        {{"伝票番号", "金額"}, Role::Detail, "明細", {"伝票番号", "金額"}},
        {{"配信先", "利用区分"}, Role::Detail, "配信", {"配信先", "利用区分"}},
        {{"利用区分", "品番"}, Role::Detail, "楽曲", {"利用区分", "明細コード"}},
        {{"商品 コード"}, Role::Detail, "商品", {"明細コード"}},
        {{"No", "備考"}, Role::Detail, "明細", {"", "備考"}},
        {{}, Role::Detail, "明細", {}},
    };
    for (const auto& c : cases) {
        const Rule rule = Rule::suggest(c.headers);
        // A suggestion has no ignored columns or hints and is left unconfirmed.
        EXPECT_EQ(rule, (Rule{c.role, c.label, c.fields, {}, {}, false})) << c.label << " " << c.headers.size();
    }
}

}  // namespace
}  // namespace brisnel::analysis
