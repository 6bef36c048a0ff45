#pragma once
// The column worker and its client: doubtful cells of one page re-read by
// the OCR engine in column mode, in a process of their own.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "pdf/ocr/area.hpp"
#include "pdf/records.hpp"

namespace brisnel::pdf::ocr {

inline constexpr std::size_t kMaxRequestBytes = 131'072;
inline constexpr std::size_t kMaxRequestAreas = 256;

using Readings = std::vector<std::array<Reading, 2>>;

// The column worker's body: areas from standard input, the answer to
// standard output.
Status worker(const std::filesystem::path& document, std::uint16_t page);

// The worker's reading of the engine's column-mode output: two lines per
// area, nothing left over.
Result<Readings> decode_columns(std::string_view output, std::size_t areas);

// Re-reads the areas of one page through a column worker; blocks until it
// has ended. `known` is the stamp the caller took of the document.
Result<Readings> check(const std::filesystem::path& document, std::uint16_t page, const Stamp& known,
                       const std::vector<Area>& areas);

}  // namespace brisnel::pdf::ocr
