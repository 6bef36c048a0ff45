// What new profiles start from: the blank layout, output bodies from their
// titles, and the formats of a document as its analysis reads it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/profiles/create.hpp"
#include "support/rows.hpp"

namespace brisnel::analysis::profiles {
namespace {

using brisnel::testing::line;
using hints::Kind;

TEST(ProfileStarts, BlankFormatAndOutputBody) {
    Format f = blank();
    EXPECT_EQ(f.headers, (std::vector<std::string>{"品番", "金額"}));
    EXPECT_EQ(f.fields, (std::vector<std::string>{"明細コード", "金額"}));
    EXPECT_EQ(f.label, "明細");
    EXPECT_EQ(f.role, Role::Detail);
    EXPECT_TRUE(f.positions.empty() && f.ignored.empty() && f.hints.empty() && !f.boundary);

    // Each title is expected to give the same column as Column::field of that text, in the order
    // given.
    constexpr std::string_view titles[] = {"区分", "支払額", "名称"};
    const Output out = output(titles);
    EXPECT_EQ(out.file, (export_::Options{export_::Kind::tsv, export_::Encoding::utf8}));
    EXPECT_TRUE(out.header);
    EXPECT_FALSE(out.crlf);
    EXPECT_EQ(out.columns, (std::vector<Column>{Column::field("区分"), Column::field("支払額"), Column::field("名称")}));

    auto p = new_profile(Formats{f});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id.size(), 32u);
    EXPECT_EQ(p->version, 1u);
    EXPECT_TRUE(p->owner.empty() && p->name.empty() && p->enabled);
    // The same body gives another id on each call, so an id cannot be used to tell whether two
    // profiles have equal contents.
    EXPECT_NE(new_profile(Formats{f})->id, p->id);
}

// Lists are padded or cut to the three headers, but ignored flags and conditions collapse to empty
// when only defaults remain. In the second case the set flag and the digits condition sit in the
// fourth column; cutting them leaves nothing worth storing.
TEST(ProfileStarts, ColumnListsFollowTheHeaders) {
    Hint digits;
    digits.kind = Kind::digits;
    struct Case {
        std::vector<std::string> fields;
        std::vector<bool> ignored;
        std::vector<Hint> hints;
        std::vector<std::string> want_fields;
        std::vector<bool> want_ignored;
        std::vector<Hint> want_hints;
    };
    const Case cases[] = {
        {{"a"}, {true}, {digits}, {"a", "", ""}, {true, false, false}, {digits, Hint{}, Hint{}}},
        {{"a", "b", "c", "d"}, {false, false, false, true}, {Hint{}, Hint{}, Hint{}, digits}, {"a", "b", "c"}, {}, {}},
        {{}, {false}, {Hint{}}, {"", "", ""}, {}, {}},
    };
    for (const Case& c : cases) {
        Format f;
        f.headers = {"x", "y", "z"};
        f.fields = c.fields;
        f.ignored = c.ignored;
        f.hints = c.hints;
        fit_columns(f);
        EXPECT_EQ(f.fields, c.want_fields);
        EXPECT_EQ(f.ignored, c.want_ignored);
        EXPECT_EQ(f.hints, c.want_hints);
    }
}

// One page of a table: a header row naming common items and two lines.
table::Sheet statement() {
    // A stored position is the x fraction times 40: 0.05, 0.3, 0.6 and 0.8 become 2, 12, 24 and
    // 32, the values expected of the analysed format.
    const std::vector<float> xs{0.05f, 0.3f, 0.6f, 0.8f};
    return table::Sheet::from_rows({line({"品番", "品名", "数量", "金額"}, xs, 0.2f),
                                    line({"A-1", "りんご", "2", "300"}, xs, 0.3f),
                                    line({"A-2", "みかん", "5", "1,200"}, xs, 0.4f)});
}

// A reading profile of the formats, as the editor would save it.
Status saveable(const Formats& formats) {
    // Id, owner and name are filled in, so that a failing validate points to the formats.
    Profile p;
    p.id = "0123456789abcdef0123456789abcdef";
    p.owner = "取引先";
    p.name = "請求書";
    p.body = formats;
    return p.validate();
}

TEST(ProfileStarts, FormatsOfTheDocumentAsAnalysed) {
    const Sheets sheets{{0, statement()}};
    const Rules none;
    auto made = formats_of(sheets, 1, none);
    ASSERT_TRUE(made) << made.error().message;
    ASSERT_EQ(made->size(), 1u);
    const Format& f = made->front();
    EXPECT_EQ(f.headers, (std::vector<std::string>{"品番", "品名", "数量", "金額"}));
    EXPECT_EQ(f.positions, (std::vector<std::int32_t>{2, 12, 24, 32}));
    // The fields come from the header texts: 品番 is taken as 明細コード and 品名 as 名称, with no stored
    // rule to say so.
    EXPECT_EQ(f.fields, (std::vector<std::string>{"明細コード", "名称", "数量", "金額"}));
    EXPECT_EQ(f.role, Role::Detail);
    EXPECT_FALSE(f.boundary);
    EXPECT_TRUE(saveable(*made));
    // The format must have the key under which the analysis files the page's group. The analysis
    // runs here on fresh rules of its own.
    EXPECT_EQ(f.key(), [&] {
        Rules copy;
        return analyze(sheets, 1, copy).groups.at(0).key;
    }());
}

TEST(ProfileStarts, WaitingPagesAndNoLayout) {
    Sheets sheets{{0, statement()}};
    const Rules rules;
    // Two pages are announced and one is there, so the formats are refused until the other has
    // been read.
    auto waiting = formats_of(sheets, 2, rules);
    ASSERT_FALSE(waiting);
    EXPECT_EQ(waiting.error().message, "「明細・列対応」で全ページの読取完了後に作成できます。");
    // The page count equals the number of sheets, so the check for waiting pages passes and the
    // other message is reached, once with no page at all and once with a title but no header row.
    for (const Sheets& empty : {Sheets{}, Sheets{{0, table::Sheet::from_rows({line({"御請求書"}, {0.4f})})}}}) {
        auto none = formats_of(empty, static_cast<std::uint16_t>(empty.size()), rules);
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error().message, "原稿で「明細・列対応」を開き、見出しを確認してください");
    }
}

TEST(ProfileStarts, TheGroupsBoundaryAndAHeadersOnlyKey) {
    table::Sheet ruled = statement();
    // The cuts lie at about 0.15, 0.46 and 0.69 of the width, between the column starts, and the
    // rows at 0.2 to 0.4 lie within top and bottom. Projecting therefore keeps the four columns.
    const table::Bounds bounds{100, 60000, {10000, 30000, 45000}};
    ruled.project(&bounds);
    auto with_grid = formats_of(Sheets{{0, ruled}}, 1, Rules{});
    ASSERT_TRUE(with_grid) << with_grid.error().message;
    EXPECT_EQ(with_grid->at(0).boundary, bounds);
    EXPECT_TRUE(saveable(*with_grid));

    // A reading profile applied with a format of these headers alone files
    // the page under the headers-only key: a format that holds no positions.
    Rules applied;
    // A blank format has no positions, and none are set here, so its key holds the header texts
    // with an empty position list.
    Format by_texts = blank();
    by_texts.headers = {"品番", "品名", "数量", "金額"};
    by_texts.fields = {"明細コード", "名称", "数量", "金額"};
    Profile read;
    read.id = "0123456789abcdef0123456789abcdef";
    read.owner = "A";
    read.name = "B";
    read.body = Formats{by_texts};
    applied.applied.read = read;
    auto texts_only = formats_of(Sheets{{0, statement()}}, 1, applied);
    ASSERT_TRUE(texts_only) << texts_only.error().message;
    EXPECT_TRUE(texts_only->at(0).positions.empty());
    EXPECT_TRUE(saveable(*texts_only));
}

TEST(ProfileStarts, AStoredRuleOfOtherLengthsIsFittedAndTheRulesStay) {
    const Sheets sheets{{0, statement()}};
    Rules probe;
    // A first analysis finds the key of the page's group, so that the rule below is stored where
    // formats_of will look it up.
    const std::string key = analyze(sheets, 1, probe).groups.at(0).key;
    Hint amount;
    amount.kind = Kind::amount;
    Rule sparse;
    sparse.label = "請求";
    sparse.role = Role::Detail;
    sparse.fields = {"明細コード", "名称", "数量", "金額", "備考", "日付"};  // two fields too many
    sparse.ignored = {false, true};                                      // shorter than the columns
    sparse.hints = {Hint{}, Hint{}, Hint{}, amount};
    Rules rules;
    rules.layouts[key] = sparse;
    const Rules before = rules;
    auto made = formats_of(sheets, 1, rules);
    ASSERT_TRUE(made) << made.error().message;
    const Format& f = made->at(0);
    EXPECT_EQ(f.label, "請求");
    EXPECT_EQ(f.fields, (std::vector<std::string>{"明細コード", "名称", "数量", "金額"}));
    // Six fields are cut to four and two flags padded to four. The flags stay a full list because
    // one of them is set.
    EXPECT_EQ(f.ignored, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(f.hints, (std::vector<Hint>{Hint{}, Hint{}, Hint{}, amount}));
    EXPECT_TRUE(saveable(*made));
    // Moving a column touches every list within its bounds.
    Format moved = f;
    // The last column goes to the front with its amount condition, which needs the lists to be of
    // full length.
    moved.move_column(3, 0);
    EXPECT_EQ(moved.hints.front(), amount);
    // Fitting works on the format made, so the stored rule keeps its six fields and two flags.
    EXPECT_EQ(rules, before);
}

}  // namespace
}  // namespace brisnel::analysis::profiles
