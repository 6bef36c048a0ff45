/*
 * Lays out the about and help windows from top to bottom as one group: a heading row, a separator,
 * the body picked by the `Modal` value and a close button. Both bodies write their running text
 * through `paragraph`, which wraps at the same width that the button is aligned to. Nothing is
 * kept between frames; the return value only tells whether the button was pressed in this one.
 */
#include "app/help.hpp"

#include <string>

#include <imgui.h>

#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "platform/platform.hpp"

namespace brisnel::app {

namespace {

namespace colour = ui::colour;

constexpr float kIconSide = 42.0f;

// A text wrapped at the contents' width, drawn as it is.
void paragraph(std::string_view text, ImU32 ink = 0) {
    // An ink of 0 keeps the current text colour. The pop below must test the same condition, or
    // the toolkit's colour stack goes out of balance.
    if (ink != 0) ImGui::PushStyleColor(ImGuiCol_Text, ink);
    // The toolkit wants a position inside the window, not a width, so the cursor's x is added.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kHelpWidth);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    if (ink != 0) ImGui::PopStyleColor();
}

void about(const store::Store* store) {
    paragraph("無料プレビュー版   0.19.0-preview.2");
    paragraph("PDF・画像から表や明細を読み取り、TSV、CSV、Excelに出力できます。");
    paragraph("処理は端末内で完結します。読取結果と手修正は端末に保存されます。");
    if (store) paragraph(platform::path_to_utf8(store->path()), colour::muted);
}

void help() {
    const std::pair<const char*, const char*> sections[] = {
        {"1   原稿を開く",
         "PDF・PNG・JPEGをドロップできます。文字のないページは端末内でOCRします。複数の原稿は「一括確認」で選べます。"},
        {"2   読み取りを確認",
         "「左右比較」で原稿とセルを照合します。列がつながる場合は「列境界」、複数の様式をまとめる場合は「明細・列対応」を使います。"},
        {"3   コピー・書き出し",
         "表示中のページの表候補または全文が対象です。複数ページの明細を出力する場合は「明細・列対応」で統合結果を確認します。"},
    };
    // Gaps go between sections only; the separator under the heading already sets off the first.
    bool first = true;
    for (const auto& [title, body] : sections) {
        if (!first) ui::gap(6.0f);
        first = false;
        ui::text(title, {.bold = true});
        paragraph(body);
    }
    ui::gap(6.0f);
    paragraph("要確認の印がない数値やコードも、原稿と照合してください。", colour::review);
}

}  // namespace

bool draw_help(Modal modal, const ui::Texture& icon, const store::Store* store) {
    if (modal == Modal::None) return false;
    ImGui::BeginGroup();
    // The heading row: the icon and the window's title.
    if (icon) {
        ImGui::Image(icon.id(), ImVec2(kIconSide, kIconSide));
    } else {
        // An empty item of the icon's size keeps the title in the same place when the texture is
        // missing.
        ImGui::Dummy(ImVec2(kIconSide, kIconSide));
    }
    ImGui::SameLine();
    const char* title = modal == Modal::About ? "brisnel について" : "brisnel の使い方";
    const ui::TextLook heading{.size = 18.0f, .bold = true};
    // Lowers the title by half of what it is shorter than the icon: a text 20 high starts (42 -
    // 20) / 2 = 11 points down.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (kIconSide - ui::text_size(title, heading).y) * 0.5f);
    ui::text(title, heading);
    // Has no height, but holds the group at full width however short the texts are.
    ImGui::Dummy(ImVec2(kHelpWidth, 0.0f));
    ui::separator(6.0f);

    if (modal == Modal::About) {
        about(store);
    } else {
        help();
    }

    ui::gap(10.0f);
    // "閉じる" at the right end of the contents.
    const float x = ImGui::GetCursorPosX() + kHelpWidth - ui::button_size("閉じる").x;
    ImGui::SetCursorPosX(x);
    const bool close = ui::button("閉じる", true);
    ImGui::EndGroup();
    return close;
}

}  // namespace brisnel::app
