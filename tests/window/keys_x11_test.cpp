// The recorder put on a real window: the window's key callback becomes the
// recorder's, and it keeps calling the one it replaced.

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/keys.hpp"
#include "main/keys.hpp"

namespace brisnel::main {
namespace {

int g_first_calls = 0;
void first(GLFWwindow*, int, int, int, int) { ++g_first_calls; }

TEST(WindowKeys, InstallChainsThePreviousCallback) {
    ASSERT_TRUE(glfwInit());
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "keys", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwSetKeyCallback(window, &first);  // what the toolkit's back end does first
    {
        app::KeyRecorder recorder;
        install_keys(recorder, window);
        install_keys(recorder, window);  // a second install must not chain to itself
        const GLFWkeyfun now = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, now);
        ASSERT_NE(now, nullptr);
        now(window, GLFW_KEY_F1, 0, GLFW_PRESS, 0);
        EXPECT_EQ(g_first_calls, 1);
        recorder.begin_frame(nullptr);
        ASSERT_EQ(recorder.presses().size(), 1u);
        EXPECT_TRUE(recorder.consume(app::Shortcut{GLFW_KEY_F1}));
    }
    // With the recorder gone, events still reach the back end.
    app::KeyRecorder::callback(window, GLFW_KEY_A, 0, GLFW_PRESS, 0);
    EXPECT_EQ(g_first_calls, 2);
    glfwDestroyWindow(window);
    glfwTerminate();
}

}  // namespace
}  // namespace brisnel::main
