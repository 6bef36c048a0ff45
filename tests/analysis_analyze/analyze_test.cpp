/*
 * Runs analyze over pages built by hand and checks the report it returns and the rules it updates.
 * Helpers make rows from texts, x positions and a height; a Page turns its rows, boundaries and
 * corrections into a Sheet; the sheets go in by page index with the page count and the rules. The
 * Scenarios table compares notes, groups and merged rows for many small documents, and the tests
 * after it look closer at the group record, corrections, suggested rules and the review of
 * conditioned cells.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analyze.hpp"
#include "analysis/headers.hpp"
#include "support/rows.hpp"

namespace brisnel::analysis {
namespace {

using profiles::Applied;
using profiles::Column;
using profiles::Field;
using profiles::Fixed;
using profiles::Format;
using profiles::Formats;
using profiles::Output;
using profiles::Profile;
using table::Sheet;
using testing::line;
using Texts = std::vector<std::string>;

// A page as read: its rows, with the column boundaries and corrections the
// user gave it.
struct Page {
    std::vector<pdf::Row> rows;
    std::optional<Bounds> bounds;
    std::map<table::Cell, std::string> corrections;

    // Works on a copy of the rows, so one page can give several sheets. Boundaries are applied
    // before the corrections are set, and the correction keys count rows and columns of that final
    // grid.
    [[nodiscard]] Sheet sheet() const {
        Sheet s = Sheet::from_rows(rows);
        if (bounds) s.project(&*bounds);
        s.corrections = corrections;
        return s;
    }
};

// A goods statement: code, name, quantity and amount.
const Texts kGoods = {"品番", "品名", "数量", "金額"};
const std::vector<float> kGoodsX = {0.1f, 0.3f, 0.5f, 0.7f};

pdf::Row goods_header(float y = 0.2f) { return line(kGoods, kGoodsX, y); }
pdf::Row goods(Texts cells, float y) { return line(std::move(cells), kGoodsX, y); }
Page goods_page(std::vector<pdf::Row> lines) {
    // The header becomes row 0, so the first line passed in is row 1. Notes count rows from one
    // and call it row 2.
    lines.insert(lines.begin(), goods_header());
    return Page{std::move(lines)};
}
// The key under which this layout's rule is filed, made from its titles and positions. Constants
// in one source file are initialised in order of definition, so this must stay below kGoods and
// kGoodsX.
const std::string kGoodsKey = signature(kGoods, kGoodsX);
// The merged header for goods under output set 0: the page number, the kind of line, then the
// common items to which 品番, 品名, 数量 and 金額 are mapped.
const Texts kGoodsOutput = {"ページ", "種別", "明細コード", "名称", "数量", "金額"};

// Five columns, for rows placed by position.
const Texts kFive = {"品番", "品名", "数量", "単価", "金額"};
// Cells at 0.06, 0.41 and 0.79 fall next to 0.05, 0.4 and 0.8 and so belong to columns 0, 2 and 4.
// A cell at 0.5 is halfway between 0.4 and 0.6 and cannot be placed.
const std::vector<float> kFiveX = {0.05f, 0.2f, 0.4f, 0.6f, 0.8f};
// Columns in the order of the common items: 単価 comes after 金額.
const Texts kFiveOutput = {"ページ", "種別", "明細コード", "名称", "数量", "金額", "単価"};

// A cover block: slip number, partner and month, and its value row.
const Texts kCover = {"伝票番号", "取引先", "計上月"};
const std::vector<float> kCoverX = {0.1f, 0.4f, 0.7f};
pdf::Row cover_header(float y) { return line(kCover, kCoverX, y); }
// One value under each cover title. Output set 1 lists the same values in another order: C-9,
// 2024-04, D-1.
pdf::Row cover_values(float y) { return line({"D-1", "C-9", "2024-04"}, kCoverX, y); }

// Code, name and amount, without the code.
const Texts kNoCode = {"品名", "数量", "金額"};
const std::vector<float> kNoCodeX = {0.1f, 0.4f, 0.7f};
// A single line of name, quantity and amount. It merges without a note under output set 0, but
// under set 1 the missing 明細コード is noted and the table withheld.
Page no_code_page() {
    return Page{{line(kNoCode, kNoCodeX, 0.2f), line({"ペン", "2", "200"}, kNoCodeX, 0.25f)}};
}

// The header of output set 1. It has no page column, and its first three items come from a cover,
// so they stay blank when no cover values reach the line.
const Texts kAccounting = {"取引先コード", "計上月", "伝票番号", "種別", "明細コード", "金額"};

// The cases use sets 0, 1 and 2, and also 5 to show that an unknown number is read as 0.
Rules output_set(std::uint64_t set) {
    Rules rules;
    rules.output = set;
    return rules;
}

// Takes the rules by value and returns them, so that calls can be nested: a rule can be added to
// output_set(1), and the result handed on to reading.
Rules with_rule(const std::string& key, Rule rule, Rules rules = {}) {
    rules.layouts[key] = std::move(rule);
    return rules;
}

// Starts from the rule suggested for the headers and alters one thing, so that a case shows only
// what it is about. The parameter is a plain function pointer, which a lambda without captures
// converts to.
Rule suggested(const Texts& headers, void (*change)(Rule&)) {
    Rule rule = Rule::suggest(headers);
    change(rule);
    return rule;
}

// The fields get one blank entry per header, counted after the headers have been moved into the
// format. Positions, where given, go with the x values used here in steps of one fortieth: 0.1,
// 0.4 and 0.7 are paired with 4, 16 and 28.
Format format(Texts headers, std::vector<std::int32_t> positions = {}) {
    Format f;
    f.headers = std::move(headers);
    f.positions = std::move(positions);
    f.label = "明細";
    f.fields = Texts(f.headers.size());
    return f;
}

// Sets the applied reading profile and leaves the other rules passed in as they were, so a case
// can combine a profile with layout rules.
Rules reading(Formats formats, Rules rules = {}) {
    rules.applied.read = Profile{"0123456789abcdef0123456789abcdef", 1, "A社", "請求書", true, std::move(formats)};
    return rules;
}

// Starts from default rules, so the applied output profile is the only thing that differs from a
// run without one.
Rules writing(std::vector<Column> columns) {
    Rules rules;
    Output body;
    body.columns = std::move(columns);
    rules.applied.write = Profile{"fedcba9876543210fedcba9876543210", 1, "会計", "取込", true, body};
    return rules;
}

// A page whose header was read as one cell, "品名金額", over a statement
// line read the same way: a grid with one cut between the two halves
// splits both into the profile's two columns.
const Bounds kGrid{10000, 50000, {30000}};
// There is one centre for each character. The cut at 30000 lies between 20000 and 40000, so 品名 and
// 金額 part after the second character, and the line below splits into ペン and 120.
Page one_cell_page() {
    pdf::Row header = line({"品名金額"}, {0.1f}, 0.2f);
    header.centers = {20000, 20000, 40000, 40000};
    pdf::Row item = line({"ペン120"}, {0.1f}, 0.3f);
    item.centers = {20000, 20000, 40000, 40000, 40000};
    return Page{{header, item}};
}
Rules grid_profile() {
    Format f = format({"品名", "金額"});
    // The same boundaries that split one_cell_page into two columns, matching the two headers of
    // the format.
    f.boundary = kGrid;
    return reading({f});
}

// What is compared of a layout group here; its other fields have a test
// of their own.
struct Group {
    Texts headers;
    std::vector<std::uint16_t> pages;
    // Index of the header row on the sheet where the layout was first found, counted from zero.
    std::size_t row = 0;
    bool title_above = false;

    // Lets a whole vector of groups be compared in a single expectation.
    bool operator==(const Group&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Group.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Group& g, std::ostream* os) {
    *os << "{";
    for (const auto& h : g.headers) *os << h << " ";
    *os << "pages";
    for (auto p : g.pages) *os << " " << p;
    *os << " row " << g.row << (g.title_above ? " titled" : "") << "}";
}

// One document with the expected report. The cases fill the members by position, so a new member
// belongs at the end, with a default, as the two flags are.
struct Case {
    const char* what;
    std::vector<std::optional<Page>> pages;  // by page index; none: not read
    Rules rules;
    // Compared in order. The page index of a note counts from zero, while the row number inside
    // its text counts from one.
    std::vector<Note> notes;
    std::vector<Group> groups;
    Texts header;
    // The cells of each merged row, in the order of the header above. The first cell under output
    // set 0 is the page number counted from one.
    std::vector<Texts> rows;
    bool withheld = false;
    bool line_breaks = false;
};

constexpr const char* kUnread = "未読";
constexpr const char* kBadMapping = "列対応が空または重複しています";
// Expected both when two columns of a layout are mapped to the same item and when none of its
// columns is mapped to anything.
constexpr const char* kCheckMapping = "列対応を確認してください";
// Expected when a reading profile is applied, a layout found on the page is not among its formats
// and no confirmed rule covers that layout.
constexpr const char* kOtherLayout = "読込設定と見出し・列位置が異なります。列対応を確認してください";
// Goes with the line_breaks flag and is noted once per page, even if several cells of the page
// hold a tab, line feed or carriage return.
constexpr const char* kBreaks = "タブ・改行を含むため Excel 形式を選択してください";

TEST(Analyze, Scenarios) {
    // The merged form of the goods line used in most cases: page 1, the suggested kind 商品, then
    // the four cells unchanged.
    const Texts ballpoint = {"1", "商品", "A-1", "ペン", "1", "100"};
    const Texts page_two = {"2", "商品", "A-1", "ペン", "1", "100"};
    // These titles look like a cover block, so leaving the layout out still ends the cover before
    // it: the goods lines that follow get no cover values.
    const Texts skip_as_cover = {"伝票番号", "取引先コード", "金額"};
    // These titles look like statement lines, so leaving the layout out does not disturb the
    // cover: C-9, 2024-04 and D-1 still reach the goods lines.
    const Texts skip_as_detail = {"名称", "金額"};
    const std::vector<float> skip_x = {0.1f, 0.4f, 0.7f};
    const std::vector<float> skip_detail_x = {0.1f, 0.4f};
    // Only 品名 maps to a common item by itself, which is too little for the row to be taken as a
    // header. The cases make it one by choosing it by hand or through a format of the reading
    // profile.
    const Texts chosen = {"No", "品名", "価格"};
    const std::vector<float> chosen_x = {0.1f, 0.4f, 0.7f};

    Rules chosen_rows;
    // Row 2 is the header chosen by hand. Row 99 lies beyond the five rows of that page and must
    // leave no trace in the report.
    chosen_rows.manual[0] = {2, 99};

    // Neighbouring cases often differ in one respect. In the two footer cases the gap above the
    // last line is 0.09 both times, 0.86 to 0.95 and 0.76 to 0.85, so it is the height on the page
    // that decides whether the line is dropped silently or noted. For the boundary case, 65535
    // stands for the full page: a top of 13107 is 0.2, which leaves the header at 0.1 outside, so
    // the first line inside is taken as the header instead.
    const Case cases[] = {
        {"every page unread", {std::nullopt, std::nullopt, std::nullopt}, {},
         {{0, kUnread}, {1, kUnread}, {2, kUnread}}, {}, {"ページ", "種別"}, {}},
        {"no pages at all", {}, {}, {}, {}, {"ページ", "種別"}, {}},
        {"an unread page between two read ones",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)}), std::nullopt,
          goods_page({goods({"B-2", "ノート", "3", "300"}, 0.25f)})},
         {}, {{1, kUnread}}, {{kGoods, {0, 2}}}, kGoodsOutput,
         {ballpoint, {"3", "商品", "B-2", "ノート", "3", "300"}}},
        {"a title over the header row is left out",
         {Page{{line({"内容", "請求金額"}, {0.1f, 0.5f}, 0.1f), goods_header(), goods({"A-1", "ペン", "1", "100"}, 0.25f)}}},
         {}, {}, {{kGoods, {0}, 1, true}}, kGoodsOutput, {ballpoint}},
        {"summary lines are left out, 合計額 is not",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f), line({"合　計：", "1,000"}, {0.3f, 0.7f}, 0.3f),
                      line({"小計円", "500"}, {0.3f, 0.7f}, 0.35f), line({"合計額", "1,500"}, {0.3f, 0.7f}, 0.4f)})},
         {}, {{0, "5 行目に空欄あり・位置から列を推定"}}, {{kGoods, {0}}}, kGoodsOutput,
         {ballpoint, {"1", "商品", "", "合計額", "", "1,500"}}},
        {"a footer far below the last line is left out silently",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f), goods({"B-2", "ノート", "3", "300"}, 0.86f),
                      line({"1 / 2"}, {0.48f}, 0.95f)})},
         {}, {}, {{kGoods, {0}}}, kGoodsOutput, {ballpoint, {"1", "商品", "B-2", "ノート", "3", "300"}}},
        {"the same line higher up is noted",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f), goods({"B-2", "ノート", "3", "300"}, 0.76f),
                      line({"1 / 2"}, {0.48f}, 0.85f)})},
         {}, {{0, "4 行目の列数不一致・統合対象外"}}, {{kGoods, {0}}}, kGoodsOutput,
         {ballpoint, {"1", "商品", "B-2", "ノート", "3", "300"}}},
        {"three cells under five headers are placed by position",
         {Page{{line(kFive, kFiveX, 0.2f), line({"A-1", "2", "1,200"}, {0.06f, 0.41f, 0.79f}, 0.25f)}}},
         {}, {{0, "2 行目に空欄あり・位置から列を推定"}}, {{kFive, {0}}},
         kFiveOutput, {{"1", "商品", "A-1", "", "2", "1,200", ""}}},
        {"a row that cannot be placed is noted and not merged",
         {Page{{line(kFive, kFiveX, 0.2f), line({"A-1", "2"}, {0.06f, 0.5f}, 0.25f)}}},
         {}, {{0, "2 行目の列数不一致・統合対象外"}, {0, "明細または表紙の値がありません"}}, {{kFive, {0}}},
         kFiveOutput, {}},
        {"two columns mapped to 金額 merge nothing of their layout",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f), line(kNoCode, kNoCodeX, 0.3f),
                      line({"ノート", "3", "300"}, kNoCodeX, 0.35f)})},
         with_rule(kGoodsKey, suggested(kGoods, [](Rule& r) { r.fields[2] = "金額"; })),
         {{0, kBadMapping}, {0, "同じ種別で列構成が変わりました"}},
         {{kGoods, {0}}, {kNoCode, {0}, 2}}, {"ページ", "種別", "名称", "数量", "金額"},
         {{"1", "商品", "ノート", "3", "300"}}, true},
        {"output set 1 without 明細コード", {no_code_page()}, output_set(1),
         {{0, "明細コードの対応なし"}, {0, "2 行目の経理項目に空欄があります"}}, {{kNoCode, {0}}}, kAccounting,
         {{"", "", "", "商品", "", "200"}}, true},
        {"output set 0 without 明細コード", {no_code_page()}, output_set(0), {}, {{kNoCode, {0}}},
         {"ページ", "種別", "名称", "数量", "金額"}, {{"1", "商品", "ペン", "2", "200"}}},
        {"output set 2 takes 支払額 from 金額 and 区分 from 種別",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)}),
          Page{{line({"品番", "品名", "数量"}, kNoCodeX, 0.2f), line({"B-2", "ノート", "2"}, kNoCodeX, 0.25f)}}},
         output_set(2), {{1, "同じ種別で列構成が変わりました"}, {1, kCheckMapping}, {1, "金額の対応なし"}},
         {{kGoods, {0}}, {{"品番", "品名", "数量"}, {1}}}, {"ページ", "区分", "名称", "配信先", "数量", "支払額"},
         {{"1", "商品", "ペン", "", "1", "100"}, {"2", "商品", "ノート", "", "2", ""}}, true},
        {"a blank amount and a condition that cannot apply",
         {goods_page({goods({"A-1", "ペン", "1", "\u3000"}, 0.25f)})},
         with_rule(kGoodsKey, suggested(kGoods, [](Rule& r) { r.hints = {Hint{.kind = hints::Kind::pattern}}; })),
         {{0, "商品 の桁別指定を確認してください"}, {0, "2 行目の金額が空欄"}}, {{kGoods, {0}}}, kGoodsOutput,
         {{"1", "商品", "A-1", "ペン", "1", "\u3000"}}},
        {"output set 5 is read as 0", {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)})}, output_set(5), {},
         {{kGoods, {0}}}, kGoodsOutput, {ballpoint}},
        {"an ignored 明細コード column under output set 1",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)})},
         with_rule(kGoodsKey, suggested(kGoods, [](Rule& r) { r.ignored = {true}; }), output_set(1)),
         {{0, "明細コードの対応なし"}, {0, "2 行目の経理項目に空欄があります"}}, {{kGoods, {0}}}, kAccounting,
         {{"", "", "", "商品", "", "100"}}, true},
        {"cover values reach the next page's lines",
         {Page{{cover_header(0.1f), cover_values(0.15f)}}, goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)})},
         output_set(1), {}, {{kCover, {0}}, {kGoods, {1}}}, kAccounting,
         {{"C-9", "2024-04", "D-1", "商品", "A-1", "100"}}},
        {"two rows of cover values carry none",
         {Page{{cover_header(0.1f), cover_values(0.12f), cover_values(0.14f), goods_header(0.2f),
                goods({"A-1", "ペン", "1", "100"}, 0.25f)}}},
         {}, {{0, "表紙の値が複数あります"}}, {{kCover, {0}}, {kGoods, {0}, 3}},
         {"ページ", "種別", "明細コード", "名称", "数量", "金額", "取引先コード", "計上月", "伝票番号"},
         {{"1", "商品", "A-1", "ペン", "1", "100", "", "", ""}}},
        {"a left-out layout that looks like a cover ends the cover",
         {Page{{cover_header(0.1f), cover_values(0.12f), line(skip_as_cover, skip_x, 0.14f),
                line({"D-2", "C-8", "999"}, skip_x, 0.16f), goods_header(0.2f),
                goods({"A-1", "ペン", "1", "100"}, 0.25f)}}},
         with_rule(signature(skip_as_cover, skip_x), Rule{Role::Skip, "除外", {}, {}, {}, true}, output_set(1)),
         {{0, "6 行目の経理項目に空欄があります"}}, {{kCover, {0}}, {skip_as_cover, {0}, 2}, {kGoods, {0}, 4}},
         kAccounting, {{"", "", "", "商品", "A-1", "100"}}},
        {"a left-out layout that looks like statement lines keeps the cover",
         {Page{{cover_header(0.1f), cover_values(0.12f), line(skip_as_detail, skip_detail_x, 0.14f),
                line({"x", "1"}, skip_detail_x, 0.16f), goods_header(0.2f),
                goods({"A-1", "ペン", "1", "100"}, 0.25f)}}},
         with_rule(signature(skip_as_detail, skip_detail_x), Rule{Role::Skip, "除外", {}, {}, {}, true},
                   output_set(1)),
         {}, {{kCover, {0}}, {skip_as_detail, {0}, 2}, {kGoods, {0}, 4}}, kAccounting,
         {{"C-9", "2024-04", "D-1", "商品", "A-1", "100"}}},
        {"a header row chosen by hand",
         {Page{{line({"請求書"}, {0.1f}, 0.05f), line({"2024年", "4月", "分"}, chosen_x, 0.1f),
                line(chosen, chosen_x, 0.2f), line({"1", "ペン", "100"}, chosen_x, 0.25f),
                line({"2", "ノート", "200"}, chosen_x, 0.3f)}}},
         chosen_rows, {{0, kCheckMapping}}, {{chosen, {0}, 2}}, {"ページ", "種別", "名称"},
         {{"1", "商品", "ペン"}, {"1", "商品", "ノート"}}},
        {"column boundaries without a header between their lines",
         {Page{{goods_header(0.1f), goods({"A-1", "ペン", "1", "100"}, 0.3f), goods({"B-2", "ノート", "3", "300"}, 0.4f)},
               Bounds{13107, 58982, {13107, 26214, 39321}}}},
         {}, {{0, "補正範囲の先頭行を見出しと仮定しました。原稿を確認してください"}, {0, kBadMapping}},
         {{{"A-1", "ペン", "1", "100"}, {0}, 1}}, {"ページ", "種別"}, {}, true},
        {"tabs and line feeds in values",
         {goods_page({goods({"A\r1", "ペン\n赤", "1", "100"}, 0.25f), goods({"A-2", "ノート", "1", "100"}, 0.3f),
                      goods({"A-3", "鉛\t筆", "1", "100"}, 0.35f)}),
          goods_page({goods({"A-1", "ペン\n", "1", "100"}, 0.25f)})},
         {}, {{0, kBreaks}, {1, kBreaks}}, {{kGoods, {0, 1}}}, kGoodsOutput,
         {{"1", "商品", "A\r1", "ペン\n赤", "1", "100"}, {"1", "商品", "A-2", "ノート", "1", "100"},
          {"1", "商品", "A-3", "鉛\t筆", "1", "100"}, {"2", "商品", "A-1", "ペン\n", "1", "100"}},
         false, true},
        // With an applied reading profile.
        {"a format's layout is a header row without two common items",
         {Page{{cover_header(0.1f), cover_values(0.15f), line(chosen, chosen_x, 0.2f),
                line({"1", "ペン", "100"}, chosen_x, 0.25f)}}},
         reading({format(chosen, {4, 16, 28})},
                 with_rule(layout_key(chosen, std::vector<std::int32_t>{4, 16, 28}),
                           Rule{Role::Detail, "明細", {"", "名称", "金額"}, {}, {}, true})),
         {{0, kOtherLayout}}, {{kCover, {0}}, {chosen, {0}, 2}},
         {"ページ", "種別", "名称", "金額", "取引先コード", "計上月", "伝票番号"},
         {{"1", "明細", "ペン", "100", "C-9", "2024-04", "D-1"}}},
        {"a title that is a format's layout is kept",
         {Page{{line({"内容", "請求金額"}, {0.1f, 0.5f}, 0.1f), goods_header(), goods({"A-1", "ペン", "1", "100"}, 0.25f)}}},
         reading({format({"内容", "請求金額"}, {4, 20})}),
         {{0, "明細または表紙の値がありません"}, {0, kOtherLayout}}, {{{"内容", "請求金額"}, {0}}, {kGoods, {0}, 1}},
         {"ページ", "種別", "明細コード", "名称", "数量", "金額"}, {ballpoint}},
        {"an unconfirmed rule under a key the profile lacks",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)})}, reading({format({"品名", "単価"})}),
         {{0, kOtherLayout}}, {{kGoods, {0}}}, kGoodsOutput, {ballpoint}},
        {"a confirmed rule under a key the profile lacks",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)})},
         reading({format({"品名", "単価"})}, with_rule(kGoodsKey, suggested(kGoods, [](Rule& r) { r.confirmed = true; }))),
         {}, {{kGoods, {0}}}, kGoodsOutput, {ballpoint}},
        {"a page that fits a format's grid is read in its columns", {one_cell_page()}, grid_profile(), {},
         {{{"品名", "金額"}, {0}}}, {"ページ", "種別", "名称", "金額"}, {{"1", "商品", "ペン", "120"}}},
        {"a page with corrections keeps its own columns",
         {[] {
             // Built in a lambda because the correction has to be added to a finished page inside
             // the initialiser.
             Page p = one_cell_page();
             // The key names row 1, column 0 of the one-column grid. Splitting that row would
             // leave the key pointing at only a part of the corrected text, so the profile's grid
             // is not applied and the header stays unrecognised.
             p.corrections[{1, 0}] = "ボールペン120";
             return p;
         }()},
         grid_profile(), {{0, "修正値があるため読込設定の境界を適用していません"}, {0, "見出し未判定"}}, {},
         {"ページ", "種別"}, {}},
        // With an applied output profile.
        {"an output profile shapes the table",
         {goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f), line({"A-2", "x"}, {0.1f, 0.9f}, 0.3f)})},
         writing({Column{"品番", Field{"明細コード"}, true}, Column{"部門", Fixed{"営業"}, false},
                  Column{"税", Fixed{}, false}}),
         {{0, "3 行目の列数不一致・統合対象外"}, {0, "税 の対応または固定値が未設定です"}}, {{kGoods, {0}}},
         {"品番", "部門", "税"}, {{"A-1", "営業", ""}}, true},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to each failure message in this round of the loop.
        SCOPED_TRACE(c.what);
        Sheets sheets;
        // An unread page gets no entry in the map. analyze learns of it only through the page
        // count, which is why the count is passed separately.
        for (std::size_t p = 0; p < c.pages.size(); ++p)
            if (c.pages[p]) sheets[static_cast<std::uint16_t>(p)] = c.pages[p]->sheet();
        // A copy, because analyze adds suggested rules to the object it is given while the case
        // itself is const.
        Rules rules = c.rules;
        const Report report = analyze(sheets, static_cast<std::uint16_t>(c.pages.size()), rules);
        // These are expectations rather than assertions, so a failing case reports each part that
        // differs and the loop goes on to the next case.
        EXPECT_EQ(report.notes, c.notes);
        std::vector<Group> groups;
        // Reduces each group to the four members that the table states; the next test covers the
        // others.
        for (const LayoutGroup& g : report.groups) groups.push_back({g.headers, g.pages, g.row, g.title_above});
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(report.header, c.header);
        std::vector<Texts> rows;
        for (const OutputRow& row : report.rows) rows.push_back(row.cells);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(report.withheld, c.withheld);
        EXPECT_EQ(report.line_breaks, c.line_breaks);
    }
}

// What a layout group keeps of the page where it was first found.
TEST(Analyze, GroupOfTheFirstPage) {
    // Row 0 is a title, row 1 the header, row 2 a line with three of five cells, and rows 3 to 5
    // are complete lines.
    const Page page{{line({"支払明細"}, {0.05f}, 0.1f), line(kFive, kFiveX, 0.25f),
                     line({"A-1", "2", "1,200"}, {0.06f, 0.41f, 0.79f}, 0.3f),
                     line({"A-2", "ノート", "1", "50", "50"}, kFiveX, 0.35f),
                     line({"A-3", "鉛筆", "4", "20", "80"}, kFiveX, 0.4f),
                     line({"B-1", "消しゴム", "1", "60", "60"}, kFiveX, 0.45f)}};
    // The same page twice must give one group that lists both pages, with the rest of the record
    // taken from page 0.
    Sheets sheets{{0, page.sheet()}, {1, page.sheet()}};
    Rules rules;
    Report report = analyze(sheets, 2, rules);
    // An assertion, because the reference below needs the group to exist.
    ASSERT_EQ(report.groups.size(), 1u);
    const LayoutGroup& group = report.groups[0];
    EXPECT_EQ(group.key, signature(kFive, kFiveX));
    EXPECT_EQ(group.pages, (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(group.row, 1u);
    EXPECT_EQ(group.header_rows, (std::vector<std::size_t>{1}));
    EXPECT_FALSE(group.bounds);
    // Laid out under the five headers, with blanks where the line has no cell. The context below
    // shows the same line with the three cells it has on the sheet.
    EXPECT_EQ(group.first_row, (Texts{"A-1", "", "2", "", "1,200"}));
    using Context = std::vector<std::pair<std::size_t, Texts>>;
    // One row before the header and two after it; rows 4 and 5 are beyond that reach.
    EXPECT_EQ(group.context, (Context{{0, {"支払明細"}},
                                      {1, kFive},
                                      {2, {"A-1", "2", "1,200"}},
                                      {3, {"A-2", "ノート", "1", "50", "50"}}}));

    // Between column boundaries only the rows inside them are looked at;
    // the group keeps the boundaries.
    Page bounded = page;
    // Removes the three-cell line, so that each line left under the header fills the five columns.
    // The later rows move up by one: A-2 becomes row 2.
    bounded.rows.erase(bounded.rows.begin() + 2);
    // With 65535 as the full page, the range runs from 0.2 to 0.43. The title at 0.1 and the line
    // B-1 at 0.45 fall outside. The cuts at about 0.1, 0.3, 0.5 and 0.7 lie between the five
    // column positions.
    bounded.bounds = Bounds{13107, 28180, {6554, 19660, 32768, 45874}};
    sheets = {{0, bounded.sheet()}};
    // The rules already hold this layout's rule from the first run, since analyze added it there.
    report = analyze(sheets, 1, rules);
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.groups[0].bounds, bounded.bounds);
    // The title is no longer part of the context, although the row indexes still count it: the
    // header remains row 1.
    EXPECT_EQ(report.groups[0].context, (Context{{1, kFive}, {2, {"A-2", "ノート", "1", "50", "50"}},
                                                 {3, {"A-3", "鉛筆", "4", "20", "80"}}}));
    // A-2 and A-3; B-1 lies below the bottom line.
    EXPECT_EQ(report.rows.size(), 2u);
}

// Corrected cells are read as shown, in the header and in the lines.
TEST(Analyze, CorrectionsAreRead) {
    Page page = goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)});
    // The corrected title is still understood as an amount, so the value 100 keeps its place at
    // the end of the merged row.
    page.corrections[{0, 3}] = "支払金額";
    page.corrections[{1, 1}] = "ボールペン";
    Rules rules;
    const Report report = analyze({{0, page.sheet()}}, 1, rules);
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.groups[0].headers, (Texts{"品番", "品名", "数量", "支払金額"}));
    // The key follows the corrected title, so correcting a header cell can move a page to another
    // layout and thereby to another rule.
    EXPECT_EQ(report.groups[0].key, signature(Texts{"品番", "品名", "数量", "支払金額"}, kGoodsX));
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].cells, (Texts{"1", "商品", "A-1", "ボールペン", "1", "100"}));
}

TEST(Analyze, NewLayoutsGetTheirSuggestedRule) {
    // The label 文具 differs from the suggested 商品, which makes it visible whether the stored rule
    // was used or replaced.
    const Rule kept{Role::Detail, "文具", {"明細コード", "名称", "数量", "金額"}, {}, {}, true};
    Rules rules = with_rule(kGoodsKey, kept);
    const Sheets sheets{{0, goods_page({goods({"A-1", "ペン", "1", "100"}, 0.25f)}).sheet()},
                        {1, no_code_page().sheet()}};
    const Report report = analyze(sheets, 2, rules);
    // The existing rule must be untouched, and the layout of page 1, which had none, must have
    // gained exactly its suggested one.
    EXPECT_EQ(rules.layouts, (Layouts{{kGoodsKey, kept}, {signature(kNoCode, kNoCodeX), Rule::suggest(kNoCode)}}));
    ASSERT_EQ(report.rows.size(), 2u);
    // The second cell is the kind of line, and it is taken from the label of the stored rule.
    EXPECT_EQ(report.rows[0].cells[1], "文具");
}

// Conditioned cells go to the review where they stand on the sheet's row,
// which is not their layout column when the row was placed by position.
TEST(Analyze, ConditionedCellsAreReviewedWhereTheyStand) {
    // The amount 1,200 is cell 2 of this row on the sheet but belongs to layout column 4.
    pdf::Row placed = line({"A-1", "2", "1,200"}, {0.06f, 0.41f, 0.79f}, 0.3f);
    placed.ocr = true;
    // The last cell is a 5 followed by the letter O, not a zero. This row is complete, so sheet
    // cell and layout column are both 4.
    pdf::Row full = line({"A-2", "ノート", "1", "50", "5O"}, kFiveX, 0.35f);
    full.ocr = true;
    const Sheet sheet = Sheet::from_rows({line(kFive, kFiveX, 0.25f), placed, full});
    Rule rule = Rule::suggest(kFive);
    // One hint per column, so that the two set below can be reached by column index.
    rule.hints.resize(5);
    rule.hints[4].kind = hints::Kind::amount;
    rule.hints[0].kind = hints::Kind::digits;
    // The list may be shorter than the columns: it marks only column 0, and the amount column is
    // still reviewed.
    rule.ignored = {true};
    Rules rules = with_rule(signature(kFive, kFiveX), rule);
    // The sheet has page index 3 and the count is 4, so pages 0 to 2 are reported as unread.
    const Report report = analyze({{3, sheet}}, 4, rules);

    // The same review asked directly: row 1 cell 2 and row 2 cell 4. The
    // ignored code column is not reviewed although its cells miss their
    // condition.
    Requests requests;
    std::vector<Proposal> proposals;
    // Starts with the notes expected ahead of the review, in report order; inspect is given the
    // same list to add its own.
    std::vector<Note> notes{{0, kUnread}, {1, kUnread}, {2, kUnread}, {3, "2 行目に空欄あり・位置から列を推定"}};
    // Row and column as they stand on the sheet, so the amount of the placed row is asked for at
    // cell 2.
    for (auto [row, column] : {std::pair<std::size_t, std::size_t>{1, 2}, {2, 4}}) {
        std::string text(sheet.cell(row, column));
        Review{.sheet = sheet,
               .header = "金額",
               .hint = rule.hints[4],
               .checks = rules.checks,
               .row = row,
               .column = column,
               .page = 3}
            .inspect(requests, proposals, text, notes);
    }
    // Guards the comparison below: if neither side had asked for anything, the two would be equal
    // without proving it.
    ASSERT_EQ(requests[3].size(), 2u);
    EXPECT_EQ(report.requests, requests);
    EXPECT_EQ(report.notes, notes);
}

// An adopted candidate replaces the text in the merged table, not on the
// page.
TEST(Analyze, AdoptedCandidatesReplaceTheMergedText) {
    // The amount holds the letter O between 1 and 0, so it misses the amount condition and leads
    // to a request.
    pdf::Row item = goods({"A-1", "ペン", "1", "1O0"}, 0.25f);
    item.ocr = true;
    const Sheet sheet = Sheet::from_rows({goods_header(), item});
    Rule rule = Rule::suggest(kGoods);
    // Three default hints keep the amount condition on the fourth column.
    rule.hints = {Hint{}, Hint{}, Hint{}, Hint{.kind = hints::Kind::amount}};
    Rules rules = with_rule(kGoodsKey, rule);
    Report report = analyze({{0, sheet}}, 1, rules);
    // The first run must ask for exactly this one cell; the key of that request is needed next.
    ASSERT_EQ(report.requests[0].size(), 1u);
    // The candidate is stored under the key the first run gave out, so the second run can match it
    // to the same cell.
    rules.checks[report.requests[0][0].key] = Check{"100", true, std::nullopt};
    report = analyze({{0, sheet}}, 1, rules);
    // The stored check settles the cell: it is not requested again, but it is still listed as a
    // proposal.
    EXPECT_TRUE(report.requests.empty());
    ASSERT_EQ(report.proposals.size(), 1u);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].cells.back(), "100");
    // The sheet is const and still shows the text as read, so the replacement exists only in the
    // report.
    EXPECT_EQ(sheet.cell(1, 3), "1O0");
}

}  // namespace
}  // namespace brisnel::analysis
