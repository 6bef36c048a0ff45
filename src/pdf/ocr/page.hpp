#pragma once
// Recognising page images: a rendered PDF page or an image document run
// through the OCR engine in page mode.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/error.hpp"
#include "pdf/records.hpp"
#include "pdf/request.hpp"

namespace brisnel::pdf::ocr {

// Runs the engine in page mode on an RGBA image and builds its rows.
Result<std::vector<Row>> recognize(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height);

// The page of an image document: always recognised when rows are wanted,
// its preview scaled into 1800 x 2400 and turned by the page skew.
Result<Page> image_page(const PageRequest& request);

}  // namespace brisnel::pdf::ocr
