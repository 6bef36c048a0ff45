#pragma once
// Page OCR: the engine's page-mode answer turned into rows.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "pdf/records.hpp"

namespace brisnel::pdf::ocr {

inline constexpr std::size_t kMaxPageGlyphs = kMaxGlyphs;
inline constexpr std::int32_t kMaxSkew = 52'500;

// Reads the engine's symbol lines for an image of the given size: glyphs
// positioned in the engine's deskewed image, grouped into rows, every row
// carrying the page skew. Any malformed line fails the whole page.
Result<std::vector<Row>> parse_page_output(std::string_view output, std::uint32_t width, std::uint32_t height);

}  // namespace brisnel::pdf::ocr
