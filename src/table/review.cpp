/*
 * Maps glyph positions counted along a whole row to single cells, and words the line that compares
 * a cell with its first reading. `glyph_count` sets the unit: `glyph_range` and `review_cells`
 * both add it up cell by cell, so a change in what it counts shifts marks and first readings
 * together. The list from `initial_readings` has the form that `reread_line` takes, which appends
 * the result of `character_note`.
 */
#include "table/review.hpp"

#include <algorithm>
#include <cstdint>

#include "core/text.hpp"

namespace brisnel::table {

namespace {

// The character at `i`, moving past it; a malformed sequence yields
// U+FFFD and one byte.
char32_t next_char(std::string_view text, std::size_t& i) { return next_utf8(text, i).value_or(U'\uFFFD'); }

// The glyph range [s, s + n) of cell `column`; the cell must exist.
std::pair<std::size_t, std::size_t> glyph_range(const pdf::Row& row, std::size_t column) {
    std::size_t s = 0;
    for (std::size_t c = 0; c < column; ++c) s += glyph_count(row.cells[c]);
    return {s, s + glyph_count(row.cells[column])};
}

bool ascii(std::string_view text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::size_t glyph_count(std::string_view text) {
    std::size_t n = 0;
    // The loop has no step of its own; `next_char` moves `i`, by one byte for malformed input, so
    // it always ends.
    for (std::size_t i = 0; i < text.size();) {
        if (!is_white_space(next_char(text, i))) ++n;
    }
    return n;
}

std::vector<bool> review_cells(const pdf::Row& row) {
    std::vector<bool> marked(row.cells.size(), false);
    if (row.review.empty()) return marked;
    std::size_t s = 0;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const std::size_t n = glyph_count(row.cells[c]);
        // The binary search needs `review` in ascending order. For cells "AB" and "C D" with
        // review position 2, the first cell covers [0, 2) and stays unmarked, while the second
        // covers [2, 4) and is marked. An empty cell covers nothing and is never marked.
        const auto it = std::lower_bound(row.review.begin(), row.review.end(), s);
        marked[c] = it != row.review.end() && *it < s + n;
        s += n;
    }
    return marked;
}

std::vector<std::string> initial_readings(const pdf::Row& row, std::size_t column) {
    std::vector<std::string> out;
    // Must come before `glyph_range`, which indexes the cells unchecked.
    if (column >= row.cells.size()) return out;
    const auto [s, e] = glyph_range(row, column);
    for (const auto& [position, text] : row.initial) {
        if (position >= s && position < e) out.push_back(text);
    }
    return out;
}

// For the first reading "AO1" and the text "A01" the only difference is at index 1, where the cell
// has a 0, so the note names character 2 as a digit. Since both texts are ASCII, a byte index is
// also a character index.
std::string character_note(const std::vector<std::string>& readings, std::string_view text) {
    if (readings.size() != 1) return {};
    const std::string_view first = readings.front();
    if (first.size() != text.size() || !ascii(first) || !ascii(text)) return {};
    if (std::none_of(text.begin(), text.end(), ascii_letter)) return {};
    // The text's size stands for "no difference found yet", as no real index can reach it.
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
        // A change to a small letter or a punctuation mark gets no note.
        return {};
    }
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

}  // namespace brisnel::table
