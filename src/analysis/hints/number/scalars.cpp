/*
 * Converts cell text between UTF-8 and one char32_t per character, and tests or trims it, so that
 * callers can work by position.
 */
#include "analysis/hints/number/scalars.hpp"

#include "core/text.hpp"

namespace brisnel::analysis::hints::number {

std::u32string decode(std::string_view text) {
    std::u32string out;
    // UTF-8 never has more characters than bytes, so this one reservation is enough.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) out += next_utf8(text, pos).value_or(U'\uFFFD');
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) append_utf8(out, c);
    return out;
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The result views the caller's buffer, which must outlive it.
std::u32string_view trim(std::u32string_view text) {
    while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace brisnel::analysis::hints::number
