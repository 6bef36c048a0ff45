/*
 * Draws the editing screen and writes what the user types straight into the profile held by
 * `m.editing`. editor() draws the top bar first, then the names and either the formats or the
 * output columns, depending on which body the profile holds. Row buttons and drags are gathered as
 * moves while the rows are drawn and applied after the loop, so the lists keep their size and
 * order while they are being walked. The `repaint` flag of the manager is handed down to the drag
 * handling.
 */
#include "app/settings/editor.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "analysis/profiles/columns.hpp"
#include "analysis/profiles/create.hpp"
#include "app/analysis/conditions.hpp"
#include "app/export/controls.hpp"
#include "app/settings/framed.hpp"
#include "app/settings/widgets.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"

namespace brisnel::app::settings {

namespace {

namespace colour = ui::colour;
namespace profiles = brisnel::analysis::profiles;
using brisnel::analysis::kRoles;
using brisnel::analysis::Role;
using profiles::Column;
using profiles::Format;
using profiles::Formats;
using profiles::Output;
using profiles::RowButton;
using Candidates = std::vector<std::string>;

constexpr float kNameWidth = 200.0f;
constexpr float kLabelWidth = 145.0f;
constexpr float kHeaderWidth = 160.0f;
constexpr float kTitleWidth = 128.0f;
constexpr float kKindWidth = 120.0f;
constexpr float kFixedWidth = 225.0f;
constexpr float kRoleWidth = 74.0f;
constexpr float kFormatMargin = 10.0f;
constexpr float kFormatRounding = 5.0f;
constexpr float kFormatGap = 6.0f;
constexpr float kGripHeight = 26.0f;

// A label's place is the variant index of profiles::Source: it is looked up with source.index()
// and passed to source_of_kind(). The order here must match the order of the alternatives.
constexpr const char* kKindLabels[] = {"共通項目", "固定値", "取引先別固定値"};

// A column row is as high as its handle or a frame, whichever is higher.
float row_height() { return std::max(kGripHeight, ImGui::GetFrameHeight()); }

// The next item of a column row, beside the last one and centred on the
// row's height.
void beside(float row_top) {
    // SameLine() puts the cursor back at the height of the previous line, so the centring has to
    // come after it.
    ImGui::SameLine();
    ImGui::SetCursorPosY(row_top + (row_height() - ImGui::GetFrameHeight()) * 0.5f);
}

// A text centred on a line `height` high from `top` (window positions).
void centred_text(std::string_view text, float top, float height, ImU32 ink = 0) {
    ImGui::SetCursorPosY(top + (height - ui::text_size(text).y) * 0.5f);
    ui::text(text, {.colour = ink});
}

void row_text(std::string_view text, float row_top, ImU32 ink = 0) {
    ImGui::SameLine();
    centred_text(text, row_top, row_height(), ink);
}

// The first text of a line of frames, centred on them; the next item
// follows on the same line.
void line_text(std::string_view text) {
    centred_text(text, ImGui::GetCursorPosY(), ImGui::GetFrameHeight());
}

// "↑", "↓" and "外す" of row `index` of `count`; the move the one pressed
// asks for.
void row_buttons(std::size_t index, std::size_t count, float row_top, std::optional<Move>& action) {
    constexpr std::pair<const char*, RowButton> buttons[] = {
        {"↑", RowButton::up}, {"↓", RowButton::down}, {"外す", RowButton::remove}};
    for (const auto& [text, kind] : buttons) {
        beside(row_top);
        if (ui::button(text, false)) {
            // When row_action() gives no move, an action gathered from an earlier row is kept.
            if (auto move = profiles::row_action(kind, index, count)) action = move;
        }
    }
}

// A column's number with at least two digits: 01, 02, …
std::string two_digits(std::size_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void top_bar(Manager& m, store::Store& store) {
    const std::string_view heading = m.editing->formats() ? "読込設定の編集" : "出力設定の編集";
    const ui::TextLook look{.size = 18.0f, .bold = true};
    const float top = ImGui::GetCursorPosY();
    ImGui::SetCursorPosY(top + (ImGui::GetFrameHeight() - ui::text_size(heading, look).y) * 0.5f);
    ui::text(heading, look);
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    if (ui::button("取消", false)) {
        // Drops the edited copy without touching the bundle. The early return matters because
        // there is no profile left for the rest of the frame; editor() tests for this as well.
        m.editing.reset();
        m.status.clear();
        return;
    }
    ImGui::SameLine();
    if (ui::button("設定を保存", true)) m.save(store);
}

void names_row(Profile& profile) {
    const bool reading = profile.formats() != nullptr;
    const float top = ImGui::GetCursorPosY();
    line_text(reading ? "取引先" : "取込先システム");
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    ImGui::SetNextItemWidth(kNameWidth);
    ImGui::InputText("##owner", &profile.owner);
    ImGui::SameLine();
    centred_text(reading ? "帳票名" : "出力設定名", top, ImGui::GetFrameHeight());
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    ImGui::SetNextItemWidth(kNameWidth);
    ImGui::InputText("##name", &profile.name);
    ImGui::SameLine();
    ImGui::Checkbox("使用する", &profile.enabled);
    ImGui::Separator();
}

void role_choice(Role& role) {
    ImGui::SetNextItemWidth(kRoleWidth);
    if (ImGui::BeginCombo("##role", brisnel::analysis::label(role))) {
        for (const Role r : kRoles) {
            if (ImGui::Selectable(brisnel::analysis::label(r), r == role)) role = r;
        }
        ImGui::EndCombo();
    }
}

// The rows of a format's columns, then what their buttons or a drop asked
// for.
void reading_rows(Format& format, const Candidates& candidates, bool& repaint) {
    // Taken before the pushes below, so the grips and drop_column() share one id. Inside a row,
    // the same call would give a different id for each index.
    const ImGuiID list = ImGui::GetID("read-columns");
    ImGui::PushID("read-columns");
    const std::size_t count = format.headers.size();
    // Bounds the indexing of both headers and fields when their lengths differ.
    const std::size_t rows = std::min(count, format.fields.size());
    std::vector<RowBox> boxes;
    std::optional<Move> action;
    for (std::size_t i = 0; i < rows; ++i) {
        ui::push_index(i);
        // The group makes the whole row one item, so last_item_box() after EndGroup() covers the
        // row and not just its last button.
        ImGui::BeginGroup();
        const float top = ImGui::GetCursorPosY();
        // The handle is centred by itself, as it may be lower than the row: with frames 30 high
        // the row is 30 and the handle starts 2 below its top.
        ImGui::SetCursorPosY(top + (row_height() - kGripHeight) * 0.5f);
        grip(list, i);
        row_text(std::to_string(i + 1) + " 列", top);
        beside(top);
        ImGui::SetNextItemWidth(kHeaderWidth);
        ImGui::InputText("##header", &format.headers[i]);
        row_text("→", top);
        beside(top);
        app::analysis::ignore_control(format.ignored, i, count);
        // Read after ignore_control() has been given the same list, so a change made there already
        // counts in this frame. A column beyond the end of `ignored` counts as not ignored.
        const bool ignored = i < format.ignored.size() && format.ignored[i];
        // Greys out just the item and its conditions. The header, the ignore control and the row
        // buttons stay usable, so an ignored column can still be moved, removed or taken back into
        // use.
        ImGui::BeginDisabled(ignored);
        beside(top);
        field(format.fields[i], candidates, std::to_string(i));
        beside(top);
        app::analysis::hints::control(format.hints, i, count);
        ImGui::EndDisabled();
        row_buttons(i, count, top, action);
        ImGui::EndGroup();
        boxes.push_back(last_item_box());
        ImGui::PopID();
    }
    // Needs the boxes of the complete list, hence the call after the loop.
    const std::optional<Move> drop = drop_column(list, boxes, repaint);
    ImGui::PopID();
    profiles::apply(format, action, drop);
}

// One format in its box; true when the user asked for its removal.
bool format_group(Format& format, std::size_t index, const Candidates& candidates, bool& repaint) {
    // The removal is only reported, since the caller is still walking the formats and the box
    // begun here must be closed by box.end() in any case.
    bool remove = false;
    Framed box;
    box.begin(kFormatMargin);
    const float top = ImGui::GetCursorPosY();
    line_text("様式 " + std::to_string(index + 1));
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    ImGui::SetNextItemWidth(kLabelWidth);
    ImGui::InputText("##label", &format.label);
    ImGui::SameLine();
    role_choice(format.role);
    ImGui::SameLine();
    // Runs before reading_rows() takes its count, so the rows are drawn from the format as it is
    // after the press.
    if (ui::button("列を追加", false)) profiles::add_column(format);
    ImGui::SameLine();
    if (ui::button("様式を外す", false)) remove = true;
    reading_rows(format, candidates, repaint);
    // Tested after reading_rows() has applied the moves of this frame, so the notice follows the
    // state they leave behind.
    if (format.boundary) {
        const float line = ImGui::GetCursorPosY();
        line_text("補正した列境界を含みます。列の追加・削除で解除されます。");
        ImGui::SameLine();
        ImGui::SetCursorPosY(line);
        if (ui::button("境界を外す", false)) profiles::drop_boundary(format);
    }
    if (!format.positions.empty()) {
        const float line = ImGui::GetCursorPosY();
        line_text("列の位置も照合します");
        ImGui::SameLine();
        ImGui::SetCursorPosY(line);
        if (ui::button("見出しだけで照合", false)) format.positions.clear();
    }
    box.end(colour::bar_fill, kFormatRounding);
    return remove;
}

void reading_body(Formats& formats, const Candidates& candidates, bool& repaint) {
    // A wrap position of 0 wraps at the right edge of the window's content area.
    ImGui::PushTextWrapPos(0.0f);
    wrapped("原稿の下段に個別の見出しが並ぶ場合、その段の列数に合わせます。不要な列は「無視」で位置を残し、「外す」は列自体を削除します。");
    wrapped(app::analysis::hints::kConditionHelp, colour::muted);
    ImGui::PopTextWrapPos();
    // Erasing waits until the loop is over, as an earlier erase would shift the formats still to
    // be drawn and the indices used as their ids.
    std::optional<std::size_t> removed;
    for (std::size_t f = 0; f < formats.size(); ++f) {
        ui::push_index(f);
        if (format_group(formats[f], f, candidates, repaint)) removed = f;
        ImGui::PopID();
        ui::gap(kFormatGap);
    }
    if (removed) formats.erase(formats.begin() + static_cast<std::ptrdiff_t>(*removed));
    if (ui::button("＋ 様式を追加", false)) formats.push_back(profiles::blank());
}

// The source of an output column by its kind.
void source_controls(profiles::Source& source, std::size_t index, const Candidates& candidates, float top) {
    beside(top);
    ImGui::SetNextItemWidth(kKindWidth);
    const std::size_t kind = source.index();
    if (ImGui::BeginCombo("##kind", kKindLabels[kind])) {
        for (std::size_t k = 0; k < std::size(kKindLabels); ++k) {
            // Picking the present kind again keeps its contents. Picking another replaces the
            // whole source, so the old item or fixed text is lost.
            if (ImGui::Selectable(kKindLabels[k], k == kind) && k != kind) source = profiles::source_of_kind(k);
        }
        ImGui::EndCombo();
    }
    // The alternative is looked up after the selector, so a newly picked kind shows its own
    // controls in the same frame.
    if (auto* item = std::get_if<profiles::Field>(&source)) {
        beside(top);
        field(item->item, candidates, "src" + std::to_string(index));
        if (item->item.empty()) row_text("未設定", top, colour::warning);
    } else if (auto* fixed = std::get_if<profiles::Fixed>(&source)) {
        beside(top);
        std::string text = fixed->text.value_or("");
        ImGui::SetNextItemWidth(kFixedWidth);
        // Writes back only on an edit, so merely showing the column changes nothing. A text
        // cleared by the user is stored as no value.
        if (ImGui::InputText("##fixed", &text)) fixed->text = text.empty() ? std::nullopt : std::optional(text);
    } else {
        row_text("組み合わせ時に指定", top);
    }
}

void output_rows(std::vector<Column>& columns, const Candidates& candidates, bool& repaint) {
    const ImGuiID list = ImGui::GetID("output-columns");
    ImGui::PushID("output-columns");
    std::vector<RowBox> boxes;
    std::optional<Move> action;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The reference stays valid through the row, because the columns are not reordered or
        // removed until apply() after the loop.
        Column& column = columns[i];
        ui::push_index(i);
        ImGui::BeginGroup();
        const float top = ImGui::GetCursorPosY();
        ImGui::SetCursorPosY(top + (row_height() - kGripHeight) * 0.5f);
        grip(list, i);
        row_text(two_digits(i + 1), top);
        beside(top);
        ImGui::SetNextItemWidth(kTitleWidth);
        ImGui::InputText("##title", &column.title);
        source_controls(column.source, i, candidates, top);
        beside(top);
        ImGui::Checkbox("必須", &column.required);
        row_buttons(i, columns.size(), top, action);
        ImGui::EndGroup();
        boxes.push_back(last_item_box());
        ImGui::PopID();
    }
    const std::optional<Move> drop = drop_column(list, boxes, repaint);
    ImGui::PopID();
    profiles::apply(columns, action, drop);
}

void output_body(Output& output, const Candidates& candidates, bool& repaint) {
    app::export_::controls(output.file, output.crlf);
    ImGui::SameLine();
    ImGui::Checkbox("列名を先頭に付ける", &output.header);
    ImGui::SameLine();
    // The new column is appended before output_rows() runs and therefore appears in this frame.
    if (ui::button("＋ 出力列", false)) output.columns.push_back(Column::field("名称"));
    ImGui::PushTextWrapPos(0.0f);
    wrapped("左端のハンドルを上下にドラッグして出力順を変更します。共通項目は取引先側と同じ名前で指定します。");
    ImGui::PopTextWrapPos();
    output_rows(output.columns, candidates, repaint);
}

}  // namespace

void editor(Manager& m, store::Store& store) {
    top_bar(m, store);
    // Both buttons of the top bar can end the edit: cancelling resets the copy, and so does a
    // successful save.
    if (!m.editing) return;
    // Suggestions come from the manager's bundle and not from the copy under edit.
    const Candidates candidates = profiles::candidates(m.bundle);
    if (ImGui::BeginChild("##editor-body", ImVec2(0.0f, 0.0f), false)) {
        Profile& profile = *m.editing;
        names_row(profile);
        if (auto* formats = std::get_if<Formats>(&profile.body)) reading_body(*formats, candidates, m.repaint);
        else output_body(std::get<Output>(profile.body), candidates, m.repaint);
        // Comes after the rows, so drop_column() has had its turn with the drag before it is
        // forgotten.
        forget_released_drag();
    }
    // ImGui requires EndChild() even when BeginChild() returned false.
    ImGui::EndChild();
}

}  // namespace brisnel::app::settings
