// The editor's frame drawn by the toolkit without a display.

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/calibration/editor.hpp"

namespace brisnel::app::calibration {
namespace {

// Drives the calibration editor with simulated keys and text in a bare ImGui context. The fixture
// prepares the context, a three-page document and an editor opened on page index 1. Each frame()
// call feeds the keys in, draws one complete frame and passes on what show() answers about
// closing, so a test reads as a sequence of frames.
constexpr int kEscape = 256;
constexpr int kTab = 258;

class AppEditorShow : public ::testing::Test {
protected:
    AppEditorShow() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1320.0f, 840.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        io.KeyMap[ImGuiKey_Tab] = kTab;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // NewFrame() needs a built font atlas; with no renderer back end to request it, asking for
        // the pixels builds it.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

        pdf::Row r;
        r.y = 0.3f;
        r.cells = {"品名", "100"};
        r.centers = {10000, 50000};
        doc.pages = 3;
        doc.page = 1;
        doc.sheets[1] = Sheet::from_rows({r, r});
        editor = Editor::new_(doc.sheets.at(1), 1, std::nullopt, store);
    }
    ~AppEditorShow() override { ImGui::DestroyContext(); }

    // One frame with Escape or Tab held.
    bool frame(bool escape = false, bool tab = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[kEscape] = escape;
        io.KeysDown[kTab] = tab;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration);
        const bool close = editor.show(doc, Image{nullptr, 800.0f, 1100.0f}, store);
        ImGui::End();
        ImGui::Render();
        return close;
    }

    Doc doc;
    // The slot holds an error instead of a store, so the editor runs here without a database.
    StoreSlot store = fail("保存場所がありません");
    Editor editor;
};

TEST_F(AppEditorShow, NameKeepsEightyCharactersAndEscapeClosesFromTheField) {
    EXPECT_FALSE(frame());
    // Tab walks the fields: the two page numbers, then the name.
    for (int i = 0; i < 3; ++i) {
        // The released frame after each Tab makes the next one a new key press.
        EXPECT_FALSE(frame(false, true));
        EXPECT_FALSE(frame());
    }
    std::string typed;
    for (int i = 0; i < 90; ++i) typed += "名";
    ImGui::GetIO().AddInputCharactersUTF8(typed.c_str());
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    // 名 takes three bytes in UTF-8, so the 90 typed characters are 270 bytes and the 80 kept ones
    // are 240.
    EXPECT_EQ(editor.name, typed.substr(0, 240));
    EXPECT_TRUE(frame(true));
}

}  // namespace
}  // namespace brisnel::app::calibration
