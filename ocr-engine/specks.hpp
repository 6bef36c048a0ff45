#pragma once
// Dust on the scanner glass or the paper: specks of a few pixels with no
// print near them, which the recogniser would read as points, dashes and
// strokes of characters.

#include "image.hpp"

namespace brisnel::ocr_engine {

// Whitens every speck: a patch of a few connected pixels darker than the
// paper that fits in a small box and has no other such pixel within a few
// pixels around it. Points and commas beside characters are kept.
void remove_specks(Image& image);

}  // namespace brisnel::ocr_engine
