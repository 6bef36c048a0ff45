#pragma once
// The one grey page image every stage of the engine rewrites in place:
// width x height bytes, row-major, top row first, 0 black to 255 white.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisnel::ocr_engine {

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(std::uint32_t w, std::uint32_t h, std::uint8_t fill = 255)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    std::uint8_t& at(std::uint32_t x, std::uint32_t y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    bool inside(long long x, long long y) const {
        return x >= 0 && y >= 0 && x < static_cast<long long>(width) && y < static_cast<long long>(height);
    }
};

}  // namespace brisnel::ocr_engine
