#pragma once
// Rendering sizes of a page and the deskewing of a preview.

#include <cstdint>

#include "pdf/records.hpp"

namespace brisnel::pdf {

struct RenderSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const RenderSize&) const = default;
};

// The bitmap size for a page of the given size in points: the target width,
// reduced so that neither side exceeds its maximum; sides rounded half away
// from zero, and at least 1 pixel. Computed in 32-bit floats.
RenderSize render_size(float page_width, float page_height, float target_width, float max_width, float max_height);

// The preview: 1500 wide, at most 1800 by 2400.
RenderSize preview_size(float page_width, float page_height);

// The image OCR reads: three pixels a point, the width held within 1500 to
// 3300, at most 3300 by 3500.
RenderSize ocr_size(float page_width, float page_height);

inline constexpr std::int32_t kMaxSkew = 52'500;

// Turns the preview by the first row's skew, so that it lines up with rows
// read from the OCR engine's deskewed image; corners left uncovered are
// white. A page without rows, a skew of 0 or beyond ±52,500 millionths, or a
// preview narrower or lower than 2 pixels is left as it is.
void align_preview(Page& page);

}  // namespace brisnel::pdf
