/*
 * Works on small grey rectangles of a page: boxes are copied out, measured or repaired as separate
 * glyphs, and written back. The shape functions see only the copy, so a repair reaches the page
 * once paste_glyph runs. Nothing is kept between calls. What counts as ink differs by step: below
 * 165 for ring classes, at most 164 with gaps starting at 195 or lighter for gap closing, and
 * below 180 for clearing ring centres.
 */
#include "glyph.hpp"

#include <algorithm>
#include <cstdlib>

namespace brisnel::ocr_engine {

namespace {

// The part of a box that lies inside an image of the given size; an empty box
// when nothing of it does.
Box clip_box(const Box& box, std::int32_t width, std::int32_t height) {
    Box b{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width), std::min(box.y1, height)};
    // Keeps the size from going negative, which would become a huge count in the resize of
    // crop_glyph. Columns 120 to 130 on a page 100 wide give x1 = 100, raised here to 120, so the
    // width is 0.
    if (b.x1 < b.x0) b.x1 = b.x0;
    if (b.y1 < b.y0) b.y1 = b.y0;
    return b;
}

// The height is derived from the pixel count, so an incomplete last row is not counted and a width
// of zero gives height 0 instead of a division by zero.
std::int32_t image_height(std::span<const std::uint8_t> page, std::int32_t width) {
    return width > 0 ? static_cast<std::int32_t>(page.size() / static_cast<std::size_t>(width)) : 0;
}

}  // namespace

GlyphImage crop_glyph(std::span<const std::uint8_t> page, std::int32_t image_width, const Box& box) {
    // The caller promises a box inside the image; a box that is not is cut to
    // the image rather than read beyond it.
    const Box b = clip_box(box, image_width, image_height(page, image_width));
    GlyphImage glyph;
    glyph.width = b.x1 - b.x0;
    glyph.height = b.y1 - b.y0;
    glyph.pixels.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    for (std::int32_t y = 0; y < glyph.height; ++y) {
        const auto* row = page.data() + static_cast<std::size_t>(b.y0 + y) * image_width + b.x0;
        std::copy(row, row + glyph.width, glyph.pixels.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    }
    return glyph;
}

// Only the top left corner of the box is used; the extent comes from the glyph, and pixels that
// fall outside the page are skipped.
void paste_glyph(std::span<std::uint8_t> page, std::int32_t image_width, const Box& box, const GlyphImage& glyph) {
    const std::int32_t height = image_height(page, image_width);
    for (std::int32_t y = 0; y < glyph.height; ++y) {
        const std::int32_t py = box.y0 + y;
        if (py < 0 || py >= height) continue;
        for (std::int32_t x = 0; x < glyph.width; ++x) {
            const std::int32_t px = box.x0 + x;
            if (px < 0 || px >= image_width) continue;
            page[static_cast<std::size_t>(py) * image_width + px] =
                glyph.pixels[static_cast<std::size_t>(y) * glyph.width + x];
        }
    }
}

std::vector<InkRun> split_ink_columns(std::span<const std::uint8_t> page, std::int32_t image_width, const Box& box,
                                      int ink_below) {
    const Box b = clip_box(box, image_width, image_height(page, image_width));
    std::vector<InkRun> runs;
    bool previous_inked = false;
    for (std::int32_t x = b.x0; x < b.x1; ++x) {
        std::int32_t first = -1;
        std::int32_t last = -1;
        for (std::int32_t y = b.y0; y < b.y1; ++y) {
            if (page[static_cast<std::size_t>(y) * image_width + x] < ink_below) {
                if (first < 0) first = y;
                last = y;
            }
        }
        if (first < 0) {
            previous_inked = false;
            continue;
        }
        // previous_inked is true only after a run was pushed, so back() exists. Columns join even
        // when their ink shares no row: column 4 inked on rows 2 to 6 and column 5 on rows 8 to 9
        // give the box 4, 2, 6, 10.
        if (previous_inked) {
            InkRun& run = runs.back();
            run.y0 = std::min(run.y0, first);
            run.y1 = std::max(run.y1, last + 1);
            run.x1 = x + 1;
        } else {
            runs.push_back(InkRun{x, first, x + 1, last + 1});
        }
        previous_inked = true;
    }
    return runs;
}

int classify_ring(const GlyphImage& glyph) {
    const std::int32_t w = glyph.width;
    const std::int32_t h = glyph.height;
    // For a height of 20 this admits widths 8 to 22. It also turns away empty glyphs before any
    // pixel is read.
    if (h < 10 || w < 6 || 5 * w < 2 * h || 10 * w > 11 * h) return ring_none;
    const auto ink = [&](std::int32_t x, std::int32_t y) {
        return glyph.pixels[static_cast<std::size_t>(y) * w + x] < 165;
    };

    std::int32_t first_col = w, last_col = -1, first_row = h, last_row = -1;
    long long ink_count = 0;
    int two_sided = 0;
    int capped = 0;
    bool top_centre = false;
    bool bottom_centre = false;
    const std::int32_t centre = w / 2;

    for (std::int32_t y = 0; y < h; ++y) {
        int runs = 0;
        std::int32_t first = -1, last = -1;
        bool in_run = false;
        for (std::int32_t x = 0; x < w; ++x) {
            if (ink(x, y)) {
                if (!in_run) ++runs;
                in_run = true;
                if (first < 0) first = x;
                last = x;
                ++ink_count;
            } else {
                in_run = false;
            }
        }
        if (first >= 0) {
            first_col = std::min(first_col, first);
            last_col = std::max(last_col, last);
            first_row = std::min(first_row, y);
            last_row = y;
        }
        const bool centre_ink = ink(centre, y);
        if (4 * y >= h && 4 * y < 3 * h) {
            // The hollow must be open at the centre column through the middle half, so a slash
            // crossing it there rules the glyph out unless it was cleared beforehand.
            if (centre_ink) return ring_none;
            if (runs == 2 && first < w / 3 && last >= (2 * w) / 3) ++two_sided;
        }
        const bool top = y < h / 4;
        const bool bottom = y >= h - h / 4;
        if (top || bottom) {
            if (top && centre_ink) top_centre = true;
            if (bottom && centre_ink) bottom_centre = true;
            // A cap row is one unbroken run over the centre that stays off both side columns, as
            // in a rounded end; square corners reaching the box edge do not count.
            if (runs == 1 && first > 0 && last < w - 1 && centre_ink) ++capped;
        }
    }

    // At height 20 the middle half has 10 rows, and at least 8 must show exactly two strokes. The
    // two cap rows may come from the same end.
    if (!top_centre || !bottom_centre || 5 * two_sided < 2 * h || capped < 2) return ring_none;
    // Tested before the wide class, whose width limit such a glyph would also meet. At most 30
    // percent of the box may be ink.
    if (16 * std::abs(w - h) <= h && 10 * ink_count <= 3LL * w * h) return ring_circle;
    if (5 * w >= 4 * h) return ring_wide;
    const std::int32_t ink_width = last_col - first_col + 1;
    const std::int32_t ink_height = last_row - first_row + 1;
    // Compares the mean of box width and ink width with 0.6 of the ink height: with 20 inked rows,
    // 11 and 11 give 110 < 120, while 12 and 12 do not pass.
    if (5 * (w + ink_width) < 6 * ink_height) return ring_very_narrow;
    return ring_narrow;
}

bool close_stroke_gaps(GlyphImage& glyph, bool outer) {
    const std::int32_t w = glyph.width;
    const std::int32_t h = glyph.height;
    if (h < 10 || h > 160 || w < 6) return false;
    const std::int32_t largest_gap = h < 12 ? 2 : std::min(h / 6, 5);
    // Gaps are looked up in the untouched copy, so pixels filled by one scan cannot serve as
    // stroke ends for another.
    const std::vector<std::uint8_t> copy = glyph.pixels;

    std::vector<bool> blank_row(static_cast<std::size_t>(h), true);
    if (!outer) {
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                if (copy[static_cast<std::size_t>(y) * w + x] <= 164) {
                    blank_row[static_cast<std::size_t>(y)] = false;
                    break;
                }
    }

    bool filled = false;
    // One line of the glyph: n pixels starting at offset start, step apart.
    const auto scan = [&](std::size_t start, std::size_t step, std::int32_t n) {
        if (n < 5) return;
        const auto at = [&](std::int32_t k) { return copy[start + static_cast<std::size_t>(k) * step]; };
        for (std::int32_t k = 2; k <= n - 3; ++k) {
            // A gap starts at a pixel of 195 or more right after two ink pixels. Greys from 165 to
            // 194 are neither ink nor gap, so a soft edge on either side prevents filling.
            if (at(k) < 195 || at(k - 1) > 164 || at(k - 2) > 164) continue;
            std::int32_t end = -1;
            for (std::int32_t j = k + 1; j <= n - 2; ++j)
                if (at(j) <= 194) {
                    end = j;
                    break;
                }
            if (end < 0) continue;
            const std::int32_t g = end - k;
            if (g > largest_gap || at(end) > 164 || at(end + 1) > 164) continue;
            if (!outer) {
                // Here k and end are rows, as only columns are scanned in this mode. At height 24
                // the gap must lie within rows 6 to 17.
                if (k < h / 4 || end > h - h / 4) continue;
                bool blank = true;
                for (std::int32_t r = k; r < end; ++r) blank = blank && blank_row[static_cast<std::size_t>(r)];
                if (!blank) continue;
            }
            // The lighter of the two stroke ends, so 40 and 120 fill with 120; still at most 164,
            // hence ink.
            const std::uint8_t value = std::max(at(k - 1), at(end));
            for (std::int32_t r = k; r < end; ++r) glyph.pixels[start + static_cast<std::size_t>(r) * step] = value;
            filled = true;
        }
    };

    for (std::int32_t x = 0; x < w; ++x) {
        if (outer && !(3 * x < w || 3 * x >= 2 * w)) continue;
        scan(static_cast<std::size_t>(x), static_cast<std::size_t>(w), h);
    }
    if (outer) {
        for (std::int32_t y = 0; y < h; ++y) {
            if (!(3 * y < h || 3 * y >= 2 * h)) continue;
            scan(static_cast<std::size_t>(y) * w, 1, w);
        }
    }
    return filled;
}

bool clear_ring_interior(GlyphImage& glyph) {
    const std::int32_t w = glyph.width;
    const std::int32_t h = glyph.height;
    if (w <= 8 || h <= 13 || 3 * h < 4 * w) return false;
    std::vector<std::uint8_t> copy = glyph.pixels;
    const auto ink = [&](std::int32_t x, std::int32_t y) {
        return glyph.pixels[static_cast<std::size_t>(y) * w + x] < 180;
    };

    int inner_rows = 0;
    std::int32_t first_d = 0, last_d = 0;
    for (std::int32_t y = h / 4; y < (3 * h) / 4; ++y) {
        std::int32_t left = 0;
        while (left < w && !ink(left, y)) ++left;
        if (left >= w) continue;  // a row without ink
        std::int32_t right = w - 1;
        while (right >= 0 && !ink(right, y)) --right;
        if (!(left < w / 3 && right + 1 > (2 * w) / 3)) continue;
        // Past the outer strokes; a row inked right across stops at the edge.
        while (left < w && ink(left, y)) ++left;
        while (right >= 0 && ink(right, y)) --right;
        // A row inked right across leaves left at w and right at -1, and is skipped here.
        if (right - left <= 1) continue;

        std::int32_t b = -1, e = -1;
        for (std::int32_t x = left; x <= right; ++x)
            if (ink(x, y)) {
                if (b < 0) b = x;
                e = x;
            }
        if (b >= 0) {
            // Inner ink this broad is no thin slash, so the whole glyph is left alone.
            if (e - b >= w / 3) return false;
            // The sum b + e is twice the centre of the inner ink, which avoids halves.
            if (inner_rows == 0) first_d = b + e;
            last_d = b + e;
            ++inner_rows;
        }
        // Rows go white in the copy only, since the slant is not known until the last row is read.
        std::fill(copy.begin() + static_cast<std::ptrdiff_t>(y) * w + left,
                  copy.begin() + static_cast<std::ptrdiff_t>(y) * w + right + 1, std::uint8_t{255});
    }
    // For 12 by 20, at least 4 rows need inner ink and b + e must shift by 4 from first to last,
    // as from 4 + 5 to 6 + 7. An upright inner stroke fails this.
    if (5 * inner_rows >= h && 3 * std::abs(last_d - first_d) >= w) {
        glyph.pixels = std::move(copy);
        return true;
    }
    return false;
}

}  // namespace brisnel::ocr_engine
