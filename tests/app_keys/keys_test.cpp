// Shortcuts matched on the recorded key presses of a frame, and what the
// toolkit sees of a press once a shortcut has taken it.

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "app/keys.hpp"
#include "headless.hpp"

namespace brisnel::app {
namespace {

using testing::Headless;

// The three flags after the key name the modifiers a shortcut needs: these helpers set the first
// for Ctrl and the second for Shift. The third stays false in all of them, so a case that needs it
// spells out its Shortcut.
constexpr Shortcut ctrl(int key) { return Shortcut{key, true, false, false}; }
constexpr Shortcut ctrl_shift(int key) { return Shortcut{key, true, true, false}; }
constexpr Shortcut plain(int key) { return Shortcut{key, false, false, false}; }

// Stands in for the window: a pointer the callback is routed by.
GLFWwindow* const kWindow = reinterpret_cast<GLFWwindow*>(static_cast<std::uintptr_t>(0x1000));

// Does what the toolkit's GLFW back end does with a key event, and counts
// the calls, so the chain can be seen to reach it.
int g_backend_calls = 0;
// A GLFW key code indexes KeysDown directly, which is why the tests can pass the same codes to
// ImGui::IsKeyPressed. GLFW_REPEAT is counted but changes no key state.
void backend(GLFWwindow*, int key, int, int action, int) {
    ++g_backend_calls;
    ImGuiIO& io = ImGui::GetIO();
    if (action == GLFW_PRESS) io.KeysDown[key] = true;
    if (action == GLFW_RELEASE) io.KeysDown[key] = false;
}

// Events sent here go through the recorder's callback to the fake back end, and wait there until
// begin() opens a frame. Consuming happens between begin() and end().
class AppKeys : public ::testing::Test {
protected:
    // The callback is given only a window pointer, so the recorder has to be attached to that
    // window before the first event is sent.
    AppKeys() { recorder.attach(kWindow, &backend); }

    void send(int key, int action, int mods = 0) { KeyRecorder::callback(kWindow, key, 0, action, mods); }
    void press(int key, int mods = 0) { send(key, GLFW_PRESS, mods); }
    void release(int key, int mods = 0) { send(key, GLFW_RELEASE, mods); }

    // What the window's loop does between its event poll and the toolkit.
    void begin() {
        // This must come before ui.begin(): a key pressed and released between frames is already
        // up in KeysDown, and the toolkit would otherwise start its frame without seeing it.
        recorder.begin_frame(&ImGui::GetIO());
        ui.begin();
    }
    void end() { ui.end(); }
    void idle_frame(float seconds = 1.0f / 60.0f) {
        ImGui::GetIO().DeltaTime = seconds;
        begin();
        end();
    }

    Headless ui;
    KeyRecorder recorder;
};

// A modifier the shortcut names must be held, and extra Shift, Alt or lock keys do not matter.
// Ctrl is the exception: held but not named, it prevents the match, so Ctrl+PageDown does not
// trigger plain PageDown.
TEST(AppKeysMatch, ModifiersNamedHeldOthersIgnored) {
    struct Case {
        Shortcut shortcut;
        int key;
        int mods;
        bool match;
    } cases[] = {
        {ctrl(GLFW_KEY_O), GLFW_KEY_O, GLFW_MOD_CONTROL, true},
        {ctrl(GLFW_KEY_O), GLFW_KEY_O, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, true},
        {ctrl(GLFW_KEY_O), GLFW_KEY_O, 0, false},
        {ctrl(GLFW_KEY_O), GLFW_KEY_P, GLFW_MOD_CONTROL, false},
        {ctrl_shift(GLFW_KEY_O), GLFW_KEY_O, GLFW_MOD_CONTROL, false},
        {ctrl_shift(GLFW_KEY_O), GLFW_KEY_O, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, true},
        {plain(GLFW_KEY_PAGE_DOWN), GLFW_KEY_PAGE_DOWN, GLFW_MOD_SHIFT, true},
        {plain(GLFW_KEY_PAGE_DOWN), GLFW_KEY_PAGE_DOWN, GLFW_MOD_CONTROL, false},
        {plain(GLFW_KEY_F1), GLFW_KEY_F1, GLFW_MOD_ALT, true},
        {plain(GLFW_KEY_F1), GLFW_KEY_F1, GLFW_MOD_CAPS_LOCK | GLFW_MOD_NUM_LOCK, true},
        {ctrl(GLFW_KEY_E), GLFW_KEY_E, GLFW_MOD_CONTROL | GLFW_MOD_ALT, true},
        {Shortcut{GLFW_KEY_X, false, false, true}, GLFW_KEY_X, 0, false},
    };
    for (const Case& c : cases) {
        const Press p{c.key, Mods::from_glfw(c.mods), false};
        EXPECT_EQ(matches(c.shortcut, p), c.match) << shortcut_text(c.shortcut) << " mods " << c.mods;
    }
}

TEST(AppKeysMatch, ShortcutTexts) {
    EXPECT_EQ(shortcut_text(ctrl_shift(GLFW_KEY_O)), "Ctrl+Shift+O");
    EXPECT_EQ(shortcut_text(ctrl(GLFW_KEY_O)), "Ctrl+O");
    EXPECT_EQ(shortcut_text(ctrl(GLFW_KEY_COMMA)), "Ctrl+Comma");
    EXPECT_EQ(shortcut_text(ctrl(GLFW_KEY_1)), "Ctrl+1");
    EXPECT_EQ(shortcut_text(ctrl(GLFW_KEY_3)), "Ctrl+3");
    EXPECT_EQ(shortcut_text(plain(GLFW_KEY_PAGE_UP)), "PageUp");
    EXPECT_EQ(shortcut_text(plain(GLFW_KEY_PAGE_DOWN)), "PageDown");
    EXPECT_EQ(shortcut_text(ctrl(GLFW_KEY_T)), "Ctrl+T");
    EXPECT_EQ(shortcut_text(plain(GLFW_KEY_F1)), "F1");
}

TEST_F(AppKeys, ChainReachesTheBackEndAndRecords) {
    // The counter is global and other tests raise it too, so it starts from zero here.
    g_backend_calls = 0;
    press(GLFW_KEY_O, GLFW_MOD_CONTROL);
    release(GLFW_KEY_O, GLFW_MOD_CONTROL);
    EXPECT_EQ(g_backend_calls, 2);
    // With no ImGuiIO given, the recorded presses still become readable. Both events reached the
    // back end, but only the press is in the list.
    recorder.begin_frame(nullptr);
    ASSERT_EQ(recorder.presses().size(), 1u);
    EXPECT_EQ(recorder.presses()[0], (Press{GLFW_KEY_O, Mods{true, false, false, true}, false}));
}

TEST_F(AppKeys, CtrlShiftOIsNeverAlsoCtrlO) {
    press(GLFW_KEY_O, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);
    begin();
    // The longer shortcut is asked first because Ctrl+O also matches a press with Shift held.
    // Taking the press removes it, so the second question finds nothing; asked the other way
    // round, Ctrl+O would win.
    EXPECT_TRUE(recorder.consume(ctrl_shift(GLFW_KEY_O)));
    EXPECT_FALSE(recorder.consume(ctrl(GLFW_KEY_O)));
    end();
    release(GLFW_KEY_O, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT);

    press(GLFW_KEY_O, GLFW_MOD_CONTROL);
    begin();
    EXPECT_FALSE(recorder.consume(ctrl_shift(GLFW_KEY_O)));
    EXPECT_TRUE(recorder.consume(ctrl(GLFW_KEY_O)));
    end();
}

TEST_F(AppKeys, QuickPressBetweenFramesIsKeptWithItsModifiers) {
    // Ctrl goes down and up around the press, all before the next frame.
    press(GLFW_KEY_LEFT_CONTROL);
    press(GLFW_KEY_T, GLFW_MOD_CONTROL);
    release(GLFW_KEY_T, GLFW_MOD_CONTROL);
    release(GLFW_KEY_LEFT_CONTROL, GLFW_MOD_CONTROL);
    begin();
    // Ctrl is already up when the frame begins, so the match has to rest on the modifiers stored
    // with the press, not on the current key state.
    EXPECT_TRUE(recorder.consume(ctrl(GLFW_KEY_T)));
    EXPECT_FALSE(ImGui::IsKeyPressed(GLFW_KEY_T));
    end();
}

TEST_F(AppKeys, UnconsumedQuickPressReachesWidgetsForOneFrame) {
    press(GLFW_KEY_PAGE_UP);
    release(GLFW_KEY_PAGE_UP);
    begin();
    EXPECT_FALSE(recorder.consume(ctrl(GLFW_KEY_PAGE_UP)));  // a shortcut that does not match
    EXPECT_TRUE(ImGui::IsKeyPressed(GLFW_KEY_PAGE_UP, false));
    end();
    begin();
    EXPECT_TRUE(recorder.presses().empty());  // presses live for one frame
    // The key was shown as down for the previous frame only, although its release had arrived
    // before that frame began.
    EXPECT_FALSE(ImGui::IsKeyDown(GLFW_KEY_PAGE_UP));
    end();
}

TEST_F(AppKeys, ConsumedPressIsHiddenUntilTheKeyIsPressedAgain) {
    press(GLFW_KEY_PAGE_DOWN);
    begin();
    EXPECT_TRUE(ImGui::IsKeyPressed(GLFW_KEY_PAGE_DOWN));  // what a widget drawn first would see
    EXPECT_TRUE(recorder.consume(plain(GLFW_KEY_PAGE_DOWN)));
    EXPECT_FALSE(ImGui::IsKeyPressed(GLFW_KEY_PAGE_DOWN));
    EXPECT_FALSE(ImGui::IsKeyDown(GLFW_KEY_PAGE_DOWN));
    // Hiding the key in mid-frame must not look like letting it go, or a widget acting on release
    // would still react.
    EXPECT_FALSE(ImGui::IsKeyReleased(GLFW_KEY_PAGE_DOWN));
    end();
    // Held past the toolkit's repeat delay: its own repeats stay hidden.
    for (int i = 0; i < 6; ++i) {
        ImGui::GetIO().DeltaTime = 0.1f;
        begin();
        // No release was sent, so KeysDown would still report the key as held. Over these six
        // frames of 0.1 s, 0.6 s in all, the recorder has to keep hiding it.
        EXPECT_FALSE(ImGui::IsKeyPressed(GLFW_KEY_PAGE_DOWN, true)) << "frame " << i;
        end();
    }
    release(GLFW_KEY_PAGE_DOWN);
    // A frame with the key up lies between release and new press, and the new press is then
    // visible again.
    idle_frame();
    press(GLFW_KEY_PAGE_DOWN);
    begin();
    EXPECT_TRUE(ImGui::IsKeyPressed(GLFW_KEY_PAGE_DOWN));
    end();
}

TEST_F(AppKeys, PressedAgainBetweenFramesIsANewPressForWidgets) {
    press(GLFW_KEY_HOME);
    idle_frame();
    idle_frame();
    release(GLFW_KEY_HOME);
    press(GLFW_KEY_HOME);
    // KeysDown is true before the release and again after the press, so on its own it looks like
    // one long hold. The recorder has to turn it into a fresh press.
    begin();
    EXPECT_EQ(recorder.presses().size(), 1u);
    // Passing false leaves out the toolkit's own repeats, so only a real new press satisfies this.
    EXPECT_TRUE(ImGui::IsKeyPressed(GLFW_KEY_HOME, false));
    end();
}

TEST_F(AppKeys, RepeatsArePressesAndReleasesAreNot) {
    press(GLFW_KEY_PAGE_DOWN);
    idle_frame();
    // The fake back end ignores repeats, so these two presses come from the recorder alone, marked
    // as repeats.
    send(GLFW_KEY_PAGE_DOWN, GLFW_REPEAT);
    send(GLFW_KEY_PAGE_DOWN, GLFW_REPEAT);
    begin();
    ASSERT_EQ(recorder.presses().size(), 2u);
    EXPECT_TRUE(recorder.presses()[0].repeat);
    EXPECT_TRUE(recorder.consume(plain(GLFW_KEY_PAGE_DOWN)));  // every matching press goes
    EXPECT_TRUE(recorder.presses().empty());
    end();
    release(GLFW_KEY_PAGE_DOWN);
    begin();
    EXPECT_TRUE(recorder.presses().empty());
    end();
}

TEST_F(AppKeys, UnmatchedPressesStayInOrder) {
    press(GLFW_KEY_A);
    press(GLFW_KEY_F1);
    press(GLFW_KEY_B);
    begin();
    // Taking a press from the middle closes the gap without reordering: A, F1, B becomes A, B, and
    // both remain visible to widgets in the same frame.
    EXPECT_TRUE(recorder.consume(plain(GLFW_KEY_F1)));
    std::vector<int> left;
    for (const Press& p : recorder.presses()) left.push_back(p.key);
    EXPECT_EQ(left, (std::vector<int>{GLFW_KEY_A, GLFW_KEY_B}));
    EXPECT_TRUE(ImGui::IsKeyPressed(GLFW_KEY_A, false));
    EXPECT_TRUE(ImGui::IsKeyPressed(GLFW_KEY_B, false));
    end();
}

}  // namespace
}  // namespace brisnel::app
