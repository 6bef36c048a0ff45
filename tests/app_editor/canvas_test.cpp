// The canvas driven by pointer input through the toolkit without a window.

#include <gtest/gtest.h>

#include "app/calibration/editor.hpp"

namespace brisnel::app::calibration {
namespace {

// A toolkit context with a built font atlas and no renderer.
class AppEditorCanvas : public ::testing::Test {
protected:
    AppEditorCanvas() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1000.0f, 900.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        editor.bounds = Bounds{6554, 58982, {32768}};  // lines at 10% and 90%, a cut in the middle
    }
    ~AppEditorCanvas() override { ImGui::DestroyContext(); }

    // One frame with the pointer at (x, y) of the image (fractions) and the
    // buttons as given. The image is 500 × 500 points.
    void frame(float x, float y, bool left, bool right = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(origin.x + x * 500.0f, origin.y + y * 500.0f);
        io.MouseDown[0] = left;
        io.MouseDown[1] = right;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 900));
        ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration);
        const ImVec2 start = ImGui::GetCursorScreenPos();
        origin = ImVec2(start.x, start.y + 8.0f);
        editor.canvas(Image{nullptr, 1000.0f, 1000.0f}, 500.0f);
        ImGui::End();
        ImGui::Render();
    }

    void click(float x, float y) {
        frame(x, y, false);
        frame(x, y, true);
        frame(x, y, false);
    }

    Editor editor;
    ImVec2 origin{8.0f, 16.0f};
};

TEST_F(AppEditorCanvas, CutIsAddedOnReleaseWithoutDrag) {
    frame(0.25f, 0.5f, false);
    frame(0.25f, 0.5f, true);
    EXPECT_EQ(editor.bounds.cuts.size(), 1u) << "no cut on press";
    frame(0.25f, 0.5f, false);
    EXPECT_EQ(editor.bounds.cuts, (std::vector<std::uint16_t>{16384, 32768}));

    // Pressed away from any line and dragged: no cut.
    frame(0.7f, 0.5f, true);
    frame(0.8f, 0.6f, true);
    frame(0.8f, 0.6f, false);
    EXPECT_EQ(editor.bounds.cuts.size(), 2u);

    // Near a line: no cut either, also above the top line near a cut.
    click(0.504f, 0.5f);
    click(0.6f, 0.105f);
    EXPECT_EQ(editor.bounds.cuts.size(), 2u);
    click(0.75f, 0.02f);  // above the top line, away from the lines
    EXPECT_EQ(editor.bounds.cuts.size(), 3u);
}

TEST_F(AppEditorCanvas, DragMovesTheLineHitByThePress) {
    frame(0.5f, 0.5f, false);
    frame(0.5f, 0.5f, true);
    EXPECT_EQ(editor.drag, Line::cut_at(0));
    frame(0.1f, 0.7f, true);
    frame(0.0f, 0.7f, true);
    EXPECT_EQ(editor.bounds.cuts, (std::vector<std::uint16_t>{1}));
    frame(0.0f, 0.7f, false);
    EXPECT_FALSE(editor.drag);

    frame(0.3f, 0.9f, false);
    frame(0.3f, 0.9f, true);
    EXPECT_EQ(editor.drag, Line::bottom());
    frame(0.3f, 0.0f, true);
    EXPECT_EQ(editor.bounds.bottom, 6555);  // one unit below the top line
    frame(0.3f, 0.0f, false);
}

TEST_F(AppEditorCanvas, RightClickRemovesCutsOnly) {
    frame(0.3f, 0.1f, false, false);
    frame(0.3f, 0.1f, false, true);
    frame(0.3f, 0.1f, false, false);
    frame(0.5f, 0.9f, false, true);
    frame(0.5f, 0.9f, false, false);
    EXPECT_EQ(editor.bounds, (Bounds{6554, 58982, {32768}}));
    frame(0.502f, 0.5f, false, true);
    frame(0.502f, 0.5f, false, false);
    EXPECT_TRUE(editor.bounds.cuts.empty());
}

}  // namespace
}  // namespace brisnel::app::calibration
