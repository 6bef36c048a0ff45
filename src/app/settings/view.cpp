// The settings manager's screen: its status line, then the editor or the
// main page with the pair chooser, its tabs, create buttons, one card per
// profile and the saved pairs.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <imgui.h>

#include "analysis/profiles/create.hpp"
#include "analysis/profiles/summary.hpp"
#include "app/settings/chooser.hpp"
#include "app/settings/editor.hpp"
#include "app/settings/framed.hpp"
#include "app/settings/manager.hpp"
#include "app/settings/review.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"
#include "export/options.hpp"

namespace brisnel::app::settings {

namespace {

namespace colour = ui::colour;
namespace profiles = brisnel::analysis::profiles;

constexpr float kBoxMargin = 16.0f;   // inside the box of an empty tab
constexpr float kCardMargin = 10.0f;  // inside a profile card
constexpr float kCardRounding = 5.0f;
constexpr float kCardGap = 5.0f;
constexpr float kRowHeight = 30.0f;   // a card's row
constexpr float kLineWidth = 280.0f;  // the profile line in it
constexpr float kCountWidth = 110.0f; // the count of formats or columns

// One line of text in a box of its own, vertically centred and cut with an
// ellipsis when longer; hovering the box shows the whole text.
void boxed(std::string_view text, ImVec2 size, ImU32 ink = 0) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::TextLook look{.colour = ink};
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + (size.y - ui::text_size(text, look).y) * 0.5f));
    ui::text(text, look, size.x);
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(size);
    ui::hover_text(text);
}

// The next button of a card's row, beside the last item and centred on the
// row's height.
bool row_button(std::string_view text, bool selected, float row_top) {
    ImGui::SameLine();
    ImGui::SetCursorPosY(row_top + (kRowHeight - ui::button_size(text).y) * 0.5f);
    return ui::button(text, selected);
}

void status_line(Manager& m) {
    if (m.status.empty()) return;
    if (ui::button("閉じる", false)) {
        m.status.clear();
        return;
    }
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ui::text(m.status, {.colour = colour::notice});
}

// A path chosen in the open dialog, handed on as a file from outside.
void pick_file(Manager& m, platform::Dialogs& dialogs, platform::FileFilter filter) {
    auto chosen = dialogs.open_files(filter);
    if (!chosen) {
        m.status = chosen.error().joined();
        return;
    }
    if (!chosen->empty()) m.preview_file(chosen->front());
}

// The heading, the way back and the import.
bool header_row(Manager& m, platform::Dialogs& dialogs) {
    ImGui::AlignTextToFramePadding();
    ui::text("設定管理", {.size = 18.0f, .bold = true});
    ImGui::SameLine();
    if (ui::button("戻る", false)) return true;
    ImGui::SameLine();
    ui::vertical_rule();
    ImGui::SameLine();
    if (ui::button("ファイルから取込", false)) pick_file(m, dialogs, {"brisnel 設定", {"json"}});
    if (!m.bundle.profiles.empty()) {
        ImGui::SameLine();
        if (ui::button("すべて書き出す", false)) m.open_export(std::nullopt);
    }
    return false;
}

void create_buttons(Manager& m, const Document* document, platform::Dialogs& dialogs, ui::Flow& row) {
    if (m.read_tab) {
        row.next(ui::button_size("新規作成").x);
        if (ui::button("新規作成", false)) m.create(profiles::Formats{profiles::blank()});
        if (document) {
            row.next(ui::button_size("現在の明細から作成").x);
            if (ui::button("現在の明細から作成", true)) m.create_from(*document);
        }
        return;
    }
    row.next(ui::button_size("見本CSVから作成").x);
    if (ui::button("見本CSVから作成", true)) pick_file(m, dialogs, {"見本 CSV / TSV", {"csv", "tsv"}});
    for (const OutputStart& start : kOutputStarts) {
        row.next(ui::button_size(start.label).x);
        if (ui::button(start.label, false)) m.create(profiles::output(start.titles));
    }
}

void tabs_row(Manager& m, const Document* document, platform::Dialogs& dialogs) {
    ui::Flow row;
    row.next(ui::button_size("取引先別の読込設定").x);
    if (ui::button("取引先別の読込設定", m.read_tab)) m.read_tab = true;
    row.next(ui::button_size("システム別の出力設定").x);
    if (ui::button("システム別の出力設定", !m.read_tab)) m.read_tab = false;
    row.next(8.0f);
    ui::vertical_rule();
    create_buttons(m, document, dialogs, row);
}

void empty_box(bool reading) {
    Framed box;
    box.begin(kBoxMargin);
    ui::text(reading ? "読込設定がまだありません" : "出力設定がまだありません", {.bold = true});
    wrapped(reading ? "「明細・列対応」で様式を確認して「現在の明細から作成」を選ぶか、設定ファイルを取り込んでください。"
                    : "「経理用から作成」や「分析用から作成」を選ぶと、見本の列を編集して保存できます。");
    box.end(colour::bar_fill, 0.0f);
}

std::string count_text(const Profile& profile) {
    if (const auto* formats = profile.formats()) return std::to_string(formats->size()) + " 様式";
    const profiles::Output& output = *profile.output();
    return std::string(export_::label(output.file.kind)) + "  /  " + std::to_string(output.columns.size()) + " 列";
}

void details(const Profile& profile) {
    if (!ImGui::TreeNode("詳細")) return;
    show_summary(profile);
    ImGui::TreePop();
}

// One profile's card. `chosen` is the id chosen for its kind in the pair.
void card(Manager& m, const Profile& profile, std::string& chosen) {
    const bool selected = chosen == profile.id;
    Framed frame;
    frame.begin(kCardMargin);
    const float top = ImGui::GetCursorPosY();
    boxed(profiles::profile_line(profile), ImVec2(kLineWidth, kRowHeight));
    ImGui::SameLine();
    boxed(count_text(profile), ImVec2(kCountWidth, kRowHeight), colour::muted);
    if (!profile.enabled) {
        ImGui::SameLine();
        boxed("停止中", ImVec2(ui::text_size("停止中").x, kRowHeight));
    } else if (row_button(selected ? "選択中" : "選択", selected, top)) {
        chosen = profile.id;
        m.pair.values.clear();
        m.status = "選択しました。原稿の設定を変えるには「適用」を押してください。";
    }
    if (row_button("編集", false, top)) m.editing = profile.clone();
    if (row_button("複製", false, top)) {
        if (auto copy = profile.duplicate()) m.editing = std::move(*copy);
        else m.status = copy.error().joined();
    }
    if (row_button("書き出す", false, top)) m.open_export(profile.id);
    details(profile);
    frame.end(selected ? colour::highlight : colour::bar_fill, kCardRounding);
}

void cards(Manager& m) {
    ImGui::BeginChild(m.read_tab ? "##reading-cards" : "##output-cards", ImVec2(0.0f, 0.0f), false);
    std::string& chosen = m.read_tab ? m.pair.read : m.pair.write;
    // Indexes, not positions among the shown cards, keep each card's state
    // (its open details) with its profile.
    const std::vector<Profile>& all = m.bundle.profiles;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if ((all[i].formats() != nullptr) != m.read_tab) continue;
        ui::push_index(i);
        card(m, all[i], chosen);
        ImGui::PopID();
        ui::gap(kCardGap);
        // A card's button may have opened the editor or changed the list.
        if (m.editing) break;
    }
    if (!m.editing) saved_pairs(m);
    ImGui::EndChild();
}

bool main_page(Manager& m, store::Store& store, const Document* document, platform::Dialogs& dialogs) {
    if (header_row(m, dialogs)) return true;
    if (document && document->work && *document->work && chooser(m, store, *document)) return true;
    ui::separator(6.0f);
    tabs_row(m, document, dialogs);
    if (m.editing) return false;
    ui::gap(6.0f);
    ui::text(m.read_tab ? "取引先と帳票の種類ごとに、見出しの判定と列対応を保存します。"
                        : "取込先の見本CSV・TSVをここにドロップすると、出力列と共通項目の対応を提案します。",
             {.colour = colour::muted});
    bool any = false;
    for (const Profile& profile : m.bundle.profiles) any = any || (profile.formats() != nullptr) == m.read_tab;
    if (!any) {
        ui::gap(12.0f);
        empty_box(m.read_tab);
    }
    cards(m);
    return false;
}

}  // namespace

void Manager::show_sample() {
    auto shown = sample->show(bundle.profiles);
    if (!shown) {
        status = shown.error().joined();
        return;
    }
    if (std::holds_alternative<Stay>(*shown)) return;
    if (auto* made = std::get_if<Profile>(&*shown)) editing = std::move(*made);
    sample.reset();
    repaint = true;
}

bool Manager::show(store::Store& store, const Document* document, platform::Dialogs& dialogs) {
    status_line(*this);
    // The sample dialog, then a review, then the editor, else the main page.
    if (sample) {
        show_sample();
        return false;
    }
    if (transfer) {
        review(*this, store, dialogs);
        return false;
    }
    if (editing) {
        editor(*this, store);
        return false;
    }
    return main_page(*this, store, document, dialogs);
}

}  // namespace brisnel::app::settings
