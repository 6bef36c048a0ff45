#pragma once
// A texture of the GUI toolkit (an OpenGL texture), the page preview as one,
// and the drawing of textures whose colours are premultiplied by alpha.

#include <cstdint>
#include <optional>
#include <span>

#include <imgui.h>

namespace brisnel::app::ui {

// Released when dropped.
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
    // Takes over a texture name made elsewhere (released when dropped), for
    // code that draws without making textures of its own, such as tests
    // without a drawing context.
    static Texture adopt(unsigned name, int width, int height);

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

// Uploads a preview of width × height 8-bit RGBA pixels (straight alpha, rows
// from the top, no padding) with linear filtering, clamped at the edges and
// without mipmaps. None when the preview is empty, its pixels fall short or
// it is larger than the drawing context takes. Needs the window's drawing
// context.
std::optional<Texture> upload_preview(std::span<const std::uint8_t> rgba, std::uint64_t width,
                                      std::uint64_t height);

}  // namespace brisnel::app::ui
