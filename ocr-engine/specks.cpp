#include "specks.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eight.hpp"

namespace brisnel::ocr_engine {

namespace {

// Anything darker than this stands out from white paper: the grey halo of a
// softened speck belongs to the speck.
constexpr int mark_below = 235;

// A speck fits in a box this many pixels wide and high: dust of one or two
// pixels with its halo, smaller than a point of text at 300 dpi.
constexpr std::int32_t speck_side = 5;

// A speck this close to print is part of writing: the dot of an i, the
// voicing marks of kana, a point that touches its character.
constexpr std::int32_t near_print = 6;

// A speck with print this close beside it on its rows is a point after (or
// before) a character: "No.", "1.".
constexpr std::int32_t beside_print = 12;

// A speck with print on both sides of its rows within this distance is a
// middle dot, a colon or a decimal point between the characters of a line.
constexpr std::int32_t between_print = 24;

// What the flood left in each pixel of the page.
enum Patch : std::uint8_t { unseen = 0, print = 1, speck = 2, judged = 3 };

// The box of a patch; x1 and y1 exclusive.
struct Speck {
    std::int32_t x0, y0, x1, y1;
};

class Page {
public:
    explicit Page(Image& image)
        : image_(image), width_(static_cast<std::int32_t>(image.width)),
          height_(static_cast<std::int32_t>(image.height)), patches_(image.pixels.size(), unseen) {}

    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    bool mark(std::size_t i) const { return image_.pixels[i] < mark_below; }
    std::uint8_t& pixel(std::size_t i) { return image_.pixels[i]; }
    std::uint8_t& patch(std::size_t i) { return patches_[i]; }
    const std::uint8_t* patch_row(std::int32_t y) const { return patches_.data() + index(0, y); }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    Image& image_;
    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint8_t> patches_;
};

// A pixel of the page by its position; the flood keeps positions rather
// than offsets so that it never divides by the width.
struct Spot {
    std::int32_t x, y;
};

// Floods the patch of marks that holds the seed over pixels labelled from,
// labelling them to, and returns its box. The queue keeps only the flood's
// frontier once the patch is larger than any speck.
Speck flood(Page& page, Spot seed, Patch from, Patch to, std::vector<Spot>& queue) {
    page.patch(page.index(seed.x, seed.y)) = to;
    queue.assign(1, seed);
    Speck box{seed.x, seed.y, seed.x + 1, seed.y + 1};
    const std::int32_t last_x = page.width() - 1, last_y = page.height() - 1;
    std::size_t head = 0;
    while (head < queue.size()) {
        const auto [x, y] = queue[head++];
        box = Speck{std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
        for (std::int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, last_y); ++ny) {
            const std::size_t row = page.index(0, ny);
            for (std::int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, last_x); ++nx) {
                const std::size_t j = row + static_cast<std::size_t>(nx);
                if (page.patch(j) != from || !page.mark(j)) continue;
                page.patch(j) = to;
                queue.push_back(Spot{nx, ny});
            }
        }
        if (head > 4'096 && head * 2 > queue.size()) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }
    return box;
}

bool small(const Speck& s) { return s.x1 - s.x0 <= speck_side && s.y1 - s.y0 <= speck_side; }

// Whether one of eight patch labels is print. A label is below 4, so a
// byte is print exactly when its low bit is set and the bit above it is not;
// the shift that brings that bit down moves nothing else into the low bits.
bool any_print(std::uint64_t labels) { return (labels & ~(labels >> 1) & every_byte) != 0; }

// Whether print lies in the labels from first to last (exclusive).
bool print_along(const std::uint8_t* first, const std::uint8_t* last) {
    if (last - first < 8) {
        for (; first < last; ++first)
            if (*first == print) return true;
        return false;
    }
    for (; last - first > 8; first += 8)
        if (any_print(eight_bytes(first))) return true;
    // The last eight labels, some of them perhaps seen already.
    return any_print(eight_bytes(last - 8));
}

// Whether print (marks that are not specks) lies in columns x0..x1 - 1 and
// rows y0..y1 - 1, cut at the page's edges. Other specks do not count, or
// dust would shelter dust.
bool print_in(const Page& page, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, page.width());
    y1 = std::min(y1, page.height());
    if (x0 >= x1) return false;
    for (std::int32_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = page.patch_row(y);
        if (print_along(row + x0, row + x1)) return true;
    }
    return false;
}

// The boxes beside the speck are asked about only where the boxes asked
// before (which hold their inner parts) showed no print.
bool is_writing(const Page& page, const Speck& s) {
    if (print_in(page, s.x0 - near_print, s.y0 - near_print, s.x1 + near_print, s.y1 + near_print)) return true;
    if (print_in(page, s.x0 - beside_print, s.y0, s.x0 - near_print, s.y1) ||
        print_in(page, s.x1 + near_print, s.y0, s.x1 + beside_print, s.y1))
        return true;
    return print_in(page, s.x0 - between_print, s.y0, s.x0 - beside_print, s.y1) &&
           print_in(page, s.x1 + beside_print, s.y0, s.x1 + between_print, s.y1);
}

// The paper around the speck: the mean of the pixels of the box one pixel
// around it that are not marks.
std::uint8_t paper_around(Page& page, const Speck& s) {
    std::int64_t sum = 0, count = 0;
    for (std::int32_t y = std::max(s.y0 - 1, 0); y < std::min(s.y1 + 1, page.height()); ++y)
        for (std::int32_t x = std::max(s.x0 - 1, 0); x < std::min(s.x1 + 1, page.width()); ++x) {
            const std::size_t i = page.index(x, y);
            if (page.mark(i)) continue;
            sum += page.pixel(i);
            ++count;
        }
    return count == 0 ? 255 : static_cast<std::uint8_t>(sum / count);
}

// Labels every patch of marks as print or as a speck; returns the first
// pixel of each speck in page order.
std::vector<Spot> label_patches(Page& page) {
    std::vector<Spot> specks;
    std::vector<Spot> queue;
    for (std::int32_t y = 0; y < page.height(); ++y) {
        const std::size_t row = page.index(0, y);
        for (std::int32_t x = 0; x < page.width(); ++x) {
            while (x + 8 <= page.width() && !any_below(eight_bytes(&page.pixel(row + static_cast<std::size_t>(x))), mark_below))
                x += 8;
            if (x >= page.width()) break;
            const std::size_t i = row + static_cast<std::size_t>(x);
            if (page.patch(i) != unseen || !page.mark(i)) continue;
            if (!small(flood(page, Spot{x, y}, unseen, print, queue))) continue;
            for (const Spot& p : queue) page.patch(page.index(p.x, p.y)) = speck;
            specks.push_back(Spot{x, y});
        }
    }
    return specks;
}

}  // namespace

void remove_specks(Image& image) {
    if (image.pixels.empty()) return;
    Page page(image);
    // Each speck is judged against the print around it, which whitening
    // never changes, and whitened in place, in page order: a whitened speck
    // is paper around the specks after it.
    std::vector<Spot> queue;
    for (const Spot& seed : label_patches(page)) {
        const Speck s = flood(page, seed, speck, judged, queue);
        if (is_writing(page, s)) continue;
        const std::uint8_t paper = paper_around(page, s);
        for (const Spot& p : queue) page.pixel(page.index(p.x, p.y)) = paper;
    }
}

}  // namespace brisnel::ocr_engine
