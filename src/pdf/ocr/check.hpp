#pragma once
// The client of the column worker: doubtful cells of one page re-read by the
// OCR engine in column mode, in a process of their own (src/workers).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/error.hpp"
#include "pdf/ocr/area.hpp"
#include "pdf/records.hpp"

namespace brisnel::pdf::ocr {

// Re-reads the areas of one page through a column worker; blocks until it
// has ended. `known` is the stamp the caller took of the document.
Result<Readings> check(const std::filesystem::path& document, std::uint16_t page, const Stamp& known,
                       const std::vector<Area>& areas);

}  // namespace brisnel::pdf::ocr
