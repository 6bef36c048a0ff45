#pragma once
// One page of a PDF rendered for recognition exactly as the page worker
// renders it (three pixels a point, the width held within 1500 to 3300, at
// most 3300 by 3500), for the column worker, whose re-read areas must fall
// on the pixels the page worker's OCR read.

#include <cstdint>
#include <filesystem>

#include "core/error.hpp"
#include "pdf/engine.hpp"

namespace brisnel::pdf {

// Loads PDFium, opens the document without a password, renders the page
// and releases everything again. Failures to open the document or load the
// page pass up PDFium's own description.
Result<Picture> render_for_ocr(const std::filesystem::path& document, std::uint16_t page);

}  // namespace brisnel::pdf
