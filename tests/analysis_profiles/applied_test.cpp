/*
 * Exercises the two halves of an Applied record: calibrated, which re-splits a sheet by a grid
 * stored in the reading profile, and transform, which shapes merged rows into a Report by the
 * output profile. Small builders make pages, formats and records with one side filled, so a test
 * meets one half alone. Calibration can end in an error, in success without a sheet, or in a new
 * sheet, and the shared loop checks the input sheet before it tells these apart. Transform cases
 * compare cells, notes and flags together, because one column setting can show in several of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/profiles/applied.hpp"
#include "analysis/report.hpp"

namespace brisnel::analysis::profiles {
namespace {

using table::Sheet;

// A row at height y (a fraction of the page) whose cells each stand at one
// glyph centre (in page units); blanks take no centre.
pdf::Row line(float y, std::vector<std::pair<std::string, std::uint16_t>> cells) {
    pdf::Row row;
    row.y = y;
    row.height = 0.01f;
    for (const auto& [text, centre] : cells) {
        // x holds fractions of the page while centers keeps 16-bit page units: a centre of 20000
        // gives x of about 0.305 and stays 20000 in centers.
        row.x.push_back(static_cast<float>(centre) / 65535.0f);
        // Gives one centre per character, not per byte: UTF-8 continuation bytes (10xxxxxx) are
        // passed over, so the six bytes of "ペン" add two centres.
        for (char c : text)
            if (c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) row.centers.push_back(centre);
        row.cells.push_back(text);
    }
    return row;
}

// Top, bottom and one cut, so two columns. In the same units the rows at 0.2 to 0.5 (13107 to
// 32767) lie inside, while 0.1 (6553) and 0.8 (52428) lie outside. Centres 20000 and 40000 fall on
// either side of the cut.
const Bounds kGrid{10000, 50000, {30000}};

// A title above the grid's top line, two rows in the grid, the header read
// as one cell (its two columns by their glyph centres), a statement line
// and a total below the bottom line.
std::vector<pdf::Row> page_rows() {
    pdf::Row header = line(0.4f, {{"品 名金額", 20000}});
    // line() gave all four glyphs the centre 20000. Moving the last two to 40000 lets the cut at
    // 30000 split the single cell into "品 名" and "金額"; the blank has no centre and stays with the
    // first part.
    header.centers = {20000, 20000, 40000, 40000};
    return {
        line(0.1f, {{"請求明細書", 20000}}),
        line(0.2f, {{"株式会社A", 20000}}),
        line(0.3f, {{"No. 123", 20000}}),
        header,
        line(0.5f, {{"ペン", 20000}, {"120", 40000}}),
        line(0.8f, {{"合計 120", 40000}}),
    };
}

Format format(std::optional<Bounds> grid, std::vector<std::string> headers = {"品名", "金額"}) {
    Format f;
    f.boundary = std::move(grid);
    f.headers = std::move(headers);
    f.label = "商品";
    // One empty field per header keeps the two lists the same length whatever headers a case
    // passes.
    f.fields = std::vector<std::string>(f.headers.size());
    return f;
}

Applied reading(Formats formats) {
    // The output side stays unset and the partner values empty, as calibration is tested on the
    // reading profile alone.
    return Applied{Profile{"0123456789abcdef0123456789abcdef", 1, "A社", "請求書", true, std::move(formats)},
                   std::nullopt,
                   {}};
}

void expect_same(const Sheet& a, const Sheet& b) {
    // The members are compared one by one so that a failure names the one that differs.
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.read_rows, b.read_rows);
    EXPECT_EQ(a.bounds, b.bounds);
    EXPECT_EQ(a.selected, b.selected);
    EXPECT_EQ(a.full, b.full);
    EXPECT_EQ(a.corrections, b.corrections);
    EXPECT_EQ(a.saved, b.saved);
}

TEST(AppliedCalibrated, Cases) {
    const Sheet page = Sheet::from_rows(page_rows());
    Sheet own = page;
    // This sheet already carries boundaries of its own, and a stored grid must not replace them,
    // even an equal one.
    own.project(&kGrid);
    Sheet corrected = page;
    // Row 4, cell 0 is "ペン". A new split could leave this correction on the wrong cell, so a
    // fitting grid is reported as an error here instead of being applied.
    corrected.corrections[{4, 0}] = "ボールペン";
    std::vector<pdf::Row> lower = page_rows();
    // The extra row at 0.35 goes in between 0.3 and 0.4, so the rows stay in page order and the
    // header moves from third to fourth inside the grid, where it is no longer found.
    lower.insert(lower.begin() + 3, line(0.35f, {{"2024年4月", 20000}}));
    const Sheet fourth = Sheet::from_rows(lower);
    // Used in the reading slot: the kind of body decides what a profile does, not the slot it sits
    // in.
    Profile output{"fedcba9876543210fedcba9876543210", 1, "会計", "取込", true, Output{}};
    struct Case {
        const char* what;
        Applied applied;
        const Sheet* sheet;
        std::optional<Bounds> grid;  // the grid of the sheet given back
        const char* error;           // none: no error
    } cases[] = {
        {"no profile", Applied{}, &page, std::nullopt, nullptr},
        {"an output profile where the reading profile goes", Applied{output, std::nullopt, {}}, &page, std::nullopt,
         nullptr},
        {"no format has a grid", reading({format(std::nullopt)}), &page, std::nullopt, nullptr},
        {"the header third in the grid", reading({format(kGrid)}), &page, kGrid, nullptr},
        {"the header fourth in the grid", reading({format(kGrid)}), &fourth, std::nullopt, nullptr},
        {"a format without a grid is passed by", reading({format(std::nullopt), format(kGrid)}), &page, kGrid,
         nullptr},
        {"other headers", reading({format(kGrid, {"品名", "数量"})}), &page, std::nullopt, nullptr},
        {"the page's own boundaries win", reading({format(kGrid)}), &own, std::nullopt, nullptr},
        {"two fits with equal grids", reading({format(kGrid), format(kGrid)}), &page, kGrid, nullptr},
        {"two fits with other cuts", reading({format(kGrid), format(Bounds{10000, 50000, {29000}})}), &page,
         std::nullopt, "複数の境界が一致しました。原稿で列境界を指定してください"},
        {"a fit over corrections", reading({format(kGrid)}), &corrected, std::nullopt,
         "修正値があるため読込設定の境界を適用していません"},
        // Stored grids the page's grid could not take never fit.
        {"unsorted cuts", reading({format(Bounds{10000, 50000, {30000, 25000}}, {"品名", "", "金額"})}), &page,
         std::nullopt, nullptr},
        {"unsorted cuts beside a fitting grid",
         reading({format(Bounds{10000, 50000, {30000, 25000}}, {"品名", "", "金額"}), format(kGrid)}), &page, kGrid,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy is compared right after the call, ahead of the branches, so the input must be
        // unchanged in failing cases too.
        const Sheet before = *c.sheet;
        auto result = c.applied.calibrated(*c.sheet);
        expect_same(*c.sheet, before);
        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), Error(c.error));
            continue;
        }
        ASSERT_TRUE(result) << result.error().message;
        // Success with an empty optional means that no grid applies; it is kept apart from an
        // error, which calls for the user to act.
        if (!c.grid) {
            EXPECT_FALSE(*result);
            continue;
        }
        ASSERT_TRUE(*result);
        // Built from page_rows() and not from c.sheet, so a case that expects a grid must use the
        // plain page. The cell and range checks below rest on that page too.
        Sheet expected = Sheet::from_rows(page_rows());
        expected.project(&*c.grid);
        expect_same(**result, expected);
        EXPECT_EQ((*result)->rows[3].cells, (std::vector<std::string>{"品 名", "金額"}));
        // The range is half open: rows 1 to 4 lie between top and bottom, while the title (row 0)
        // and the total (row 5) stay out.
        EXPECT_EQ((*result)->table, (table::Range{1, 5}));
    }

    const Sheet empty;
    EXPECT_FALSE(reading({format(kGrid)}).calibrated(empty).value());
}

// A header count that is not one more than the cuts never fits, even where
// a row comes back unsplit with as many cells as headers.
TEST(AppliedCalibrated, HeadersOtherThanTheGridsColumnsNeverFit) {
    // Three cells whose glyph centres are lost: re-splitting keeps the row.
    std::vector<pdf::Row> unsplit = page_rows();
    unsplit[3] = line(0.4f, {{"品名", 0}, {"金額", 0}, {"備考", 0}});
    // line() gave this row six centres of 0. Without them the three cells survive the split and
    // match the three headers by text, so only the count can refuse: one cut makes two columns,
    // not three.
    unsplit[3].centers.clear();
    const Sheet lost = Sheet::from_rows(unsplit);
    auto three = reading({format(kGrid, {"品名", "金額", "備考"})}).calibrated(lost);
    ASSERT_TRUE(three) << three.error().message;
    EXPECT_FALSE(*three);
}

// Merged rows of two pages.
std::vector<MergedRow> merged() {
    // Page and row count from 0, while the notes count rows from 1: row 3 is reported as "4 行目".
    // No row has 明細コード or 取引先, which the cases for missing items rely on.
    return {
        {0, 3, {{"名称", "ペン"}, {"金額", "120"}, {"種別", "商品"}, {"ページ", "1"}}},
        {0, 4, {{"名称", "ノート"}, {"金額", "80"}, {"種別", "商品"}, {"ページ", "1"}}},
        {1, 2, {{"名称", "鉛筆"}, {"金額", "50"}, {"種別", "商品"}, {"ページ", "2"}}},
    };
}

Applied writing(std::vector<Column> columns, TextMap values = {}) {
    Output body;
    body.columns = std::move(columns);
    return Applied{std::nullopt, Profile{"fedcba9876543210fedcba9876543210", 1, "会計", "取込", true, body},
                   std::move(values)};
}

using Cells = std::vector<std::vector<std::string>>;

// What withholds the output differs by source. A missing common item does so only in a required
// column, an unset fixed or partner value even in an optional one, and a blank value gives a note
// per row without withholding.
TEST(AppliedTransform, Cases) {
    const char* const kNotSet = " の対応または固定値が未設定です";
    const char* const kTab = "タブ・改行を含むため Excel 形式を選択してください";
    std::vector<MergedRow> breaks = merged();
    // Tab, line feed and carriage return each get a row. The first two share page 0 and must yield
    // a single note there; the carriage return alone must yield the one for page 1.
    breaks[0].values["名称"] = "ペン\t赤";
    breaks[1].values["名称"] = "ノート\n";
    breaks[2].values["名称"] = "鉛\r筆";
    struct Case {
        const char* what;
        Applied applied;
        std::vector<MergedRow> rows;
        Cells cells;
        std::vector<Note> notes;
        bool withheld = false;
        bool line_breaks = false;
    } cases[] = {
        {"a required item no row has", writing({Column{"品番", Field{"明細コード"}, true}}), merged(),
         {{""}, {""}, {""}},
         {{0, "品番 に対応する共通項目「明細コード」がありません"},
          {0, std::string("品番") + kNotSet},
          {1, std::string("品番") + kNotSet}},
         true},
        {"an item no row has that is not required",
         writing({Column{"品番", Field{"明細コード"}, false}, Column{"金額", Field{"金額"}, true}}), merged(),
         {{"", "120"}, {"", "80"}, {"", "50"}},
         {{0, "品番 に対応する共通項目「明細コード」がありません"}}},
        {"a blank required partner value", writing({Column{"取引先", Partner{}, true}}, {{"取引先", "\u3000 "}}),
         merged(), {{"\u3000 "}, {"\u3000 "}, {"\u3000 "}},
         {{0, "4 行目の取引先 が空欄です"}, {0, "5 行目の取引先 が空欄です"}, {1, "3 行目の取引先 が空欄です"}}},
        {"a partner value not entered", writing({Column{"取引先", Partner{}, false}}, {{"部門", "営業"}}), merged(),
         {{""}, {""}, {""}}, {{0, std::string("取引先") + kNotSet}, {1, std::string("取引先") + kNotSet}}, true},
        {"fixed values, set and unset", writing({Column{"部門", Fixed{"営業"}, true}, Column{"税", Fixed{}, false}}),
         merged(), {{"営業", ""}, {"営業", ""}, {"営業", ""}},
         {{0, std::string("税") + kNotSet}, {1, std::string("税") + kNotSet}}, true},
        {"tabs and line breaks", writing({Column{"名称", Field{"名称"}, false}}), breaks,
         {{"ペン\t赤"}, {"ノート\n"}, {"鉛\r筆"}}, {{0, kTab}, {1, kTab}}, false, true},
        {"no columns", writing({}), merged(), {{}, {}, {}}, {}},
        {"no merged rows", writing({Column{"品番", Field{"明細コード"}, true}}), {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report report;
        ASSERT_TRUE(c.applied.transform(report, c.rows));
        Cells cells;
        for (const OutputRow& row : report.rows) cells.push_back(row.cells);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(report.notes, c.notes);
        EXPECT_EQ(report.withheld, c.withheld);
        EXPECT_EQ(report.line_breaks, c.line_breaks);
        // Fatal, because the loop below indexes report.rows by the size of c.rows.
        ASSERT_EQ(report.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(report.rows[i].page, c.rows[i].page);
            EXPECT_EQ(report.rows[i].row, c.rows[i].row);
        }
        std::vector<std::string> titles;
        for (const Column& column : c.applied.write->output()->columns) titles.push_back(column.title);
        EXPECT_EQ(report.header, titles);
    }
}

TEST(AppliedTransform, SettingsAndNotesOfTheAnalysis) {
    Applied applied = writing({Column{"金額", Field{"金額"}, true}, Column{"名称", Field{"名称"}, false}});
    Output& body = std::get<Output>(applied.write->body);
    body.file = {export_::Kind::csv, export_::Encoding::cp932};
    // The report holds this flag inverted, as no_header, and still receives the column titles.
    body.header = false;
    body.crlf = true;

    Report report;
    report.notes = {{1, "見出し未判定"}, {0, "列対応を確認してください"}, {1, "見出し未判定"}, {0, "1 行目の列数不一致・統合対象外"}};
    std::vector<MergedRow> rows = merged();
    // The second row is row 4 of page 0, so its blank required amount is noted as "5 行目" and must
    // be sorted in among the notes of the analysis.
    rows[1].values["金額"] = "";
    ASSERT_TRUE(applied.transform(report, rows));
    EXPECT_EQ(report.header, (std::vector<std::string>{"金額", "名称"}));
    EXPECT_EQ(report.options, (export_::Options{export_::Kind::csv, export_::Encoding::cp932}));
    EXPECT_TRUE(report.no_header);
    EXPECT_TRUE(report.crlf);
    EXPECT_FALSE(report.withheld);
    // By page, then by the bytes of the text ("1" before "5", "5" before
    // the kana), each once.
    EXPECT_EQ(report.notes, (std::vector<Note>{{0, "1 行目の列数不一致・統合対象外"},
                                               {0, "5 行目の金額 が空欄です"},
                                               {0, "列対応を確認してください"},
                                               {1, "見出し未判定"}}));
}

TEST(AppliedTransform, WithoutAnOutputProfileNothingChanges) {
    Report report;
    // Unsorted and with a duplicate, so that tidying the notes before looking for an output
    // profile would show as a change.
    report.notes = {{1, "b"}, {0, "a"}, {1, "b"}};
    report.header = {"ページ", "種別"};
    const Report before = report;
    EXPECT_FALSE(Applied{}.transform(report, merged()));
    EXPECT_EQ(report, before);
    // A reading profile where the output profile goes shapes nothing either.
    Applied misplaced = writing({});
    misplaced.write->body = Formats{};
    EXPECT_FALSE(misplaced.transform(report, merged()));
    EXPECT_EQ(report, before);
    EXPECT_EQ(Report{}.options, (export_::Options{export_::Kind::tsv, export_::Encoding::utf8}));
}

}  // namespace
}  // namespace brisnel::analysis::profiles
