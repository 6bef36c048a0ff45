#pragma once
// The window role: the native window, the toolkit, the fonts, the textures
// from the built-in picture and the application's frame loop.

#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "core/error.hpp"

struct ImFontAtlas;

namespace brisnel::main {

inline constexpr int kWindowWidth = 1320, kWindowHeight = 840;
inline constexpr int kMinWindowWidth = 960, kMinWindowHeight = 600;
inline constexpr const char* kWindowTitle = "brisnel   |   PDF・画像 読取プレビュー";

// What one finished frame tells an observer.
struct FrameReport {
    unsigned long frame = 0;      // 1 for the first frame shown
    const ImFontAtlas* atlas = nullptr;
    std::function<void()> close;  // closes the window once this frame is done
};

// How the window is set up. The program uses the defaults; test and
// benchmark programs built from the same code pass their own.
struct WindowOptions {
    // Where the Japanese face "ja" is looked for, in order.
    std::span<const std::filesystem::path> font_files;
    // Called after every frame has been handed to the screen.
    std::function<void(const FrameReport&)> after_frame;
};

WindowOptions default_window_options();

// Opens the window with the document paths and runs until it closes. Fails
// with the toolkit's own text when the window cannot be created.
Status run_window(std::vector<std::filesystem::path> paths, const WindowOptions& options);

}  // namespace brisnel::main
