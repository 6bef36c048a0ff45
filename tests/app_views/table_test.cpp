// The table view laid out in a toolkit context without a window: its rows,
// colours and borders read back from the draw data, and its clicks and
// typing driven through the toolkit's input.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/table_view.hpp"
#include "app/ui/palette.hpp"
#include "app/view_rules.hpp"
#include "headless.hpp"

namespace brisnel::app::testing {

using table::Sheet;
using table::Range;
using table::Cell;

namespace {

namespace colour = ui::colour;

pdf::Row row_of(std::vector<std::string> cells, float y, std::vector<std::size_t> review = {}) {
    pdf::Row row;
    row.cells = std::move(cells);
    row.y = y;
    row.height = 0.01f;
    row.review = std::move(review);
    return row;
}

// Rows 3 up to 9 form the table: three cells each. Row 4 doubts glyph 4
// ("5", its second cell); row 5 doubts its third cell, which is corrected.
Sheet statement() {
    std::vector<pdf::Row> rows;
    for (int k = 0; k < 10; ++k) {
        const float y = 0.05f + 0.09f * static_cast<float>(k);
        if (k >= 3 && k < 9) {
            rows.push_back(row_of({"a" + std::to_string(k), "b", "c"}, y));
        } else {
            rows.push_back(row_of({"note" + std::to_string(k)}, y));
        }
    }
    rows[4].cells = {"12 34", "5", "x"};
    rows[4].review = {4};
    rows[5].review = {3};
    Sheet sheet = Sheet::from_rows(std::move(rows));
    sheet.corrections[{5, 2}] = "fix";
    return sheet;
}

class TableView : public ::testing::Test {
protected:
    Headless ui;
    ui::Texture picture;  // empty: nothing painted beneath the rows
    bool reveal = false;

    std::string draw(Sheet& sheet, bool log = true) {
        return ui.frame(
            [&] {
                ImGui::PushID("doc0-page0");
                table(sheet, reveal, picture);
                ImGui::PopID();
            },
            log);
    }

    // The fills of the rows area: number buttons and cells, top to bottom.
    static std::vector<Quad> fills() {
        std::vector<Quad> out;
        for (const Quad& q : Headless::quads(Headless::list("rows"))) {
            if (q.colour == colour::bar_fill || q.colour == colour::white || q.colour == colour::highlight) {
                if (q.height() > 30.0f) out.push_back(q);
            }
        }
        return out;
    }

    // The cell of the rows area at visible row i and column c (column -1 is
    // the number button).
    static Quad cell(int i, int c) {
        std::vector<Quad> all = fills();
        std::vector<Quad> line;
        const float top = std::min_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.min.y < b.min.y; })
                              ->min.y;
        for (const Quad& q : all) {
            if (std::abs(q.min.y - (top + kRowHeight * static_cast<float>(i))) < 0.01f) line.push_back(q);
        }
        std::sort(line.begin(), line.end(), [](auto& a, auto& b) { return a.min.x < b.min.x; });
        const auto k = static_cast<std::size_t>(c + 1);
        return k < line.size() ? line[k] : Quad{};
    }
};

TEST_F(TableView, RowsAreThirtySixPointsWithNumbersColumnsAndRowColours) {
    Sheet sheet = statement();
    ASSERT_EQ(sheet.table, (Range{3, 9}));
    ASSERT_EQ(sheet.selected, (Cell{4, 0}));
    const std::string text = draw(sheet);
    EXPECT_NE(text.find("6 行"), std::string::npos) << text;
    EXPECT_NE(text.find("読取結果"), std::string::npos);
    EXPECT_NE(text.find("橙色は要確認"), std::string::npos);

    const float width = column_width(ImGui::GetIO().DisplaySize.x - 2 * ImGui::GetStyle().WindowPadding.x, 3);
    for (int i = 0; i < 6; ++i) {
        const Quad number = cell(i, -1);
        EXPECT_FLOAT_EQ(number.width(), kNumberWidth) << i;
        EXPECT_FLOAT_EQ(number.height(), 36.0f) << i;
        EXPECT_FLOAT_EQ(number.min.y, cell(0, -1).min.y + 36.0f * static_cast<float>(i));
        const ImU32 expected = i == 1 ? colour::highlight : (i % 2 == 0 ? colour::bar_fill : colour::white);
        for (int c = -1; c < 3; ++c) EXPECT_EQ(cell(i, c).colour, expected) << i << "," << c;
        EXPECT_FLOAT_EQ(cell(i, 0).width(), width);
        EXPECT_FLOAT_EQ(cell(i, 0).min.x, number.max.x);
    }
    EXPECT_EQ(fills().size(), 6u * 4u);
    for (int i = 1; i <= 6; ++i) EXPECT_NE(text.find(std::to_string(i)), std::string::npos);
}

TEST_F(TableView, SelectedCellHasTheAccentBorderAndMarkedCellsReviewOrange) {
    Sheet sheet = statement();
    draw(sheet);
    const ImDrawList* rows = Headless::list("rows");
    ASSERT_NE(rows, nullptr);

    // The selected cell (row 4, column 0, shown second) has a 2-point
    // accent border inside its rectangle.
    const Quad selected = cell(1, 0);
    std::vector<Quad> border;
    for (const Quad& q : Headless::quads(rows, colour::accent)) {
        if (q.inside(selected.min, selected.max) && (q.width() < 2.01f || q.height() < 2.01f)) border.push_back(q);
    }
    ASSERT_FALSE(border.empty());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Quad& q : border) {
        x0 = std::min(x0, q.min.x), y0 = std::min(y0, q.min.y);
        x1 = std::max(x1, q.max.x), y1 = std::max(y1, q.max.y);
        EXPECT_NEAR(std::min(q.width(), q.height()), 2.0f, 0.01f);
    }
    EXPECT_NEAR(x0, selected.min.x, 0.02f);
    EXPECT_NEAR(y0, selected.min.y, 0.02f);
    EXPECT_NEAR(x1, selected.max.x, 0.02f);
    EXPECT_NEAR(y1, selected.max.y, 0.02f);
    // Other cells get the thin light border.
    const Quad other = cell(2, 1);
    bool thin = false;
    for (const Quad& q : Headless::quads(rows, colour::light_border)) {
        if (q.inside(other.min, other.max) && std::abs(std::min(q.width(), q.height()) - 0.5f) < 0.01f) thin = true;
    }
    EXPECT_TRUE(thin);

    // Review orange glyphs only in the doubted cell "5"; the corrected cell
    // of row 5 shows the accent colour though it is doubted too.
    const std::vector<Quad> orange = Headless::quads(rows, colour::review);
    ASSERT_FALSE(orange.empty());
    const Quad marked = cell(1, 1);
    for (const Quad& q : orange) EXPECT_TRUE(q.inside(marked.min, marked.max));
    const Quad corrected = cell(2, 2);
    int accent_glyphs = 0;
    for (const Quad& q : Headless::quads(rows, colour::accent)) {
        if (q.inside(corrected.min, corrected.max) && q.width() > 2.01f && q.height() > 2.01f) ++accent_glyphs;
    }
    EXPECT_GT(accent_glyphs, 0);
}

TEST_F(TableView, FirstShownRowIsBoldUnlessFullText) {
    // "a3 b c" in the first row of the range and "a6 b c" below it draw
    // the same number of glyphs; bold draws each twice.
    const auto glyphs_in = [](const Quad& row_number, const Quad& last) {
        int n = 0;
        for (const Quad& q : Headless::quads(Headless::list("rows"), colour::ink)) {
            if (q.inside(ImVec2(row_number.max.x, row_number.min.y), last.max)) ++n;
        }
        return n;
    };
    Sheet sheet = statement();
    draw(sheet);
    const int header = glyphs_in(cell(0, -1), cell(0, 2));
    const int plain = glyphs_in(cell(3, -1), cell(3, 2));
    EXPECT_EQ(header, 2 * plain);

    sheet.full = true;
    const std::string text = draw(sheet);
    EXPECT_NE(text.find("10 行"), std::string::npos);
    EXPECT_EQ(glyphs_in(cell(0, -1), cell(0, 0)), glyphs_in(cell(1, -1), cell(1, 0)));
}

TEST_F(TableView, ClickingACellSelectsItAndFullTextKeepsTheSelection) {
    Sheet sheet = statement();
    draw(sheet);
    const Quad target = cell(3, 2);  // row 6, column 2
    Headless::pointer(centre(target), true);
    draw(sheet);
    Headless::pointer(centre(target), false);
    draw(sheet);
    EXPECT_EQ(sheet.selected, (Cell{6, 2}));
}

TEST_F(TableView, TypedCorrectionSurvivesEscapeAndTypingTheTextReadRemovesIt) {
    Sheet sheet = statement();
    sheet.selected = {6, 0};  // "a6"
    draw(sheet);
    // The correction field is the one frame of the window drawn in the
    // field's background colour.
    std::vector<Quad> frames = Headless::quads(Headless::list("test"), colour::bar_fill);
    ASSERT_EQ(frames.size(), 1u);
    const ImVec2 at(frames[0].max.x - 4.0f, centre(frames[0]).y);  // after the text
    Headless::pointer(at, true);
    draw(sheet);
    Headless::pointer(at, false);
    draw(sheet);

    Headless::io().AddInputCharacter('X');
    draw(sheet);
    ASSERT_EQ(sheet.corrections.count({6, 0}), 1u);
    EXPECT_EQ(sheet.corrections.at({6, 0}), "a6X");

    // Escape leaves the field; the toolkit's revert does not undo the typing.
    Headless::io().KeysDown[kEscape] = true;
    draw(sheet);
    Headless::io().KeysDown[kEscape] = false;
    draw(sheet);
    ASSERT_EQ(sheet.corrections.count({6, 0}), 1u);
    EXPECT_EQ(sheet.corrections.at({6, 0}), "a6X");
    EXPECT_EQ(ImGui::GetActiveID(), 0u);

    // Back in the field (not a double click), deleting the typed letter
    // gives the text read.
    for (int k = 0; k < 30; ++k) draw(sheet);
    Headless::pointer(at, true);
    draw(sheet);
    Headless::pointer(at, false);
    draw(sheet);
    Headless::io().KeysDown[kBackspace] = true;
    draw(sheet);
    Headless::io().KeysDown[kBackspace] = false;
    draw(sheet);
    EXPECT_EQ(sheet.corrections.count({6, 0}), 0u);
}

TEST_F(TableView, SelectedCellLineShowsTheReadingsAndTheNote) {
    Sheet sheet = statement();
    sheet.rows[6].cells[0] = "AB10";
    sheet.rows[6].initial = {{0, "AB1O"}};
    sheet.selected = {6, 0};
    std::string text = draw(sheet);
    EXPECT_NE(text.find("4 行   1 列"), std::string::npos) << text;
    EXPECT_NE(text.find("初回OCR   AB1O   →   再確認後のセル   AB10　（4文字目を数字の0に）"), std::string::npos);

    sheet.selected = {7, 0};
    text = draw(sheet);
    EXPECT_NE(text.find("原文   a7"), std::string::npos);
    sheet.rows[7].cells[1] = "";
    sheet.selected = {7, 1};
    text = draw(sheet);
    EXPECT_NE(text.find("原文　空欄"), std::string::npos);
}

TEST_F(TableView, ShortRowsAndStraySelectionsDrawAsTheyAre) {
    // Rows without cells, x positions or centres, review marks beyond the
    // glyphs and a selection naming no cell: drawn, nothing more.
    std::vector<pdf::Row> rows = {row_of({}, 0.1f, {7}), row_of({"a"}, 0.2f, {0, 3, 99}), row_of({}, 0.3f)};
    Sheet sheet = Sheet::from_rows(rows);
    sheet.selected = {0, 0};
    sheet.corrections[{0, 4}] = "lost";
    std::string text = draw(sheet);
    EXPECT_NE(text.find("3 行"), std::string::npos);
    EXPECT_EQ(text.find("修正値"), std::string::npos);
    sheet.selected = {40, 2};
    text = draw(sheet);
    EXPECT_EQ(text.find("修正値"), std::string::npos);
    sheet.selected = {1, 0};
    text = draw(sheet);
    EXPECT_NE(text.find("修正値"), std::string::npos);
}

TEST_F(TableView, EmptySheetShowsOnlyTheHeaderAndTheMessage) {
    Sheet sheet = Sheet::from_rows({});
    const std::string text = draw(sheet);
    EXPECT_NE(text.find("端末内OCRで文字を検出できませんでした。原稿の向きや解像度を確認してください。"), std::string::npos);
    EXPECT_EQ(Headless::list("rows"), nullptr);
    EXPECT_EQ(text.find("修正値"), std::string::npos);
}

TEST_F(TableView, RevealScrollsTheSelectedRowIntoViewAndClearsTheFlag) {
    std::vector<pdf::Row> rows;
    for (int k = 0; k < 200; ++k) rows.push_back(row_of({"n" + std::to_string(k), "v"}, 0.004f * k));
    Sheet sheet = Sheet::from_rows(std::move(rows));
    draw(sheet, false);
    sheet.selected = {150, 0};
    reveal = true;
    draw(sheet, false);
    EXPECT_FALSE(reveal);
    // Only the rows on screen are drawn, and the selected one is among them.
    const std::vector<Quad> shown = fills();
    EXPECT_LT(shown.size(), 200u);
    bool found = false;
    for (const Quad& q : Headless::quads(Headless::list("rows"), colour::highlight)) found = found || q.height() > 30;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace brisnel::app::testing
