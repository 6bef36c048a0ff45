#pragma once
// What new profiles start from: a blank table layout, an output body from a
// list of column titles, the formats of a document as its analysis reads it
// now, and the frame every created profile gets (a new id, edition 1, no
// owner or name, in use).

#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/analyze.hpp"
#include "analysis/profiles/profile.hpp"
#include "analysis/rules.hpp"
#include "core/error.hpp"

namespace brisnel::analysis::profiles {

// The layout a new reading profile starts with: 品番 for the item code and
// 金額 for the amount, statement lines labelled 明細, found by its header
// texts alone, with no grid, ignored column or condition.
Format blank();

// An output body of one column per title (`Column::field`), written as TSV
// in UTF-8 with a header row and LF line ends.
Output output(std::span<const std::string_view> titles);

// A profile around the body under a new id: edition 1, empty owner and
// name, enabled. Fails only when the system gives no random bytes.
Result<Profile> new_profile(Body body);

// Brings the per-column lists of a format to its number of headers, as the
// column condition editor stores them: fields padded with empty items,
// ignored flags and conditions with defaults, entries beyond the last
// header dropped, and a list of defaults only left empty.
void fit_columns(Format& format);

// The formats of a document as analysed now, one per layout group in the
// report's order: its header texts, the positions its layout key holds, its
// column boundaries, and the rule the analysis keeps under its key. Every
// page must have been read; the document's rules are analysed on a copy and
// never changed. The errors carry the sentence the settings manager shows.
Result<Formats> formats_of(const Sheets& sheets, std::uint16_t page_count, const Rules& rules);

}  // namespace brisnel::analysis::profiles
