#pragma once
// The built-in picture and the two pieces cut from it: the icon and the
// background illustration.

#include <cstdint>
#include <span>
#include <vector>

#include "core/error.hpp"

namespace brisnel::main {

// 8-bit RGBA pixels, row by row.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

inline constexpr int kPictureSide = 1254;
inline constexpr int kIconLeft = 866, kIconTop = 660, kIconSide = 330;
inline constexpr int kBackgroundWidth = 855, kBackgroundHeight = 1010;

// Decodes a WebP picture into RGBA.
Result<Rgba> decode_webp(std::span<const unsigned char> bytes);

// The built-in picture, decoded; a picture that does not decode to its
// known size ends the program, since it is part of the executable.
Rgba builtin_picture();

// A rectangle of the picture, copied as it is.
Rgba cut(const Rgba& picture, int left, int top, int width, int height);

// One straight-alpha pixel in premultiplied form: fully transparent becomes
// all zero, fully opaque is copied, partial alpha scales each colour by it.
void premultiply(std::uint8_t* pixel);

// Clears, on a premultiplied picture, the light pixels connected to its
// border (red at least 190, green at least 175, blue at least 160) to fully
// transparent. Light areas enclosed by darker ones stay.
void clear_light_surround(Rgba& premultiplied);

// The background texture's pixels: the top-left 855 by 1010 of the picture,
// premultiplied, with its lower-left strip (x below 270, y from 999) and its
// light surround made transparent.
Rgba background(const Rgba& picture);

}  // namespace brisnel::main
