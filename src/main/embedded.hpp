#pragma once
// Data carried inside the executable: the built-in picture and the toolkit's
// font faces.

#include <cstddef>
#include <span>

extern "C" {
extern const unsigned char brisnel_picture_webp_begin[];
extern const unsigned char brisnel_picture_webp_end[];
extern const unsigned char brisnel_font_sans_begin[];
extern const unsigned char brisnel_font_sans_end[];
extern const unsigned char brisnel_font_bold_begin[];
extern const unsigned char brisnel_font_bold_end[];
extern const unsigned char brisnel_font_mono_begin[];
extern const unsigned char brisnel_font_mono_end[];
}

namespace brisnel::main::embedded {

inline std::span<const unsigned char> bytes(const unsigned char* begin, const unsigned char* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}

// The built-in picture: a 1254 by 1254 lossless WebP.
inline std::span<const unsigned char> picture() { return bytes(brisnel_picture_webp_begin, brisnel_picture_webp_end); }
// DejaVu Sans, the proportional face.
inline std::span<const unsigned char> sans() { return bytes(brisnel_font_sans_begin, brisnel_font_sans_end); }
// DejaVu Sans Bold, the bold faces of the shell.
inline std::span<const unsigned char> bold() { return bytes(brisnel_font_bold_begin, brisnel_font_bold_end); }
// DejaVu Sans Mono, the monospace face.
inline std::span<const unsigned char> mono() { return bytes(brisnel_font_mono_begin, brisnel_font_mono_end); }

}  // namespace brisnel::main::embedded
