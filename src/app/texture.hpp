#pragma once
// The page preview as the texture the preview panel shows.

#include <cstdint>
#include <optional>
#include <span>

#include "app/app.hpp"

namespace brisnel::app {

// Uploads a preview of width × height 8-bit RGBA pixels (straight alpha, rows
// from the top, no padding) with linear filtering, clamped at the edges and
// without mipmaps. None when the preview is empty, its pixels fall short or
// it is larger than the drawing context takes. Needs the window's drawing
// context.
std::optional<Texture> upload_preview(std::span<const std::uint8_t> rgba, std::uint64_t width,
                                      std::uint64_t height);

}  // namespace brisnel::app
