#include "main/drag.hpp"

#include <atomic>

#if BRISNEL_X11_DRAG
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlibint.h>
#endif

namespace brisnel::main {

namespace {

std::atomic<bool> g_dragging{false};

#if BRISNEL_X11_DRAG

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// What the display's reader needs: it runs inside Xlib with the display
// locked, so it may call nothing of Xlib and only compares the atoms
// interned beforehand.
struct Watched {
    Display* display = nullptr;
    Window window = 0;
    Atom enter = 0, leave = 0, drop = 0, uri_list = 0;
    WireToEvent previous = nullptr;
} g_watched;

// Whether a drag entering offers a list of files, as the window library
// takes them: among the three types the message carries, or possibly in a
// longer list it only announces (which cannot be read from here).
bool offers_files(const XClientMessageEvent& enter) {
    if (enter.data.l[1] & 1) return true;
    for (int i = 2; i <= 4; ++i) {
        if (static_cast<Atom>(enter.data.l[i]) == g_watched.uri_list) return true;
    }
    return false;
}

// Every ClientMessage the display reads passes here on its way into the
// event queue: the message is converted as before, left in the queue for
// the window library, and only looked at.
Bool on_client_message(Display* display, XEvent* event, xEvent* wire) {
    const Bool kept = g_watched.previous(display, event, wire);
    if (event->type == ClientMessage && event->xclient.window == g_watched.window) {
        const Atom type = event->xclient.message_type;
        if (type == g_watched.enter) g_dragging = offers_files(event->xclient);
        else if (type == g_watched.leave || type == g_watched.drop) g_dragging = false;
    }
    return kept;
}

#endif

}  // namespace

bool DragWatch::watch(GLFWwindow* window) {
#if BRISNEL_X11_DRAG
    if (watching_ || g_watched.previous) return false;
    Display* display = glfwGetX11Display();
    if (!display || !window) return false;
    g_watched.display = display;
    g_watched.window = glfwGetX11Window(window);
    g_watched.enter = XInternAtom(display, "XdndEnter", False);
    g_watched.leave = XInternAtom(display, "XdndLeave", False);
    g_watched.drop = XInternAtom(display, "XdndDrop", False);
    g_watched.uri_list = XInternAtom(display, "text/uri-list", False);
    // The converter it replaces is Xlib's own unless another part of the
    // program put one in; either way every message is handed on to it.
    g_watched.previous = XESetWireToEvent(display, ClientMessage, on_client_message);
    g_dragging = false;
    watching_ = true;
    return true;
#else
    (void)window;
    return false;
#endif
}

DragWatch::~DragWatch() { stop(); }

void DragWatch::stop() {
#if BRISNEL_X11_DRAG
    if (watching_) {
        XESetWireToEvent(g_watched.display, ClientMessage, g_watched.previous);
        g_watched = Watched();
    }
#endif
    watching_ = false;
    g_dragging = false;
}

bool DragWatch::dragging() const { return watching_ && g_dragging; }

void DragWatch::dropped() { g_dragging = false; }

}  // namespace brisnel::main
