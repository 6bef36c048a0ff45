#include "app/keys.hpp"

#include <algorithm>

#include <imgui.h>
// The key and modifier codes of GLFW, which the toolkit's back end indexes
// its keys by; nothing of GLFW is called here.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace brisnel::app {

namespace {

// Which recorder hears which window, and the callback each one replaced.
// The routes of a window outlive its recorder, so the chain stays whole.
struct Route {
    GLFWwindow* window;
    KeyRecorder* recorder;
    KeyRecorder::Callback previous;
};

std::vector<Route>& routes() {
    static std::vector<Route> list;
    return list;
}

Route* route_of(GLFWwindow* window) {
    for (Route& r : routes()) {
        if (r.window == window) return &r;
    }
    return nullptr;
}

bool in_range(int key, int size) { return key >= 0 && key < size; }

std::string key_name(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return std::string(1, static_cast<char>('A' + (key - GLFW_KEY_A)));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return std::string(1, static_cast<char>('0' + (key - GLFW_KEY_0)));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25) return "F" + std::to_string(key - GLFW_KEY_F1 + 1);
    switch (key) {
    case GLFW_KEY_COMMA: return "Comma";
    case GLFW_KEY_PERIOD: return "Period";
    case GLFW_KEY_MINUS: return "Minus";
    case GLFW_KEY_EQUAL: return "Equals";
    case GLFW_KEY_SPACE: return "Space";
    case GLFW_KEY_ENTER: return "Enter";
    case GLFW_KEY_TAB: return "Tab";
    case GLFW_KEY_ESCAPE: return "Escape";
    case GLFW_KEY_BACKSPACE: return "Backspace";
    case GLFW_KEY_DELETE: return "Delete";
    case GLFW_KEY_INSERT: return "Insert";
    case GLFW_KEY_HOME: return "Home";
    case GLFW_KEY_END: return "End";
    case GLFW_KEY_PAGE_UP: return "PageUp";
    case GLFW_KEY_PAGE_DOWN: return "PageDown";
    case GLFW_KEY_LEFT: return "ArrowLeft";
    case GLFW_KEY_RIGHT: return "ArrowRight";
    case GLFW_KEY_UP: return "ArrowUp";
    case GLFW_KEY_DOWN: return "ArrowDown";
    default: return "?";
    }
}

}  // namespace

Mods Mods::from_glfw(int bits) {
    Mods m;
    m.ctrl = (bits & GLFW_MOD_CONTROL) != 0;
    m.shift = (bits & GLFW_MOD_SHIFT) != 0;
    m.alt = (bits & GLFW_MOD_ALT) != 0;
#ifdef __APPLE__
    m.command = (bits & GLFW_MOD_SUPER) != 0;
#else
    m.command = m.ctrl;
#endif
    return m;
}

bool matches(const Shortcut& shortcut, const Press& press) {
    if (press.key != shortcut.key) return false;
    if (shortcut.command) {
        if (!press.mods.command) return false;
    } else if (press.mods.command || press.mods.ctrl) {
        return false;
    }
    if (shortcut.shift && !press.mods.shift) return false;
    if (shortcut.alt && !press.mods.alt) return false;
    return true;
}

std::string shortcut_text(const Shortcut& shortcut) {
    std::string text;
    if (shortcut.command) text += "Ctrl+";
    if (shortcut.shift) text += "Shift+";
    if (shortcut.alt) text += "Alt+";
    return text + key_name(shortcut.key);
}

KeyRecorder::~KeyRecorder() {
    for (Route& r : routes()) {
        if (r.recorder == this) r.recorder = nullptr;
    }
}

bool KeyRecorder::hears(GLFWwindow* window) const {
    const Route* r = route_of(window);
    return r && r->recorder == this;
}

KeyRecorder::Callback KeyRecorder::previous_of(GLFWwindow* window) {
    const Route* r = route_of(window);
    return r ? r->previous : nullptr;
}

void KeyRecorder::attach(GLFWwindow* window, Callback previous) {
    window_ = window;
    if (Route* r = route_of(window)) {
        r->recorder = this;
        r->previous = previous;
    } else {
        routes().push_back(Route{window, this, previous});
    }
}

void KeyRecorder::callback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    Route* r = route_of(window);
    if (!r) return;
    // Copies: the previous callback may install or drop recorders.
    KeyRecorder* recorder = r->recorder;
    const Callback previous = r->previous;
    if (previous) previous(window, key, scancode, action, mods);
    if (recorder) recorder->key_event(key, scancode, action, mods);
}

void KeyRecorder::key_event(int key, int, int action, int mods) {
    if (!in_range(key, kKeys)) return;  // unknown keys match no shortcut
    if (action != GLFW_PRESS && action != GLFW_RELEASE && action != GLFW_REPEAT) return;
    pending_.push_back(Event{key, action, mods});
}

void KeyRecorder::begin_frame(ImGuiIO* io) {
    frame_.clear();
    io_ = io;

    // Quick presses shown to the toolkit in the last frame are let go now,
    // unless the key has been pressed again and is still down.
    std::vector<int> release = std::move(released_later_);
    released_later_.clear();

    std::vector<int> fresh;
    for (const Event& e : pending_) {
        if (e.action == GLFW_RELEASE) {
            down_[e.key] = false;
            hidden_[e.key] = false;
            continue;
        }
        if (e.action == GLFW_PRESS) {
            down_[e.key] = true;
            hidden_[e.key] = false;
            fresh.push_back(e.key);
        }
        frame_.push_back(Press{e.key, Mods::from_glfw(e.mods), e.action == GLFW_REPEAT});
    }
    pending_.clear();
    if (!io) return;

    for (int key : release) io->KeysDown[key] = down_[key] && !hidden_[key];
    for (int key : fresh) {
        // Seen by the toolkit as newly pressed in this frame, also when it
        // was released and pressed again between two frames.
        io->KeysDown[key] = true;
        io->KeysDownDuration[key] = -1.0f;
        if (!down_[key] && std::find(released_later_.begin(), released_later_.end(), key) == released_later_.end()) {
            released_later_.push_back(key);
        }
    }
    for (int key = 0; key < kKeys; ++key) {
        if (hidden_[key]) io->KeysDown[key] = false;
    }
}

bool KeyRecorder::consume(const Shortcut& shortcut) {
    const auto removed = std::erase_if(frame_, [&](const Press& p) { return matches(shortcut, p); });
    if (removed == 0) return false;
    const int key = shortcut.key;
    if (!in_range(key, kKeys)) return true;
    if (down_[key]) hidden_[key] = true;
    if (io_) {
        // Neither pressed, down nor released for the rest of the frame.
        io_->KeysDown[key] = false;
        io_->KeysDownDuration[key] = -1.0f;
        io_->KeysDownDurationPrev[key] = -1.0f;
    }
    std::erase(released_later_, key);
    return true;
}

}  // namespace brisnel::app
