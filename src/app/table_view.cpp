/*
 * Draws one page's reading grid and lets the user pick a cell and correct it. table() draws the
 * strip first, since its buttons change the shown range and the selection and may set `reveal`,
 * which rows_area then uses up; the selected cell's lines come last and so follow a click made in
 * the same frame. The texts in sheet.rows stay as read, while edits go to sheet.corrections, keyed
 * by row and column. Rows in the selection and the corrections are indexes into sheet.rows, not
 * positions in the shown range.
 */
#include "app/table_view.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/ui/button.hpp"
#include "app/ui/fonts.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"
#include "app/view_rules.hpp"
#include "table/review.hpp"

namespace brisnel::app {

using table::Sheet;
using table::Range;
using table::Cell;
using table::initial_readings;
using table::reread_line;
using table::review_cells;

namespace {

namespace colour = ui::colour;

constexpr const char* kOcrHover = "誤認識がないか原稿と照合してください。列のずれは「列境界」で補正できます。";
constexpr const char* kSkewHover = "原稿の表示とOCRを水平にそろえています。元のファイルは変更しません。";
constexpr const char* kReviewHover =
    "OCRの信頼度が低い箇所や再確認で値が変わった箇所です。色のないセルにも誤読があり得ます。";
constexpr const char* kNothingRead = "端末内OCRで文字を検出できませんでした。原稿の向きや解像度を確認してください。";
constexpr const char* kRereadHover = "文字の形や再OCRをもとに補正しました。原稿と照合してください。";

constexpr float kEditorFontSize = 17.0f;
constexpr float kEditorSlack = 185.0f;  // taken from the width for the label and the button
constexpr float kCellPadding = 8.0f;

// Whether the cell exists in the grid as shown.
bool has_cell(const Sheet& sheet, std::size_t row, std::size_t column) {
    // Rows may differ in length, so the column is tested against its own row, and only once that
    // row is known to exist.
    return row < sheet.rows.size() && column < sheet.rows[row].cells.size();
}

// The text of one cell drawn inside its button, centred, or cut off with an
// ellipsis from the left padding when it does not fit.
void cell_text(ImDrawList* list, const ui::Rect& bb, std::string_view text, ImU32 ink, bool bold) {
    if (text.empty()) return;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 size = ImGui::CalcTextSize(begin, end, false);
    const float room = bb.width() - 2.0f * kCellPadding;
    const float y = bb.min.y + (bb.height() - size.y) * 0.5f;
    // Bold is the same text drawn twice, the second time shifted right by a twentieth of the font
    // size but at least 0.6: 0.8 at size 16, 0.6 at size 10. The shift counts towards the width
    // when deciding whether the text fits.
    const float offset = bold ? std::max(0.6f, ImGui::GetFontSize() / 20.0f) : 0.0f;
    const bool fits = size.x + offset <= room;
    // Text added straight to the draw list does not reach the toolkit's log, so a fitting text is
    // logged here, once for both strokes.
    if (fits && ui::logging()) ui::log_text(bb.min, text);
    // AddText is handed the ink, but ellipsis_text has no parameter for it, so the ink is also set
    // as the text colour.
    ImGui::PushStyleColor(ImGuiCol_Text, ink);
    for (int k = 0; k < (bold ? 2 : 1); ++k) {
        const float dx = k == 1 ? offset : 0.0f;
        if (fits) {
            const ImVec2 at(bb.min.x + (bb.width() - size.x) * 0.5f + dx, y);
            list->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ink, begin, end);
        } else {
            const float x0 = bb.min.x + kCellPadding + dx;
            const float x1 = bb.max.x - kCellPadding;
            // The second stroke of a bold text is not logged again.
            const bool log = ui::logging();
            if (k == 1) ui::set_logging(false);
            ui::ellipsis_text(list, ImVec2(x0, y), ImVec2(x1, y + size.y), x1, text, &size);
            ui::set_logging(log);
        }
    }
    ImGui::PopStyleColor();
}

// A square button of the row: filled, with its border drawn inside it.
bool cell_button(const char* id, ImVec2 size, ImU32 fill, ImU32 border, float border_width, ui::Rect& bb) {
    const bool pressed = ImGui::InvisibleButton(id, size);
    // Read before any other item is drawn, since these calls describe the last item; callers place
    // the cell's text by this box.
    bb = ui::Rect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(bb.min, bb.max, fill);
    if (border_width > 0.0f) {
        // The toolkit strokes a rectangle half a point inside the corners it
        // is given; the border then lies within the button.
        const float inset = border_width * 0.5f - 0.5f;
        // With a width of 2 the inset is 0.5, and the toolkit's own half point puts the middle of
        // the stroke 1 inside the edge, so it covers 0 to 2. With 0.5 the inset is -0.25 and the
        // stroke covers 0 to 0.5.
        list->AddRect(ImVec2(bb.min.x + inset, bb.min.y + inset), ImVec2(bb.max.x - inset, bb.max.y - inset), border,
                      0.0f, ImDrawFlags_None, border_width);
    }
    return pressed;
}

// Each item's width is measured in the look it is drawn with and given to the flow before drawing,
// so measure and draw calls must be kept in step.
void header_strip(Sheet& sheet, bool& reveal) {
    ui::Flow flow;
    const ui::TextLook bold{.bold = true};
    flow.next(ui::text_size("読取結果", bold).x);
    ui::text("読取結果", bold);

    // The OCR label and the skew are taken from one row only. When read_rows is present it alone
    // decides: if it is empty, neither label appears, even if sheet.rows has rows.
    const pdf::Row* first = nullptr;
    if (sheet.read_rows) {
        if (!sheet.read_rows->empty()) first = &sheet.read_rows->front();
    } else if (!sheet.rows.empty()) {
        first = &sheet.rows.front();
    }
    if (first && first->ocr) {
        const ui::TextLook accent{.colour = colour::accent};
        flow.next(ui::text_size("端末内OCR", accent).x);
        ui::text("端末内OCR", accent);
        ui::hover_text(kOcrHover);
    }
    if (first && first->skew != 0) {
        const std::string skew = skew_text(first->skew);
        const ui::TextLook accent{.colour = colour::accent};
        flow.next(ui::text_size(skew, accent).x);
        ui::text(skew, accent);
        ui::hover_text(kSkewHover);
    }

    if (sheet.table) {
        flow.next(ui::button_size("表候補").x);
        if (ui::button("表候補", !sheet.full)) {
            // Changed before the range is asked for, so that the selection is checked against the
            // table's rows. With a table of rows 5 to 11, a selected row 2 moves to cell (5, 0),
            // while row 7 stays selected with its column.
            sheet.full = false;
            const Range range = visible_range(sheet);
            if (sheet.selected.first < range.first || sheet.selected.first >= range.second) {
                sheet.selected = {range.first, 0};
            }
            reveal = true;
        }
        flow.next(ui::button_size("全文").x);
        if (ui::button("全文", sheet.full)) {
            sheet.full = true;
            // Only a row past the end resets the selection; otherwise the user finds the same cell
            // in the full text.
            if (sheet.selected.first >= sheet.rows.size()) sheet.selected = {0, 0};
            reveal = true;
        }
    }

    // Asked again after the buttons, so the count matches the choice made in this frame.
    const Range range = visible_range(sheet);
    const std::string count = rows_text(range.second - range.first);
    const ui::TextLook muted{.colour = colour::muted};
    flow.next(ui::text_size(count, muted).x);
    ui::text(count, muted);

    bool doubted = false;
    // Only the shown rows count, so a doubted cell outside the table does not bring up the legend
    // there.
    for (std::size_t r = range.first; r < range.second && !doubted; ++r) doubted = !sheet.rows[r].review.empty();
    if (doubted) {
        const ui::TextLook orange{.colour = colour::review};
        flow.next(ui::text_size("橙色は要確認", orange).x);
        ui::text("橙色は要確認", orange);
        ui::hover_text(kReviewHover);
    }
}

// `i` is the position in the shown range and gives the number and the stripe; `r` is the index in
// sheet.rows and gives identity, selection and corrections. In a range starting at row 5, the
// first row has i = 0, r = 5 and the number 1.
void table_row(Sheet& sheet, std::size_t i, std::size_t r, float column_w) {
    const pdf::Row& row = sheet.rows[r];
    const bool selected_row = sheet.selected.first == r;
    const ImU32 fill = selected_row ? colour::highlight : (i % 2 == 0 ? colour::bar_fill : colour::white);
    ImDrawList* list = ImGui::GetWindowDrawList();

    // Identity follows `r`, so a cell keeps it when switching between table and full text changes
    // its position.
    ui::push_index(r);
    ui::Rect bb;
    // The result is dropped on purpose of layout only: a click on the number selects nothing.
    cell_button("##number", ImVec2(kNumberWidth, kRowHeight), fill, 0, 0.0f, bb);
    const std::string number = std::to_string(i + 1);
    cell_text(list, bb, number, colour::muted, false);

    // Marks come from the cells as read, never from the corrections.
    const std::vector<bool> marked = review_cells(row);
    // The first shown row is set in bold as a header in the table view only; in the full text it
    // is a row like the others.
    const bool header = i == 0 && !sheet.full;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        ImGui::SameLine(0.0f, 0.0f);
        ui::push_index(c);
        const bool selected = selected_row && sheet.selected.second == c;
        const bool pressed = cell_button("##cell", ImVec2(column_w, kRowHeight), fill,
                                         selected ? colour::accent : colour::light_border, selected ? 2.0f : 0.5f, bb);
        const std::string_view shown = sheet.cell(r, c);
        const bool corrected = sheet.corrections.contains(Cell{r, c});
        // The marks may be fewer than the cells; a cell without one counts as not doubted.
        const bool doubted = c < marked.size() && marked[c];
        ImU32 ink = colour::ink;
        // A correction outranks a doubt, so a doubted cell changes from the review colour to the
        // accent once corrected.
        if (corrected) {
            ink = colour::accent;
        } else if (doubted) {
            ink = colour::review;
        }
        cell_text(list, bb, shown, ink, corrected || doubted || header);
        ui::hover_text(shown);
        // This row's fill was settled above, so its highlight follows in the next frame.
        if (pressed) sheet.selected = {r, c};
        ImGui::PopID();
    }
    ImGui::PopID();
}

void rows_area(Sheet& sheet, bool& reveal, const ui::Texture& picture) {
    const Range range = visible_range(sheet);
    const std::size_t count = range.second - range.first;
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 origin = ImGui::GetCursorScreenPos();

    // Painted before the child window begins, so the rows lie over it, at about a quarter of full
    // opacity.
    if (auto box = corner_box(origin.x, origin.y, origin.x + avail.x, avail.y, count)) {
        ui::paint_premultiplied(ImGui::GetWindowDrawList(), picture, ImVec2(box->x0, box->y0), ImVec2(box->x1, box->y1),
                            64.0f / 255.0f);
    }

    // All columns share one width, worked out from the row with the most cells; shorter rows
    // simply end earlier.
    const std::size_t widest = widest_row(sheet, range);
    const float column_w = column_width(avail.x, widest);
    // Only the rows on screen are laid out, so the content's extent is
    // given from the whole range, not from what happens to be drawn.
    const ImVec2 content(kNumberWidth + column_w * static_cast<float>(widest), kRowHeight * static_cast<float>(count));
    const float scrollbar = content.x > avail.x ? ImGui::GetStyle().ScrollbarSize : 0.0f;
    // A short grid takes only its own height, plus the horizontal scrollbar if there is one, so
    // that the bar does not cover the last row; a long one leaves kBelowRows for the lines
    // beneath. The minimum of 1 matters because ImGui reads a zero or negative child size as a
    // share of the space left.
    const float height = std::max(1.0f, std::min(avail.y - kBelowRows, content.y + scrollbar));

    if (reveal) {
        reveal = false;
        const float offset = reveal_offset(sheet.selected.first, range.first, avail.y);
        // A negative value leaves that axis alone: x keeps its scroll, and y is held at zero or
        // more so that it is really set. Like the content size, this applies to the next window
        // and must come before BeginChild.
        ui::set_next_scroll(ImVec2(-1.0f, std::max(0.0f, offset)));
    }
    ImGui::SetNextWindowContentSize(content);
    ImGui::BeginChild("rows", ImVec2(avail.x, height), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Without spacing, rows lie exactly kRowHeight apart, as the clipper and the content height
    // assume.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGuiListClipper clipper;
    // The clipper counts in int, so the row count is capped at 2^30 before the cast.
    clipper.Begin(static_cast<int>(std::min<std::size_t>(count, 1u << 30)), kRowHeight);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const auto k = static_cast<std::size_t>(i);
            table_row(sheet, k, range.first + k, column_w);
        }
    }
    clipper.End();
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

// Indexes the selected cell without a test, so the caller must have checked it with has_cell.
void selected_line(const Sheet& sheet, std::size_t start) {
    const auto [r, c] = sheet.selected;
    ui::text(selection_text(r, start, c), {.colour = colour::accent});
    ImGui::SameLine();
    // Taken from the rows and not through sheet.cell, so the line keeps showing the text as read
    // beside a correction.
    const std::string& read = sheet.rows[r].cells[c];
    if (read.empty()) {
        ui::text("原文　空欄", {.colour = colour::muted});
        return;
    }
    const std::vector<std::string> readings = initial_readings(sheet.rows[r], c);
    if (readings.empty()) {
        ui::text("原文   " + read);
        return;
    }
    ui::text(reread_line(readings, read), {.colour = colour::review});
    ui::hover_text(kRereadHover);
}

void correction_line(Sheet& sheet) {
    const Cell at = sheet.selected;
    const std::string& read = sheet.rows[at.first].cells[at.second];
    ui::text("修正値", {.colour = colour::accent});
    ImGui::SameLine();

    // The field's state is tied to ("editor", row, column).
    ImGui::PushID("editor");
    ui::push_index(at.first);
    ui::push_index(at.second);
    const ImGuiID field = ImGui::GetID("##field");
    // The toolkit reverts an active field on Escape and reports the revert
    // as an edit; what was typed stays instead, as it does on leaving.
    const bool escaped = ui::active_id() == field && ui::escape_pressed();

    std::string text(sheet.cell(at.first, at.second));
    // The correction field shows the cell's text in its own face.
    ImGui::PushFont(app::ui::font(kEditorFontSize));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, colour::bar_fill);
    // ImGui takes a negative item width as a distance from the right edge, hence the minimum: 600
    // left gives 415, 100 left gives 1.
    ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - kEditorSlack));
    const bool changed = ImGui::InputTextWithHint("##field", "空欄", &text);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    if (changed && !escaped) {
        // Typing the read text again removes the entry, so the cell no longer counts as corrected.
        // If "1O0" was read, "100" is stored and a return to "1O0" erases it. Emptying a cell that
        // had text is stored as a correction to blank.
        if (text == read) {
            sheet.corrections.erase(at);
        } else {
            sheet.corrections.insert_or_assign(at, text);
        }
    }

    ImGui::SameLine();
    if (ui::button("原文に戻す", false)) {
        sheet.corrections.erase(at);
        // An active field would show, and on its next edit write back, the
        // text it holds itself; it starts again from the text read.
        if (ui::active_id() == field) ui::clear_active();
    }
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace

void table(Sheet& sheet, bool& reveal, const ui::Texture& picture) {
    header_strip(sheet, reveal);
    ui::separator(6.0f);
    // The strip above is still drawn for a page without rows; the grid and the cell lines are not.
    if (sheet.rows.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(kNothingRead);
        ImGui::PopTextWrapPos();
        return;
    }
    rows_area(sheet, reveal, picture);
    ui::separator(6.0f);
    // A selection that names no cell (a state saved against other rows)
    // shows no cell line until the user picks a cell.
    if (!has_cell(sheet, sheet.selected.first, sheet.selected.second)) return;
    selected_line(sheet, visible_range(sheet).first);
    correction_line(sheet);
}

}  // namespace brisnel::app
