/*
 * Owns OpenGL textures through a move-only handle and paints them into the toolkit's draw lists. A
 * name of 0 marks an empty handle, which is what a move leaves behind and what the destructor
 * passes over. Painting only queues commands, so a texture must outlive the rendering of the list
 * it was painted into.
 */
#include "app/ui/texture.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

// The OpenGL header of Windows stops at version 1.1; the mode came with
// 1.2, which every context the window opens provides.
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace brisnel::app::ui {

// The source keeps its width and height but loses the name, so it tests false and deletes nothing
// later.
Texture::Texture(Texture&& other) noexcept
    : name_(std::exchange(other.name_, 0)), width_(other.width_), height_(other.height_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // The old texture is deleted before its name is overwritten; the self check keeps a move
        // onto itself from deleting the texture it holds.
        if (name_) glDeleteTextures(1, &name_);
        name_ = std::exchange(other.name_, 0);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

Texture::~Texture() {
    if (name_) glDeleteTextures(1, &name_);
}

Texture Texture::upload(const std::uint8_t* rgba, int width, int height) {
    // The caller's 2D binding is read first and restored after the upload, so later drawing finds
    // it as before.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    Texture t;
    glGenTextures(1, &t.name_);
    glBindTexture(GL_TEXTURE_2D, t.name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A row length of 0 means rows of exactly the given width; RGBA rows are multiples of 4 bytes,
    // so alignment 4 adds no padding.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    t.width_ = width;
    t.height_ = height;
    return t;
}

Texture Texture::adopt(unsigned name, int width, int height) {
    Texture t;
    t.name_ = name;
    t.width_ = width;
    t.height_ = height;
    return t;
}

ImTextureID Texture::id() const { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name_)); }

namespace {

void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) { glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

}  // namespace

void paint_premultiplied(ImDrawList* list, const Texture& texture, ImVec2 min, ImVec2 max, float opacity) {
    if (!texture) return;
    // A premultiplied colour fades by scaling all four channels alike.
    const int a = static_cast<int>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    // The blend mode must be queued, since the image is drawn only when the list is rendered. The
    // tint is even: opacity 0.5 gives 128 in all four channels.
    list->AddCallback(premultiplied_blend, nullptr);
    list->AddImage(texture.id(), min, max, ImVec2(0, 0), ImVec2(1, 1), IM_COL32(a, a, a, a));
    // Without this the premultiplied blending would carry over to whatever follows in the list.
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

std::optional<Texture> upload_preview(std::span<const std::uint8_t> rgba, std::uint64_t width,
                                      std::uint64_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    if (width > rgba.size() / 4 || height > rgba.size() / 4 / width) return std::nullopt;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Past this test both sizes fit a GLint, so the casts to int lose nothing.
    if (largest <= 0 || width > std::uint64_t(largest) || height > std::uint64_t(largest)) return std::nullopt;
    Texture texture = Texture::upload(rgba.data(), static_cast<int>(width), static_cast<int>(height));
    if (!texture) return std::nullopt;
    return texture;
}

}  // namespace brisnel::app::ui
