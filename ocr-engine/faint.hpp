#pragma once
// Evening out the page before recognition: faint grey print beside dark
// print is darkened, contrast is normalised tile by tile, and small gaps in
// ring-shaped glyphs are closed.

#include "image.hpp"

namespace brisnel::ocr_engine {

// Stretches each faint grey component that touches no dark ink, lies beside
// very dark print and has a core near its darkest level (a stroke, not a
// patch of paper grain) so that its darkest pixel becomes black.
void enhance_faint_components(Image& image);

// Normalises contrast in 48 x 16 tiles that hold ink of their own well below
// the paper (dust, grain, fringes, flat shading and bare paper beside print
// are left as they are); in column mode also fills one-pixel breaks in faint
// strokes of tiles with dark ink.
void normalize_contrast(Image& image, bool column_mode);

// Page mode only: closes small gaps in the strokes of ring-shaped glyphs
// (broken zeros and O's) found in text bands.
void repair_rings(Image& image);

}  // namespace brisnel::ocr_engine
