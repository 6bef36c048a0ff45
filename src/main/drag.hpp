#pragma once
// Whether files are being dragged over the window. The window library
// reports files dropped on the window, not a drag entering or leaving it; on
// X11 the drag-and-drop messages the window receives (XdndEnter, XdndLeave,
// XdndDrop) are seen as the display reads them, while the library still
// takes and answers every one of them itself.

struct GLFWwindow;

namespace brisnel::main {

class DragWatch {
public:
    DragWatch() = default;
    DragWatch(const DragWatch&) = delete;
    DragWatch& operator=(const DragWatch&) = delete;
    ~DragWatch();

    // Starts watching the window's drag-and-drop messages; false where the
    // platform gives no such signal (the flag then stays off). One window
    // at a time.
    bool watch(GLFWwindow* window);
    // Stops watching; before the window library closes its display.
    void stop();

    // Files are over the window: a drag has entered it and has neither left
    // nor been dropped.
    [[nodiscard]] bool dragging() const;

    // The files were dropped (the window library's drop report).
    void dropped();

private:
    bool watching_ = false;
};

}  // namespace brisnel::main
