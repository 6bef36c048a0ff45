#pragma once
// The application object of the window process: it owns everything the
// window shows and draws one frame each time the toolkit asks.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

namespace brisnel::app {

// A texture of the GUI toolkit (an OpenGL texture); released when dropped.
class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    ~Texture();

    // Uploads 8-bit RGBA pixels, row by row, with linear filtering, clamped
    // at the edges and without mipmaps. Needs the window's drawing context.
    static Texture upload(const std::uint8_t* rgba, int width, int height);

    [[nodiscard]] ImTextureID id() const;
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    explicit operator bool() const { return name_ != 0; }

private:
    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Draws a texture whose colours are premultiplied by alpha (the toolkit's
// renderer otherwise blends straight alpha, which leaves dark fringes).
// `opacity` fades it evenly.
void paint_premultiplied(ImDrawList* list, const Texture& texture, ImVec2 min, ImVec2 max, float opacity = 1.0f);

// Asks the window for another frame. Any thread may call it; a thread that
// has news for the interface calls it after sending.
void request_repaint();
// Asks for a frame after `seconds`, for waits without input (the interface
// thread only).
void request_repaint_after(double seconds);
// Closes the window once the current frame is done (the interface thread only).
void request_close();
// For the window's loop: how long it may wait for input before a frame is
// due, in seconds, or a negative value for no limit. Takes the delayed request.
double take_repaint_wait();

class App {
public:
    // Builds the application when the window opens: `paths` are the document
    // paths from the command line, `icon` the texture "brisnel" and `picture`
    // the texture "brisnel-background".
    static App create(std::vector<std::filesystem::path> paths, Texture icon, Texture picture);

    // Draws one frame into the whole window.
    void update();

    Texture icon;     // the application icon, drawn by the views
    Texture picture;  // the picture painted beneath some views
    std::string status;

    // Document paths given at start; they are opened once documents exist.
    std::vector<std::filesystem::path> opening;
};

}  // namespace brisnel::app
