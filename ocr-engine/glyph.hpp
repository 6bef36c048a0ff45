#pragma once
// Pixel-level glyph analysis shared by the recognition stages: cutting a glyph
// out of the page, splitting a box into runs of inked columns, telling rings
// apart by shape, closing small stroke gaps and clearing slashed ring centres.
// Grey values run 0 (black) to 255 (white).

#include <cstdint>
#include <span>
#include <vector>

#include "image.hpp"

namespace brisnel::ocr_engine {

// A rectangle of the page image; x1 and y1 are the first column and row outside.
struct Box {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// A copy of one rectangle of the page image, row-major.
struct GlyphImage {
    std::vector<std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The box of one run of consecutive inked columns: y0 is the first and y1 - 1
// the last inked row over the run's columns (x1, y1 exclusive).
struct InkRun {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    friend bool operator==(const InkRun&, const InkRun&) = default;
};

// Ring classes returned by classify_ring.
inline constexpr int ring_none = 0;         // not a ring
inline constexpr int ring_very_narrow = 1;  // a very narrow ring
inline constexpr int ring_narrow = 2;       // zero-like
inline constexpr int ring_wide = 3;         // O-like
inline constexpr int ring_circle = 4;       // round and thin-stroked: a circle mark

// Ink of split_ink_columns unless the caller asks for another threshold.
inline constexpr int column_ink_below = 165;

// Copies the box's pixels. The box must lie inside the image.
GlyphImage crop_glyph(std::span<const std::uint8_t> page, std::int32_t image_width, const Box& box);
inline GlyphImage crop_glyph(const Image& page, const Box& box) {
    return crop_glyph(page.pixels, static_cast<std::int32_t>(page.width), box);
}

// Writes a glyph back over the box it was cut from (same size as the box).
void paste_glyph(std::span<std::uint8_t> page, std::int32_t image_width, const Box& box, const GlyphImage& glyph);
inline void paste_glyph(Image& page, const Box& box, const GlyphImage& glyph) {
    paste_glyph(page.pixels, static_cast<std::int32_t>(page.width), box, glyph);
}

// Runs of inked columns of the box, left to right; a column is inked when one
// of its pixels in the box's rows is below ink_below (165 unless given).
// The box must lie inside the image.
std::vector<InkRun> split_ink_columns(std::span<const std::uint8_t> page, std::int32_t image_width, const Box& box,
                                      int ink_below = column_ink_below);
inline std::vector<InkRun> split_ink_columns(const Image& page, const Box& box, int ink_below = column_ink_below) {
    return split_ink_columns(page.pixels, static_cast<std::int32_t>(page.width), box, ink_below);
}

// Ring class 0..4 of a glyph (see ring_none ... ring_circle).
int classify_ring(const GlyphImage& glyph);

// Closes small gaps in strokes; outer == true repairs the outer strokes of a
// ring, outer == false rejoins a glyph cut by a white band across it.
// Returns true when at least one pixel was filled.
bool close_stroke_gaps(GlyphImage& glyph, bool outer);

// Clears the slanted inner stroke of a slashed ring; true when the glyph was
// rewritten, otherwise the glyph is unchanged.
bool clear_ring_interior(GlyphImage& glyph);

}  // namespace brisnel::ocr_engine
