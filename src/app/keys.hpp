#pragma once
// Key presses of one frame, recorded from the window's key events, and the
// matching of keyboard shortcuts on them.
//
// The toolkit keeps keys only as the state of each frame: a key pressed and
// released between two frames never shows, the modifiers it sees are those
// at the end of the frame, and a press cannot be taken out once it is read.
// The recorder keeps every press with the modifiers held at that moment, so
// shortcuts are matched on what the user did; a matched press is removed
// from the frame and hidden from the toolkit, so no widget drawn later in
// the frame acts on it, and a press that no shortcut takes reaches the
// widgets as usual (one that was already released is shown to the toolkit
// as a press in this frame and released in the next).
//
// A key repeat counts as a press: holding PageDown turns page after page,
// as holding the key does elsewhere. A key whose press was taken stays
// hidden from the toolkit until it is released, so its repeats never reach
// the widgets either.

#include <span>
#include <string>
#include <vector>

struct GLFWwindow;
struct ImGuiIO;

namespace brisnel::app {

// Modifiers as the user means them. `command` is the platform's command
// modifier: the Ctrl key here, the command key on macOS.
struct Mods {
    bool command = false;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;  // the Ctrl key itself

    // From the modifier bits of a GLFW key event.
    static Mods from_glfw(int bits);
    friend bool operator==(const Mods&, const Mods&) = default;
};

// One key press (or key repeat) of the frame. Keys are GLFW key codes.
struct Press {
    int key = -1;
    Mods mods;
    bool repeat = false;
    friend bool operator==(const Press&, const Press&) = default;
};

// A shortcut: its key and the modifiers it names.
struct Shortcut {
    int key = -1;
    bool command = false;
    bool shift = false;
    bool alt = false;
};

// A press matches a shortcut when every modifier the shortcut names is held;
// Shift or Alt held in addition are ignored; a shortcut without the command
// modifier matches only while neither Ctrl nor the command key is held.
bool matches(const Shortcut& shortcut, const Press& press);

// The shortcut as menus show it: "Ctrl", "Shift", "Alt" and the key's name
// joined by "+", e.g. "Ctrl+Shift+O", "Ctrl+Comma", "PageDown", "F1".
std::string shortcut_text(const Shortcut& shortcut);

class KeyRecorder {
public:
    KeyRecorder() = default;
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;
    ~KeyRecorder();

    // One key event with GLFW's arguments, as the window reports it.
    void key_event(int key, int scancode, int action, int mods);

    // Starts a frame: the presses since the last frame become this frame's
    // list and those of the last frame are dropped. Call after polling the
    // window's events and before the toolkit's NewFrame, with the toolkit's
    // input (or null when there is no toolkit, as in tests); the recorder
    // then fixes up the toolkit's key state for this frame as said above.
    void begin_frame(ImGuiIO* io);

    // This frame's presses not yet consumed, in the order they happened.
    [[nodiscard]] std::span<const Press> presses() const { return frame_; }

    // Removes every press of this frame that matches the shortcut and hides
    // the key from the toolkit; true when there was one.
    bool consume(const Shortcut& shortcut);

    // The window callback itself: records for the recorder installed on that
    // window and calls the callback it replaced.
    static void callback(GLFWwindow* window, int key, int scancode, int action, int mods);
    using Callback = void (*)(GLFWwindow*, int, int, int, int);
    // For the window that puts the callback on itself (src/main), and tests:
    // routes the window's events to this recorder, then to `previous`.
    void attach(GLFWwindow* window, Callback previous);
    // Whether this recorder hears the window already.
    [[nodiscard]] bool hears(GLFWwindow* window) const;
    // The callback the window's events reach after its recorder, if any.
    static Callback previous_of(GLFWwindow* window);

private:
    static constexpr int kKeys = 512;  // the toolkit's key array
    struct Event {
        int key;
        int action;
        int mods;
    };

    std::vector<Event> pending_;
    std::vector<Press> frame_;
    std::vector<int> released_later_;  // quick presses shown down for one frame
    bool down_[kKeys] = {};            // as the keyboard is now
    bool hidden_[kKeys] = {};          // taken by a shortcut and still held
    ImGuiIO* io_ = nullptr;
    GLFWwindow* window_ = nullptr;
};

}  // namespace brisnel::app
