#pragma once
// The column worker: re-reads areas of one page through the OCR engine.

#include <cstdint>
#include <filesystem>

#include "core/error.hpp"

namespace brisnel::pdf::ocr {

Status worker(const std::filesystem::path& document, std::uint16_t page);

}  // namespace brisnel::pdf::ocr
