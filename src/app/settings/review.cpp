/*
 * Draws the open review, export or import, as one ImGui frame and passes the user's answer on to
 * the manager. In both reviews the buttons come first and the answer is kept until the contents
 * have been drawn, since confirming can end the review whose data is being shown. The export side
 * rebuilds and checks its bundle each frame; the import side fills the plan with a choice for each
 * conflicting profile while drawing the rows.
 */
#include "app/settings/review.hpp"

#include <string>
#include <string_view>
#include <variant>

#include <imgui.h>

#include "analysis/bundles/transfer.hpp"
#include "analysis/profiles/summary.hpp"
#include "app/settings/chooser.hpp"
#include "app/settings/framed.hpp"
#include "app/settings/pairs.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"

namespace brisnel::app::settings {

namespace {

namespace colour = ui::colour;
namespace bundles = brisnel::analysis::bundles;

enum class Answer { None, Cancel, Confirm };

// The heading, "取消" and the highlighted button that finishes the review.
Answer top_row(std::string_view heading, std::string_view confirm) {
    ImGui::AlignTextToFramePadding();
    ui::text(heading, {.size = 18.0f, .bold = true});
    ImGui::SameLine();
    // When this button is pressed the confirming one is not drawn in that frame, so a single
    // answer comes back.
    if (ui::button("取消", false)) return Answer::Cancel;
    ImGui::SameLine();
    return ui::button(confirm, true) ? Answer::Confirm : Answer::None;
}

// Resetting `transfer` destroys the review that the callers hold by reference, so they return at
// once.
void close(Manager& m) {
    m.transfer.reset();
    m.status.clear();
}

void export_review(Manager& m, Export& review, platform::Dialogs& dialogs) {
    const Answer answer = top_row("書き出す内容の確認", "保存先を選ぶ");
    if (answer == Answer::Cancel) return close(m);
    ImGui::Checkbox("固定値の中身も含める（社名やコードの共有にご注意ください）", &review.include_values);
    wrapped("設定名や見出しに個人名・社名・明細の値が混じっていないか確認してください。");
    // Built again each frame, so that the checkbox shows at once.
    const Bundle out = bundles::exported(m.bundle, review.only, review.include_values);
    if (out.profiles.empty()) {
        m.status = "書き出せる設定がありません";
        return;
    }
    // Returning here also drops a confirming answer, so `write_export` is reached only with a
    // bundle that has profiles and passes its check.
    if (auto checked = out.check(); !checked) {
        m.status = checked.error().joined();
        return;
    }
    ImGui::BeginChild("##export-review", ImVec2(0.0f, 0.0f), false);
    for (std::size_t i = 0; i < out.profiles.size(); ++i) {
        ui::push_index(i);
        show_summary(out.profiles[i]);
        ui::separator(6.0f);
        ImGui::PopID();
    }
    show_pairs(out);
    ImGui::EndChild();
    // This comes last because a successful write closes the review, after which `review` no longer
    // refers to a live object.
    if (answer == Answer::Confirm) m.write_export(dialogs);
}

// How one incoming profile stands, with the choice for a conflicting id.
void standing_row(const Bundle& catalogue, const Profile& incoming, bundles::Plan& plan) {
    switch (bundles::standing(catalogue, incoming)) {
        case bundles::Standing::New: ui::text("新規追加", {.colour = colour::accent}); return;
        case bundles::Standing::Same: ui::text("登録済み・変更なし", {.colour = colour::accent}); return;
        case bundles::Standing::Differs: break;
    }
    // `try_emplace` adds Keep the first time the row is drawn and leaves a later choice alone in
    // the following frames. New and unchanged profiles returned above and get no entry in the
    // plan.
    bundles::Action& chosen = plan.try_emplace(incoming.id, bundles::Action::Keep).first->second;
    ImGui::AlignTextToFramePadding();
    ui::text("同一ID・内容に差があります", {.colour = colour::review});
    for (const bundles::Action action : bundles::kActions) {
        ImGui::SameLine();
        if (ui::button(bundles::label(action), chosen == action)) chosen = action;
    }
    if (ImGui::TreeNode("現在の設定と比較")) {
        // The pointer is used unchecked: an incoming profile that differs is one whose id the
        // catalogue already has.
        show_summary(*find_profile(catalogue, incoming.id));
        ImGui::TreePop();
    }
}

void import_review(Manager& m, Import& review, store::Store& store) {
    const Answer answer = top_row("取り込む内容の確認", "取り込みを確定");
    if (answer == Answer::Cancel) return close(m);
    wrapped(std::to_string(review.bundle.profiles.size()) + " 設定、" + std::to_string(review.bundle.pairs.size()) +
            " 組の対応。既存の組み合わせは維持します。取込後も作業への適用は手動です。");
    ImGui::BeginChild("##import-review", ImVec2(0.0f, 0.0f), false);
    for (const Profile& incoming : review.bundle.profiles) {
        // Ids of a checked bundle are its own; rows and choices go under them.
        ImGui::PushID(incoming.id.data(), incoming.id.data() + incoming.id.size());
        standing_row(m.bundle, incoming, review.plan);
        show_summary(incoming);
        ui::separator(6.0f);
        ImGui::PopID();
    }
    show_pairs(review.bundle);
    ImGui::EndChild();
    // By now the loop has visited every profile, scrolled into view or not, so each conflicting id
    // has its entry in the plan even if the user touched nothing.
    if (answer == Answer::Confirm) m.confirm_import(store);
}

}  // namespace

void show_summary(const Profile& profile) {
    for (const brisnel::analysis::profiles::SummaryLine& line : brisnel::analysis::profiles::summary(profile))
        wrapped(line.text, line.muted ? colour::muted : 0);
}

// Requires an open review: `m.transfer` is dereferenced without a test, and may be empty when this
// returns.
void review(Manager& m, store::Store& store, platform::Dialogs& dialogs) {
    if (auto* out = std::get_if<Export>(&*m.transfer)) export_review(m, *out, dialogs);
    else import_review(m, std::get<Import>(*m.transfer), store);
}

}  // namespace brisnel::app::settings
