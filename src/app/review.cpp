/*
 * Numbers the non-white characters of a table row across its cells and uses those numbers to tell
 * which cells are marked for review and which first readings belong to a cell. next_char() and
 * white_space() decide what counts as one position, so glyph_count(), review_cells() and
 * initial_readings() agree on it. reread_line() turns the collected readings and the present cell
 * text into one display line and lets character_note() add a hint.
 */
#include "app/review.hpp"

#include <algorithm>
#include <cstdint>

namespace brisnel::app {

namespace {

// Decodes the character at `i` and moves past it. A malformed sequence
// yields U+FFFD and one byte.
char32_t next_char(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, least = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Checked before the loop reads ahead, so a sequence cut off at the end of the text never
    // reads past it.
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // The bytes E3 81 82 start with c = 0x3, which becomes 0xC1 and then 0x3042.
        c = (c << 6) | (b & 0x3F);
    }
    // `least` rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return c;
}

// The glyph range [s, s + n) of cell `column`; the cell must exist.
std::pair<std::size_t, std::size_t> glyph_range(const pdf::Row& row, std::size_t column) {
    std::size_t s = 0;
    for (std::size_t c = 0; c < column; ++c) s += glyph_count(row.cells[c]);
    return {s, s + glyph_count(row.cells[column])};
}

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// A malformed byte counts as a glyph, because U+FFFD is not white space.
std::size_t glyph_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!white_space(next_char(text, i))) ++n;
    }
    return n;
}

std::vector<bool> review_cells(const pdf::Row& row) {
    std::vector<bool> marked(row.cells.size(), false);
    if (row.review.empty()) return marked;
    std::size_t s = 0;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const std::size_t n = glyph_count(row.cells[c]);
        // The search needs `row.review` in ascending order. With cells "AB" and "C D" and the
        // position 3, the first cell covers [0, 2) and stays unmarked, while the second covers [2,
        // 4) and is marked. An empty cell has n = 0 and is never marked.
        const auto it = std::lower_bound(row.review.begin(), row.review.end(), s);
        marked[c] = it != row.review.end() && *it < s + n;
        s += n;
    }
    return marked;
}

std::vector<std::string> initial_readings(const pdf::Row& row, std::size_t column) {
    std::vector<std::string> out;
    if (column >= row.cells.size()) return out;
    const auto [s, e] = glyph_range(row, column);
    for (const auto& [position, text] : row.initial) {
        if (position >= s && position < e) out.push_back(text);
    }
    return out;
}

std::string character_note(const std::vector<std::string>& readings, std::string_view text) {
    if (readings.size() != 1) return {};
    const std::string_view first = readings.front();
    // With equal lengths and ASCII on both sides, a byte index is also a character index.
    if (first.size() != text.size() || !ascii(first) || !ascii(text)) return {};
    if (std::none_of(text.begin(), text.end(), ascii_letter)) return {};
    // text.size() stands for "no difference yet".
    std::size_t position = text.size();
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (first[k] == text[k]) continue;
        if (position != text.size()) return {};  // a second difference
        position = k;
    }
    if (position == text.size()) return {};
    const char c = text[position];
    const char* word = nullptr;
    if (c >= '0' && c <= '9') {
        word = "数字";
    } else if (c >= 'A' && c <= 'Z') {
        word = "英大文字";
    } else {
        return {};
    }
    // The position is shown counting from 1: "AO1" reread as "A01" differs at index 1 and gives
    // 2文字目 with 数字.
    return "　（" + std::to_string(position + 1) + "文字目を" + word + "の" + std::string(1, c) + "に）";
}

std::string reread_line(const std::vector<std::string>& readings, std::string_view text) {
    std::string out = "初回OCR   ";
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (k > 0) out += " / ";
        out += readings[k];
    }
    out += "   →   再確認後のセル   ";
    out += text;
    out += character_note(readings, text);
    return out;
}

}  // namespace brisnel::app
