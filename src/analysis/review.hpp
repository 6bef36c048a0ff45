#pragma once
// The review of one doubtful cell. While the analysis fills the merged
// table it hands each cell of a conditioned column here, and the review
// decides what to do about it: nothing; a page note that the cell misses its
// condition; a request to re-read the cell's box of the page; or, when the
// outcome of an earlier re-reading is stored, a conflict note, a candidate
// to offer and, once the user adopted it, the replacement of the cell's text
// in the merged table (the page's own grid keeps its text).
//
// Outcomes are stored under check keys, so the keys never change between
// builds or versions: the box is worked out in 32-bit floats with fixed
// constants, a zero that a bound clamps is always +0.0, and the compact texts
// of the box and of the condition are hashed as they are written. A check
// adopted under an earlier form of a cell's key stays in force; new outcomes
// are stored under the latest form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/hints/hint.hpp"
#include "analysis/rules.hpp"
#include "core/error.hpp"
#include "pdf/ocr/area.hpp"
#include "table/bounds.hpp"
#include "table/sheet.hpp"

namespace brisnel::analysis {

using pdf::ocr::Area;

// One cell to re-read; not stored.
struct Request {
    std::string key;   // the check key its outcome is stored under
    Hint hint;         // the column's condition
    std::string text;  // the cell text as the analysis had it
    Area area;         // the box, the recognition mode and the row's skew (given always, 0 included)

    bool operator==(const Request&) const = default;
};

// A candidate of a stored check, offered for adoption; not stored.
struct Proposal {
    std::string key;          // the check that holds the candidate
    std::string description;  // the line of the candidate list
    std::uint16_t page = 0;
    std::size_t row = 0;
    bool individual = false;  // adopted one by one only, never all at once

    bool operator==(const Proposal&) const = default;
};

// A page note: page index, text.
using Note = std::pair<std::uint16_t, std::string>;

// Requests by page index. A page takes at most kPageRequests; later ones
// are dropped, while their cells keep their notes.
using Requests = table::PageMap<std::vector<Request>>;
inline constexpr std::size_t kPageRequests = 256;

// The inputs of one inspection, borrowed for the call.
struct Review {
    const table::Sheet& sheet;  // the page's grid: rows, corrections, boundaries
    std::string_view header;    // the column's header as shown (corrected, not normalised)
    const Hint& hint;           // the column's condition
    const Checks& checks;       // the stored re-read checks
    std::size_t row = 0;        // row index in the sheet
    std::size_t column = 0;     // cell index on that row
    std::uint16_t page = 0;

    // Reviews the cell whose merged-table text is `text`, adding to the
    // page's requests, to the proposals and to the notes; an adopted
    // candidate replaces `text`. Nothing here fails: an invalid condition is
    // passed by, and a cell whose box cannot be told (no left edge, or one
    // outside the page) gets only its note.
    void inspect(Requests& requests, std::vector<Proposal>& proposals, std::string& text,
                 std::vector<Note>& notes) const;
};

// The text a check key hashes: the compact array [page, row, column,
// header, text, area, condition], the texts as JSON strings with non-ASCII
// characters as they are. Fails only for a text that is not UTF-8 or a box
// that is not finite.
Result<std::string> check_key_text(std::uint16_t page, std::size_t row, std::size_t column,
                                   std::string_view header, std::string_view text, const Area& area,
                                   const Hint& hint);

// How a candidate that trades a zero, an O or a circle for another differs
// from the cell, for the user who must confirm it: "英大文字のOに変更" for a
// single named character, "文字数と0・Oを確認" when the lengths differ, else
// "{n}文字目を{name}に" for each changed position whose new character has a
// name, joined by "、", or "0・Oを確認" when none has.
std::string oval_description(std::string_view cell, std::string_view candidate);

}  // namespace brisnel::analysis
