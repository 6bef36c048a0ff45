// The page preview, the batch check, the home contents and the help and
// about contents, laid out in a toolkit context without a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/batch.hpp"
#include "app/help.hpp"
#include "app/home.hpp"
#include "app/preview_view.hpp"
#include "app/ui/palette.hpp"
#include "app/view_rules.hpp"
#include "headless.hpp"
#include "platform/dialogs.hpp"
#include "platform/platform.hpp"
#include "store/store.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::app::testing {

using table::Sheet;
using table::Cell;

namespace {

namespace colour = ui::colour;
namespace fs = std::filesystem;

// Counts matches that do not overlap, since each search resumes after the whole of the last match.
// part must not be empty: the position would then never advance and the loop would not end.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The box around every vertex of one colour in a draw list, or of those
// within a region.
Quad extent(const ImDrawList* list, ImU32 col, ImVec2 from = ImVec2(-1e9f, -1e9f), ImVec2 to = ImVec2(1e9f, 1e9f)) {
    // The box starts inside out, so the first matching vertex sets both corners. When no vertex
    // matches it stays that way, with min far above max, and a size check on it fails.
    Quad q{ImVec2(1e9f, 1e9f), ImVec2(-1e9f, -1e9f), col};
    for (const ImDrawVert& v : list->VtxBuffer) {
        // The colour must match in full, alpha included, and the region's edges count as inside.
        // Vertices are tested singly, so a shape crossing the edge adds only its part within.
        if (v.col != col || v.pos.x < from.x || v.pos.y < from.y || v.pos.x > to.x || v.pos.y > to.y) continue;
        q.min = ImVec2(std::min(q.min.x, v.pos.x), std::min(q.min.y, v.pos.y));
        q.max = ImVec2(std::max(q.max.x, v.pos.x), std::max(q.max.y, v.pos.y));
    }
    return q;
}

// Presses and releases in separate frames, because the toolkit compares the button with its state
// in the frame before. body runs 32 times in all, so whatever it assigns must survive the frames
// after the click.
void click(Headless& ui, ImVec2 at, const std::function<void()>& body) {
    Headless::pointer(at, true);
    ui.frame(body);
    Headless::pointer(at, false);
    ui.frame(body);
    // Time passes, so that a later click is no double click.
    Headless::pointer(ImVec2(-100.0f, -100.0f), false);
    for (int k = 0; k < 30; ++k) ui.frame(body);
}

// The setup carries a failed store, so these tests run without a database or saved work from the
// machine.
App bare_app() {
    Setup setup;
    setup.store = fail("保存場所がありません");
    return App::create({}, ui::Texture(), ui::Texture(), std::move(setup));
}

// --- Page preview -------------------------------------------------------

class Preview : public ::testing::Test {
protected:
    Headless ui;
    Sheet sheet;
    float zoom = 1.0f;
    bool reveal = false;
    PreviewResult result;
    const ImTextureID page = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(7));

    void SetUp() override {
        std::vector<pdf::Row> rows(4);
        // Positions and heights are fractions of the page's height. The gap between rows 2 and 3
        // has its middle at 0.5, which the pressing test uses.
        const float ys[] = {0.1f, 0.2f, 0.4f, 0.6f};
        for (int k = 0; k < 4; ++k) {
            rows[static_cast<std::size_t>(k)].cells = {"r" + std::to_string(k)};
            rows[static_cast<std::size_t>(k)].y = ys[k];
            rows[static_cast<std::size_t>(k)].height = 0.02f;
        }
        sheet = Sheet::from_rows(std::move(rows));
    }

    std::function<void()> body() {
        // The members are read when the frame runs, so a test can change them between frames;
        // result holds the latest frame's answer only.
        return [this] { result = preview(sheet, PreviewImage{page, 400.0f, 200.0f}, zoom, reveal); };
    }

    Quad image() {
        for (const Quad& q : Headless::quads(Headless::list("page"))) {
            if (q.texture == page) return q;
        }
        return {};
    }
};

TEST_F(Preview, ImageTakesThePanelWidthTimesZoomAndHighlightsTheSelectedRow) {
    ui.frame(body());
    const float avail = ImGui::GetIO().DisplaySize.x - 2 * ImGui::GetStyle().WindowPadding.x;
    const Quad img = image();
    EXPECT_FLOAT_EQ(img.width(), image_width(avail, 1.0f));
    EXPECT_FLOAT_EQ(img.height(), img.width() / 2.0f);

    const std::vector<Quad> fill = {extent(Headless::list("page"), IM_COL32(0, 174, 153, 36))};
    // 0.1 and 0.02 are the place and height of row 0, the row selected once the sheet is built.
    const Box expected = highlight_box(Box{img.min.x, img.min.y, img.max.x, img.max.y}, 0.1f, 0.02f);
    EXPECT_NEAR(fill[0].min.x, expected.x0, 0.01f);
    EXPECT_NEAR(fill[0].min.y, expected.y0, 0.01f);
    EXPECT_NEAR(fill[0].max.x, expected.x1, 0.01f);
    EXPECT_NEAR(fill[0].max.y, expected.y1, 0.01f);
    // The outline in the accent colour lies inside it.
    const Quad outline = extent(Headless::list("page"), colour::accent);
    EXPECT_TRUE(outline.inside(fill[0].min, fill[0].max));
    EXPECT_GT(outline.width(), fill[0].width() - 2.0f);
}

TEST_F(Preview, PressingMidwayBetweenTwoRowsPicksTheUpperAndDraggingFollows) {
    ui.frame(body());
    const Quad img = image();
    const auto at = [&](float w) { return ImVec2(centre(img).x, img.min.y + w * img.height()); };
    // Both rows are 0.1 away, and the upper one, row 2, wins. At 0.58 below, row 3 is 0.02 away
    // and row 2 is 0.18, so the selection moves.
    Headless::pointer(at(0.5f), true);  // between 0.4 and 0.6
    ui.frame(body());
    EXPECT_EQ(sheet.selected, (Cell{2, 0}));
    EXPECT_TRUE(reveal);
    // Cleared by hand so that the check after the drag proves the flag was raised again.
    reveal = false;
    Headless::pointer(at(0.58f), true);  // dragged on, still pressed
    ui.frame(body());
    EXPECT_EQ(sheet.selected, (Cell{3, 0}));
    EXPECT_TRUE(reveal);
    Headless::pointer(at(0.58f), false);
    ui.frame(body());
    EXPECT_FALSE(result.calibrate);
}

TEST_F(Preview, WithoutThePagesTextureTheFrameLoopsEntryShowsASpinner) {
    App app = bare_app();
    ui.frame([&] { result = draw_preview(app); });
    EXPECT_FALSE(result.calibrate);
    EXPECT_EQ(Headless::list("page"), nullptr);
}

// --- Batch check ----------------------------------------------------------

class Batch : public ::testing::Test {
protected:
    Headless ui;
    std::vector<Doc> docs;
    std::size_t current = 0;
    ViewMode view = ViewMode::Batch;
    // Starts with text in it, as view starts on the batch and current on 0, so that opening the
    // second document visibly changes all three.
    std::string status = "書き出しました";
    bool reveal = false;

    std::function<void()> body() {
        return [this] {
            batch_header(docs.size());
            batch_list(docs, current, view, status, reveal);
        };
    }
};

TEST_F(Batch, CountsNumbersAndReadingStatusInOrderOfPrecedence) {
    docs.emplace_back("/docs/a.pdf", false);
    docs.emplace_back("/docs/b.pdf", false);
    docs.emplace_back("/docs/c.pdf", true);
    docs[0].error = "原稿を開けません";
    docs[0].choices.push_back(store::Work{});  // the error comes first
    // Saved work hides the loading state set next, as the error above hides saved work. Each of
    // the two texts must therefore appear once, and the loading text not at all.
    docs[1].choices.push_back(store::Work{});
    docs[1].loading = true;
    docs[2].pages = 5;
    // Three corrections fall on two pages, so 2 / 5 counts pages, not corrections. It is also the
    // 40 % of the bar: 0.4 × 74 = 29.6 points.
    docs[2].sheets[0].corrections[{1, 1}] = "x";
    docs[2].sheets[3].corrections[{0, 0}] = "y";
    docs[2].sheets[3].corrections[{2, 0}] = "z";
    const std::string text = ui.frame(body());
    EXPECT_NE(text.find("3 件"), std::string::npos) << text;
    for (const char* n : {"01", "02", "03"}) EXPECT_NE(text.find(n), std::string::npos) << n;
    EXPECT_EQ(occurrences(text, "読込失敗"), 1u);
    EXPECT_EQ(occurrences(text, "保存済みの作業あり"), 1u);
    EXPECT_EQ(text.find("読込中"), std::string::npos);
    EXPECT_NE(text.find("2 / 5 ページ"), std::string::npos);
    EXPECT_NE(text.find("[OCR] c.pdf"), std::string::npos);
    EXPECT_NE(text.find("先頭ページを並列で読み込みます。原稿名を選ぶと左右比較で開きます。"), std::string::npos);

    // The progress bar in the third line's status cell: 74 by 6 points,
    // filled to 40 % in the accent colour. The lines start below the heads.
    const ImDrawList* list = Headless::list("batch");
    const Quad heads = Headless::quads(list, colour::bar_fill).front();
    const float status_x = heads.min.x + 12 + 36 + name_column_width(heads.width());
    // A line is 48 points and its rule 1, so the third line starts 98 points below the heads.
    // Searching within that line's cell keeps other lines' accent shapes out of the box.
    const float line_y = heads.max.y + 2 * 49;
    const ImVec2 from(status_x, line_y), to(status_x + 210, line_y + 48);
    const Quad track = extent(list, colour::light_border, from, to);
    EXPECT_NEAR(track.width(), 74.0f, 0.01f);
    EXPECT_NEAR(track.height(), 6.0f, 0.01f);
    const Quad fill = extent(list, colour::accent, from, to);
    EXPECT_NEAR(fill.width(), 0.4f * 74.0f, 0.01f);
    EXPECT_NEAR(fill.height(), 6.0f, 0.01f);

    docs[1].choices.clear();
    EXPECT_NE(ui.frame(body()).find("読込中"), std::string::npos);
    docs[1].loading = false;
    EXPECT_NE(ui.frame(body()).find("待機中"), std::string::npos);
}

TEST_F(Batch, ChoosingADocumentOpensItSideBySideWithTheAnalysisViewOff) {
    for (const char* p : {"/docs/a.pdf", "/docs/b.pdf", "/docs/c.pdf"}) docs.emplace_back(p, false);
    docs[1].panel.active = true;
    ui.frame([&] { batch_list(docs, current, view, status, reveal); });
    // The name of the second document: after the heads (32 points), one
    // line (48 and its rule) down, past the number cell and the icon.
    const ImVec2 origin = ImGui::GetStyle().WindowPadding;
    // The y sum is 105 below the padding: the second line begins at 32 + 49 = 81, and half of its
    // 48 points is 24. The list is drawn without the header here, so it starts at the window's
    // padding.
    const ImVec2 name(origin.x + 12 + 36 + 17 + ImGui::GetStyle().ItemSpacing.x + 6, origin.y + 32 + 49 + 8 + 16);
    click(ui, name, [&] { batch_list(docs, current, view, status, reveal); });
    EXPECT_EQ(current, 1u);
    EXPECT_EQ(view, ViewMode::SideBySide);
    EXPECT_FALSE(docs[1].panel.active);
    EXPECT_TRUE(reveal);
    EXPECT_TRUE(status.empty());
}

// --- Home -------------------------------------------------------------

TEST(Home, TitleFollowsTheDragAndTheButtonsOpenFilesOrTheSamples) {
    Headless ui;
    App app = bare_app();
    platform::FakeDialogs dialogs;
    // dragging is copied because the returned function runs after this call has ended; app and
    // dialogs outlive it and are held by reference.
    const auto card = [&](bool dragging) {
        return [&, dragging] {
            ImGui::BeginChild("card", ImVec2(572.0f, 364.0f), false);
            draw_home(app, dragging, dialogs);
            ImGui::EndChild();
        };
    };
    std::string text = ui.frame(card(false));
    EXPECT_NE(text.find("PDF・画像をドロップ"), std::string::npos) << text;
    EXPECT_NE(text.find("文字のないページは端末内で自動的にOCRします"), std::string::npos);
    EXPECT_NE(ui.frame(card(true)).find("ここにドロップして読み取る"), std::string::npos);

    // "原稿を開く" is the one accent shape: 164 × 42, the pair centred.
    const Quad open = extent(Headless::list("card"), colour::accent);
    EXPECT_NEAR(open.width(), 164.0f, 0.6f);
    EXPECT_NEAR(open.height(), 42.0f, 0.6f);
    const ImVec2 card_min = ImGui::GetStyle().WindowPadding;
    // Two buttons of 164 with a gap of 12 take 340 of the 572 points, leaving 116 on each side.
    EXPECT_NEAR(open.min.x - card_min.x, 116.0f, 0.6f);

    // Cancelled: nothing happens.
    click(ui, centre(open), card(false));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].filter, (platform::FileFilter{"PDF・画像", {"pdf", "png", "jpg", "jpeg"}}));
    EXPECT_TRUE(app.docs.empty());

    // A dialog that cannot be shown leaves its sentence; chosen files open.
    dialogs.open_answers.push_back(fail(platform::kNoDialogMessage));
    click(ui, centre(open), card(false));
    EXPECT_EQ(app.status, platform::kNoDialogMessage);
    dialogs.open_answers.push_back(std::vector<fs::path>{"/docs/a.pdf"});
    click(ui, centre(open), card(false));
    ASSERT_EQ(app.docs.size(), 1u);
    EXPECT_EQ(app.docs[0].path, fs::path("/docs/a.pdf"));
    EXPECT_FALSE(app.docs[0].ocr);
    EXPECT_TRUE(app.status.empty());

    // "サンプルで試す" lies 12 points right of it.
    App fresh = bare_app();
    // card draws app, which already holds a document, so the same box is built by hand around
    // fresh. Its two documents can then only be the samples.
    ui.frame([&] {
        ImGui::BeginChild("card", ImVec2(572.0f, 364.0f), false);
        draw_home(fresh, false, dialogs);
        ImGui::EndChild();
    });
    // 82 is half the width of the sample button, so this is its middle. The place of the first
    // button is reused because both cards are laid out alike.
    const ImVec2 sample(open.max.x + 12.0f + 82.0f, centre(open).y);
    click(ui, sample, [&] {
        ImGui::BeginChild("card", ImVec2(572.0f, 364.0f), false);
        draw_home(fresh, false, dialogs);
        ImGui::EndChild();
    });
    ASSERT_EQ(fresh.docs.size(), 2u);
    EXPECT_EQ(fresh.docs[0].name(), "music.pdf");
    EXPECT_EQ(fresh.docs[1].name(), "monthly.pdf");
    EXPECT_EQ(fresh.view, ViewMode::SideBySide);
}

// --- Help and about ---------------------------------------------------

TEST(Help, HelpSectionsAboutTextsAndTheDatabasePathOnlyWithAStore) {
    Headless ui;
    ui::Texture icon;
    bool close = false;
    std::string text = ui.frame([&] { close = draw_help(Modal::Help, icon, nullptr); });
    EXPECT_FALSE(close);
    for (const char* part : {"brisnel の使い方", "1   原稿を開く", "2   読み取りを確認", "3   コピー・書き出し",
                             "要確認の印がない数値やコードも、原稿と照合してください。"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }

    text = ui.frame([&] { draw_help(Modal::About, icon, nullptr); });
    for (const char* part : {"brisnel について", "無料プレビュー版   0.19.0-preview.2",
                             "PDF・画像から表や明細を読み取り、TSV、CSV、Excelに出力できます。",
                             "処理は端末内で完結します。読取結果と手修正は端末に保存されます。"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(text.find("work.sqlite3"), std::string::npos);

    // Declared before the store, so the store is destroyed first, before the folder that holds its
    // database.
    const brisnel::testing::TempDir folder("brisnel-views");
    {
        auto store = store::Store::open(folder.path() / "work.sqlite3");
        ASSERT_TRUE(store) << store.error().message;
        text = ui.frame([&] { draw_help(Modal::About, icon, &*store); });
        EXPECT_NE(text.find(platform::path_to_utf8(folder.path() / "work.sqlite3")), std::string::npos);
        EXPECT_EQ(text.find("1   原稿を開く"), std::string::npos);

        // "閉じる" is the one accent shape; a click asks to close.
        const Quad button = extent(Headless::list("test"), colour::accent);
        // The click draws many frames, and a plain assignment would let a later one overwrite the
        // answer. Once close is true, || also skips drawing.
        click(ui, centre(button), [&] { close = close || draw_help(Modal::About, icon, &*store); });
        EXPECT_TRUE(close);
    }
}

}  // namespace
}  // namespace brisnel::app::testing
