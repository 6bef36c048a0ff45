/*
 * Decodes, checks, cuts and counts UTF-8, mostly through one strict step, next_utf8. That step
 * moves its position by at least one byte even on failure, so loops over it end on malformed text
 * too; they differ in whether a bad byte stops them, is replaced or is counted. Functions that
 * return views copy nothing, so the caller's bytes must outlive the result.
 */
#include "core/text.hpp"

namespace brisnel {

// The caller keeps pos below text.size(), because the first byte is read before any length check.
// A failure moves pos by exactly one, so the bytes after a broken lead are tried again on their
// own.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return static_cast<char32_t>(b0);
    }
    std::size_t len;
    std::uint32_t u;
    std::uint32_t min;
    // C0 and C1 are left out because a two-byte form led by them could only spell values below
    // 0x80.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, u = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, u = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, u = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    if (pos + len > text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        // E3 81 82 gives 0x3, then 0xC1, then 0x3042.
        u = (u << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates (ED A0 80 gives 0xD800)
    // and values past the end (F4 90 80 80 gives 0x110000).
    if (u < min || !is_scalar(u)) {
        ++pos;
        return std::nullopt;
    }
    pos += len;
    return static_cast<char32_t>(u);
}

bool valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size())
        if (!next_utf8(text, pos)) return false;
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        if (auto c = next_utf8(bytes, pos)) {
            out.append(bytes.substr(start, pos - start));
        } else {
            // One mark per failed step: a cut-off E3 81 gives two. Each mark takes three bytes, so
            // out can outgrow the reserve.
            out += "\xEF\xBF\xBD";
        }
    }
    return out;
}

// "a\r\n\nb" gives "a", "" and "b". An empty text gives no lines, and a carriage return at the end
// of an unterminated last line stays.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::size_t count_chars(std::string_view text) {
    std::size_t n = 0;
    // Continuation bytes (10xxxxxx) are skipped, so each character counts once, at its first byte.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t pos = begin;
        const auto c = next_utf8(text, pos);
        if (!c || !is_white_space(*c)) break;
        begin = pos;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t pos = start;
        const auto c = next_utf8(text, pos);
        // pos falls short of end when stray continuation bytes follow a whole character, as in a
        // space and then 0x80; trimming stops there.
        if (!c || pos != end || !is_white_space(*c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::u32string_view trim(std::u32string_view text) {
    while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
    return text;
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) out += next_utf8(text, pos).value_or(U'\uFFFD');
    return out;
}

std::string encode_utf8(std::u32string_view text) {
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

std::size_t char_prefix(std::string_view text, std::size_t chars) {
    // A byte offset: two characters of "aあb" give 4.
    std::size_t pos = 0;
    for (std::size_t n = 0; n < chars && pos < text.size(); ++n) {
        const std::size_t start = pos;
        if (!next_utf8(text, pos)) pos = start + 1;
    }
    return pos;
}

}  // namespace brisnel
