#include "columns.hpp"

#include <algorithm>

namespace brisnel::ocr_engine {

namespace {

bool row_inked(const Image& image, std::int32_t y, std::int32_t x0, std::int32_t x1) {
    for (std::int32_t x = x0; x < x1; ++x) {
        if (image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) < area_ink_below) return true;
    }
    return false;
}

// Reading an area that has ink needs the column recogniser (ring and mark
// analysis, crop reading with the English data). Until that recogniser is
// part of the engine, such an area ends the run the way a recogniser that
// cannot start does: the caller then discards the whole answer, and no
// reading is ever made up.
int read_inked_area(const Image&, const AreaRecord&, const Box&, Output&) {
    return exit_init_failed;
}

}  // namespace

Box find_ink_box(const Image& image, const AreaRecord& area) {
    std::int32_t left = static_cast<std::int32_t>(area.x1), right = -1;
    std::int32_t top = static_cast<std::int32_t>(area.y1), bottom = -1;
    for (std::uint32_t y = area.y0; y < area.y1; ++y) {
        for (std::uint32_t x = area.x0; x < area.x1; ++x) {
            if (image.at(x, y) >= area_ink_below) continue;
            left = std::min(left, static_cast<std::int32_t>(x));
            right = std::max(right, static_cast<std::int32_t>(x));
            top = std::min(top, static_cast<std::int32_t>(y));
            bottom = std::max(bottom, static_cast<std::int32_t>(y));
        }
    }
    if (right < 0) return Box{};
    return Box{left, top, right + 1, bottom + 1};
}

Box trim_ink_box(const Image& image, const Box& ink) {
    const std::int32_t height = ink.y1 - ink.y0;
    if (height < 14 || height > 240) return ink;
    const std::int32_t gap = std::max(5, height / 5);
    std::int32_t top = ink.y0, bottom = ink.y1;
    std::int32_t previous = -1;
    for (std::int32_t y = ink.y0; y < ink.y1; ++y) {
        if (!row_inked(image, y, ink.x0, ink.x1)) continue;
        if (previous >= 0 && y - previous > gap) {
            // Both tests measure against the untrimmed box.
            if (previous - ink.y0 < (ink.y1 - y) / 3) top = y;
            if (ink.y1 - y <= (previous - ink.y0 + 1) / 3) bottom = previous + 1;
        }
        previous = y;
    }
    if ((top == ink.y0 && bottom == ink.y1) || top >= bottom) return ink;
    std::int32_t left = ink.x1, right = ink.x0 - 1;
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = ink.x0; x < ink.x1; ++x) {
            if (image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) >= area_ink_below) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (right < left) return ink;
    return Box{left, top, right + 1, bottom};
}

bool ink_box_readable(const Box& ink) {
    const std::int32_t width = ink.x1 - ink.x0, height = ink.y1 - ink.y0;
    return width > 0 && height > 0 && width <= 1'800 && height >= 6 && height <= 240;
}

int run_column_ocr(const Image& image, std::span<const AreaRecord> areas, Output& out) {
    for (const AreaRecord& area : areas) {
        if (!area_valid(area, image.width, image.height)) return exit_bad_request;
        const Box ink = trim_ink_box(image, find_ink_box(image, area));
        if (!ink_box_readable(ink)) {
            if (!out.column_line(0, "") || !out.column_line(0, "")) return exit_write_failed;
            continue;
        }
        if (int code = read_inked_area(image, area, ink, out); code != exit_ok) return code;
    }
    return exit_ok;
}

}  // namespace brisnel::ocr_engine
