/*
 * Decodes WebP bytes into RGBA pixels and derives the background illustration from them. A decoded
 * picture stays in straight alpha; background copies its top-left part, blanks a strip,
 * premultiplies the remaining pixels, and only then flood-clears the light area reachable from the
 * edges. That order matters because the flood compares premultiplied colours and stops at pixels
 * already blanked.
 */
#include "main/picture.hpp"

#include <webp/decode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/embedded.hpp"

namespace brisnel::main {

Result<Rgba> decode_webp(std::span<const unsigned char> bytes) {
    int width = 0, height = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || width <= 0 || height <= 0)
        return fail("画像を読み込めません");
    Rgba out{width, height, {}};
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.pixels.data(), out.pixels.size(), width * 4))
        return fail("画像を読み込めません");
    return out;
}

Rgba builtin_picture() {
    auto picture = decode_webp(embedded::picture());
    // The fixed crop rectangles rely on this size, since cut checks no bounds.
    if (!picture || picture->width != kPictureSide || picture->height != kPictureSide) {
        std::fputs("the built-in picture does not decode to 1254 by 1254 pixels\n", stderr);
        std::abort();
    }
    return std::move(*picture);
}

Rgba cut(const Rgba& picture, int left, int top, int width, int height) {
    Rgba out{width, height, {}};
    out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.at(0, y), picture.at(left, top + y), static_cast<std::size_t>(width) * 4);
    return out;
}

void premultiply(std::uint8_t* p) {
    const unsigned a = p[3];
    if (a == 255) return;
    if (a == 0) {
        p[0] = p[1] = p[2] = 0;
        return;
    }
    // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) / 255 =
    // 100.
    for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>((p[i] * a + 127) / 255);
}

void clear_light_surround(Rgba& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return;
    // An explicit stack: the region is far too large for recursion.
    std::vector<std::uint32_t> stack;
    stack.reserve(static_cast<std::size_t>(w + h) * 4);
    auto push = [&](int x, int y) { stack.push_back(static_cast<std::uint32_t>(y) * w + x); };
    for (int x = 0; x < w; ++x) {
        push(x, 0);
        push(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        push(0, y);
        push(w - 1, y);
    }
    while (!stack.empty()) {
        const std::uint32_t i = stack.back();
        stack.pop_back();
        std::uint8_t* p = image.pixels.data() + static_cast<std::size_t>(i) * 4;
        // Clearing a pixel also marks it visited: its red is then 0, so a second copy on the stack
        // fails this test and the loop ends. Alpha below 190 never passes either, as premultiplied
        // red cannot exceed alpha.
        if (p[0] < 190 || p[1] < 175 || p[2] < 160) continue;
        std::memset(p, 0, 4);
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        if (x > 0) push(x - 1, y);
        if (x < w - 1) push(x + 1, y);
        if (y > 0) push(x, y - 1);
        if (y < h - 1) push(x, y + 1);
    }
}

Rgba background(const Rgba& picture) {
    Rgba out = cut(picture, 0, 0, kBackgroundWidth, kBackgroundHeight);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t* p = out.at(x, y);
            // Blanks rows 999 to 1009, the last 11 of the copy, whatever their colour.
            if (x < 270 && y >= 999) std::memset(p, 0, 4);
            else premultiply(p);
        }
    }
    clear_light_surround(out);
    return out;
}

}  // namespace brisnel::main
