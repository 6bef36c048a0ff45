// The profile editor in a toolkit context without a window, driven by the
// pointer as a hand drives it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "analysis/profiles/create.hpp"
#include "app/settings/editor.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/toolkit.hpp"
#include "screen.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {
namespace {

namespace colour = ui::colour;
namespace profiles = brisnel::analysis::profiles;
using app::testing::Headless;
using app::testing::Screen;

constexpr float kGripHalf = 14.0f;  // half the handle's width

// Matches by substring because ImGui builds a child window's name from its parent's name and an id
// suffix. Null until a frame has drawn the editor.
ImGuiWindow* body_window() {
    for (ImGuiWindow* w : GImGui->Windows)
        if (std::string_view(w->Name).find("##editor-body") != std::string_view::npos) return w;
    return nullptr;
}

// The vertices of one colour inside a box of the body.
std::vector<ImVec2> vertices(ImU32 col, ImVec2 min, ImVec2 max) {
    // The box's edges count as inside. An empty result also comes back when the body has no draw
    // list, so a check for emptiness only means something beside a non-empty one for another
    // colour.
    std::vector<ImVec2> out;
    const ImDrawList* list = Headless::list("##editor-body");
    if (!list) return out;
    for (const ImDrawVert& v : list->VtxBuffer)
        if (v.col == col && v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y)
            out.push_back(v.pos);
    return out;
}

// Each test fills `m.editing` and runs frames through `body`, which reads `m` afresh on each call,
// so a test may swap the profile between frames.
class Editor : public brisnel::testing::WorkStoreTest {
protected:
    // The dragged row is reached through a free function and not through the fixture, so a drag
    // left by an earlier test could otherwise carry over into this one.
    Editor() { ui::dragged_row().reset(); }

    void open_output(const std::vector<std::string>& titles) {
        // The views point into `titles`, which must outlive the call that builds the profile.
        std::vector<std::string_view> views(titles.begin(), titles.end());
        auto p = profiles::new_profile(profiles::output(views));
        p->owner = "会計";
        p->name = "取込";
        m.editing = *p;
        // ImGui works out scrolling from the content size of the frame before, so positions are
        // read after a second frame.
        screen.frames(body, 2);
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const profiles::Column& c : m.editing->output()->columns) out.push_back(c.title);
        return out;
    }

    // The middle of row n's handle, found by its number beside it.
    static ImVec2 grip(int n) {
        // Rows count from 0 but show from 1 with at least two digits: n = 0 gives "01", n = 8
        // gives "09" and n = 9 gives "10".
        const std::string number = (n < 9 ? "0" : "") + std::to_string(n + 1);
        const ImVec2 at = Screen::place(number, 0);
        // The handle ends one item spacing left of the number, and its middle lies half a handle
        // further left. `at(0)` throws if the number is not on screen.
        return ImVec2(Screen::find(number).at(0).min.x - ImGui::GetStyle().ItemSpacing.x - kGripHalf, at.y);
    }

    void frame() { screen.frames(body, 1); }

    // Presses on `from`, moves in steps to `to` and holds there.
    void drag_to(ImVec2 from, ImVec2 to) {
        Headless::pointer(ImVec2(-100.0f, -100.0f), false);
        // Idle frames with the button up part this press from an earlier click. At Headless's 1/60
        // second a frame, 30 of them last half a second, longer than ImGui's default double-click
        // time of 0.3 seconds.
        screen.frames(body, 30);
        Headless::pointer(from, true);
        frame();
        // The button stays down throughout, and the last step has f = 1, so the final frame is
        // drawn with the pointer exactly at `to` and its draw data can be checked.
        for (int k = 1; k <= 10; ++k) {
            const float f = static_cast<float>(k) / 10.0f;
            Headless::pointer(ImVec2(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f), true);
            frame();
        }
    }

    void release_at(ImVec2 at) {
        // The button goes up while the pointer is still at `at`, so the drop is judged there. Only
        // afterwards does the pointer leave, and the next frames lay out the new order without a
        // hover.
        Headless::pointer(at, false);
        frame();
        Headless::pointer(ImVec2(-100.0f, -100.0f), false);
        screen.frames(body, 2);
    }

    Manager m;
    Screen screen;
    std::function<void()> body = [this] { editor(m, store()); };
};

TEST_F(Editor, ARowDraggedBelowTheLastEndsLastWithTheMarkerOnTheWay) {
    open_output({"AA", "BB", "CC"});
    const ImVec2 first = grip(0), second = grip(1), third = grip(2);
    const float step = second.y - first.y;
    // Between rows 1 and 2: the row would go to place 1.
    drag_to(first, ImVec2(first.x, third.y - step * 0.5f));
    const auto marker = Headless::quads(Headless::list("##editor-body"), colour::accent);
    bool between = false;
    for (const auto& q : marker) {
        // Accent also colours a handle under the pointer, so the marker is told apart by its
        // shape: 2 high, over 100 wide and strictly between the middles of the two handles.
        if (std::abs(q.height() - 2.0f) < 0.01f && q.min.y > second.y && q.max.y < third.y && q.width() > 100.0f)
            between = true;
    }
    EXPECT_TRUE(between) << "no 2 high line between the second and third rows";
    EXPECT_EQ(titles(), (std::vector<std::string>{"AA", "BB", "CC"}));  // nothing moves before the release
    // Under the last row.
    Headless::pointer(ImVec2(first.x, third.y + step * 0.5f), true);
    frame();
    release_at(ImVec2(first.x, third.y + step * 0.5f));
    // The drag was still held when it moved on from the gap, so only the place of the release
    // counts.
    EXPECT_EQ(titles(), (std::vector<std::string>{"BB", "CC", "AA"}));
    EXPECT_FALSE(ui::dragged_row());
}

TEST_F(Editor, ADragLetGoOutsideTheListMovesNothingLater) {
    open_output({"AA", "BB", "CC"});
    const ImVec2 first = grip(0), third = grip(2);
    drag_to(first, ImVec2(first.x, 800.0f));
    release_at(ImVec2(first.x, 800.0f));
    // Checked twice: here for the release itself, and again below, after a click inside the list
    // that would drop AA last if the drag were still pending.
    EXPECT_EQ(titles(), (std::vector<std::string>{"AA", "BB", "CC"}));
    // A click over the list where the stale drag would land.
    const ImVec2 below(first.x + 200.0f, third.y + 16.0f);
    Headless::pointer(below, true);
    frame();
    release_at(below);
    EXPECT_EQ(titles(), (std::vector<std::string>{"AA", "BB", "CC"}));
}

TEST_F(Editor, NearTheBottomEdgeTheListScrolls) {
    std::vector<std::string> many;
    for (int i = 0; i < 60; ++i) many.push_back("T" + std::to_string(i));
    open_output(many);
    ImGuiWindow* window = body_window();
    ASSERT_TRUE(window);
    // Guards the premise: without rows beyond the visible part there would be nothing to scroll.
    ASSERT_GT(window->ScrollMax.y, 0.0f);
    const float bottom = window->InnerClipRect.Max.y;
    const ImVec2 first = grip(0);
    drag_to(first, ImVec2(first.x, bottom - 10.0f));
    // Read after the drag, which may have scrolled already. From here the pointer rests, so ten
    // frames must add more than 20 points by themselves, and `repaint` must ask for further frames
    // though no input arrives.
    const float before = window->Scroll.y;
    screen.frames(body, 10);
    EXPECT_GT(window->Scroll.y, before + 20.0f);
    EXPECT_TRUE(m.repaint);
    release_at(ImVec2(first.x, bottom - 10.0f));
}

TEST_F(Editor, AHandleLightsWhileHovered) {
    open_output({"AA", "BB"});
    const ImVec2 at = grip(0);
    // Just the handle's own area, 14 to each side and 13 up and down, so that accent used
    // elsewhere in the body does not count.
    const ImVec2 min(at.x - kGripHalf, at.y - 13.0f), max(at.x + kGripHalf, at.y + 13.0f);
    EXPECT_FALSE(vertices(colour::light_border, min, max).empty());
    EXPECT_TRUE(vertices(colour::accent, min, max).empty());
    Headless::pointer(at, false);
    screen.frames(body, 2);
    EXPECT_FALSE(vertices(colour::accent, min, max).empty());
    EXPECT_TRUE(vertices(colour::light_border, min, max).empty());
    // ImGui resets the cursor at the start of each frame, so this is the shape set by the last
    // one.
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
}

// ImGui hides what follows "##" in a label and expands "%s" in a format string. Each text must
// therefore be drawn as plain data to be found whole, exactly once.
TEST_F(Editor, UserTextsShowWhole) {
    auto p = profiles::new_profile(profiles::Formats{profiles::blank()});
    p->owner = "o%s%d";
    std::get<profiles::Formats>(p->body)[0].headers[0] = "a##b";
    std::get<profiles::Formats>(p->body)[0].fields[1] = "x##y";
    m.editing = *p;
    screen.frames(body, 2);
    EXPECT_EQ(Screen::find("a##b").size(), 1u);
    EXPECT_EQ(Screen::find("x##y").size(), 1u);
    EXPECT_EQ(Screen::find("o%s%d").size(), 1u);
}

TEST_F(Editor, SavingRaisesTheEditionAndStoresTheNewOrder) {
    auto p = profiles::new_profile(profiles::Formats{profiles::blank()});
    p->owner = "Owner";
    p->name = "Name";
    Bundle first;
    first.profiles = {*p};
    ASSERT_TRUE(m.commit(store(), first));
    // A copy is edited, so the bundle keeps the stored profile until the save. The size of 1 below
    // shows that saving replaces it and does not add a second.
    m.editing = p->clone();
    screen.frames(body, 2);
    // The second column's handle, found by its "2 列", dragged above the first.
    const auto row = Screen::find("2 列").at(0);
    const ImVec2 handle(row.min.x - ImGui::GetStyle().ItemSpacing.x - kGripHalf, row.centre().y);
    // Four points above the first row's text, which lands the second column at place 0.
    const ImVec2 top(handle.x, Screen::find("1 列").at(0).min.y - 4.0f);
    drag_to(handle, top);
    release_at(top);
    screen.click("設定を保存", body);
    EXPECT_EQ(m.status, "保存しました。作業に反映するには「適用」を押してください。");
    ASSERT_FALSE(m.editing);
    ASSERT_EQ(m.bundle.profiles.size(), 1u);
    EXPECT_EQ(m.bundle.profiles[0].version, 2u);
    EXPECT_EQ(m.bundle.profiles[0].formats()->at(0).headers, (std::vector<std::string>{"金額", "品番"}));
    // Reads the store itself, since `m.bundle` only shows what is in memory. The text search
    // relies on JSON written without spaces and with unescaped Japanese.
    auto row_stored = store().catalog();
    ASSERT_TRUE(row_stored && *row_stored);
    EXPECT_EQ((*row_stored)->first, 2);
    EXPECT_NE((*row_stored)->second.find(R"("headers":["金額","品番"])"), std::string::npos);
}

TEST_F(Editor, AnOwnerOfBlanksFailsAndTheEditorStays) {
    auto p = profiles::new_profile(profiles::Formats{profiles::blank()});
    // A full-width space and an ASCII one, so trimming ASCII blanks alone would let it pass. The
    // name is valid, which leaves the owner as the only reason to fail.
    p->owner = "　 ";
    p->name = "請求書";
    m.editing = *p;
    screen.frames(body, 2);
    screen.click("設定を保存", body);
    EXPECT_EQ(m.status, "取引先またはシステムの名前と設定名を入力してください");
    ASSERT_TRUE(m.editing);
    EXPECT_EQ(m.editing->owner, "　 ");
    EXPECT_FALSE(Screen::find("読込設定の編集").empty());
    auto row = store().catalog();
    // The read succeeds but holds no row: the failed save wrote nothing.
    EXPECT_TRUE(row && !*row);
}

}  // namespace
}  // namespace brisnel::app::settings
