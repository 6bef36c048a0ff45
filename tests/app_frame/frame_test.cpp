// One frame of the application after another, in a toolkit context without
// a window: which screen and view a state shows, where dropped files go,
// the loader channel, a shortcut's command and its status in the same
// frame, the checkpoint, closing the help window, a preview without a
// texture, the ruled-line guess, and what the user sees when the store
// fails or holds what cannot be used.

#include <gtest/gtest.h>
#include <sqlite3.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/chooser.hpp"
#include "analysis/profiles/create.hpp"
#include "app/keys.hpp"
#include "app/settings/manager.hpp"
#include "fakes.hpp"
#include "main/fonts.hpp"
#include "platform/dialogs.hpp"

namespace brisnel::app::testing {

using table::Sheet;

namespace {

// The shell's real font atlas, built once and shared by every context, and
// where each glyph lies in it.
struct SharedFonts {
    struct Place {
        float u0, v0, u1, v1;
        char32_t c;
    };
    ImFontAtlas atlas;
    std::map<std::pair<int, int>, std::vector<Place>> cells;  // glyphs by 32-pixel cells of the atlas

    SharedFonts() {
        main::build_fonts(atlas, main::japanese_font_files());
        atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
        for (const ImFont* font : atlas.Fonts) {
            for (const ImFontGlyph& g : font->Glyphs) {
                if (!g.Visible) continue;
                const Place p{g.U0, g.V0, g.U1, g.V1, g.Codepoint};
                for (int x = cell_x(g.U0); x <= cell_x(g.U1); ++x) {
                    for (int y = cell_y(g.V0); y <= cell_y(g.V1); ++y) cells[{x, y}].push_back(p);
                }
            }
        }
    }
    int cell_x(float u) const { return static_cast<int>(u * static_cast<float>(atlas.TexWidth) / 32.0f); }
    int cell_y(float v) const { return static_cast<int>(v * static_cast<float>(atlas.TexHeight) / 32.0f); }

    // The character whose glyph holds this place of the atlas, if any.
    std::optional<char32_t> at(float u, float v) const {
        auto found = cells.find({cell_x(u), cell_y(v)});
        if (found == cells.end()) return std::nullopt;
        for (const Place& p : found->second) {
            if (u > p.u0 && u < p.u1 && v > p.v0 && v < p.v1) return p.c;
        }
        return std::nullopt;
    }
    static SharedFonts& get() {
        static SharedFonts fonts;
        return fonts;
    }
};

// The characters drawn into a draw list, in the order drawn, read back from
// the places of the glyph quads in the atlas (a glyph cut by a clip
// rectangle still lies within its glyph). Blanks draw nothing. With
// `centres`, the screen centre of each glyph as well.
std::u32string drawn(const ImDrawList* list, std::vector<ImVec2>* centres = nullptr) {
    const SharedFonts& fonts = SharedFonts::get();
    std::u32string out;
    const auto& vb = list->VtxBuffer;
    for (int i = 0; i + 3 < vb.Size; ++i) {
        const ImVec2 a = vb[i].uv, b = vb[i + 1].uv, c = vb[i + 2].uv, d = vb[i + 3].uv;
        const bool quad = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && a.x != b.x && a.y != d.y;
        if (!quad) continue;
        if (auto ch = fonts.at((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f)) {
            out += *ch;
            if (centres) {
                const ImVec2 p = vb[i].pos, q = vb[i + 2].pos;
                centres->emplace_back((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
            }
            i += 3;
        }
    }
    return out;
}

std::u32string without_blanks(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (c != U' ' && c != U'\u3000') out += c;
    }
    return out;
}

// A toolkit context whose frames are laid out and thrown away, with the
// shell's fonts. Keys are GLFW's codes, as the window's back end maps them.
class Frames {
public:
    Frames() {
        context_ = ImGui::CreateContext(&SharedFonts::get().atlas);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1320.0f, 840.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
        io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
        io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
        io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
        io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
    }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;
    ~Frames() { ImGui::DestroyContext(context_); }

    // One frame of the application; what every window of it drew, by
    // window name.
    std::map<std::string, std::u32string> frame(App& app) {
        keys.begin_frame(&ImGui::GetIO());
        ImGui::NewFrame();
        app.update();
        ImGui::Render();
        std::map<std::string, std::u32string> out;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i) {
            const ImDrawList* l = data->CmdLists[i];
            out[l->_OwnerName ? l->_OwnerName : ""] += drawn(l);
        }
        return out;
    }

    void press(int key, int mods = 0) {
        keys.key_event(key, 0, GLFW_PRESS, mods);
        keys.key_event(key, 0, GLFW_RELEASE, mods);
    }

    // Where the last frame drew the first glyph of `text` (blanks aside).
    static std::optional<ImVec2> place_of(const std::u32string& text) {
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; data && i < data->CmdListsCount; ++i) {
            std::vector<ImVec2> centres;
            const std::u32string chars = drawn(data->CmdLists[i], &centres);
            if (const auto at = chars.find(text); at != std::u32string::npos) return centres[at];
        }
        return std::nullopt;
    }

    // A click on what the last frame drew at `at`: pressed in one frame,
    // released in the next.
    void click(App& app, ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = true;
        frame(app);
        io.MouseDown[0] = false;
        frame(app);
    }

    KeyRecorder keys;

private:
    ImGuiContext* context_ = nullptr;
};

using Drawn = std::map<std::string, std::u32string>;

// Whether a window whose name begins with `window` drew `text` (blanks aside).
bool shows(const Drawn& frame, const std::string& text, const std::string& window = "") {
    const std::u32string wanted = without_blanks(text);
    for (const auto& [name, chars] : frame) {
        if (name.rfind(window, 0) == 0 && chars.find(wanted) != std::u32string::npos) return true;
    }
    return false;
}

class FrameTest : public ::testing::Test {
protected:
    explicit FrameTest(bool with_store = false)
        : app(make_app(reader, spawn, {}, with_store ? std::optional<fs::path>(dir.path() / "work-v1.sqlite3")
                                                     : std::nullopt)) {
        app.host.keys = &frames.keys;
        app.host.dialogs = &dialogs;
        app.host.commands.dialogs = &dialogs;
        app.host.commands.clipboard = [this](const std::string& text) { clipboard = text; };
        app.host.commands.close = [] {};
    }

    // A current document whose page has been read.
    Doc& document(std::uint16_t page = 0, std::uint16_t pages = 3) {
        Doc& doc = app.docs.emplace_back(dir.path() / "a.pdf", false);
        doc.key = "read-v8:00";
        doc.stamp = pdf::Stamp{1, 1};
        doc.page = page;
        doc.pages = pages;
        doc.sheets[page] = Sheet::from_rows(table_rows());
        app.current = app.docs.size() - 1;
        return doc;
    }

    // A click on the label the last frame drew.
    void click(const std::string& label) {
        const auto at = Frames::place_of(without_blanks(label));
        ASSERT_TRUE(at) << label;
        frames.click(app, *at);
    }

    // Frames, running the loaders they start, until none waits.
    Drawn settle() {
        for (int round = 0; round < 20 && !spawn.bodies.empty(); ++round) {
            frames.frame(app);
            spawn.run_all();
        }
        frames.frame(app);
        spawn.run_all();
        return frames.frame(app);
    }

    FakeReader reader;
    QueuedSpawn spawn;
    TempDir dir;
    Frames frames;  // before the app: its textures and fonts outlive it
    platform::FakeDialogs dialogs;
    App app;
    std::string clipboard;
};

class StoredFrameTest : public FrameTest {
protected:
    StoredFrameTest() : FrameTest(true) {}

    // Runs SQL on the application's own store connection, as another program
    // or a damaged file would leave it.
    void sql(const std::string& text) {
        char* message = nullptr;
        const int done = sqlite3_exec(app.open_store()->connection().handle(), text.c_str(), nullptr, nullptr, &message);
        const std::string why = message ? message : "";
        sqlite3_free(message);
        ASSERT_EQ(done, SQLITE_OK) << why;
    }
    // The first column of each row of a query, as text.
    std::vector<std::string> column(const std::string& query) {
        std::vector<std::string> out;
        sqlite3* db = app.open_store()->connection().handle();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) != SQLITE_OK) return {"(" + query + " failed)"};
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        sqlite3_finalize(st);
        return out;
    }
    // Everything the store holds of the works: the works, their page states,
    // their rules and the cached readings.
    std::vector<std::string> stored() {
        std::vector<std::string> all;
        for (const char* q : {"SELECT id || ':' || page || ':' || revision FROM work ORDER BY id",
                              "SELECT work_id || ':' || page || ':' || data FROM state ORDER BY work_id, page",
                              "SELECT work_id || ':' || data FROM rules ORDER BY work_id",
                              "SELECT source || ':' || page || ':' || length(rows) FROM results ORDER BY source, page"}) {
            for (std::string& row : column(q)) all.push_back(std::move(row));
            all.emplace_back("--");
        }
        return all;
    }
};

// A white 200 × 200 preview of a table with vertical rules at x = 10, 70,
// 130 and 190 from row 20 to row 180: its inner rules give two cuts.
Preview ruled_preview() {
    Preview p{200, 200, std::vector<std::uint8_t>(200 * 200 * 4, 255)};
    for (const std::uint64_t x : {10, 70, 130, 190}) {
        for (std::uint64_t y = 20; y <= 180; ++y) {
            std::uint8_t* px = &p.rgba[(y * 200 + x) * 4];
            px[0] = px[1] = px[2] = 0;
        }
    }
    return p;
}

TEST_F(FrameTest, OneCentralViewForEachState) {
    const std::string loading = "原稿を読み込んでいます。端末内OCRには少し時間がかかります…";
    EXPECT_TRUE(shows(frames.frame(app), "PDF・画像をドロップ"));

    Doc& doc = document();
    EXPECT_TRUE(shows(frames.frame(app), "読取結果"));
    app.view = ViewMode::Table;
    EXPECT_TRUE(shows(frames.frame(app), "読取結果"));

    // An error replaces the page views in either view and over the analysis view.
    doc.error = "PDFを開けません。破損やパスワード保護を確認してください";
    for (const bool analysis : {false, true}) {
        for (const ViewMode view : {ViewMode::SideBySide, ViewMode::Table}) {
            doc.panel.active = analysis;
            app.view = view;
            const Drawn log = frames.frame(app);
            EXPECT_TRUE(shows(log, *doc.error)) << analysis;
            EXPECT_TRUE(shows(log, "再試行"));
            EXPECT_FALSE(shows(log, "読取結果"));
        }
    }
    doc.error.reset();
    doc.panel.active = false;

    doc.choices.push_back(store::Work{});
    EXPECT_TRUE(shows(frames.frame(app), kChooserHeading));
    doc.choices.clear();

    doc.page = 1;  // not read yet
    EXPECT_TRUE(shows(frames.frame(app), loading));

    app.view = ViewMode::Batch;
    const Drawn batch = frames.frame(app);
    EXPECT_TRUE(shows(batch, "一括確認"));
    EXPECT_FALSE(shows(batch, loading));
}

TEST_F(FrameTest, StoredTextsShowWholeInTheChooser) {
    Doc& doc = document();
    // Two works whose stored times hold what the toolkit would take for
    // identity marks in a label.
    doc.choices.push_back(store::Work{7, 0, 1, "2024-05-01 10:00:00###x", "read-v8:00"});
    doc.choices.push_back(store::Work{8, 1, 1, "2024-05-02##y", "read-v8:00"});
    const Drawn frame = frames.frame(app);
    EXPECT_TRUE(shows(frame, "作業 #7   ・   2024-05-01 10:00:00###x   ・   1 ページ目から再開"));
    EXPECT_TRUE(shows(frame, "作業 #8   ・   2024-05-02##y   ・   2 ページ目から再開"));
}

TEST_F(FrameTest, MinimisedWindowDrawsEveryScreen) {
    // A minimised window reports 0 by 0: every view and window still lays
    // out without a negative size.
    ImGui::GetIO().DisplaySize = ImVec2(0.0f, 0.0f);
    frames.frame(app);
    Doc& doc = document();
    settle();
    for (const ViewMode view : {ViewMode::SideBySide, ViewMode::Table, ViewMode::Batch}) {
        app.view = view;
        frames.frame(app);
    }
    app.modal = Modal::About;
    frames.frame(app);
    app.modal = Modal::None;
    doc.error = "読込失敗";
    frames.frame(app);
    doc.error.reset();
    app.editor = calibration::Editor::new_(doc.sheets.at(0), 0, std::nullopt, app.store);
    frames.frame(app);
    EXPECT_TRUE(app.editor);
}

TEST_F(FrameTest, DroppedFilesOpenAsDocuments) {
    app.host.dropped = {dir.path() / "a.pdf", "", dir.path() / "b.png"};
    frames.frame(app);
    ASSERT_EQ(app.docs.size(), 2u);  // the item without a path is skipped
    EXPECT_EQ(app.docs[0].path, dir.path() / "a.pdf");
    EXPECT_FALSE(app.docs[0].ocr);
    EXPECT_EQ(app.view, ViewMode::Batch);
    EXPECT_TRUE(app.host.dropped.empty());
}

TEST_F(FrameTest, FilesDroppedOverAWindowAreIgnoredForGood) {
    Doc& doc = document();
    app.dialog = export_::Dialog::page(doc.name(), 0, doc.sheets.at(0));
    app.host.dropped = {dir.path() / "b.pdf"};
    frames.frame(app);
    app.dialog.reset();
    app.modal = Modal::Help;
    app.host.dropped = {dir.path() / "c.pdf"};
    frames.frame(app);
    app.modal = Modal::None;
    frames.frame(app);
    frames.frame(app);
    EXPECT_EQ(app.docs.size(), 1u);
}

TEST_F(FrameTest, EditorWithoutPreviewClosesWithTheReasonAndTakesNothing) {
    Doc& doc = document();
    app.editor = calibration::Editor::new_(doc.sheets.at(0), 0, std::nullopt, app.store);
    app.sender.send(Message{0, 0, fail("届いた結果")});
    app.host.dropped = {dir.path() / "b.pdf"};
    frames.frame(app);
    EXPECT_FALSE(app.editor);
    EXPECT_EQ(app.status, kPreviewNotShown);
    EXPECT_FALSE(doc.error);  // the loader's message waited in the channel in that frame
    const Drawn next = frames.frame(app);
    EXPECT_TRUE(shows(next, kPreviewNotShown));
    EXPECT_EQ(app.docs.size(), 1u);  // the file dropped on the editor is gone
    EXPECT_EQ(doc.error, "届いた結果");
}

TEST_F(FrameTest, EditorWhosePreviewWentEmptyClosesOnTheNextFrame) {
    Doc& doc = document();
    settle();
    ASSERT_TRUE(app.current_preview());
    app.editor = calibration::Editor::new_(doc.sheets.at(0), 0, std::nullopt, app.store);
    EXPECT_TRUE(shows(frames.frame(app), "列境界を補正"));
    ASSERT_TRUE(app.editor);
    const auto boundaries = doc.rules.boundaries;
    app.page_texture->texture = ui::Texture();
    frames.frame(app);
    EXPECT_FALSE(app.editor);
    EXPECT_EQ(app.status, kPreviewNotShown);
    EXPECT_EQ(doc.rules.boundaries, boundaries);  // closing saved nothing
}

TEST_F(FrameTest, PreviewThatCannotBeUploadedOffersNoCalibration) {
    app.upload = [](const pdf::Page&) { return std::optional<ui::Texture>(); };
    document();
    const Drawn frame = settle();
    ASSERT_TRUE(app.page_texture);
    EXPECT_FALSE(app.current_preview());
    EXPECT_EQ(app.status, kPreviewNotShown);
    EXPECT_TRUE(shows(frame, kPreviewNotShown));
    EXPECT_FALSE(shows(frame, "列境界を補正"));
    EXPECT_TRUE(shows(frame, "読取結果"));  // the table still shows
    EXPECT_FALSE(app.enabled(Action::Calibrate));
    // The page is not asked for again and again.
    const std::size_t asked = reader.taken().size();
    settle();
    EXPECT_EQ(reader.taken().size(), asked);
}

TEST_F(FrameTest, SettingsManagerWithoutStoreCloses) {
    app.manager.emplace();
    frames.frame(app);
    EXPECT_FALSE(app.manager);
}

TEST_F(FrameTest, ShortcutRunsAndItsStatusShowsInTheSameFrame) {
    document(0, 3);
    settle();
    frames.press(GLFW_KEY_T, GLFW_MOD_CONTROL);
    const Drawn log = frames.frame(app);
    EXPECT_EQ(app.status, "表示範囲の 3 行をコピーしました");
    EXPECT_TRUE(shows(log, app.status));
    EXPECT_FALSE(clipboard.empty());

    frames.press(GLFW_KEY_2, GLFW_MOD_CONTROL);
    frames.frame(app);
    EXPECT_EQ(app.view, ViewMode::Table);
    frames.press(GLFW_KEY_PAGE_DOWN);
    frames.frame(app);
    EXPECT_EQ(app.docs[0].page, 1);
    EXPECT_TRUE(app.status.empty());
}

TEST_F(FrameTest, NoCommandWhileTheHelpWindowIsOpen) {
    document(0, 3);
    app.modal = Modal::Help;
    frames.frame(app);
    frames.press(GLFW_KEY_PAGE_DOWN);
    frames.frame(app);
    EXPECT_EQ(app.docs[0].page, 0);
    EXPECT_EQ(app.modal, Modal::Help);
}

// Frames with the help window open, the pointer resting at `at`.
void open_help(Frames& frames, App& app, ImVec2 at) {
    app.modal = Modal::Help;
    ImGui::GetIO().MousePos = at;
    for (int i = 0; i < 3; ++i) frames.frame(app);
    ASSERT_EQ(app.modal, Modal::Help);
    ASSERT_NE(ImGui::GetTopMostPopupModal(), nullptr);
}

TEST_F(FrameTest, HelpWindowClosesOnEscapeAndOnAClickOutside) {
    document();
    // Escape.
    open_help(frames, app, ImVec2(660, 420));
    frames.press(GLFW_KEY_ESCAPE);
    frames.frame(app);
    EXPECT_EQ(app.modal, Modal::None);
    frames.frame(app);
    EXPECT_EQ(ImGui::GetTopMostPopupModal(), nullptr);

    // A click inside keeps it; one outside closes it.
    const ImVec2 centre(660, 420);
    open_help(frames, app, centre);
    ImGuiIO& io = ImGui::GetIO();
    io.MouseDown[0] = true;
    frames.frame(app);
    io.MouseDown[0] = false;
    frames.frame(app);
    EXPECT_EQ(app.modal, Modal::Help);
    io.MousePos = ImVec2(20, 820);
    io.MouseDown[0] = true;
    frames.frame(app);
    io.MouseDown[0] = false;
    EXPECT_EQ(app.modal, Modal::None);
    frames.frame(app);
    // The backdrop is dimmed at once, not faded in over later frames.
    app.modal = Modal::About;
    frames.frame(app);
    EXPECT_FLOAT_EQ(GImGui->DimBgRatio, 1.0f);
}

TEST_F(StoredFrameTest, CheckpointSavesThePageAtTheEndOfTheFrame) {
    Doc& doc = document(0, 3);
    settle();
    ASSERT_TRUE(doc.work);
    EXPECT_FALSE(doc.save_error);
    const std::int64_t revision = doc.work->revision;
    frames.press(GLFW_KEY_PAGE_DOWN);
    doc.sheets[1] = Sheet::from_rows(table_rows());
    frames.frame(app);
    EXPECT_EQ(doc.work->page, 1);
    EXPECT_GT(doc.work->revision, revision);
}

TEST_F(StoredFrameTest, AppliedPairShowsTheAnalysisAgainAndTheNextCheckpointSaves) {
    Doc& doc = document(0, 3);
    settle();
    ASSERT_TRUE(doc.work);
    const std::int64_t revision = doc.work->revision;
    auto reading = brisnel::analysis::profiles::new_profile(brisnel::analysis::profiles::Formats{brisnel::analysis::profiles::blank()});
    auto output = brisnel::analysis::profiles::new_profile(brisnel::analysis::profiles::output(settings::kPlainTitles));
    reading->owner = output->owner = "Acme";
    reading->name = "請求書";
    output->name = "取込";
    auto manager = settings::Manager::load(*app.open_store());
    ASSERT_TRUE(manager);
    brisnel::analysis::profiles::Bundle catalogue;
    catalogue.profiles = {*reading, *output};
    ASSERT_TRUE(manager->commit(*app.open_store(), catalogue));
    manager->pair = {reading->id, output->id, {}};
    app.manager = std::move(*manager);
    doc.panel.report.emplace();
    doc.panel.selected = 2;
    app.view = ViewMode::Table;

    const Drawn shown = frames.frame(app);
    EXPECT_TRUE(shows(shown, "対象　a.pdf　／　現在の読込　自動判定　／　出力　標準"));
    click("適用");
    EXPECT_FALSE(app.manager) << (app.manager ? app.manager->status : "");
    EXPECT_EQ(app.view, ViewMode::SideBySide);
    EXPECT_TRUE(doc.panel.active);
    EXPECT_FALSE(doc.panel.report);
    EXPECT_EQ(doc.panel.selected, 0u);
    EXPECT_EQ(doc.work->revision, revision + 1);
    ASSERT_TRUE(doc.rules.applied.read);
    EXPECT_EQ(doc.rules.applied.read->id, reading->id);
    EXPECT_EQ(column("SELECT revision FROM work"), (std::vector<std::string>{std::to_string(revision + 1)}));

    // The work raised in the transaction is the document's own, so the next
    // page's checkpoint is not turned away as saved elsewhere.
    doc.page = 1;
    doc.sheets[1] = Sheet::from_rows(table_rows());
    frames.frame(app);
    EXPECT_FALSE(doc.save_error) << *doc.save_error;
    EXPECT_EQ(doc.work->page, 1);
    EXPECT_GT(doc.work->revision, revision + 1);
}

TEST_F(StoredFrameTest, RuledPreviewOffersItsGuessAndAPageWithoutRulesClearsIt) {
    reader.previews[0] = ruled_preview();
    Doc& doc = document(0, 3);
    settle();
    ASSERT_TRUE(doc.work);
    ASSERT_TRUE(app.detected);
    EXPECT_EQ(app.detected->cuts.size(), 2u);

    // The editor opened on this page starts from the guess and offers it.
    run(app, Action::Calibrate, app.host.commands);
    ASSERT_TRUE(app.editor);
    EXPECT_EQ(app.editor->bounds, *app.detected);
    EXPECT_TRUE(shows(frames.frame(app), "罫線から推定"));
    frames.press(GLFW_KEY_ESCAPE);
    frames.frame(app);
    ASSERT_FALSE(app.editor);

    // The next page's preview has no rules: the guess goes with it.
    frames.press(GLFW_KEY_PAGE_DOWN);
    settle();
    ASSERT_EQ(doc.page, 1);
    ASSERT_TRUE(app.current_preview());
    EXPECT_FALSE(app.detected);
    run(app, Action::Calibrate, app.host.commands);
    ASSERT_TRUE(app.editor);
    EXPECT_EQ(app.editor->bounds, (table::Bounds{0, 65535, {}}));
    EXPECT_FALSE(shows(frames.frame(app), "罫線から推定"));

    // A guess is only offered: no boundaries were kept or stored (the page
    // turn itself is saved as always).
    EXPECT_TRUE(doc.rules.boundaries.empty());
    EXPECT_FALSE(doc.sheets.at(0).bounds);
    EXPECT_FALSE(doc.sheets.at(1).bounds);
    EXPECT_EQ(column("SELECT data FROM rules"), std::vector<std::string>());
    EXPECT_EQ(column("SELECT name FROM boundaries"), std::vector<std::string>());
}

TEST_F(StoredFrameTest, SavedStateThatCannotBeUsedFailsTheDocumentAndStaysStored) {
    struct Case {
        const char* what;
        const char* data;
        std::string shown;
    };
    const Case cases[] = {
        {"unreadable", "not json", table::State::read("not json").error().message},
        {"a selected row beyond the page's rows", R"({"selected":[9,0],"full":false,"edits":[]})", kBadSavedCell},
        {"a correction beyond its row", R"({"selected":[1,0],"full":false,"edits":[[[1,7],"x"]]})", kBadSavedCell},
    };
    Doc& doc = document(0, 3);
    settle();
    ASSERT_TRUE(doc.work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("INSERT OR REPLACE INTO state VALUES(" + std::to_string(doc.work->id) + ", 1, '" + c.data + "')");
        const std::vector<std::string> before = stored();
        frames.press(GLFW_KEY_PAGE_DOWN);
        const Drawn frame = settle();
        ASSERT_EQ(doc.page, 1);
        ASSERT_TRUE(doc.error);
        EXPECT_EQ(*doc.error, c.shown);
        EXPECT_TRUE(shows(frame, *doc.error));
        EXPECT_TRUE(shows(frame, "再試行"));
        EXPECT_FALSE(doc.sheets.contains(1));
        EXPECT_EQ(stored(), before);  // the state stays as it was, for a later reading to fit

        // Back to page 0 for the next case.
        frames.press(GLFW_KEY_PAGE_UP);
        settle();
        ASSERT_EQ(doc.page, 0);
        ASSERT_FALSE(doc.error);
    }
}

TEST_F(StoredFrameTest, BackgroundPageThatCannotBeCachedShowsTheSaveFailureAndSavesNoMore) {
    Doc& doc = document(0, 3);
    settle();
    ASSERT_TRUE(doc.work);
    sql("CREATE TRIGGER refuse_cache BEFORE INSERT ON results BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    const std::vector<std::string> before = stored();
    EXPECT_FALSE(shows(frames.frame(app), "保存失敗"));

    doc.panel.active = true;  // the detail view reads the other pages in the background
    const Drawn frame = settle();
    EXPECT_TRUE(doc.sheets.contains(1));  // the page is kept
    ASSERT_TRUE(doc.save_error);
    EXPECT_TRUE(shows(frame, "保存失敗 ・ 未保存の変更あり"));
    // Saving stops for the document: a correction made now is not stored.
    doc.panel.active = false;
    doc.sheets.at(0).corrections[{2, 1}] = "直した";
    frames.frame(app);
    EXPECT_EQ(stored(), before);
}
TEST_F(StoredFrameTest, EditorSaveWhoseLookupOfCorrectedPagesFailsIsShownAndStoresNothing) {
    Doc& doc = document(0, 3);
    settle();
    ASSERT_TRUE(doc.work);
    // Page 3's stored state no longer reads.
    const std::string broken = R"({"selected":)";
    sql("INSERT INTO state VALUES(" + std::to_string(doc.work->id) + ", 2, '" + broken + "')");
    const std::vector<std::string> before = stored();

    run(app, Action::Calibrate, app.host.commands);
    ASSERT_TRUE(app.editor);
    app.editor->bounds = table::Bounds{0, 65535, {30000}};
    frames.frame(app);
    click("全ページを選択");
    ASSERT_EQ(app.editor->to, 3);
    click("作業に保存");

    const std::string sentence = table::State::read(broken).error().message;
    ASSERT_TRUE(app.editor);  // left open, saying why
    EXPECT_EQ(app.editor->status, sentence);
    EXPECT_TRUE(shows(frames.frame(app), sentence));
    EXPECT_TRUE(doc.rules.boundaries.empty());
    EXPECT_FALSE(doc.sheets.at(0).bounds);
    EXPECT_EQ(stored(), before);
}
}  // namespace
}  // namespace brisnel::app::testing
