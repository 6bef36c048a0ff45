#pragma once
// Code page 932 as the WHATWG Encoding Standard defines Shift_JIS: its
// encoder (which reports characters it cannot map) and its decoder.

#include <string>
#include <string_view>

namespace brisnel::export_::cp932 {

// Appends the encoding of UTF-8 text to `out`. False when a character has
// no code (or the text is not UTF-8); `out` then holds a partial result.
bool encode(std::string_view utf8, std::string& out);

// Decodes bytes to UTF-8; every error becomes U+FFFD.
std::string decode(std::string_view bytes);

// Appends the encoding of the text to `out` when it comes back unchanged
// from encoding and decoding; false (and `out` as it was) otherwise.
bool round_trip(std::string_view utf8, std::string& out);

}  // namespace brisnel::export_::cp932
