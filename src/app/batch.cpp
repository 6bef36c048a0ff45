/*
 * Draws the batch check: a heading row, then one line per document with its number, name, reading
 * status, number of corrections and a button to open it. Cells are placed at absolute positions
 * counted from the top left of their row, and each row ends by setting the cursor to where the
 * next begins. A line reports a click through `LineResult`, and `batch_list` then changes the
 * current document and the view. The retry button is the exception: it clears the document's error
 * directly.
 */
#include "app/batch.hpp"

#include <algorithm>
#include <cfloat>
#include <string_view>

#include <imgui.h>

#include "app/icons/icons.hpp"
#include "app/icons/painter.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/tool.hpp"
#include "app/ui/toolkit.hpp"
#include "app/view_rules.hpp"
#include "platform/platform.hpp"

namespace brisnel::app {

namespace {

namespace colour = ui::colour;

constexpr float kMarginX = 12.0f;
// The heading and the lines add up the same widths, which keeps the columns aligned. With a name
// column of 300, the cells start at 12, 48, 348 and 558 from the left edge.
constexpr float kNumberCell = 36.0f;
constexpr float kStatusCell = 210.0f;
constexpr float kCorrectionCell = 88.0f;
constexpr float kHeadHeight = 28.0f;
constexpr float kHeadMarginY = 2.0f;
constexpr float kLineHeight = 32.0f;
constexpr float kLineMarginY = 8.0f;
constexpr float kIconSquare = 17.0f;
constexpr float kProgressWidth = 74.0f;
constexpr float kProgressHeight = 6.0f;

// Puts the cursor at x, centring an item `height` high in a cell from `top`
// that is `cell` high.
void place(float x, float top, float cell, float height) {
    // An item 17 high in a cell of 32 starts 7.5 below the top; one higher than its cell starts at
    // the top instead of above it.
    ImGui::SetCursorScreenPos(ImVec2(x, top + std::max(0.0f, (cell - height) * 0.5f)));
}

void icon_square(icons::Icon icon, ImU32 ink) {
    // The corner is read before `Dummy`, which reserves the square in the layout and moves the
    // cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(kIconSquare, kIconSquare));
    icons::DrawListPainter painter(ImGui::GetWindowDrawList());
    icon.paint(painter, ImVec2(at.x + kIconSquare * 0.5f, at.y + kIconSquare * 0.5f), kIconSquare, ink);
}

// Expects a fraction from 0 to 1, as the filled width is taken straight from it: 0.5 fills 37 of
// the 74.
void progress(float fraction) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(kProgressWidth, kProgressHeight));
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float rounding = kProgressHeight * 0.5f;
    list->AddRectFilled(at, ImVec2(at.x + kProgressWidth, at.y + kProgressHeight), colour::light_border, rounding);
    if (fraction > 0.0f) {
        list->AddRectFilled(at, ImVec2(at.x + kProgressWidth * fraction, at.y + kProgressHeight), colour::accent,
                            rounding);
    }
}

void heads(float width, float name_w) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float frame_h = kHeadHeight + 2.0f * kHeadMarginY;
    ImGui::GetWindowDrawList()->AddRectFilled(top, ImVec2(top.x + width, top.y + frame_h), colour::bar_fill);
    const ui::TextLook head{.colour = colour::muted, .bold = true};
    const float y = top.y + kHeadMarginY;
    float x = top.x + kMarginX;
    const std::pair<const char*, float> cells[] = {
        {"No.", kNumberCell}, {"原稿", name_w}, {"読込状況", kStatusCell}, {"修正", kCorrectionCell}};
    for (const auto& [title, w] : cells) {
        place(x, y, kHeadHeight, ui::text_size(title, head).y);
        ui::text(title, head, w);
        x += w;
    }
    // Placing the titles moved the cursor, so it is set to the bottom of the row, where the first
    // line starts.
    ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + frame_h));
}

// The reading-status cell; true when it shows a spinner.
bool status_cell(Doc& doc, float x, float y) {
    const float text_h = ImGui::GetFontSize();
    // The error text is read without a check in the failed case, so `batch_status` must return
    // `Failed` only when an error is set.
    switch (batch_status(doc.error.has_value(), !doc.choices.empty(), doc.loading, doc.pages)) {
    case BatchStatus::Failed: {
        place(x, y, kLineHeight, text_h);
        ui::text("読込失敗", {.colour = colour::warning});
        ui::hover_text(*doc.error);
        ImGui::SameLine();
        // `SameLine` supplies the x position after the text; the height is centred anew because
        // the button is taller than the text.
        place(ImGui::GetCursorScreenPos().x, y, kLineHeight, ui::button_size("再試行").y);
        // Without the error, `start_loaders` considers the document again at its next call.
        if (ui::button("再試行", false)) doc.error.reset();
        return false;
    }
    case BatchStatus::Saved:
        place(x, y, kLineHeight, text_h);
        ui::text("保存済みの作業あり", {.colour = colour::accent});
        return false;
    case BatchStatus::Loading:
        place(x, y, kLineHeight, 16.0f);
        ui::spinner(8.0f, colour::accent);
        ImGui::SameLine();
        place(ImGui::GetCursorScreenPos().x, y, kLineHeight, text_h);
        ui::text("読込中");
        return true;
    case BatchStatus::Progress:
        place(x, y, kLineHeight, kProgressHeight);
        // Progress counts the pages that have a sheet, so pages that failed to load do not add to
        // it.
        progress(batch_progress(doc.sheets.size(), doc.pages));
        ImGui::SameLine();
        place(ImGui::GetCursorScreenPos().x, y, kLineHeight, text_h);
        ui::text(pages_text(doc.sheets.size(), doc.pages));
        return false;
    case BatchStatus::Waiting:
        place(x, y, kLineHeight, text_h);
        ui::text("待機中");
        return false;
    }
    return false;
}

struct LineResult {
    bool chosen = false;
    bool spinning = false;
};

LineResult document_line(Doc& doc, std::size_t index, bool current, float width, float name_w) {
    LineResult result;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float frame_h = kLineHeight + 2.0f * kLineMarginY;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Painted first, because the draw list keeps the order of calls and the cells must lie on top.
    list->AddRectFilled(top, ImVec2(top.x + width, top.y + frame_h), current ? colour::highlight : colour::white);

    // Every line uses the same labels and the same "##name", so the index keeps their ids apart.
    // The `PopID` below must stay paired with it.
    ui::push_index(index);
    const float y = top.y + kLineMarginY;
    float x = top.x + kMarginX;
    const float text_h = ImGui::GetFontSize();

    const ui::TextLook number{.colour = colour::muted, .bold = true};
    place(x, y, kLineHeight, text_h);
    ui::text(line_number(index), number, kNumberCell);
    x += kNumberCell;

    place(x, y, kLineHeight, kIconSquare);
    icon_square(icons::Icon::Document, colour::accent);
    ImGui::SameLine();
    const float name_x = ImGui::GetCursorScreenPos().x;
    place(name_x, y, kLineHeight, text_h);
    const std::string name = doc.name();
    // What is left of the name cell after the icon, less a gap of 4. With a cell of 300 and an
    // item spacing of 8 that is 300 - 17 - 8 - 4 = 271. A very narrow cell still gives 1, never
    // zero or less.
    const float room = std::max(1.0f, x + name_w - name_x - 4.0f);
    const ui::TextItem shown = ui::text(name, {.bold = true}, room, ImGui::GetID("##name"));
    if (shown.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ui::hover_text(platform::path_to_utf8(doc.path));
    result.chosen = shown.clicked;
    x += name_w;

    result.spinning = status_cell(doc, x, y);
    x += kStatusCell;

    place(x, y, kLineHeight, text_h);
    ui::text(count_text(correction_count(doc.sheets)));

    // Measured at the size of tool labels, since the button's width must be known before it is
    // drawn to align it on the right.
    const float label_w =
        ImGui::GetFont()->CalcTextSizeA(ui::kToolLabelSize, FLT_MAX, 0.0f, "左右比較").x;
    const float tool_w = ui::tool_width(true, label_w);
    place(std::max(x + kCorrectionCell, top.x + width - kMarginX - tool_w), y, kLineHeight, ui::kToolHeight);
    if (ui::tool(icons::Icon::Compare, "左右比較", "この原稿を左右比較で開く", false).clicked) result.chosen = true;
    ImGui::PopID();

    list->AddRectFilled(ImVec2(top.x, top.y + frame_h), ImVec2(top.x + width, top.y + frame_h + 1.0f),
                        colour::light_border);
    // The next line starts directly below the rule: 32 + 2 * 8 + 1 = 49 further down.
    ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + frame_h + 1.0f));
    return result;
}

}  // namespace

void batch_header(std::size_t documents) {
    icon_square(icons::Icon::List, colour::accent);
    ImGui::SameLine();
    ui::text("一括確認", {.size = 18.0f, .bold = true});
    ImGui::SameLine();
    ui::text(count_text(documents), {.colour = colour::muted});
    ImGui::SameLine();
    ui::vertical_rule();
    ImGui::SameLine();
    ui::text("先頭ページを並列で読み込みます。原稿名を選ぶと左右比較で開きます。");
}

// Returns true when at least one line showed a spinner, which needs further frames to turn.
bool batch_list(std::vector<Doc>& docs, std::size_t& current, ViewMode& view, std::string& status, bool& reveal) {
    bool spinning = false;
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // A size of zero or less has a special meaning to `BeginChild`, hence the minimum of 1.
    ImGui::BeginChild("batch", ImVec2(std::max(1.0f, avail.x), std::max(1.0f, avail.y)), false);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    // Read inside the child window, so that a scroll bar is already taken off.
    const float width = ImGui::GetContentRegionAvail().x;
    const float name_w = name_column_width(width);
    heads(width, name_w);
    for (std::size_t i = 0; i < docs.size(); ++i) {
        const LineResult line = document_line(docs[i], i, i == current, width, name_w);
        spinning = spinning || line.spinning;
        if (line.chosen) {
            // The clicked line was drawn before this change, so its highlight appears in the next
            // frame.
            current = i;
            view = ViewMode::SideBySide;
            // Leaves the document's detail view, so that the side-by-side view shows its page.
            docs[i].panel.active = false;
            reveal = true;
            status.clear();
        }
    }
    // Leaves the content's extent at the last line's bottom.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    ImGui::PopStyleVar();
    // Must be called whatever `BeginChild` returned, and after the style variable pushed inside
    // the child is popped.
    ImGui::EndChild();
    return spinning;
}

}  // namespace brisnel::app
