// The corner picture beneath the table's rows, with a real texture: it needs
// a drawing context, so this runs on a virtual X display.

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdint>
#include <vector>

#include "app/app.hpp"
#include "app/table_view.hpp"
#include "app/view_rules.hpp"
#include "headless.hpp"

namespace brisnel::app::testing {

using table::Sheet;

namespace {

class GlContext {
public:
    GlContext() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(64, 64, "views", nullptr, nullptr);
        if (window_) glfwMakeContextCurrent(window_);
    }
    ~GlContext() {
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
    }
    explicit operator bool() const { return window_ != nullptr; }

private:
    GLFWwindow* window_ = nullptr;
};

TEST(CornerPicture, PaintedPremultipliedBeneathTheRowsThenTheBlendIsReset) {
    GlContext gl;
    ASSERT_TRUE(gl) << "no drawing context";
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 128);
    {
        ui::Texture picture = ui::Texture::upload(pixels.data(), 4, 4);
        ASSERT_TRUE(picture);
        Headless ui(ImVec2(1000.0f, 900.0f));
        // The font atlas must not share the picture's texture name.
        Headless::io().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(0x7fff)));
        std::vector<pdf::Row> rows(2);
        rows[0].cells = {"a", "b"};
        rows[1].cells = {"c", "d"};
        Sheet sheet = Sheet::from_rows(rows);
        bool reveal = false;
        ui.frame([&] { table(sheet, reveal, picture); });

        const ImDrawList* list = Headless::list("test");
        ASSERT_NE(list, nullptr);
        // A blend callback, the picture tinted (64, 64, 64, 64), the reset.
        int at = -1;
        for (int i = 0; i < list->CmdBuffer.Size; ++i) {
            const ImDrawCmd& cmd = list->CmdBuffer[i];
            if (at < 0 && cmd.TextureId == picture.id() && !cmd.UserCallback && cmd.ElemCount > 0) at = i;
        }
        ASSERT_GT(at, 0);
        const ImDrawCmd& before = list->CmdBuffer[at - 1];
        EXPECT_NE(before.UserCallback, nullptr);
        EXPECT_NE(before.UserCallback, ImDrawCallback_ResetRenderState);
        ASSERT_LT(at + 1, list->CmdBuffer.Size);
        EXPECT_EQ(list->CmdBuffer[at + 1].UserCallback, ImDrawCallback_ResetRenderState);

        const ImDrawCmd& image = list->CmdBuffer[at];
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (unsigned k = 0; k < image.ElemCount; ++k) {
            const ImDrawVert& v = list->VtxBuffer[static_cast<int>(
                image.VtxOffset + list->IdxBuffer[static_cast<int>(image.IdxOffset + k)])];
            EXPECT_EQ(v.col, IM_COL32(64, 64, 64, 64));
            x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
            x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
        }
        // 252 high at most, 855 / 1010 as wide, 16 points in from the
        // corner of the area left after the header strip.
        EXPECT_NEAR(y1 - y0, 252.0f, 0.01f);
        EXPECT_NEAR(x1 - x0, 855.0f * 252.0f / 1010.0f, 0.01f);
        EXPECT_NEAR(x1, 1000.0f - ImGui::GetStyle().WindowPadding.x - 16.0f, 0.01f);
    }
}

}  // namespace
}  // namespace brisnel::app::testing
