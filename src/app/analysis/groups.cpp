/*
 * Draws a two-pane editor: the detected layouts on the left, the rule of the selected one on the
 * right. layout_groups() draws the list first, so a click there already decides which rule
 * editor() shows in the same frame. editor() finds the rule by the group's key and has the rule
 * line and the column grid change it in place, while their results are gathered to withdraw the
 * confirmation and report the change. custom_names() collects the header texts that can serve as
 * common items beside the built-in ones.
 */
#include "app/analysis/groups.hpp"

#include <algorithm>
#include <set>
#include <string_view>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "analysis/headers.hpp"
#include "app/analysis/conditions.hpp"
#include "app/analysis/header_picker.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"
#include "core/text.hpp"

namespace brisnel::app::analysis {

namespace colour = ui::colour;
using brisnel::analysis::kCommonItems;
using brisnel::analysis::kRoles;
using brisnel::analysis::LayoutGroup;
using brisnel::analysis::Role;
using brisnel::analysis::Rule;
using brisnel::analysis::Rules;

namespace {

// Names that already mean something in the merged table.
constexpr std::string_view kBuiltInNames[] = {
    "名称", "数量",     "金額",     "日付",       "単価",        "税額",        "備考",   "種別",   "区分",
    "配信先", "計上月", "控除額", "ページ", "支払額", "利用区分", "伝票番号", "明細コード", "取引先コード",
};

// Ten units wider than a group button, which leaves room for spacing beside it.
constexpr float kListWidth = 235.0f;
const ImVec2 kGroupButton{225.0f, 57.0f};

bool qualifies(const std::string& text) {
    // A tab or line break inside a name would split its cell in tab-separated text. A text of
    // nothing but white space is no name either.
    if (trim(text).empty() || text.find_first_of("\t\n\r") != std::string::npos) return false;
    return std::find(std::begin(kBuiltInNames), std::end(kBuiltInNames), text) == std::end(kBuiltInNames);
}

// One group's button: two lines, accent on the selected fill with a border,
// ink on the plain fill otherwise.
bool group_button(const LayoutGroup& group, const Rules& rules, std::size_t index, bool selected) {
    // The rules are const here and a group may lack an entry, in which case the button shows an
    // empty label.
    const auto rule = rules.layouts.find(group.key);
    const std::string_view label = rule == rules.layouts.end() ? std::string_view() : rule->second.label;
    const std::string first = std::to_string(index + 1) + "    " + std::string(label) + "   /   " + std::to_string(group.headers.size()) + " 列";
    const std::string second = pages_text(group.pages);

    ui::push_index(index);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // An invisible button takes the click and reserves the space; the fill, border and two texts
    // are then painted over its rectangle, so both lines can be shortened separately.
    const bool clicked = ImGui::InvisibleButton("##group", kGroupButton);
    ImGui::PopID();
    const ImVec2 end(at.x + kGroupButton.x, at.y + kGroupButton.y);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, end, selected ? colour::highlight : colour::bar_fill, ui::kButtonRounding);
    // The inset of half a pixel puts the one-pixel border on whole pixels, which keeps it sharp.
    if (selected)
        list->AddRect(ImVec2(at.x + 0.5f, at.y + 0.5f), ImVec2(end.x - 0.5f, end.y - 0.5f), colour::accent,
                      ui::kButtonRounding, ImDrawFlags_None, 1.0f);
    const ImU32 ink = selected ? colour::accent : colour::ink;
    const float line = ImGui::GetTextLineHeight();
    const float pad = ImGui::GetStyle().FramePadding.x + 4.0f;
    // Centres two lines and a gap of 4 in the button: with a line height of 17 the text starts (57
    // - 34 - 4) / 2 = 9.5 below the top.
    const float top = at.y + (kGroupButton.y - 2.0f * line - 4.0f) * 0.5f;
    const ImVec2 lines[] = {ImVec2(at.x + pad, top), ImVec2(at.x + pad, top + line + 4.0f)};
    const std::string_view texts[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        const ImVec2 max(end.x - pad, lines[k].y + line + 4.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, ink);
        ui::ellipsis_text(list, lines[k], max, max.x, texts[k]);
        ImGui::PopStyleColor();
    }
    return clicked;
}

void group_list(const std::vector<LayoutGroup>& groups, const Rules& rules, float height, std::size_t& selected) {
    ui::text("検出した様式", {colour::accent, 0.0f, true});
    const float step = kGroupButton.y + ImGui::GetStyle().ItemSpacing.y;
    const float wanted = static_cast<float>(groups.size()) * step + ImGui::GetStyle().WindowPadding.y * 2.0f;
    // The list is as tall as its buttons need, up to the room there is. The floor of 1 matters
    // because ImGui reads a child height of zero or less as a size relative to the remaining
    // space.
    const float list_height = std::max(1.0f, std::min(height - 36.0f, wanted));
    if (ImGui::BeginChild("##group-list", ImVec2(0.0f, list_height))) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (group_button(groups[i], rules, i, i == selected)) selected = i;
        }
    }
    ImGui::EndChild();
}

// The common item of one column: "未設定", the fourteen items and, when
// there are any, the names taken from the documents' own headers.
bool field_choice(std::string& field, std::size_t group, std::size_t column, const std::vector<std::string>& names) {
    // Group and column both enter the id, so the box of one layout shares no state with the box in
    // the same place of another. The three pushes are matched by the three pops at the end.
    ImGui::PushID("field");
    ui::push_index(group);
    ui::push_index(column);
    bool chosen = false;
    // The toolkit's preview would hide what follows a "##" in the item, so
    // the box shows no preview of its own and the text is drawn over it
    // once the box's opaque frame is drawn.
    constexpr float width = 165.0f;
    // Position and draw list are taken before the combo: afterwards the cursor has moved on, and
    // inside the open list the current window is the pop-up.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##field", "")) {
        const auto entry = [&](const std::string& item, std::size_t k) {
            ui::push_index(k);
            // The selectable carries a hidden label and the name is drawn over it from the same
            // position, so a name containing "##" appears whole.
            const ImVec2 at = ImGui::GetCursorPos();
            // Choosing the item already set is no change and so leaves the layout's confirmation
            // alone.
            if (ImGui::Selectable("##item", item == field) && item != field) {
                field = item;
                chosen = true;
            }
            ImGui::SetCursorPos(at);
            ui::text(item.empty() ? std::string_view("未設定") : std::string_view(item));
            ImGui::PopID();
        };
        // One running number covers the unset entry, the common items and the document names, so
        // entries with equal text still have different ids.
        std::size_t k = 0;
        entry(std::string(), k++);
        for (const std::string_view item : kCommonItems) entry(std::string(item), k++);
        if (!names.empty()) {
            ImGui::Separator();
            ui::text("原稿の見出しを使う", {colour::muted});
            for (const std::string& name : names) entry(name, k++);
        }
        ImGui::EndCombo();
    }
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 min(at.x + pad.x, at.y + pad.y);
    // Ends the text before the arrow button, which is as wide as the frame is high.
    const ImVec2 max(at.x + width - ImGui::GetFrameHeight() - pad.x, at.y + ImGui::GetFrameHeight());
    ui::ellipsis_text(list, min, max, max.x, field.empty() ? std::string_view("未設定") : std::string_view(field));
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
    return chosen;
}

// The heading row of the column grid.
void grid_headings() {
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    const std::string_view headings[] = {"原稿の列", "取込対象", "共通項目", "先頭の値", "OCR 文字種・桁数"};
    for (int c = 0; c < 5; ++c) {
        ImGui::TableSetColumnIndex(c);
        ui::text(headings[c], {colour::accent, 0.0f, true});
        if (c == 4) ui::hover_text(hints::kConditionHelp);
    }
}

// One row of the grid; true when the user changed the column.
bool grid_row(const LayoutGroup& group, Rule& rule, std::size_t group_index, std::size_t i,
              const std::vector<std::string>& names) {
    const std::size_t columns = group.headers.size();
    bool edited = false;
    ImGui::TableNextRow();
    ui::push_index(group_index);
    ui::push_index(i);
    ImGui::TableSetColumnIndex(0);
    ui::boxed_text(std::to_string(i + 1) + "    " + group.headers[i], ImVec2(190.0f, 29.0f), true);
    ImGui::TableSetColumnIndex(1);
    edited |= ignore_control(rule.ignored, i, columns);
    // Read again after the box was drawn, so a tick takes effect in this frame. The size test is
    // needed because the list is empty while no column is ignored.
    const bool ignored = i < rule.ignored.size() && rule.ignored[i];
    ImGui::TableSetColumnIndex(2);
    // The text takes the place of the selector, but the field chosen earlier stays in the rule and
    // returns when the column is no longer ignored.
    if (ignored) {
        ui::text("無視（列は保持）", {colour::muted});
    } else {
        edited |= field_choice(rule.fields[i], group_index, i, names);
    }
    ImGui::TableSetColumnIndex(3);
    // The first row may be absent or have fewer cells than the header; such columns show "要確認"
    // instead.
    const bool has_first = group.first_row && i < group.first_row->size();
    ui::boxed_text(has_first ? std::string_view((*group.first_row)[i]) : std::string_view("要確認"), ImVec2(140.0f, 27.0f),
               false);
    ImGui::TableSetColumnIndex(4);
    // An ignored column keeps its condition; it is greyed out, not reset.
    ImGui::BeginDisabled(ignored);
    edited |= hints::control(rule.hints, i, columns);
    ImGui::EndDisabled();
    ImGui::PopID();
    ImGui::PopID();
    return edited;
}

bool column_grid(const LayoutGroup& group, Rule& rule, std::size_t group_index, float height,
                 const std::vector<std::string>& names) {
    bool edited = false;
    // grid_row() indexes both the headers and the fields by row, so the shorter of the two sets
    // the limit.
    const std::size_t rows = std::min(group.headers.size(), rule.fields.size());
    // One row is added for the headings. Ten columns with a cell padding of 2 want 11 * (31 + 4) =
    // 385, plus the window's padding.
    const float wanted = static_cast<float>(rows + 1) * (31.0f + ImGui::GetStyle().CellPadding.y * 2.0f) +
                         ImGui::GetStyle().WindowPadding.y * 2.0f;
    if (ImGui::BeginChild("##columns", ImVec2(0.0f, std::max(1.0f, std::min(height - 113.0f, wanted))), false,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        if (ImGui::BeginTable("##grid", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableSetupColumn("##source", ImGuiTableColumnFlags_WidthFixed, 190.0f);
            ImGui::TableSetupColumn("##ignore", ImGuiTableColumnFlags_WidthFixed, 90.0f);
            ImGui::TableSetupColumn("##item", ImGuiTableColumnFlags_WidthFixed, 165.0f);
            ImGui::TableSetupColumn("##first", ImGuiTableColumnFlags_WidthFixed, 140.0f);
            ImGui::TableSetupColumn("##condition", ImGuiTableColumnFlags_WidthFixed, 420.0f);
            grid_headings();
            // The |= draws the row whatever came before; a short-circuiting || would stop drawing
            // rows after the first edit.
            for (std::size_t i = 0; i < rows; ++i) edited |= grid_row(group, rule, group_index, i, names);
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();
    return edited;
}

// "列対応", the role, "種別", the label, "原稿で確認" and "候補に戻す";
// true when the rule changed.
bool rule_line(const LayoutGroup& group, Rule& rule, std::optional<Jump>& jump) {
    bool edited = false;
    ui::text("列対応");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(74.0f);
    if (ImGui::BeginCombo("##role", brisnel::analysis::label(rule.role))) {
        for (const Role role : kRoles) {
            if (ImGui::Selectable(brisnel::analysis::label(role), role == rule.role) && role != rule.role) {
                rule.role = role;
                edited = true;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ui::text("種別");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(93.0f);
    // InputText reports each change of the text, so typing a single character already counts as an
    // edit of the rule.
    edited |= ImGui::InputText("##label", &rule.label);
    ImGui::SameLine();
    // Goes to the group's first listed page, or to page 0 when the group lists none.
    if (ui::button("原稿で確認", false)) jump = Jump{group.pages.empty() ? 0 : group.pages.front(), group.row};
    ImGui::SameLine();
    if (ui::button("候補に戻す", false)) {
        // Replaces the whole rule, not just the column mapping: role, label, ignored flags and
        // conditions are set anew as well. It is also the way out when the number of fields no
        // longer matches the headers.
        rule = Rule::suggest(group.headers);
        edited = true;
    }
    return edited;
}

void editor(const LayoutGroup& group, Rules& rules, std::size_t group_index, float height,
            const std::vector<std::string>& names, GroupArea area) {
    const auto found = rules.layouts.find(group.key);
    if (found == rules.layouts.end()) return;  // the analysis gives every group a rule
    Rule& rule = found->second;
    bool edited = rule_line(group, rule, area.jump);
    edited |= header_picker(group, rules.manual);
    // A skipped layout needs no mapping, so neither the grid nor the confirmation box is drawn;
    // the role can still be changed in the line above.
    if (rule.role == Role::Skip) {
        ui::text("この様式は統合時に除外されます。", {colour::muted});
    } else if (rule.fields.size() == group.headers.size()) {
        edited |= column_grid(group, rule, group_index, height, names);
        // Only this area's own edits of the layout take the confirmation
        // back; ticking the box after them confirms the edited mapping.
        if (edited) rule.confirmed = false;
        if (ImGui::Checkbox("この様式の列対応を確認済み", &rule.confirmed)) {
            area.changed = true;
            // Leaves before the common ending, which would clear a tick made in the same frame as
            // an edit.
            return;
        }
    } else {
        ui::text("列数が変更されています。候補に戻してください。", {colour::review});
    }
    // Reached with an edit still to record when the layout is skipped, when the field count is
    // off, or when the box was not touched.
    if (edited) rule.confirmed = false;
    area.changed |= edited;
}

}  // namespace

std::vector<std::string> custom_names(const std::vector<LayoutGroup>& groups) {
    std::set<std::string> names;
    for (const LayoutGroup& group : groups) {
        for (const std::string& header : group.headers) {
            if (qualifies(header)) names.insert(header);
        }
    }
    // The set has sorted the names and merged those that occur in several groups.
    return {names.begin(), names.end()};
}

std::string pages_text(const std::vector<std::uint16_t>& pages) {
    std::string out;
    for (std::size_t i = 0; i < pages.size() && i < 8; ++i) {
        if (i > 0) out += "・";
        // Stored pages count from zero: 0, 1 and 4 give "1・2・5 ページ". The sum is an int, so the
        // highest 16-bit page does not wrap.
        out += std::to_string(pages[i] + 1);
    }
    // Eight pages are listed in full; from the ninth on the ellipsis stands for the rest.
    if (pages.size() >= 9) out += " …";
    return out + " ページ";
}

void layout_groups(const std::vector<LayoutGroup>& groups, Rules& rules, float height,
                   const std::vector<std::string>& names, GroupArea area) {
    ImGui::PushID("layout-groups");
    if (ImGui::BeginChild("##groups", ImVec2(kListWidth, height))) group_list(groups, rules, height, area.selected);
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("##editor", ImVec2(0.0f, height))) {
        // The selection may point past the end when there are no groups or fewer than before; the
        // right pane then stays empty.
        if (area.selected < groups.size())
            editor(groups[area.selected], rules, area.selected, height, names, area);
    }
    ImGui::EndChild();
    ImGui::PopID();
}

}  // namespace brisnel::app::analysis
