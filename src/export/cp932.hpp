#pragma once
// Code page 932 as the WHATWG Encoding Standard defines Shift_JIS: its
// encoder (which reports characters it cannot map) and its decoder.

#include <optional>
#include <string>
#include <string_view>

namespace brisnel::export_::cp932 {

// Appends the encoding of UTF-8 text to `out`. False when a character has
// no code (or the text is not UTF-8); `out` then holds a partial result.
bool encode(std::string_view utf8, std::string& out);

// Decodes bytes to UTF-8; every error becomes U+FFFD.
std::string decode(std::string_view bytes);

// Decodes bytes to UTF-8 on the same table; none at the first malformed or
// unmapped sequence, a lead byte at the end included.
std::optional<std::string> decode_strict(std::string_view bytes);

// Appends the encoding of the text to `out` when it comes back unchanged
// from encoding and decoding; false (and `out` as it was) otherwise.
bool round_trip(std::string_view utf8, std::string& out);

}  // namespace brisnel::export_::cp932
