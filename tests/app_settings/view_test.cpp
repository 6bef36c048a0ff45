// The settings manager's main page drawn in a toolkit context without a
// window: the empty tabs, the cards and their buttons, the status line.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "analysis/profiles/create.hpp"
#include "app/settings/manager.hpp"
#include "app/ui/palette.hpp"
#include "app_views/headless.hpp"
#include "support/bundles.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {
namespace {

namespace colour = ui::colour;
namespace profiles = brisnel::analysis::profiles;
using app::testing::Headless;

// The identity of a shell button under `seed`, as the button makes it.
ImGuiID button_id(std::string_view text, ImGuiID seed) {
    const std::size_t length = text.size();
    ImGuiID id = ImHashData(&length, sizeof length, seed);
    id = ImHashData(text.data(), text.size(), id);
    return id == 0 ? 1 : id;
}

// The window whose name holds `part` (a child window of the frame).
ImGuiWindow* window_named(std::string_view part) {
    for (ImGuiWindow* w : GImGui->Windows)
        if (std::string_view(w->Name).find(part) != std::string_view::npos) return w;
    return nullptr;
}

// The identity of a button on the card of the profile at `index`.
ImGuiID card_button(std::string_view text, std::size_t index, std::string_view cards) {
    const ImGuiWindow* list = window_named(cards);
    if (!list) return 0;
    const ImGuiID card = ImHashStr(reinterpret_cast<const char*>(&index), sizeof index, list->ID);
    return button_id(text, card);
}

bool has_colour(const ImDrawList* list, ImU32 col) {
    if (!list) return false;
    for (const ImDrawVert& v : list->VtxBuffer)
        if (v.col == col) return true;
    return false;
}

// The box around every vertex of one colour.
app::testing::Quad extent(const ImDrawList* list, ImU32 col) {
    app::testing::Quad q{ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f), col};
    for (const ImDrawVert& v : list->VtxBuffer) {
        if (v.col != col) continue;
        q.min = ImVec2(std::min(q.min.x, v.pos.x), std::min(q.min.y, v.pos.y));
        q.max = ImVec2(std::max(q.max.x, v.pos.x), std::max(q.max.y, v.pos.y));
    }
    return q;
}

bool contains(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

class ManagerPage : public brisnel::testing::WorkStoreTest {
protected:
    // One frame; `press` names a button of the main window to press in the
    // next frame, as the keyboard's activation would.
    std::string frame(std::string_view press = {}) {
        return ui.frame([&] {
            if (!press.empty()) GImGui->NavNextActivateId = button_id(press, ImGui::GetCurrentWindow()->IDStack.back());
            closed = m.show(store(), nullptr, dialogs);
        });
    }

    Profile reading(std::string owner, bool enabled = true) {
        auto p = profiles::new_profile(profiles::Formats{profiles::blank()});
        p->owner = std::move(owner);
        p->name = "請求書";
        p->enabled = enabled;
        return *p;
    }

    Headless ui;
    platform::FakeDialogs dialogs;
    Manager m;
    bool closed = false;
};

TEST_F(ManagerPage, EmptyStoreShowsTheBoxOfEachTab) {
    m = *Manager::load(store());
    const std::string log = frame();
    EXPECT_TRUE(contains(log, "設定管理"));
    EXPECT_TRUE(contains(log, "取引先と帳票の種類ごとに、見出しの判定と列対応を保存します。"));
    EXPECT_TRUE(contains(log, "読込設定がまだありません"));
    EXPECT_TRUE(contains(log, "設定ファイルを取り込んでください。"));
    EXPECT_FALSE(contains(log, "すべて書き出す"));
    // The box spans the page's width.
    const ImDrawList* page = Headless::list("test");
    const app::testing::Quad box = extent(page, colour::bar_fill);
    const float inner = ImGui::GetIO().DisplaySize.x - 2.0f * ImGui::GetStyle().WindowPadding.x;
    EXPECT_NEAR(box.width(), inner, 1.0f);
    EXPECT_GT(box.height(), 2.0f * 16.0f);

    frame("システム別の出力設定");
    const std::string output = frame();
    EXPECT_FALSE(m.read_tab);
    EXPECT_TRUE(contains(output, "出力設定がまだありません"));
    EXPECT_FALSE(contains(output, "読込設定がまだありません"));

    frame("経理用から作成");
    frame();
    ASSERT_TRUE(m.editing);
    EXPECT_EQ(m.editing->output()->columns.size(), 6u);
    EXPECT_TRUE(m.bundle.profiles.empty());
}

TEST_F(ManagerPage, CardsOfThreeProfilesAndTheirChoice) {
    Bundle next;
    // Two cards with the same line keep identities of their own.
    next.profiles = {reading("取引先"), reading("取引先"), reading("休止", false)};
    auto out = profiles::new_profile(profiles::output(kPlainTitles));
    out->owner = "会計";
    out->name = "取込";
    next.profiles.push_back(*out);
    m = *Manager::load(store());
    ASSERT_TRUE(m.commit(store(), next));

    std::string log = frame();
    EXPECT_FALSE(contains(log, "読込設定がまだありません"));
    EXPECT_TRUE(contains(log, "取引先 / 請求書  v1"));
    EXPECT_TRUE(contains(log, "休止 / 請求書  v1"));
    EXPECT_TRUE(contains(log, "1 様式"));
    EXPECT_TRUE(contains(log, "停止中"));
    EXPECT_FALSE(contains(log, "会計 / 取込"));
    const ImDrawList* cards = Headless::list("##reading-cards");
    ASSERT_TRUE(cards);
    EXPECT_TRUE(has_colour(cards, colour::bar_fill));
    EXPECT_FALSE(has_colour(cards, colour::highlight));

    // 選択 on the second card chooses that one.
    ui.frame([&] {
        GImGui->NavNextActivateId = card_button("選択", 1, "##reading-cards");
        m.show(store(), nullptr, dialogs);
    });
    frame();
    EXPECT_EQ(m.pair.read, next.profiles[1].id);
    EXPECT_EQ(m.status, "選択しました。原稿の設定を変えるには「適用」を押してください。");
    log = frame();
    EXPECT_TRUE(has_colour(Headless::list("##reading-cards"), colour::highlight));
    // The status line, in its own colour.
    EXPECT_TRUE(contains(log, m.status));
    EXPECT_TRUE(has_colour(Headless::list("test"), colour::notice));

    // 複製 of the first card opens its copy in the editor.
    ui.frame([&] {
        GImGui->NavNextActivateId = card_button("複製", 0, "##reading-cards");
        m.show(store(), nullptr, dialogs);
    });
    frame();
    ASSERT_TRUE(m.editing);
    EXPECT_EQ(m.editing->name, "請求書（複製）");
    EXPECT_NE(m.editing->id, next.profiles[0].id);

    m.editing.reset();
    frame("システム別の出力設定");
    log = frame();
    EXPECT_TRUE(contains(log, "会計 / 取込  v1"));
    EXPECT_TRUE(contains(log, "TSV  /  1 列"));
}

TEST_F(ManagerPage, StatusClosesAndBackCloses) {
    m.status = "理由";
    frame("閉じる");
    frame();
    EXPECT_TRUE(m.status.empty());
    frame("戻る");
    EXPECT_FALSE(closed);
    frame();
    EXPECT_TRUE(closed);
}

// The identity of an item drawn in the import review under a profile's id.
ImGuiID import_item(std::string_view text, const std::string& id) {
    const ImGuiWindow* list = window_named("##import-review");
    if (!list) return 0;
    return button_id(text, ImHashStr(id.data(), id.size(), list->ID));
}

TEST_F(ManagerPage, ExportReviewOpensFromTheMainPageAndWrites) {
    m = *Manager::load(store());
    ASSERT_TRUE(m.commit(store(), brisnel::testing::catalogue()));
    frame("すべて書き出す");
    frame();
    std::string log = frame();
    ASSERT_TRUE(m.transfer);
    EXPECT_EQ(std::get<Export>(*m.transfer).only, std::nullopt);
    EXPECT_FALSE(contains(log, "取引先と帳票の種類ごとに"));  // the main page is not drawn
    EXPECT_TRUE(contains(log, "書き出す内容の確認"));
    EXPECT_TRUE(contains(log, "固定値の中身も含める（社名やコードの共有にご注意ください）"));
    EXPECT_TRUE(contains(log, "設定名や見出しに個人名・社名・明細の値が混じっていないか確認してください。"));
    EXPECT_TRUE(contains(log, "読込　山田商事 / 請求書  v1"));
    EXPECT_TRUE(contains(log, "2. 会社コード ← 未設定"));
    EXPECT_TRUE(contains(log, "組み合わせ"));
    EXPECT_TRUE(contains(log, "山田商事 / 請求書  v1　→　会計 / 取込  v1"));
    EXPECT_FALSE(contains(log, "取引先別固定値　取引先名　山田商事"));
    // The checkbox acts in the next frame.
    std::get<Export>(*m.transfer).include_values = true;
    log = frame();
    EXPECT_TRUE(contains(log, "2. 会社コード ← 固定値「A01」"));
    EXPECT_TRUE(contains(log, "取引先別固定値　取引先名　山田商事"));

    const brisnel::testing::TempDir out("brisnel-export");
    dialogs.save_answers.push_back(std::optional(out.path() / "a.json"));
    frame("保存先を選ぶ");
    frame();
    EXPECT_FALSE(m.transfer);
    EXPECT_EQ(m.status, "書き出しました　" + (out.path() / "a.json.brisnel.json").string());

    // A card's 書き出す: that profile alone, without pairs.
    m.status.clear();
    ui.frame([&] {
        GImGui->NavNextActivateId = card_button("書き出す", 0, "##reading-cards");
        m.show(store(), nullptr, dialogs);
    });
    frame();
    log = frame();
    ASSERT_TRUE(m.transfer);
    EXPECT_EQ(std::get<Export>(*m.transfer).only, brisnel::testing::kReadId);
    EXPECT_FALSE(contains(log, "会計 / 取込"));
    EXPECT_FALSE(contains(log, "組み合わせ"));
    // A file arriving meanwhile is refused; 取消 closes and empties the status.
    m.preview_file(out.path() / "a.json.brisnel.json");
    EXPECT_EQ(m.status, "編集または確認を終えてから取り込んでください");
    frame("取消");
    frame();
    EXPECT_FALSE(m.transfer);
    EXPECT_TRUE(m.status.empty());
}

TEST_F(ManagerPage, ExportOfNothingSaysSo) {
    m.transfer = Export{std::string("ffffffffffffffffffffffffffffffff"), false};
    const std::string log = frame();
    EXPECT_EQ(m.status, "書き出せる設定がありません");
    EXPECT_FALSE(contains(log, "設定名や見出しに") && contains(log, "組み合わせ"));
}

TEST_F(ManagerPage, ImportReviewShowsEachProfileAndItsChoice) {
    namespace bundles = brisnel::analysis::bundles;
    using brisnel::testing::kReadId;
    m = *Manager::load(store());
    Bundle stored = brisnel::testing::catalogue();
    stored.profiles[0].version = 5;
    ASSERT_TRUE(m.commit(store(), stored));

    // A new profile only: teal, and no warning colour.
    Bundle fresh;
    fresh.profiles = {brisnel::testing::reading_profile("0000000000000000000000000000000c")};
    fresh.profiles[0].owner = "山田%s##商事";
    m.transfer = Import{fresh, {}};
    std::string log = frame();
    EXPECT_TRUE(contains(log, "取り込む内容の確認"));
    EXPECT_TRUE(contains(log, "1 設定、0 組の対応。既存の組み合わせは維持します。取込後も作業への適用は手動です。"));
    EXPECT_TRUE(contains(log, "新規追加"));
    EXPECT_TRUE(contains(log, "山田%s##商事 / 請求書  v1"));
    EXPECT_FALSE(contains(log, "取り込みを確定\n組み合わせ"));
    EXPECT_TRUE(has_colour(Headless::list("##import-review"), colour::accent));
    EXPECT_FALSE(has_colour(Headless::list("##import-review"), colour::review));

    // The stored catalogue at other versions, and identical once.
    Bundle incoming = brisnel::testing::catalogue();  // the reading profile at v1 against v5
    incoming.profiles[0].name = "請求書（改）";
    m.transfer = Import{incoming, {}};
    log = frame();
    EXPECT_TRUE(contains(log, "2 設定、1 組の対応。"));
    EXPECT_TRUE(contains(log, "同一ID・内容に差があります"));
    EXPECT_TRUE(contains(log, "登録済み・変更なし"));
    // The comparison (opened while the toolkit logs) holds the stored profile.
    EXPECT_TRUE(contains(log, "現在の設定と比較\n    読込　山田商事 / 請求書  v5"));
    EXPECT_TRUE(contains(log, "読込　山田商事 / 請求書（改）  v1"));
    EXPECT_TRUE(contains(log, "組み合わせ"));
    EXPECT_TRUE(contains(log, "山田商事 / 請求書（改）  v1　→　会計 / 取込  v1"));
    EXPECT_TRUE(has_colour(Headless::list("##import-review"), colour::review));
    const auto& plan = std::get<Import>(*m.transfer).plan;
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan.at(kReadId), bundles::Action::Keep);

    // A click chooses another; the choices sit under the profile's id.
    ui.frame([&] {
        GImGui->NavNextActivateId = import_item("新版として更新", kReadId);
        m.show(store(), nullptr, dialogs);
    });
    frame();
    EXPECT_EQ(plan.at(kReadId), bundles::Action::Update);

    frame("取り込みを確定");
    frame();
    EXPECT_FALSE(m.transfer);
    EXPECT_EQ(m.status, "取り込みが完了しました");
    EXPECT_EQ(m.bundle.profiles[0].name, "請求書（改）");
    EXPECT_EQ(m.bundle.profiles[0].version, 6u);
    EXPECT_EQ(m.revision, 2);
}

}  // namespace
}  // namespace brisnel::app::settings
