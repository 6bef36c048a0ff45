// The export window and its save thread.

#include "app/export/dialog.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include <imgui.h>

#include "app/export/controls.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/toolkit.hpp"
#include "platform/platform.hpp"

namespace brisnel::app::export_ {

using brisnel::export_::formula;

using table::Sheet;
using table::Range;

namespace {

namespace colour = ui::colour;

constexpr float kWidth = 600.0f;
// Points per sample cell. Five columns take 575 of the 600 points in `kWidth`; from the sixth
// column on (690) the sample needs its horizontal scrollbar.
const ImVec2 kCell(115.0f, 26.0f);
constexpr float kSampleHeight = 116.0f;
constexpr double kPollDelay = 0.1;  // seconds between looks at a running save

void warning(const char* text) {
    // The text goes in as an argument of "%s" and not as the format, since an error message or a
    // path in it may hold percent signs.
    ImGui::PushStyleColor(ImGuiCol_Text, colour::warning);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

// A turning arc: the toolkit has no spinner of its own.
void spinner(float radius) {
    // The position is read before `Dummy`, which reserves the square and moves the cursor on. The
    // angle comes from the clock at 6 radians a second, about one turn a second, so the arc moves
    // only when frames are drawn.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float side = radius * 2.0f;
    ImGui::Dummy(ImVec2(side, side));
    const ImVec2 centre(at.x + radius, at.y + radius);
    const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PathArcTo(centre, radius - 1.5f, start, start + 4.2f, 24);
    list->PathStroke(colour::accent, ImDrawFlags_None, 3.0f);
}

// Opening, drawing and closing must all use this same identity, or the toolkit treats them as
// different popups.
constexpr const char* kPopup = "##export-dialog";

}  // namespace

// ---------------------------------------------------------------- pure parts

std::string proposed_name(std::string_view name, std::string_view suffix, Kind kind) {
    // Only the last extension is cut off: "scan.v2.pdf" keeps the stem "scan.v2", and a directory
    // in the name is dropped.
    std::string out = platform::path_to_utf8(platform::path_from_utf8(name).stem());
    out += '_';
    out += suffix;
    out += '.';
    out += extension(kind);
    return out;
}

std::filesystem::path with_extension(std::filesystem::path path, Kind kind) {
    // A different extension is left alone: "out.txt" stays so even for xlsx, and in "report.final"
    // the ".final" counts as one. `+=` extends the file name itself, where `/=` would add a path
    // component.
    if (path.extension().empty()) path += std::string(".") + extension(kind);
    return path;
}

bool ragged(const std::vector<std::vector<std::string>>& rows) {
    // Comparing neighbours is enough, since all lengths are equal exactly when each pair is.
    // Lengths 3, 3, 2 differ at i = 2. Starting at 1 makes an empty table or a single row count as
    // even.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].size() != rows[i - 1].size()) return true;
    return false;
}

Dialog Dialog::new_(std::string name, std::string suffix, std::optional<std::vector<std::string>> header,
                    std::vector<std::vector<std::string>> rows, WriteOptions options) {
    Dialog d;
    d.name = std::move(name);
    d.suffix = std::move(suffix);
    // The counting and the raggedness check read `rows`, so both must come before the move into
    // `data`. From then on the table is const and neither result can go stale.
    for (const auto& row : rows)
        for (const std::string& cell : row)
            if (formula(cell)) ++d.formulas;
    d.is_ragged = ragged(rows);
    d.data = std::make_shared<const Data>(Data{std::move(header), std::move(rows)});
    d.options = options;
    // Writing formula-like cells unchanged has to be chosen anew in each window, so a value passed
    // in by the caller is not carried over.
    d.options.raw = false;
    return d;
}

Dialog Dialog::page(std::string name, std::uint16_t page, const Sheet& sheet) {
    const bool table = !sheet.full && sheet.table;
    const Range range = sheet.visible();
    std::vector<std::vector<std::string>> rows;
    // The range is half-open: 2 to 5 means rows 2, 3 and 4. The texts are copied into strings of
    // their own, so the window does not depend on the sheet afterwards.
    rows.reserve(range.second - range.first);
    for (std::size_t r = range.first; r < range.second; ++r) {
        std::vector<std::string> cells;
        cells.reserve(sheet.rows[r].cells.size());
        for (std::size_t c = 0; c < sheet.rows[r].cells.size(); ++c) cells.emplace_back(sheet.cell(r, c));
        rows.push_back(std::move(cells));
    }
    // Page 0 in full text gives "1ページ目・全文". The addition is done in int, so the highest page
    // number does not wrap to 0.
    std::string suffix = std::to_string(page + 1);
    suffix += "ページ目・";
    suffix += table ? "表候補" : "全文";
    return new_(std::move(name), std::move(suffix), std::nullopt, std::move(rows),
                WriteOptions{.file = {Kind::csv, Encoding::bom}, .crlf = true, .header = false});
}

std::size_t Dialog::formula_cells() const {
    // Only the header is looked at again on each call, because its checkbox can change. With 2
    // such cells in the rows and 1 in the header, the result is 3 while the box is ticked and 2
    // otherwise.
    std::size_t n = formulas;
    if (options.header && data->header)
        for (const std::string& cell : *data->header)
            if (formula(cell)) ++n;
    return n;
}

bool Dialog::allowed() const {
    if (options.file.kind == Kind::xlsx) return true;
    return formula_cells() == 0 || options.raw;
}

std::vector<const std::vector<std::string>*> Dialog::sample(std::size_t count) const {
    // The pointers lead into `*data`, so they are good only as long as that table is held. With a
    // header and a count of 3, the result is the header and two rows; a count of 0 gives nothing.
    std::vector<const std::vector<std::string>*> out;
    if (options.header && data->header && out.size() < count) out.push_back(&*data->header);
    for (const auto& row : data->rows) {
        if (out.size() >= count) break;
        out.push_back(&row);
    }
    return out;
}

void Dialog::settle(const WriteOptions& before) {
    // `raw` is deliberately absent from the comparison: a change to it alone must not clear it
    // again.
    if (options.file != before.file || options.crlf != before.crlf || options.header != before.header) {
        options.raw = false;
        message.clear();
    }
}

Poll Dialog::poll(std::string& status) {
    if (!running) return Poll::Idle;
    auto got = running.try_recv();
    if (!got) {
        if (got.error() == Empty::Waiting) return Poll::Waiting;
        // The thread ended without an answer.
        running = Receiver<Status>();
        message = "書き出しを完了できませんでした";
        return Poll::Failed;
    }
    // The channel carries one message, so it is dropped before the outcome is looked at. That
    // makes `saving()` false for success and failure alike, and after a failure the window can be
    // used again.
    running = Receiver<Status>();
    if (!*got) {
        message = got->error().joined();
        return Poll::Failed;
    }
    // The kind is still the one that was saved, because `content` offers no controls during a
    // save. The row count leaves out the header.
    status = label(options.file.kind);
    status += "\u3000";
    status += std::to_string(data->rows.size());
    status += " 行を書き出しました";
    return Poll::Done;
}

void Dialog::choose(Services& services) {
    const Kind kind = options.file.kind;
    platform::Dialogs& dialogs = services.dialogs ? *services.dialogs : platform::native_dialogs();
    const platform::FileFilter filter{label(kind), {extension(kind)}};
    auto chosen = dialogs.save_file(filter, proposed_name(name, suffix, kind));
    if (!chosen) {
        message = user_sentence(chosen.error());
        return;
    }
    // An earlier failure message survives a cancelled choice, as it is cleared only once there is
    // a path.
    if (!*chosen) return;  // cancelled
    std::filesystem::path path = with_extension(std::move(**chosen), kind);

    message.clear();
    auto [sender, receiver] = unbounded<Status>();
    running = std::move(receiver);
    auto save = services.save ? services.save : brisnel::export_::save;
    try {
        // The closure owns all it uses: the path, copies of the options and the writer, and a
        // share of the table. It never refers to the `Dialog` or `Services`, so the detached
        // thread may outlive both.
        std::thread([sender = std::move(sender), path = std::move(path), data = data, options = options,
                     save = std::move(save)]() mutable {
            // Whatever escapes the writer ends the thread without an answer,
            // which the window reports as an unfinished save.
            try {
                Status outcome = save(path, *data, options);
                sender.send(std::move(outcome));
            } catch (...) {
            }
        }).detach();
    } catch (const std::exception&) {
        // No thread: the sending end is gone with the closure, and the next
        // look at the channel finds it closed.
    }
    if (services.repaint) services.repaint();
}

// ---------------------------------------------------------------- drawing

bool Dialog::content(Services& services) {
    // An item of no height holds the auto-sized window at the full width even when its texts are
    // short.
    ImGui::Dummy(ImVec2(kWidth, 0.0f));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWidth);
    ImGui::TextUnformatted("ファイルに書き出す");
    ImGui::TextUnformatted(name.c_str());
    char count[48];
    std::snprintf(count, sizeof count, "\u3000%zu 行", data->rows.size());
    ImGui::TextColored(colour::vec(colour::accent), "%s%s", suffix.c_str(), count);

    // Returning here keeps the options fixed and "取消" out of reach until the save ends. This path
    // needs its own pop of the wrap position.
    if (saving()) {
        spinner(ImGui::GetTextLineHeight() * 0.5f);
        ImGui::SameLine();
        ImGui::TextUnformatted("書き出し中…");
        ImGui::PopTextWrapPos();
        return false;
    }

    ImGui::Separator();
    // The copy must be taken before the controls and compared after them. The raw checkbox comes
    // later in the frame, so the next copy already includes it.
    const WriteOptions before = options;
    controls(options.file, options.crlf);
    if (data->header) ImGui::Checkbox("列名を先頭に付ける", &options.header);
    settle(before);

    if (is_ragged) warning("行ごとに列数が異なります。空欄を補わず、表示どおりに書き出します。");
    if (options.file.kind == Kind::xlsx) {
        ImGui::TextWrapped("全セルを文字列で保存し、先頭のゼロや長い番号を保持します。");
    } else {
        ImGui::TextWrapped("表計算ソフトで開くと先頭のゼロや長い番号が変わる場合があります。");
        if (const std::size_t n = formula_cells(); n > 0) {
            char text[192];
            std::snprintf(text, sizeof text,
                          "数式と解釈される可能性があるセルが %zu 件あります。表計算には Excel 形式を選んでください。", n);
            warning(text);
            ImGui::Checkbox("システム取込用に原文のまま出力する", &options.raw);
        }
    }

    ImGui::Separator();
    ImGui::TextDisabled("出力例（先頭3行）");
    const auto rows = sample();
    std::size_t widest = 0;
    for (const auto* row : rows) widest = std::max(widest, row->size());
    const ImGuiStyle& style = ImGui::GetStyle();
    // Three rows need 78 points plus padding, and a scrollbar's height is added when the widest
    // row overflows. Anything above `kSampleHeight` scrolls.
    const float wanted = static_cast<float>(rows.size()) * kCell.y + style.WindowPadding.y * 2.0f +
                         (widest * kCell.x > kWidth ? style.ScrollbarSize : 0.0f);
    if (ImGui::BeginChild("##sample", ImVec2(kWidth, std::min(kSampleHeight, wanted)), true,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const float clip_left = list->GetClipRectMin().x;
        const float clip_right = list->GetClipRectMax().x;
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const bool inside = ImGui::IsWindowHovered();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const auto& cells = *rows[r];
            // The reserved width covers the whole row, which gives the child its scroll range
            // although few cells are painted. A row without cells still takes up one line.
            const float full = std::max(1.0f, static_cast<float>(cells.size()) * kCell.x);
            ImGui::Dummy(ImVec2(full, kCell.y));
            if (r % 2 == 1) list->AddRectFilled(at, ImVec2(at.x + full, at.y + kCell.y), colour::bar_fill);
            // Only the cells in view are drawn: a row may hold thousands.
            const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor((clip_left - at.x) / kCell.x)));
            // Scrolled 300 points to the right, 300 / 115 gives 2.6, so drawing starts at cell 2,
            // which is partly visible. The lower bound of 0 matters because converting a negative
            // float to an unsigned type is undefined.
            for (std::size_t c = first; c < cells.size(); ++c) {
                const float x = at.x + static_cast<float>(c) * kCell.x;
                if (x > clip_right) break;
                const ImVec2 lo(x, at.y), hi(x + kCell.x, at.y + kCell.y);
                list->AddRect(lo, hi, colour::light_border);
                // Intersecting with the current clip keeps long text inside its cell and a
                // half-scrolled cell inside the sample.
                list->PushClipRect(lo, hi, true);
                list->AddText(ImVec2(x + style.FramePadding.x, at.y + (kCell.y - ImGui::GetTextLineHeight()) * 0.5f),
                              ImGui::GetColorU32(ImGuiCol_Text), cells[c].data(), cells[c].data() + cells[c].size());
                list->PopClipRect();
                if (inside && mouse.x >= lo.x && mouse.x < hi.x && mouse.y >= lo.y && mouse.y < hi.y)
                    ImGui::SetTooltip("%s", cells[c].c_str());
            }
        }
    }
    // `EndChild` is due even when `BeginChild` returned false.
    ImGui::EndChild();

    if (!message.empty()) warning(message.c_str());

    const bool cancel = ui::button("取消", false);
    ImGui::SameLine();
    const bool can_save = allowed();
    ImGui::BeginDisabled(!can_save);
    const bool chosen = ui::button("保存先を選ぶ", true);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextDisabled("既存ファイルは上書きしません");
    ImGui::PopTextWrapPos();

    // `choose` blocks while the system dialog is open, so it runs after the last widget has been
    // drawn.
    if (chosen && can_save && !cancel) choose(services);
    return cancel;
}

bool Dialog::show(std::string& status, Services& services) {
    // The channel is looked at before drawing, so a finished save closes the window without
    // drawing it again. While waiting, a later frame has to be requested, or the result could go
    // unnoticed until the next input.
    switch (poll(status)) {
        case Poll::Done:
            ui::close_popup(kPopup);
            return true;
        case Poll::Waiting:
            if (services.repaint_after) services.repaint_after(kPollDelay);
            break;
        case Poll::Idle:
        case Poll::Failed:
            break;
    }

    // The popup is reopened whenever the toolkit has closed it, so the window ends only when this
    // method returns true.
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool cancel = false;
    bool dismissed = false;
    if (ImGui::BeginPopupModal(kPopup, nullptr,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings)) {
        const bool appearing = ImGui::IsWindowAppearing();
        cancel = content(services);
        // A drop-down open inside the window takes Escape and outside clicks
        // for itself; so does the click that opened the window.
        const bool topmost = !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        if (!appearing && topmost) {
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) dismissed = true;
            // A press on one of the window's own buttons makes that button
            // the active item, which the toolkit would otherwise count as
            // the pointer not hovering any window.
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                !ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
                dismissed = true;
        }
        // `saving()` is asked again because `content` may just have started a save. Escape during
        // a save sets `dismissed` but has no effect. The return value uses the same condition, so
        // the popup closes exactly when the caller is told to drop the window.
        if (!saving() && (cancel || dismissed)) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    return !saving() && (cancel || dismissed);
}

}  // namespace brisnel::app::export_
