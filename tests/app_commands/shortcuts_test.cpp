// The shortcut matcher on the key recorder: which command a frame's presses
// choose, which presses are taken from the widgets, and when nothing is read.

#include <imgui.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/chrome/chrome.hpp"
#include "fixture.hpp"
#include "headless.hpp"

namespace brisnel::app::testing {
namespace {

using A = Action;

void press(KeyRecorder& keys, int key, int mods = 0) {
    keys.key_event(key, 0, GLFW_PRESS, mods);
    keys.key_event(key, 0, GLFW_RELEASE, mods);
}

std::optional<Action> match(Fixture& f, KeyRecorder& keys, bool blocked = false) {
    return match_shortcuts(keys, [&](Action a) { return f.app.enabled(a); }, blocked);
}

TEST(Shortcuts, CtrlShiftOOpensForOcrAndCtrlOOpens) {
    Fixture f;
    KeyRecorder keys;
    press(keys, GLFW_KEY_O, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
    keys.begin_frame(nullptr);
    EXPECT_EQ(match(f, keys), A::OpenOcr);
    EXPECT_TRUE(keys.presses().empty());

    press(keys, GLFW_KEY_O, GLFW_MOD_CONTROL);
    keys.begin_frame(nullptr);
    EXPECT_EQ(match(f, keys), A::Open);

    press(keys, GLFW_KEY_O);  // O alone is typing, not a command
    keys.begin_frame(nullptr);
    EXPECT_EQ(match(f, keys), std::nullopt);
    EXPECT_EQ(keys.presses().size(), 1u);
}

TEST(Shortcuts, PageKeysOnlyWithoutCtrlAndOnlyWhenTheyTurn) {
    const struct {
        const char* name;
        std::uint16_t page;
        int key;
        int mods;
        std::optional<Action> chosen;
    } cases[] = {
        {"PageDown", 0, GLFW_KEY_PAGE_DOWN, 0, A::NextPage},
        {"Shift+PageDown", 0, GLFW_KEY_PAGE_DOWN, GLFW_MOD_SHIFT, A::NextPage},
        {"Alt+PageUp", 1, GLFW_KEY_PAGE_UP, GLFW_MOD_ALT, A::PrevPage},
        {"Ctrl+PageDown", 0, GLFW_KEY_PAGE_DOWN, GLFW_MOD_CONTROL, std::nullopt},
        {"PageUp on the first page", 0, GLFW_KEY_PAGE_UP, 0, std::nullopt},
        {"PageDown on the last page", 2, GLFW_KEY_PAGE_DOWN, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.document(c.page, 3);
        KeyRecorder keys;
        press(keys, c.key, c.mods);
        keys.begin_frame(nullptr);
        EXPECT_EQ(match(f, keys), c.chosen);
        // A press no enabled shortcut took stays for the widgets.
        EXPECT_EQ(keys.presses().size(), c.chosen ? 0u : 1u);
    }
}

TEST(Shortcuts, DisabledCommandsLeaveTheirPressesAndTheLastMatchWins) {
    Fixture f;  // no document: the grid and page commands are disabled
    KeyRecorder keys;
    press(keys, GLFW_KEY_E, GLFW_MOD_CONTROL);
    press(keys, GLFW_KEY_F1);
    press(keys, GLFW_KEY_O, GLFW_MOD_CONTROL);
    press(keys, GLFW_KEY_COMMA, GLFW_MOD_CONTROL);  // no store
    keys.begin_frame(nullptr);
    EXPECT_EQ(match(f, keys), A::Help);
    ASSERT_EQ(keys.presses().size(), 2u);
    EXPECT_EQ(keys.presses()[0].key, GLFW_KEY_E);
    EXPECT_EQ(keys.presses()[1].key, GLFW_KEY_COMMA);
}

TEST(Shortcuts, NothingWhileBlockedOrAWindowIsOverTheView) {
    Fixture f;
    f.document(0, 3);
    KeyRecorder keys;
    press(keys, GLFW_KEY_E, GLFW_MOD_CONTROL);
    keys.begin_frame(nullptr);
    EXPECT_EQ(match(f, keys, true), std::nullopt);
    EXPECT_EQ(keys.presses().size(), 1u);

    f.app.modal = Modal::About;
    EXPECT_EQ(match(f, keys), std::nullopt);
    f.app.modal = Modal::None;
    EXPECT_EQ(match(f, keys), A::Export);
}

// Through the toolkit: a focused text field or an open popup keeps the
// shortcuts from acting, so Ctrl+E does not open the export window.
TEST(Shortcuts, TextFieldFocusAndOpenPopupBlockThem) {
    brisnel::testing::Headless ui;
    Fixture f;
    f.document(0, 3);
    KeyRecorder keys;
    char text[32] = "";

    // Frame 1 gives the field the keyboard; frame 2 reads shortcuts.
    for (int frame = 0; frame < 3; ++frame) {
        ui.frame([&] {
            if (frame == 2) {
                press(keys, GLFW_KEY_E, GLFW_MOD_CONTROL);
                keys.begin_frame(nullptr);
                EXPECT_TRUE(ImGui::GetIO().WantTextInput);
                EXPECT_EQ(shortcuts(f.app, keys), std::nullopt);
                EXPECT_EQ(keys.presses().size(), 1u);
            }
            if (frame == 0) ImGui::SetKeyboardFocusHere();
            ImGui::InputText("##field", text, sizeof text);
        });
    }
    ui.frame([&] {});  // the field is gone
    ui.frame([&] {
        EXPECT_FALSE(ImGui::GetIO().WantTextInput);
        ImGui::OpenPopup("menu");
        if (ImGui::BeginPopup("menu")) ImGui::EndPopup();
    });
    ui.frame([&] {
        EXPECT_EQ(shortcuts(f.app, keys), std::nullopt);
        if (ImGui::BeginPopup("menu")) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
    });
    ui.frame([&] {
        EXPECT_EQ(shortcuts(f.app, keys), A::Export);
        EXPECT_TRUE(keys.presses().empty());
    });
}

}  // namespace
}  // namespace brisnel::app::testing
