#include "main/keys.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "app/keys.hpp"

namespace brisnel::main {

void install_keys(app::KeyRecorder& keys, GLFWwindow* window) {
    // Installing twice would make the recorder its own predecessor.
    if (keys.hears(window)) return;
    app::KeyRecorder::Callback previous = glfwSetKeyCallback(window, &app::KeyRecorder::callback);
    if (previous == &app::KeyRecorder::callback) {
        // Another recorder was on this window: take its place in the chain.
        previous = app::KeyRecorder::previous_of(window);
    }
    keys.attach(window, previous);
}

}  // namespace brisnel::main
