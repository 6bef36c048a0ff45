#pragma once
// The PDF page worker: reads one page of a document and writes the answer to
// standard output.

#include <cstdint>
#include <filesystem>

#include "core/error.hpp"

namespace brisnel::pdf {

Status worker(const std::filesystem::path& document, std::uint16_t page, bool rows, bool text_only, bool ocr);

}  // namespace brisnel::pdf
