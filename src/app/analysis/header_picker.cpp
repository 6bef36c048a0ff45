/*
 * Draws the header line of a layout group and the pop-up in which another row can be taken as
 * header. `header_picker` asks `header_mode` for the word shown in the line, while `context_rows`
 * lists the nearby rows and writes a choice into `manual` under the group's first page. A choice
 * or a reset closes the pop-up and is passed up as true, so that the caller can react in the same
 * frame.
 */
#include "app/analysis/header_picker.hpp"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <set>

#include <imgui.h>

#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"

namespace brisnel::app::analysis {

namespace colour = ui::colour;
using brisnel::analysis::LayoutGroup;
using brisnel::analysis::Manual;

namespace {

// A group without pages falls back to page 0, so lookups in `manual` still have a key.
std::uint16_t first_page(const LayoutGroup& group) { return group.pages.empty() ? 0 : group.pages.front(); }

bool is_header_row(const LayoutGroup& group, std::size_t row) {
    return std::find(group.header_rows.begin(), group.header_rows.end(), row) != group.header_rows.end();
}

// The header rows of the page with this row in place of the group's own.
std::set<std::uint64_t> with_row(const LayoutGroup& group, std::size_t row) {
    // The other headers of the page have to survive: with header rows {3, 20} and the group's row
    // 3, choosing row 4 gives {4, 20}.
    std::set<std::uint64_t> rows(group.header_rows.begin(), group.header_rows.end());
    rows.erase(group.row);
    rows.insert(row);
    return rows;
}

std::string joined(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += "   │   ";
        out += cells[i];
    }
    return out;
}

// The rows around the header; true when one was chosen.
bool context_rows(const LayoutGroup& group, Manual& manual) {
    bool chosen = false;
    for (std::size_t k = 0; k < group.context.size(); ++k) {
        const auto& [row, cells] = group.context[k];
        ui::push_index(k);
        ui::text(std::to_string(row + 1) + " 行目    " + std::to_string(cells.size()) + " 列");
        if (row == group.row) {
            ImGui::SameLine();
            ui::text("採用中", {colour::accent});
        } else if (cells.size() >= 2 && !is_header_row(group, row)) {
            // The button needs two or more cells and a row that is not a header yet; taking one
            // already in `header_rows` would merge two entries of the set into one.
            ImGui::SameLine();
            if (ui::button("この行を使う", false)) {
                manual[first_page(group)] = with_row(group, row);
                chosen = true;
            }
        }
        const std::string line = joined(cells);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(line.data(), line.data() + line.size());
        ImGui::PopTextWrapPos();
        ImGui::Separator();
        ImGui::PopID();
    }
    return chosen;
}

}  // namespace

const char* header_mode(const LayoutGroup& group, const Manual& manual) {
    if (manual.contains(first_page(group))) return "手動";
    if (group.bounds) return "境界補正";
    if (group.title_above) return "下段を採用";
    return "自動";
}

bool header_picker(const LayoutGroup& group, Manual& manual) {
    const std::uint16_t page = first_page(group);
    ImGui::PushID("header");
    ui::text(std::string("見出し（") + header_mode(group, manual) + "）  " + std::to_string(page + 1) + "ページ  " +
                 std::to_string(group.row + 1) + "行目  ・  " + std::to_string(group.headers.size()) + "列",
             {colour::accent});
    ImGui::SameLine();
    if (ui::button("前後の行を確認・変更", false)) ImGui::OpenPopup("##rows");
    bool changed = false;
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(690.0f, FLT_MAX));
    if (ImGui::BeginPopup("##rows")) {
        ui::text("原稿の行を比較", {colour::accent, 0.0f, true});
        ui::text("上段がグループ名なら、明細の各列に名前が付いている下段を選びます。", {colour::muted});
        ui::text("変更はこのページに適用します。不要な列も列数に含めてください。", {colour::muted});
        ImGui::Separator();
        changed = context_rows(group, manual);
        // Right after a choice the page has an entry too, so without the `changed` test the reset
        // button would already be drawn in that same frame.
        if (!changed && manual.contains(page) && ui::button("このページを自動判定に戻す", false)) {
            manual.erase(page);
            changed = true;
        }
        if (changed) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    ImGui::PopID();
    return changed;
}

}  // namespace brisnel::app::analysis
