#pragma once
// A little of Xlib for the window tests: find a top-level window by its
// _NET_WM_NAME and ask it to close the way a window manager does.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace brisnel::test {

class Display {
public:
    // X errors (a window that went away while it was looked at) make the
    // call fail instead of ending the test program.
    Display() : d_(XOpenDisplay(nullptr)) { XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; }); }
    ~Display() {
        if (d_) XCloseDisplay(d_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    explicit operator bool() const { return d_ != nullptr; }
    ::Display* raw() const { return d_; }

    std::optional<std::string> net_wm_name(Window w) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom name = XInternAtom(d_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(d_, "UTF8_STRING", False);
        if (XGetWindowProperty(d_, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) != Success ||
            !data)
            return std::nullopt;
        std::string text(reinterpret_cast<char*>(data), count);
        XFree(data);
        return text;
    }

    // The first window below the root (searched depth first) whose
    // _NET_WM_NAME is `title`.
    std::optional<Window> find(const std::string& title) const { return find_below(DefaultRootWindow(d_), title); }

    std::optional<Window> wait_for(const std::string& title, std::chrono::milliseconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (auto w = find(title)) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    // The close request of a window manager: a WM_PROTOCOLS client message
    // carrying WM_DELETE_WINDOW.
    void request_close(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d_, w, False, NoEventMask, &e);
        XFlush(d_);
    }

    // The window's size: width and height.
    std::pair<int, int> size(Window w) const {
        XWindowAttributes a{};
        XGetWindowAttributes(d_, w, &a);
        return {a.width, a.height};
    }

    // Width and height of the first image in _NET_WM_ICON.
    std::pair<long, long> icon_size(Window w) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom icon = XInternAtom(d_, "_NET_WM_ICON", False);
        if (XGetWindowProperty(d_, w, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
                Success ||
            !data)
            return {0, 0};
        std::pair<long, long> size{0, 0};
        if (count == 2) {
            const long* v = reinterpret_cast<const long*>(data);
            size = {v[0], v[1]};
        }
        XFree(data);
        return size;
    }

private:
    std::optional<Window> find_below(Window parent, const std::string& title) const {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d_, parent, &root, &up, &children, &count)) return std::nullopt;
        std::optional<Window> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            if (net_wm_name(children[i]) == title) found = children[i];
            else found = find_below(children[i], title);
        }
        if (children) XFree(children);
        return found;
    }

    ::Display* d_;
};

}  // namespace brisnel::test
