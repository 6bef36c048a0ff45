#pragma once
// What the OCR engine doubted in a row, told per cell: which cells hold a
// glyph marked for review, the first readings of one cell, and the short
// note that names the one character a re-check changed. Pure functions of a
// row; the table view draws them and the analysis marks its cells
// with the same rule.
//
// A row's glyphs are counted from 0 over the characters of its cells, in
// cell order, that are not white space; cell i covers the glyphs
// [s, s + n), n being its own count and s the sum over the cells before it.
// Rows come from the store's cache and older versions as well, so nothing
// here trusts that the review positions, first readings and cells agree:
// positions beyond the row's glyphs mark nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/records.hpp"

namespace brisnel::table {

// The number of characters of a UTF-8 text that are not white space. A byte
// that does not begin a well-formed sequence counts as one character.
std::size_t glyph_count(std::string_view text);

// One flag per cell of the row, in order: whether some review position
// lies among the cell's glyphs.
std::vector<bool> review_cells(const pdf::Row& row);

// The first readings of the glyphs of cell `column`, in the order of the
// row's `initial`. A column the row lacks has none.
std::vector<std::string> initial_readings(const pdf::Row& row, std::size_t column);

// The note that names the one character the re-check changed, or an empty
// text: only for a single first reading of the cell's byte length, both
// pure ASCII, the cell holding an ASCII letter, the two differing at exactly
// one position where the cell has a digit or a capital letter. Then
// "　（{p+1}文字目を数字の{c}に）" (or "英大文字").
std::string character_note(const std::vector<std::string>& readings, std::string_view text);

// The selected-cell line for a cell re-read after its first reading:
// "初回OCR   {readings joined by " / "}   →   再確認後のセル   {text}{note}".
std::string reread_line(const std::vector<std::string>& readings, std::string_view text);

}  // namespace brisnel::table
