// The icon button and the shared text button, laid out in a toolkit context
// without a window.

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "app/icons/icons.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/tool.hpp"
#include "headless.hpp"

namespace brisnel::app {
namespace {

using testing::Headless;
namespace colour = ui::colour;

// Measures the whole text on one line at 14 pixels: there is no wrapping, and "##" gets no special
// treatment. It uses the toolkit's current font, so it has to be called inside a frame.
float label_width(const char* text) {
    return ImGui::GetFont()->CalcTextSizeA(14.0f, FLT_MAX, 0.0f, text).x;
}

TEST(AppIconTool, SizesWithAndWithoutLabel) {
    Headless ui;
    ui::ToolResponse bare, labelled, hashed;
    float compare_width = 0, hashed_width = 0;
    // Widgets and measurements need a running frame, so the results are carried out through the
    // captured variables and checked once the frame has ended.
    ui.frame([&] {
        bare = ui::tool(icons::Icon::Gear, "", "設定管理…", false);
        labelled = ui::tool(icons::Icon::Compare, "左右比較", "この原稿を左右比較で開く", false);
        // A label is text, not an identifier: its "##" part is shown and measured.
        hashed = ui::tool(icons::Icon::Copy, "A##B", "", false);
        compare_width = label_width("左右比較");
        hashed_width = label_width("A##B");
    });
    // Without a label the width is a fixed 31; with one it is the text's width plus 40. The height
    // is 30 either way.
    EXPECT_FLOAT_EQ(bare.max.x - bare.min.x, 31.0f);
    EXPECT_FLOAT_EQ(bare.max.y - bare.min.y, 30.0f);
    EXPECT_GT(compare_width, 0.0f);
    EXPECT_FLOAT_EQ(labelled.max.x - labelled.min.x, compare_width + 40.0f);
    EXPECT_FLOAT_EQ(labelled.max.y - labelled.min.y, 30.0f);
    EXPECT_FLOAT_EQ(hashed.max.x - hashed.min.x, hashed_width + 40.0f);
    // Proves that label_width itself counts the "##B" part. If it stopped at "##", the check above
    // could pass with both sides cut short.
    EXPECT_GT(hashed_width, label_width("A"));
}

// Selection wins over hover and focus, and hover and focus share one look. An empty background
// means that nothing is filled behind the icon. The look is a function of the three flags alone,
// so no toolkit context is needed.
TEST(AppIconTool, LookByState) {
    struct Case {
        bool selected, hovered, focused;
        std::optional<ImU32> background;
        ImU32 ink;
    } cases[] = {
        {true, false, false, colour::accent, colour::white},
        {true, true, false, colour::accent, colour::white},  // hovering a selected button changes nothing
        {true, false, true, colour::accent, colour::white},
        {false, true, false, colour::highlight, colour::accent},
        {false, false, true, colour::highlight, colour::accent},
        {false, false, false, std::nullopt, colour::ink},
    };
    for (const Case& c : cases) {
        const ui::ToolLook look = ui::tool_look(c.selected, c.hovered, c.focused);
        EXPECT_EQ(look.background, c.background) << c.selected << c.hovered << c.focused;
        EXPECT_EQ(look.ink, c.ink) << c.selected << c.hovered << c.focused;
    }
}

// Runs frames with the pointer at `at`: up twice, down for `held` frames,
// up. Returns in which of the frames the widget reported a click.
template <class Widget>
std::string click_frames(Headless& ui, ImVec2 at, Widget widget, int held = 1) {
    std::string frames;
    // With held = 1 there are four frames: up, up, down, up. A click on release therefore reads
    // "0001"; with held = 5 it is the last of eight. The first frames let the toolkit learn of the
    // window, since it finds the hovered window from those of the frame before.
    for (int f = 0; f < 3 + held; ++f) {
        Headless::io().MousePos = at;
        // Set before the frame starts, because the toolkit takes in the mouse state when a new
        // frame begins.
        Headless::io().MouseDown[0] = (f >= 2 && f < 2 + held);
        bool clicked = false;
        ui.frame([&] { clicked = widget(); });
        frames += clicked ? '1' : '0';
    }
    return frames;
}

TEST(AppIconTool, ClickedOnceOnReleaseAndNotWhenDisabled) {
    Headless ui;
    EXPECT_EQ(click_frames(ui, ImVec2(20, 20), [] { return ui::tool(icons::Icon::Folder, "", "", true).clicked; }),
              "0001");
    EXPECT_EQ(click_frames(ui, ImVec2(20, 20),
                           [] {
                               ImGui::BeginDisabled(true);
                               // The result is kept in a variable because EndDisabled must still
                               // run in the same frame to match BeginDisabled.
                               const bool clicked = ui::tool(icons::Icon::Folder, "", "", false).clicked;
                               ImGui::EndDisabled();
                               return clicked;
                           }),
              "0000");
}

// A hand holds the button down over several frames; the press must last.
TEST(AppWidgets, ClickHeldOverSeveralFrames) {
    // Five held frames give seven zeros and then the click. A widget that reported the press, or
    // lost it while held, would put its 1 elsewhere or show none.
    Headless ui;
    EXPECT_EQ(click_frames(ui, ImVec2(20, 20), [] { return ui::tool(icons::Icon::Folder, "", "", false).clicked; }, 5),
              "00000001");
    EXPECT_EQ(click_frames(ui, ImVec2(15, 15), [] { return ui::button("閉じる", true); }, 5), "00000001");
}

// Looks for an exact colour among the vertices drawn so far in the current window. Call it inside
// the frame and after the widget; the list starts anew each frame, so earlier looks do not linger.
bool has_vertex_colour(ImU32 col) {
    const ImDrawList* list = ImGui::GetWindowDrawList();
    for (const ImDrawVert& v : list->VtxBuffer) {
        if (v.col == col) return true;
    }
    return false;
}

TEST(AppButton, DefaultSizeForItsTextAndPlainText) {
    Headless ui;
    // Padding counts on both sides, so the button adds 2 × 12 = 24 to the text's width and 2 × 8.5
    // = 17 to its height. The style belongs to the context, which must exist first.
    ImGui::GetStyle().FramePadding = ImVec2(12.0f, 8.5f);
    ImVec2 size_ab{}, rect_ab{}, text_ab{};
    ui.frame([&] {
        size_ab = ui::button_size("閉じる##x");
        ui::button("閉じる##x", false);
        rect_ab = ImGui::GetItemRectSize();
        // The false keeps the toolkit from hiding what follows "##", so the full text is measured,
        // as the button is expected to do.
        text_ab = ImGui::CalcTextSize("閉じる##x", nullptr, false);
    });
    EXPECT_FLOAT_EQ(size_ab.x, text_ab.x + 24.0f);
    EXPECT_FLOAT_EQ(size_ab.y, text_ab.y + 17.0f);
    EXPECT_FLOAT_EQ(rect_ab.x, size_ab.x);
    EXPECT_FLOAT_EQ(rect_ab.y, size_ab.y);
}

TEST(AppButton, SelectedIsOnlyALook) {
    Headless ui;
    for (bool selected : {false, true}) {
        // The click must arrive in the same frame whether or not the button is selected.
        EXPECT_EQ(click_frames(ui, ImVec2(15, 15), [&] { return ui::button("再試行", selected); }), "0001") << selected;
    }
    bool accent = false, border = false, white = false;
    // The pointer still rests at (15, 15) from the clicks above, so both looks are checked with
    // the mouse over the button.
    ui.frame([&] {
        ui::button("閉じる", true);
        accent = has_vertex_colour(colour::accent);
        border = has_vertex_colour(colour::light_border);
    });
    EXPECT_TRUE(accent);
    EXPECT_FALSE(border);
    // This second frame overwrites the border and accent flags, which is why the first pair is
    // checked before it.
    ui.frame([&] {
        ui::button("取消", false);
        white = has_vertex_colour(colour::white);
        border = has_vertex_colour(colour::light_border);
        accent = has_vertex_colour(colour::accent);
    });
    EXPECT_TRUE(white);
    EXPECT_TRUE(border);
    EXPECT_FALSE(accent);
}

TEST(AppButton, RepeatedTextsUnderTheirOwnIdsClickAlone) {
    Headless ui;
    std::string hits;
    for (int f = 0; f < 4; ++f) {
        Headless::io().MousePos = ImVec2(15, 15);  // over the first of the two
        Headless::io().MouseDown[0] = (f == 2);
        ui.frame([&] {
            for (int i = 0; i < 2; ++i) {
                // The toolkit tells widgets apart by their ids. The pushed index enters the ids
                // made inside it, so two buttons with the same text do not share their pressed
                // state.
                ImGui::PushID(i);
                if (ui::button("再試行", false)) hits += std::to_string(i);
                ImGui::PopID();
            }
        });
    }
    // Exactly one click, from button 0: "00" would mean a repeated click, and a 1 that the second
    // button reacted as well.
    EXPECT_EQ(hits, "0");
}

}  // namespace
}  // namespace brisnel::app

namespace brisnel::app::icons {
namespace {

TEST(AppIcons, EveryIconPaintsIntoTheToolkitsDrawList) {
    testing::Headless ui;
    ui.frame([] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        for (int i = 0; i < Icon::kCount; ++i) {
            // Read again for each icon, so one that adds no vertices cannot hide behind the output
            // of those before it.
            const int before = list->VtxBuffer.Size;
            DrawListPainter painter(list);
            // Centres are 30 apart for icons 24 wide; the last, at 40 + 30 × 18 = 580, still lies
            // within the 800 wide display.
            Icon::from_index(i)->paint(painter, ImVec2(40.0f + 30.0f * i, 40.0f), 24.0f, colour::ink);
            EXPECT_GT(list->VtxBuffer.Size, before) << "icon " << i;
        }
    });
}

}  // namespace
}  // namespace brisnel::app::icons
