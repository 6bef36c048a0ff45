/*
 * Runs the dialog that turns a sample CSV or TSV file into an output profile. Each frame draws the
 * buttons, then the choices of header, encoding and delimiter, then a summary and a grid with one
 * row per column of the file. Changing the encoding or delimiter parses the sample again, whereas
 * the header choice only alters how the parsed first row is read. The frame's result tells the
 * caller to stay, to close, or to take over the finished profile.
 */
#include "app/settings/sample.hpp"

#include <string>

#include <imgui.h>

#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"

namespace brisnel::app::settings {

namespace {

namespace colour = ui::colour;
using brisnel::analysis::samples::Delimiter;
using brisnel::analysis::samples::Preview;
using brisnel::analysis::samples::repeated_title;
using brisnel::analysis::samples::usable_title;
using brisnel::analysis::profiles::Field;
using brisnel::analysis::profiles::Output;
using brisnel::export_::Encoding;
using brisnel::export_::Kind;

// The box size is fixed; `cell_text` centres on the same height so that the other cells line up
// with the title.
constexpr float kTitleBox = 280.0f;
constexpr float kTitleBoxHeight = 28.0f;

// A choice of a group of round buttons; true when picked in this frame.
template <class T>
bool choice(const char* label, T& value, T option) {
    // ImGui reports a click on the selected button as well; the second test ignores it, so that
    // picking the current option does not cause another parse.
    if (!ImGui::RadioButton(label, value == option) || value == option) return false;
    value = option;
    return true;
}

// Pads to at least two digits: 7 gives "07", 12 stays "12" and 100 stays "100".
std::string two_digits(std::size_t n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

// What the user is told about a column's title while the first row is a
// header; empty when nothing needs saying.
std::string remark(const Preview& preview, std::size_t column) {
    const std::string& title = preview.headers[column];
    // The tests run from the most to the least pressing, and the first that applies is shown: an
    // unusable title hides the remark on a repeated one, which in turn hides the suggestions.
    if (!usable_title(title)) return "列名の修正が必要です";
    if (repeated_title(preview.headers, column)) return "同名列のため手動指定";
    const auto& suggested = preview.suggestions[column];
    if (suggested.empty()) return "一致なし・手動指定";
    if (suggested.size() == 1) return "";
    std::string text = "複数候補　";
    // Two suggestions A and B are joined as "A / B", with no separator before the first.
    for (std::size_t i = 0; i < suggested.size(); ++i) text += (i ? " / " : "") + suggested[i];
    return text;
}

// The first-row text in a framed box of fixed size, cut off at its edge,
// with the whole text on hover.
void title_box(const std::string& title) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + kTitleBox, min.y + kTitleBoxHeight);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, colour::white);
    list->AddRect(min, max, colour::light_border);
    const float pad = 6.0f;
    // The clip lies one pixel inside the box, so long text cannot paint over the border.
    ImGui::PushClipRect(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, max.y - 1.0f), true);
    ImGui::SetCursorScreenPos(ImVec2(min.x + pad, min.y + (kTitleBoxHeight - ImGui::GetFontSize()) * 0.5f));
    ui::text(title, {}, kTitleBox - 2.0f * pad);
    ImGui::PopClipRect();
    // The drawing above moved the cursor. Going back and placing a dummy of the box's size
    // reserves its space in the layout and gives the hover text an item to attach to.
    ImGui::SetCursorScreenPos(min);
    ImGui::Dummy(ImVec2(kTitleBox, kTitleBoxHeight));
    ui::hover_text(title);
}

// A label in line with the round buttons beside it.
void label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
}

// A cell's text at the height of the title box's text.
void cell_text(std::string_view text, ImU32 colour = 0) {
    // With a font size of 16 the text moves down by (28 - 16) / 2 = 6 pixels.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (kTitleBoxHeight - ImGui::GetFontSize()) * 0.5f);
    ui::text(text, {colour});
}

void grid(const Preview& preview, bool header) {
    const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY |
                                  ImGuiTableFlags_SizingFixedFit;
    // `EndTable` may be called only when `BeginTable` returned true, hence the early return.
    if (!ImGui::BeginTable("##sample-columns", 4, flags, ImVec2(0.0f, ImGui::GetContentRegionAvail().y))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("列番号");
    ImGui::TableSetupColumn("先頭行の内容");
    ImGui::TableSetupColumn("共通項目の候補", ImGuiTableColumnFlags_WidthFixed, 160.0f);
    ImGui::TableSetupColumn("確認事項", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableHeadersRow();
    // `headers` holds the first row's cells even when that row is data, so the grid lists every
    // column under either choice.
    for (std::size_t i = 0; i < preview.headers.size(); ++i) {
        ui::push_index(i);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        cell_text(two_digits(i + 1));
        ImGui::TableNextColumn();
        title_box(preview.headers[i]);
        ImGui::TableNextColumn();
        if (auto item = preview.proposed(i, header)) cell_text(*item, colour::accent);
        ImGui::TableNextColumn();
        if (header) {
            const std::string text = remark(preview, i);
            if (!text.empty()) cell_text(text, colour::muted);
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void summary(const Preview& preview, bool header, Delimiter delimiter) {
    // `rows` includes the first row: 10 rows give 9 data rows with a header and 10 without.
    const std::size_t data_rows = preview.rows - (header ? 1 : 0);
    ui::text(std::string(delimiter == Delimiter::tab ? "TSV" : "CSV") + "　" + std::to_string(preview.headers.size()) +
             "列　" + std::to_string(data_rows) + "データ行　" + (preview.crlf ? "CRLF" : "LF"));
    if (preview.mixed) ui::text("改行が混在しています。出力には上記の改行を使用します。", {colour::review});
    if (preview.headers.size() == 1) ui::text("1列として認識しました。区切りが正しいか確認してください。", {colour::review});
    if (!header) ui::text("列番号から仮の名前を作ります。次の画面で各列の取得元を指定してください。", {colour::muted});
}

}  // namespace

std::vector<Column> Sample::profile() const {
    std::vector<Column> columns;
    if (!parsed) return columns;
    for (std::size_t i = 0; i < parsed->headers.size(); ++i) {
        // Without a header the title comes from the position, so the third column becomes "列3" and
        // no cell of the sample's data enters the profile.
        std::string title = header ? parsed->headers[i] : "列" + std::to_string(i + 1);
        // A column without a proposed item gets an empty field, left for the user to fill in the
        // editor.
        columns.push_back(Column{std::move(title), Field{parsed->proposed(i, header).value_or("")}, false});
    }
    return columns;
}

Result<Profile> Sample::output_profile() const {
    auto id = brisnel::analysis::profiles::new_profile_id();
    if (!id) return fail(id.error());
    Output body;
    body.file = {delimiter == Delimiter::tab ? Kind::tsv : Kind::csv, encoding};
    body.columns = profile();
    body.header = header;
    // Without a parsed sample there are no line endings to follow, and the value is false.
    body.crlf = parsed && parsed->crlf;
    return Profile{std::move(*id), 1, "", "取込用", true, std::move(body)};
}

Result<Shown> Sample::show(std::span<const Profile> profiles) {
    ui::text("見本CSVから出力設定を作成", {colour::accent, 0.0f, true});
    ImGui::SameLine();
    if (ui::button("取消", false)) return Close{};
    ImGui::SameLine();
    // Taken once, so that the disabled state and the test after the button agree within the frame.
    const bool ready = parsed.has_value();
    ImGui::BeginDisabled(!ready);
    const bool edit = ui::button("列対応を編集", true);
    ImGui::EndDisabled();
    if (edit && ready) {
        // The button is drawn above the choices, so the profile is made from the settings as they
        // stood at the end of the previous frame.
        auto made = output_profile();
        if (!made) return fail(made.error());
        return std::move(*made);
    }

    ui::text("先頭行と区切りを確認してください。見出しに指定した行だけが列名として設定に残ります。", {colour::muted});

    label("先頭行");
    choice("見出しとして使う", header, true);
    ImGui::SameLine();
    choice("データ行（見出しなし）", header, false);
    ImGui::SameLine(0.0f, 24.0f);
    label("文字コード");
    // The Unicode option follows the sample: a file with a byte order mark offers UTF-8 with the
    // mark, any other plain UTF-8.
    const Encoding unicode = has_bom() ? Encoding::bom : Encoding::utf8;
    bool changed = choice(has_bom() ? "UTF-8（BOMあり）" : "UTF-8", encoding, unicode);
    ImGui::SameLine();
    // `|=` evaluates `choice` every time; a short-circuiting `||` would leave out the remaining
    // buttons in the frame of a change.
    changed |= choice("CP932", encoding, Encoding::cp932);
    ImGui::SameLine(0.0f, 24.0f);
    label("区切り");
    changed |= choice("カンマ", delimiter, Delimiter::comma);
    ImGui::SameLine();
    changed |= choice("タブ", delimiter, Delimiter::tab);
    // Parsing here, before the result is read, lets the summary and grid below show the new choice
    // in the same frame.
    if (changed) reparse(profiles);

    if (!parsed) {
        ui::text(user_sentence(parsed.error()), {colour::warning});
        ui::hover_text(parsed.error().causes.empty() ? "" : parsed.error().joined());
        // The dialog stays open after a failed parse, with the choices above still drawn, so
        // another encoding or delimiter can be tried.
        return Stay{};
    }
    summary(*parsed, header, delimiter);
    ui::separator(12.0f);
    grid(*parsed, header);
    return Stay{};
}

}  // namespace brisnel::app::settings
