#pragma once
// What the window hands to one frame of the application (`App::update`,
// app/frame.cpp), and the arithmetic of the frame's own layout that needs
// no window: the preview panel's width range and the corner picture.

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/commands.hpp"
#include "app/export/dialog.hpp"
#include "app/view_rules.hpp"

namespace brisnel::platform {
class Dialogs;
}

namespace brisnel::app {

// The window's side of a frame. The window host fills `dropped` and
// `dragging` before each frame and empties `dropped` after it, so files
// dropped in a frame that does not take them (the column-boundary editor is
// open) are gone, not kept for later.
struct Host {
    std::vector<std::filesystem::path> dropped;  // dropped on the window since the last frame, in order
    bool dragging = false;                       // files are being dragged over the window
    KeyRecorder* keys = nullptr;                 // the shortcuts' presses; null: no shortcuts
    CommandServices commands;                    // what the commands reach outside (dialogs, clipboard, close)
    export_::Services exports;                   // what the export window reaches outside
    platform::Dialogs* dialogs = nullptr;        // for the home view; null: the desktop's own
    // Shows the window's crosshair pointer (the toolkit knows none) until the
    // toolkit sets the pointer again; false when the window cannot. Empty: none.
    std::function<bool()> crosshair;
};

// The preview panel's width: its default is 0.47 of the window's width, and
// it stays within 300 to the window's width minus 470. A window too narrow
// for that range (or minimised, 0 wide) gets 300, never a range whose high
// end lies below its low end.
struct WidthRange {
    float low = 0.0f, high = 0.0f;
};
WidthRange preview_width_range(float window_width);
float preview_default_width(float window_width);
// Brings a width (dragged, or kept from an earlier frame) into the range; a
// width that is not a number gives the default.
float preview_width(float wanted, float window_width);

// Where the corner picture goes in the area a view leaves free below its
// content: the area shrunk by 16 points on each side; the height is the
// smaller of 0.42 of its width (the area's height when that is not a
// number) and its height, at most 252; the width 855 / 1010 of the height;
// the picture's bottom-right corner at the shrunk area's. None when the
// height would be below 105 points.
std::optional<Box> frame_corner_box(const Box& free_area);

// A size for the toolkit: never negative, never not a number.
float at_least_zero(float value);

}  // namespace brisnel::app
