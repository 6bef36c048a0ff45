// The document bar and the status bar: their texts and decisions, and the
// bars drawn in a toolkit context without a window.

#include <imgui.h>
#include <imgui_internal.h>

#include "app/chrome/chrome.hpp"
#include "fixture.hpp"
#include "headless.hpp"

namespace brisnel::app::testing {

using table::Sheet;

namespace {

TEST(StatusBar, BadgePrecedenceAndHoverTexts) {
    {
        Fixture f;  // store unavailable: "保存場所がありません"
        f.document().save_error = "保存に失敗しました";
        const chrome::Badge b = chrome::badge(f.app);
        EXPECT_EQ(b.text, "保存不可 ・ 終了時に消えます");
        EXPECT_TRUE(b.warning);
        EXPECT_EQ(b.hover, "保存場所がありません");
    }
    {
        Fixture f(true);
        f.document(0, 3, "a.pdf");
        f.document(0, 3, "b.pdf").save_error = "二番目の失敗";
        f.document(0, 3, "c.pdf").save_error = "三番目の失敗";
        f.app.current = 0;
        const chrome::Badge b = chrome::badge(f.app);
        EXPECT_EQ(b.text, "保存失敗 ・ 未保存の変更あり");
        EXPECT_TRUE(b.warning);
        EXPECT_EQ(b.hover, "二番目の失敗");
    }
    {
        Fixture f(true);
        f.document();
        const chrome::Badge b = chrome::badge(f.app);
        EXPECT_EQ(b.text, "読取結果と修正を端末に自動保存");
        EXPECT_FALSE(b.warning);
        EXPECT_EQ(b.hover, (f.dir.path() / "work-v1.sqlite3").string());
    }
}

TEST(StatusBar, StatusOrVersionText) {
    Fixture f;
    chrome::StatusText s = chrome::status_text(f.app);
    EXPECT_EQ(s.text, "プレビュー版   0.19.0-preview.2");
    EXPECT_TRUE(s.muted);
    f.app.status = "表示範囲の 3 行をコピーしました";
    s = chrome::status_text(f.app);
    EXPECT_EQ(s.text, "表示範囲の 3 行をコピーしました");
    EXPECT_FALSE(s.muted);
    EXPECT_STREQ(chrome::kLocalOnly, "端末内処理   /   外部送信なし");
}

TEST(DocumentBar, PageNumbersClampIntoTheDocument) {
    const struct {
        long long typed;
        std::uint16_t pages;
        int page;
    } cases[] = {{0, 5, 1}, {-7, 5, 1}, {6, 5, 5}, {99999, 5, 5}, {3, 5, 3}, {1, 1, 1}, {2, 1, 1},
                 // Pages not counted yet: no range, yet never an upside-down clamp.
                 {0, 0, 1}, {4, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(chrome::clamp_page_number(c.typed, c.pages), c.page) << c.typed << " of " << c.pages;
    }
    EXPECT_EQ(chrome::page_count_text(12), "/ 12 ページ");
    EXPECT_EQ(chrome::corrections_text(2), "修正 2 件");
}

TEST(DocumentBar, ShownOnlyForADocumentOnScreen) {
    Fixture f;
    EXPECT_FALSE(chrome::document_bar_shown(f.app));
    Doc& d = f.document();
    EXPECT_TRUE(chrome::document_bar_shown(f.app));
    d.panel.active = true;
    EXPECT_FALSE(chrome::document_bar_shown(f.app));
    d.error = "原稿の処理が中断されました";  // the error view replaces the analysis view
    EXPECT_TRUE(chrome::document_bar_shown(f.app));
    d.panel.active = false;
    d.choices.push_back(store::Work{});
    EXPECT_FALSE(chrome::document_bar_shown(f.app));
    d.choices.clear();
    f.app.view = ViewMode::Batch;
    EXPECT_FALSE(chrome::document_bar_shown(f.app));
}

TEST(DocumentBar, TurningClearsErrorAndStatusOnlyOnAChange) {
    Fixture f;
    Doc& d = f.document(0, 3);
    f.app.status = "残る";
    turn_to(f.app, 0);
    EXPECT_EQ(f.app.status, "残る");
    EXPECT_FALSE(f.app.reveal);
    d.error = "e";
    turn_to(f.app, 2);
    EXPECT_EQ(d.page, 2);
    EXPECT_FALSE(d.error);
    EXPECT_TRUE(f.app.reveal);
    EXPECT_EQ(f.app.status, "");
}

// Draws the chrome of one frame as the frame loop does.
std::optional<Action> chrome_frame(Fixture& f, KeyRecorder& keys) {
    ImGui::NewFrame();
    std::optional<Action> chosen = shortcuts(f.app, keys);
    chrome::menu_bar(f.app, chosen);
    chrome::toolbar(f.app, chosen);
    chrome::document_bar(f.app);
    chrome::status_bar(f.app);
    ImGui::Render();
    return chosen;
}

class Drawn : public ::testing::Test {
protected:
    brisnel::testing::Headless ui;
    KeyRecorder keys;
};

TEST_F(Drawn, UserTextsStayTextAndEveryStateDraws) {
    Fixture f;
    // A name and a status that would be formats or identifiers if misused.
    Doc& d = f.document(0, 0, "%s%n%d##x###y.pdf");
    d.sheets.clear();
    f.app.status = "%s%n 100% ##done";
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(chrome_frame(f, keys), std::nullopt);

    d.pages = 1;  // one page: both page buttons disabled
    d.sheets[0] = Sheet::from_rows(table_rows());
    d.loading = true;
    for (int frame = 0; frame < 2; ++frame) chrome_frame(f, keys);
    EXPECT_EQ(d.page, 0);

    f.document(0, 3, "b.pdf");
    f.app.view = ViewMode::Batch;
    f.app.status.clear();
    for (int frame = 0; frame < 2; ++frame) chrome_frame(f, keys);
    EXPECT_EQ(f.app.docs[1].page, 0);
}

// The bars reserve their heights: what is left for the central view lies
// between the document bar and the status bar.
TEST_F(Drawn, BarsStackAndLeaveTheCentre) {
    Fixture f;
    f.document(0, 3);
    ImGui::NewFrame();
    std::optional<Action> chosen;
    chrome::menu_bar(f.app, chosen);
    chrome::toolbar(f.app, chosen);
    chrome::document_bar(f.app);
    chrome::status_bar(f.app);
    const ImRect centre = static_cast<ImGuiViewportP*>(ImGui::GetMainViewport())->GetBuildWorkRect();
    ImGui::Render();
    EXPECT_FLOAT_EQ(centre.Min.y, 40.0f + 40.0f + 38.0f);
    EXPECT_FLOAT_EQ(centre.Max.y, 600.0f - 27.0f);
}

// Typing into the page field (as after a Ctrl+click on it) gives the
// nearest page within the document, also where the toolkit itself leaves a
// typed number unclamped (a one-page document).
TEST_F(Drawn, TypedPageNumbersAreClamped) {
    const struct {
        std::uint16_t pages;
        const char* typed;
        std::uint16_t page;
    } cases[] = {{4, "9", 3}, {4, "0", 0}, {4, "3", 2}, {1, "3", 0}};
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Enter] = 257;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Fixture f;
        Doc& d = f.document(0, c.pages);
        f.app.status = "前の文";
        chrome_frame(f, keys);

        // The field's identity: the bar's window, the document index, "##page".
        const int index = static_cast<int>(f.app.current);
        const ImGuiID field = ImHashStr("##page", 0, ImHashData(&index, sizeof index, ImHashStr("##document_bar")));
        ImGui::NewFrame();
        GImGui->NavActivateInputId = field;  // what Ctrl+click or Tab does
        chrome::document_bar(f.app);
        ImGui::Render();
        ASSERT_EQ(GImGui->ActiveId, field);

        for (const char* ch = c.typed; *ch; ++ch) io.AddInputCharacter(static_cast<unsigned>(*ch));
        chrome_frame(f, keys);
        io.KeysDown[257] = true;
        chrome_frame(f, keys);
        io.KeysDown[257] = false;
        chrome_frame(f, keys);
        EXPECT_EQ(d.page, c.page);
        EXPECT_EQ(f.app.status, c.page == 0 ? "前の文" : "");
    }
}

}  // namespace
}  // namespace brisnel::app::testing
