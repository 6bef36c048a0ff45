#pragma once
// The column boundaries a page's preview suggests: tables printed with
// vertical rules between their columns give their inner rules as cuts and
// their longest rule as top and bottom. Pure logic on RGBA pixels.

#include <cstdint>
#include <optional>
#include <span>

#include "table/bounds.hpp"

namespace brisnel::table {

// `rgba` holds width × height pixels of 8-bit RGBA, rows from the top, no
// padding. None when the preview is empty or its pixels fall short, and when
// fewer than three or more than 257 long vertical rules line up with the
// longest one. The result is not checked for validity; previews of the page
// worker's sizes always give valid boundaries.
std::optional<Bounds> guess_bounds(std::span<const std::uint8_t> rgba, std::uint64_t width,
                                                std::uint64_t height);

}  // namespace brisnel::table
