#pragma once
// Small text helpers shared by every module.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisnel {

// Appends the UTF-8 form of a Unicode scalar value.
inline void append_utf8(std::string& out, char32_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Unicode's White_Space property (the ideographic space U+3000 among them).
inline bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// C0 and C1 control characters, DEL included.
inline bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

inline bool is_scalar(std::uint32_t u) { return u < 0x110000 && !(u >= 0xD800 && u <= 0xDFFF); }

// Decodes the next scalar value at `pos` and advances past it; none (with
// `pos` moved by one byte) for an invalid sequence.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos);

// Whether the bytes are well-formed UTF-8.
bool valid_utf8(std::string_view text);

// The bytes with every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The lines of a text split at line feeds: a carriage return before a line
// feed is removed, and a final line feed gives no empty line.
std::vector<std::string_view> split_lines(std::string_view text);

// The number of scalar values in well-formed UTF-8.
std::size_t count_chars(std::string_view text);

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text);
std::u32string_view trim(std::u32string_view text);

// The scalar values of a UTF-8 text, so that positions count characters; a
// byte that starts no valid sequence becomes U+FFFD, so every character
// keeps one position. And back.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);

// Whether every byte is ASCII.
bool is_ascii(std::string_view text);

// The bytes of the first `chars` characters of the text (all of it when it
// is shorter); a stray byte counts as one character.
std::size_t char_prefix(std::string_view text, std::size_t chars);

}  // namespace brisnel
