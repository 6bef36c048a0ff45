#pragma once
// Page units: positions that must survive any rendering size, as unsigned
// 16-bit fractions of the page's width or height (0 at the left or top edge,
// 65535 at the right or bottom edge). Positions are 32-bit floats throughout,
// so the product is formed in single precision as well; every module that
// turns a fraction into page units goes through this one function.

#include <cmath>
#include <cstdint>

namespace brisnel {

// f x 65535 rounded half away from zero, held within 0..65535; not-a-number
// gives 0.
inline std::uint16_t page_units(float fraction) {
    const float scaled = fraction * 65535.0f;
    if (std::isnan(scaled)) return 0;
    const float rounded = std::round(scaled);
    if (rounded <= 0.0f) return 0;
    if (rounded >= 65535.0f) return 65535;
    return static_cast<std::uint16_t>(rounded);
}

}  // namespace brisnel
