#pragma once
// The page's levels: how far below its paper print must lie to be ink, the
// paper evened out where a shadow or a lamp lit it unevenly, and print
// darkened where it is faint. An evenly lit page with dark print is left as
// it is, byte for byte.

#include "image.hpp"

namespace brisnel::ocr_engine {

// Print must lie this far below its paper to be taken for ink: specks of
// dust, the fringes ruled-line removal leaves and flat shading lie closer to
// the paper than that, while print that keeps a third of its darkness is
// about 68 levels below white paper.
inline constexpr int min_ink_contrast = 48;

// ... and, on grainy paper, this many times the grain further: the darkest
// few pixels of plain paper lie some three grains below it, and a stretch
// that takes them for ink turns the grain into texture the recogniser
// reads as characters.
inline constexpr int grain_contrast_factor = 10;

// The grain of the paper in grey levels: about the deviation of the noise on
// a scanned page, 0 on a clean render.
int paper_grain(const Image& image);

// How far below the paper print must lie on this page to be ink.
int needed_ink_contrast(const Image& image);

// Divides the page by an estimate of its paper's brightness when that
// brightness varies across the page (a shadow, a lamp's fall-off), so that
// the paper is white everywhere; leaves an evenly lit page untouched.
void even_brightness(Image& image);

// Where the print of a region of the page is faint (a light copy, a faded
// half), stretches the region so that its print becomes dark and its paper
// stays white, blending smoothly into the regions around it; ruled lines do
// not count as print. A page whose print is dark everywhere is untouched.
void darken_faint_print(Image& image);

}  // namespace brisnel::ocr_engine
