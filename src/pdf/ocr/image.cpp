/*
 * Loads a picture file as upright, opaque RGBA and can shrink it to a preview. The file extension
 * selects the format, the C decoder fills a malloc'd buffer, and `decode_image` copies that into
 * an `Image` before turning it by its EXIF orientation and blending it over white. Decoder
 * statuses become the user's messages here. `preview_of` is separate and works on any `Image`.
 */
#include "pdf/ocr/image.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "pdf/ocr/decode.h"
#include "platform/files.hpp"
#include "platform/platform.hpp"

namespace brisnel::pdf::ocr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCannotOpen = "画像を開けません。各辺10,000px以内のPNG・JPEGを選択してください";
constexpr const char* kTooManyPixels = "画像は2,000万画素以内にしてください";
constexpr const char* kNoDecode = "画像を開けません";

// Changes ASCII letters only, so the bytes of a UTF-8 name stay intact and the locale plays no
// part.
std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// `substr(1)` drops the leading dot, so "scan.JPG" gives "jpg"; a name without an extension gives
// an empty string.
std::string extension_of(const fs::path& path) {
    const std::string ext = platform::path_to_utf8(path.extension());
    return ext.empty() ? std::string() : lower_ascii(ext.substr(1));
}

}  // namespace

bool is_image(const fs::path& path) {
    const std::string ext = extension_of(path);
    return ext == "png" || ext == "jpg" || ext == "jpeg";
}

Result<Image> load_image(const fs::path& path) {
    // The deleter is not run for a null pointer, so a failed open leads straight to the `errno`
    // message.
    std::unique_ptr<FILE, int (*)(FILE*)> file(platform::open_file(path, "rb"), &std::fclose);
    if (!file) return fail(Error(std::strerror(errno)));
    const std::string ext = extension_of(path);
    return decode_image(file.get(), ext == "png"                    ? ImageFormat::Png
                                    : ext == "jpg" || ext == "jpeg" ? ImageFormat::Jpeg
                                                                    : ImageFormat::Other);
}

Result<Image> decode_image(std::FILE* file, ImageFormat kind) {
    const int format = kind == ImageFormat::Png    ? BRISNEL_FORMAT_PNG
                       : kind == ImageFormat::Jpeg ? BRISNEL_FORMAT_JPEG
                                                   : -1;
    const brisnel_decode_limits limits{kMaxImageSide, kMaxImagePixels, kMaxDecodeMemory};
    brisnel_decoded decoded{};
    const int status = brisnel_decode(file, format, &limits, &decoded);
    // Frees the pixel buffer on every return below. `decoded` itself lives on the stack and is
    // declared earlier, so it outlives this owner.
    std::unique_ptr<brisnel_decoded, void (*)(brisnel_decoded*)> owner(&decoded, &brisnel_decoded_free);
    switch (status) {
    case BRISNEL_DECODE_OK: break;
    case BRISNEL_DECODE_NO_DECODER: return fail(Error(kCannotOpen, {decoded.error}));
    case BRISNEL_DECODE_PIXELS: return fail(kTooManyPixels);
    default: return fail(Error(kNoDecode, {decoded.error}));
    }

    Image image;
    image.width = decoded.width;
    image.height = decoded.height;
    const std::size_t bytes = static_cast<std::size_t>(decoded.width) * decoded.height * 4;
    image.pixels.assign(decoded.rgba, decoded.rgba + bytes);
    // Released once copied, so that `orient`, which builds a second picture, does not run with
    // three full buffers alive.
    owner.reset();
    image = orient(std::move(image), decoded.orientation);
    over_white(image);
    return image;
}

// Values outside 2..8 return the picture unchanged. Orientations 5 to 8 swap the sides: with 6, a
// 4 x 3 picture becomes 3 x 4 and its top left pixel moves to (2, 0), a clockwise quarter turn.
Image orient(Image image, int orientation) {
    if (orientation < 2 || orientation > 8) return image;
    const std::uint32_t w = image.width, h = image.height;
    const bool swap = orientation >= 5;
    Image out;
    out.width = swap ? h : w;
    out.height = swap ? w : h;
    out.pixels.resize(image.pixels.size());
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // Where the source pixel (x, y) lands once the picture stands upright.
            std::uint32_t nx = x, ny = y;
            switch (orientation) {
            case 2: nx = w - 1 - x; break;
            case 3: nx = w - 1 - x, ny = h - 1 - y; break;
            case 4: ny = h - 1 - y; break;
            case 5: nx = y, ny = x; break;
            case 6: nx = h - 1 - y, ny = x; break;
            case 7: nx = h - 1 - y, ny = w - 1 - x; break;
            case 8: nx = y, ny = w - 1 - x; break;
            }
            // The target index uses the new width and the source index the old one; they differ
            // when the sides are swapped.
            std::memcpy(&out.pixels[(static_cast<std::size_t>(ny) * out.width + nx) * 4],
                        &image.pixels[(static_cast<std::size_t>(y) * w + x) * 4], 4);
        }
    }
    return out;
}

// Pulls each colour towards 255 by its transparency. A value of 100 at alpha 128 becomes 255 - 155
// * 128 / 255 = 178; alpha 0 gives pure white whatever colour was stored.
void over_white(Image& image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned a = image.pixels[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            image.pixels[i + c] = static_cast<std::uint8_t>(255 - (255 - image.pixels[i + c]) * a / 255);
        image.pixels[i + 3] = 255;
    }
}

Image preview_of(Image image) {
    // The smaller ratio wins, so both sides fit and the proportions hold. A picture that already
    // fits is returned as it is, never enlarged.
    const double s = std::min(static_cast<double>(kMaxPreviewWidth) / image.width,
                              static_cast<double>(kMaxPreviewHeight) / image.height);
    if (!(s < 1.0)) return image;
    // A very thin picture keeps at least one pixel: a height of 3 at scale 0.1 would otherwise
    // round to 0.
    const auto side = [](double v) { return static_cast<std::uint32_t>(std::max(1.0, std::round(v))); };
    const std::uint32_t nw = side(image.width * s), nh = side(image.height * s);
    Image out;
    out.width = nw;
    out.height = nh;
    out.pixels.resize(static_cast<std::size_t>(nw) * nh * 4);
    for (std::uint32_t ty = 0; ty < nh; ++ty) {
        // Each target row averages a span of source rows, and neighbouring spans meet exactly.
        // Shrinking 5 rows to 2 gives 0..2 and 2..5, ends excluded. The 64-bit product cannot
        // overflow.
        const std::uint32_t y0 = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ty) * image.height / nh);
        std::uint32_t y1 = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ty + 1) * image.height / nh);
        // An empty span would make the divisor `n` zero.
        if (y1 <= y0) y1 = y0 + 1;
        for (std::uint32_t tx = 0; tx < nw; ++tx) {
            const std::uint32_t x0 = static_cast<std::uint32_t>(static_cast<std::uint64_t>(tx) * image.width / nw);
            std::uint32_t x1 = static_cast<std::uint32_t>(static_cast<std::uint64_t>(tx + 1) * image.width / nw);
            if (x1 <= x0) x1 = x0 + 1;
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::uint32_t y = y0; y < y1; ++y)
                for (std::uint32_t x = x0; x < x1; ++x)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + c];
            // Adding half of `n` before dividing rounds to nearest: a sum of 7 over 4 pixels gives
            // 2, where plain division gives 1.
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c)
                out.pixels[(static_cast<std::size_t>(ty) * nw + tx) * 4 + c] =
                    static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

}  // namespace brisnel::pdf::ocr
