#pragma once
// Skew of the text lines as dy/dx in millionths (y grows downwards, so a
// positive skew means lines descend to the right), and the rotation that
// makes them horizontal.

#include <cstdint>

#include "image.hpp"

namespace brisnel::ocr_engine {

// The largest skew a request may carry and the estimate may return.
inline constexpr std::int32_t max_skew = 52'500;

// Slope of the page's text lines in millionths; 0 when the image is narrower
// than 240 or lower than 100 pixels or no reliable slope was found.
std::int32_t estimate_skew(const Image& image);

// Rotates the image about its centre so that lines with the given slope run
// horizontally, interpolating the source cubically; the result has the same
// size and replaces the image, with white where the source falls outside.
// A skew of 0 leaves it untouched.
void deskew_image(Image& image, std::int32_t skew);

}  // namespace brisnel::ocr_engine
