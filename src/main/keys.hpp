#pragma once
// The key recorder on the window: its callback chained in front of the one
// already there.

struct GLFWwindow;

namespace brisnel::app {
class KeyRecorder;
}

namespace brisnel::main {

// Puts the recorder's key callback on the window, chained in front of the
// one already there (the toolkit back end's), which it keeps calling for
// every event. Install after the back end has installed its callbacks.
void install_keys(app::KeyRecorder& keys, GLFWwindow* window);

}  // namespace brisnel::main
