/*
 * Checks a preview's dimensions against its bytes and the drawing context's texture limit before
 * Texture::upload reads them.
 */
#include "app/texture.hpp"

#include <GL/gl.h>

namespace brisnel::app {

std::optional<Texture> upload_preview(std::span<const std::uint8_t> rgba, std::uint64_t width,
                                      std::uint64_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    // Dividing rather than multiplying keeps huge dimensions from overflowing: 24 bytes hold 6
    // pixels, so width 4 allows height 1.
    if (width > rgba.size() / 4 || height > rgba.size() / 4 / width) return std::nullopt;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest <= 0 || width > std::uint64_t(largest) || height > std::uint64_t(largest)) return std::nullopt;
    Texture texture = Texture::upload(rgba.data(), static_cast<int>(width), static_cast<int>(height));
    if (!texture) return std::nullopt;
    return texture;
}

}  // namespace brisnel::app
