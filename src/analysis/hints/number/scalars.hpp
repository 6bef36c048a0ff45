#pragma once
// Cell texts as sequences of Unicode scalar values, so that positions count
// characters, not bytes.

#include <string>
#include <string_view>

namespace brisnel::analysis::hints::number {

// The scalar values of a UTF-8 text; a byte that starts no valid sequence
// becomes U+FFFD, so every character keeps one position.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);

// Whether every byte is ASCII.
bool is_ascii(std::string_view text);

// The text without Unicode white space at either end.
std::u32string_view trim(std::u32string_view text);

}  // namespace brisnel::analysis::hints::number
