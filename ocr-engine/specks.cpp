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
    std::int32_t x_of(std::size_t i) const { return static_cast<std::int32_t>(i % static_cast<std::size_t>(width_)); }
    std::int32_t y_of(std::size_t i) const { return static_cast<std::int32_t>(i / static_cast<std::size_t>(width_)); }
    bool mark(std::size_t i) const { return image_.pixels[i] < mark_below; }
    std::uint8_t& pixel(std::size_t i) { return image_.pixels[i]; }
    std::uint8_t& patch(std::size_t i) { return patches_[i]; }
    std::uint8_t patch(std::int32_t x, std::int32_t y) const { return patches_[index(x, y)]; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    Image& image_;
    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint8_t> patches_;
};

// Floods the patch of marks that holds the seed over pixels labelled from,
// labelling them to, and returns its box. The queue keeps only the flood's
// frontier once the patch is larger than any speck.
Speck flood(Page& page, std::size_t seed, Patch from, Patch to, std::vector<std::size_t>& queue) {
    page.patch(seed) = to;
    queue.assign(1, seed);
    Speck box{page.x_of(seed), page.y_of(seed), page.x_of(seed) + 1, page.y_of(seed) + 1};
    std::size_t head = 0;
    while (head < queue.size()) {
        const std::size_t i = queue[head++];
        const std::int32_t x = page.x_of(i), y = page.y_of(i);
        box = Speck{std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
        for (std::int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, page.height() - 1); ++ny)
            for (std::int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, page.width() - 1); ++nx) {
                const std::size_t j = page.index(nx, ny);
                if (page.patch(j) != from || !page.mark(j)) continue;
                page.patch(j) = to;
                queue.push_back(j);
            }
        if (head > 4'096 && head * 2 > queue.size()) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }
    return box;
}

bool small(const Speck& s) { return s.x1 - s.x0 <= speck_side && s.y1 - s.y0 <= speck_side; }

// Whether print (marks that are not specks) lies in columns x0..x1 - 1 and
// rows y0..y1 - 1, cut at the page's edges. Other specks do not count, or
// dust would shelter dust.
bool print_in(const Page& page, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, page.width());
    y1 = std::min(y1, page.height());
    for (std::int32_t y = y0; y < y1; ++y)
        for (std::int32_t x = x0; x < x1; ++x)
            if (page.patch(x, y) == print) return true;
    return false;
}

bool is_writing(const Page& page, const Speck& s) {
    if (print_in(page, s.x0 - near_print, s.y0 - near_print, s.x1 + near_print, s.y1 + near_print)) return true;
    if (print_in(page, s.x0 - beside_print, s.y0, s.x0, s.y1) || print_in(page, s.x1, s.y0, s.x1 + beside_print, s.y1))
        return true;
    return print_in(page, s.x0 - between_print, s.y0, s.x0, s.y1) &&
           print_in(page, s.x1, s.y0, s.x1 + between_print, s.y1);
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

// Labels every patch of marks as print or as a speck.
void label_patches(Page& page) {
    std::vector<std::size_t> queue;
    const std::size_t size = static_cast<std::size_t>(page.width()) * static_cast<std::size_t>(page.height());
    for (std::size_t i = 0; i < size; ++i) {
        while (i + 8 <= size && !any_below(eight_bytes(&page.pixel(i)), mark_below)) i += 8;
        if (i >= size) break;
        if (page.patch(i) != unseen || !page.mark(i)) continue;
        if (small(flood(page, i, unseen, print, queue)))
            for (std::size_t j : queue) page.patch(j) = speck;
    }
}

}  // namespace

void remove_specks(Image& image) {
    if (image.pixels.empty()) return;
    Page page(image);
    label_patches(page);
    // Each speck is judged against the print around it, which whitening
    // never changes, and whitened in place.
    std::vector<std::size_t> queue;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        while (i + 8 <= image.pixels.size() && eight_bytes(&page.patch(i)) == 0) i += 8;
        if (i >= image.pixels.size()) break;
        if (page.patch(i) != speck) continue;
        const Speck s = flood(page, i, speck, judged, queue);
        if (is_writing(page, s)) continue;
        const std::uint8_t paper = paper_around(page, s);
        for (std::size_t j : queue) page.pixel(j) = paper;
    }
}

}  // namespace brisnel::ocr_engine
