#pragma once
// The requests of the brisnel-ocr program: the image header, white pixels
// and column-mode area records, as the workers send them.

#include <cstdint>
#include <string>
#include <vector>

namespace ocr_requests {

inline std::string u32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i) & 0xff);
    return s;
}

inline std::string header(std::uint32_t width, std::uint32_t height) { return u32(width) + u32(height); }

inline std::string white(std::uint32_t width, std::uint32_t height) {
    return header(width, height) + std::string(static_cast<std::size_t>(width) * height, '\xff');
}

struct AreaBytes {
    std::uint32_t x0, y0, x1, y1, mode;
};

inline std::string areas(const std::vector<AreaBytes>& list) {
    std::string s = u32(static_cast<std::uint32_t>(list.size()));
    for (const AreaBytes& a : list) s += u32(a.x0) + u32(a.y0) + u32(a.x1) + u32(a.y1) + u32(a.mode);
    return s;
}

}  // namespace ocr_requests
