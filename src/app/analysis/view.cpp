/*
 * Runs one document's analysis view, frame by frame. `panel` first brings the state up to date: it
 * drops a report that is due for renewal, analyses when none is held and starts the re-reading
 * once every page is counted. The drawing functions then share one `Frame`; they edit rules and
 * panel flags directly but leave saving, reloading and page changes as requests in `Marks`.
 * `panel` carries these out after drawing, because the frame holds a reference into the report
 * that must stay valid until then.
 */
#include "app/analysis/view.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "analysis/analyze.hpp"
#include "analysis/profiles/profile.hpp"
#include "analysis/view_rules.hpp"
#include "app/analysis/candidates.hpp"
#include "app/analysis/groups.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"

namespace brisnel::app::analysis {

namespace colour = ui::colour;
using brisnel::analysis::Report;
using brisnel::analysis::Rules;

namespace {

constexpr float kRowHeight = 32.0f;
constexpr float kPlaceWidth = 70.0f;
constexpr float kCellWidth = 116.0f;
constexpr float kNotesHeight = 62.0f;
// A set's position here is the value kept in `rules.output`, so reordering the names would change
// what an already saved value selects.
constexpr const char* kOutputSets[] = {"共通項目", "経理用", "分析用"};

// What the controls of one frame ask for; carried out once the frame is
// drawn, so that everything drawn reads the same report.
struct Marks {
    bool changed = false;  // the rules changed: save them and analyse again
    bool reload = false;   // the failed pages are to be read again
    bool leave = false;    // back to the page
    std::optional<Jump> jump;
};

// The frame's values that every part of the drawing reads.
struct Frame {
    Doc& doc;
    // Refers to the value inside `doc.panel.report`; resetting that optional while the frame is
    // drawn would leave this reference dangling.
    const Report& report;
    const std::string& name;
    bool all_read = false;
    bool settled = false;
    const RepaintSource& repaint;
    std::string& status;
    std::optional<export_::Dialog>& dialog;
    Marks& marks;
};

void same_line() { ImGui::SameLine(); }

void toolbar(Frame& f) {
    Panel& p = f.doc.panel;
    if (ui::button("原稿へ戻る", false)) f.marks.leave = true;
    same_line();
    ui::text(f.name);
    same_line();
    ui::vertical_rule();
    same_line();
    ui::text(std::to_string(f.doc.sheets.size()) + " / " + std::to_string(f.doc.pages) + " ページ   ・   " +
                 std::to_string(f.report.groups.size()) + " 様式   ・   " + std::to_string(f.report.rows.size()) +
                 " 明細",
             {colour::accent});
    if (!f.all_read) {
        same_line();
        if (ui::button(p.paused ? "続行" : "一時停止", false)) {
            p.paused = !p.paused;
            p.acknowledged = false;
            // `panel` has already tested the old flag in this frame, so the switch needs another
            // frame to take effect.
            f.repaint.request();
        }
    }
    if (!f.doc.page_errors.empty()) {
        same_line();
        if (ui::button("失敗分を再読込", false)) f.marks.reload = true;
    }
}

void profile_line(const Rules& rules) {
    const auto& applied = rules.applied;
    if (!applied.read && !applied.write) return;
    const ui::TextLook look{colour::accent};
    if (applied.read) ui::text("読込　" + brisnel::analysis::profiles::profile_line(*applied.read), look);
    if (!applied.write) return;
    if (applied.read) same_line();
    ui::vertical_rule();
    same_line();
    ui::text("出力　" + brisnel::analysis::profiles::profile_line(*applied.write), look);
}

std::vector<std::vector<std::string>> merged_cells(const Report& report) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(report.rows.size());
    for (const auto& row : report.rows) rows.push_back(row.cells);
    return rows;
}

void export_row(Frame& f) {
    Panel& p = f.doc.panel;
    const Report& r = f.report;
    // Passing `changed` tells the test about an edit made earlier in this frame, when the report
    // still holds the rows from before it. This row is therefore drawn after the controls that
    // edit the rules.
    const bool enabled = brisnel::analysis::export_enabled(r, f.settled, f.marks.changed, p.acknowledged);
    ImGui::BeginDisabled(!enabled);
    same_line();
    if (ui::button("書き出す", true)) {
        export_::WriteOptions options{r.options, r.crlf, !r.no_header, false};
        f.dialog.emplace(export_::Dialog::new_(f.name, "統合明細", r.header, merged_cells(r), options));
        // An acknowledgement serves one export or copy; the next one starts with the box unticked.
        p.acknowledged = false;
    }
    if (!r.line_breaks) {
        same_line();
        if (ui::button("統合 TSV コピー", false)) {
            ImGui::SetClipboardText(brisnel::analysis::merged_tsv(r).c_str());
            f.status = "明細 " + std::to_string(r.rows.size()) + " 行をコピーしました";
            p.acknowledged = false;
        }
    }
    ImGui::EndDisabled();
}

void output_line(Frame& f) {
    Panel& p = f.doc.panel;
    Rules& rules = f.doc.rules;
    const Report& r = f.report;
    ui::text("統合プレビュー", {colour::accent, 0.0f, true});
    same_line();
    // Pressing retry has only cleared the error. A run that did start took the requests out of the
    // report, so a new analysis is needed before `start` can find any again.
    if (p.runner.status()) f.marks.changed = true;
    for (std::uint64_t set = 0; set < std::size(kOutputSets); ++set) {
        same_line();
        if (!ui::button(kOutputSets[set], !rules.applied.write && rules.output == set)) continue;
        // An applied output profile and a set exclude each other: while the profile is present no
        // set is highlighted, and choosing one drops it.
        rules.applied.write.reset();
        rules.output = set;
        f.marks.changed = true;
    }
    if (f.settled && !r.notes.empty()) {
        same_line();
        ui::text("要確認 " + std::to_string(r.notes.size()) + " 件", {colour::caution});
        if (!r.withheld) {
            same_line();
            ImGui::Checkbox("警告を確認", &p.acknowledged);
        }
    }
    export_row(f);
}

void notes(Frame& f) {
    const Report& r = f.report;
    if (!f.settled || r.notes.empty()) return;
    const float step = ImGui::GetTextLineHeightWithSpacing();
    // The box grows with its notes up to the limit: at a step of 17 and a padding of 8, one note
    // takes 33, while three want 67, get 62 and scroll.
    const float wanted = static_cast<float>(r.notes.size()) * step + ImGui::GetStyle().WindowPadding.y * 2.0f;
    if (ImGui::BeginChild("##notes", ImVec2(0.0f, std::min(kNotesHeight, wanted)))) {
        for (std::size_t k = 0; k < r.notes.size(); ++k) {
            const auto& [page, text] = r.notes[k];
            const auto error = f.doc.page_errors.find(page);
            const std::string_view shown = error == f.doc.page_errors.end() ? std::string_view(text) : error->second;
            ui::push_index(k);
            const std::string line = std::to_string(page + 1) + " ページ   " + std::string(shown);
            // The fixed label is hashed together with the index pushed above, which gives each
            // note its own id. A note names no row, so the jump goes to row 0.
            if (ui::text(line, {colour::accent}, 0.0f, ImGui::GetID("##note")).clicked) f.marks.jump = Jump{page, 0};
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
}

// A row's page button: the page counted from 1 on the selected fill.
bool place_button(std::uint16_t page) {
    ImGui::PushStyleColor(ImGuiCol_Button, colour::highlight);
    ImGui::PushStyleColor(ImGuiCol_Text, colour::ink);
    const std::string label = std::to_string(page + 1) + " p.";
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(kPlaceWidth, kRowHeight));
    ImGui::PopStyleColor(2);
    return clicked;
}

void merged_table(Frame& f) {
    const Report& r = f.report;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Fixes the horizontal scroll range whichever rows are drawn: with a spacing of 8, ten columns
    // give 70 + 10 * 124 + 8 = 1318.
    const float width = kPlaceWidth + static_cast<float>(r.header.size()) * (kCellWidth + spacing) + spacing;
    ImGui::SetNextWindowContentSize(ImVec2(width, 0.0f));
    if (ImGui::BeginChild("##merged", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        ImGuiListClipper clipper;
        // Item 0 is the header, hence one item more than there are rows, and item i shows row i -
        // 1. The clipper trusts the given height, so every box must be `kRowHeight` high.
        clipper.Begin(static_cast<int>(r.rows.size()) + 1, kRowHeight + ImGui::GetStyle().ItemSpacing.y);
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                if (i == 0) {
                    ui::boxed_text("原稿", ImVec2(kPlaceWidth, kRowHeight), false);
                    ImGui::PushStyleColor(ImGuiCol_Text, colour::accent);
                    for (const std::string& title : r.header) {
                        same_line();
                        ui::boxed_text(title, ImVec2(kCellWidth, kRowHeight), true);
                    }
                    ImGui::PopStyleColor();
                    continue;
                }
                const auto& row = r.rows[static_cast<std::size_t>(i - 1)];
                ui::push_index(static_cast<std::size_t>(i));
                if (place_button(row.page)) f.marks.jump = Jump{row.page, row.row};
                for (const std::string& cell : row.cells) {
                    same_line();
                    ui::boxed_text(cell, ImVec2(kCellWidth, kRowHeight), true);
                }
                ImGui::PopID();
            }
        }
    }
    ImGui::EndChild();
}

void draw(Frame& f, const std::vector<std::string>& names) {
    Doc& doc = f.doc;
    Panel& p = doc.panel;
    toolbar(f);
    profile_line(doc.rules);
    ui::separator(6.0f);
    const float height = std::clamp(ImGui::GetContentRegionAvail().y * 0.5f, 195.0f, 350.0f);
    // The selection can outlast its group: 4 becomes 2 when three groups are left. The empty case
    // is split off because size - 1 would wrap around.
    p.selected = f.report.groups.empty() ? 0 : std::min(p.selected, f.report.groups.size() - 1);
    layout_groups(f.report.groups, doc.rules, height, names, {p.selected, f.marks.changed, f.marks.jump});
    ui::separator(6.0f);
    if (hints::candidates(f.report.proposals, doc.rules.checks, f.marks.jump)) f.marks.changed = true;
    output_line(f);
    notes(f);
    merged_table(f);
}

// Goes to the place: the page becomes current and, when it has a grid
// that holds the row, the row is selected, shown in full-text mode when it
// lies outside the grid's table.
void go_to(Doc& doc, Jump jump) {
    const auto [page, row] = jump;
    doc.page = page;
    const auto sheet = doc.sheets.find(page);
    if (sheet == doc.sheets.end() || row >= sheet->second.rows.size()) return;
    table::Sheet& s = sheet->second;
    // The table's end is exclusive: for a table from 5 to 20, rows 5 to 19 keep the mode and row
    // 20 switches to full text.
    if (!s.full && s.table && (row < s.table->first || row >= s.table->second)) s.full = true;
    s.selected = {row, 0};
}

}  // namespace

bool panel(Doc& doc, store::Store* store, std::string& status, std::optional<export_::Dialog>& dialog,
           const Rereading& rereading) {
    const std::string name = doc.name();
    Panel& p = doc.panel;
    doc.poll_run(store);

    const std::size_t counted = doc.sheets.size() + doc.page_errors.size();
    if (brisnel::analysis::reanalysis_due(counted, p.counted, doc.pages, p.paused)) {
        p.invalidate();
        p.counted = counted;
    }
    if (!p.report) p.report = brisnel::analysis::analyze(doc.sheets, doc.pages, doc.rules);
    // Failed pages count as read: 8 sheets and 2 errors complete a document of 10 pages.
    const bool all_read = counted >= doc.pages;
    // Called in each such frame; `start` itself does nothing while a run, an error or an old
    // thread remains, or when no requests are left. It empties the report's requests, so it comes
    // before the report is drawn.
    if (all_read && doc.stamp) p.runner.start(rereading.launch, rereading.repaint.handle(), doc.path, *doc.stamp, *p.report);
    // Evaluated after `start`, so a run begun in this very frame already counts as running.
    const bool settled = brisnel::analysis::settled(
        {p.runner.running(), counted, p.counted, doc.pages, p.paused, doc.loading});

    Marks marks;
    // The report stays put while the frame is drawn: every drop of it waits
    // for the end of the frame.
    const Report& report = *p.report;
    Frame f{doc, report, name, all_read, settled, rereading.repaint, status, dialog, marks};
    draw(f, custom_names(report.groups));

    if (marks.changed) {
        doc.persist_rules(store);
        rereading.repaint.request();
    }
    if (marks.reload) {
        // The rules are untouched: nothing to save, and the layouts keep
        // their confirmation. The loader reads the pages again.
        doc.page_errors.clear();
        // While paused no further pages are loaded in the background, so the pages whose errors
        // were just cleared would not come back.
        p.paused = false;
        p.invalidate();
        rereading.repaint.request();
    }
    // Edits were saved above, so one made in the same frame as a jump is kept. The target is a
    // copy in `marks` and no longer depends on the report.
    if (marks.jump) {
        go_to(doc, *marks.jump);
        p.active = false;
        return true;
    }
    if (!marks.leave) return false;
    p.active = false;
    return true;
}

}  // namespace brisnel::app::analysis
