#pragma once
// Image documents: which files are images, decoding PNG and JPEG with fixed
// limits, and the preview size an image page is shown at.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/error.hpp"

namespace brisnel::pdf::ocr {

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, rows top to bottom
};

inline constexpr std::uint32_t kMaxImageSide = 10'000;
inline constexpr std::uint64_t kMaxImagePixels = 20'000'000;
inline constexpr std::uint64_t kMaxDecodeMemory = 201'326'592;
inline constexpr std::uint32_t kMaxPreviewWidth = 1'800;
inline constexpr std::uint32_t kMaxPreviewHeight = 2'400;

// True for the extensions png, jpg and jpeg in any letter case.
bool is_image(const std::filesystem::path& path);

enum class ImageFormat { Png, Jpeg, Other };

// Decodes a PNG or JPEG file (chosen by extension) into 8-bit RGBA, turned
// by its EXIF orientation and laid over white.
Result<Image> load_image(const std::filesystem::path& path);
// The same for a file already open, of the given format.
Result<Image> decode_image(std::FILE* file, ImageFormat format);

// The rotations and mirrorings of EXIF orientations 2 to 8; 1 and anything
// else leave the image as it is.
Image orient(Image image, int orientation);

// Transparent pixels laid over white.
void over_white(Image& image);

// The image reduced by block averaging to fit 1800 x 2400; never enlarged.
Image preview_of(Image image);

}  // namespace brisnel::pdf::ocr
