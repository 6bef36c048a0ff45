#pragma once
// The column worker: doubtful cells of one page re-read by the OCR engine in
// column mode, in a process of its own. Its client is `pdf::ocr::check`.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/error.hpp"
#include "pdf/ocr/area.hpp"

namespace brisnel::workers {

inline constexpr std::size_t kMaxRequestBytes = 131'072;
inline constexpr std::size_t kMaxRequestAreas = pdf::ocr::kMaxPageAreas;

// The column worker's body: areas from standard input, the answer to
// standard output.
Status column_worker(const std::filesystem::path& document, std::uint16_t page);

// The worker's reading of the engine's column-mode output: two lines per
// area, nothing left over.
Result<pdf::ocr::Readings> decode_columns(std::string_view output, std::size_t areas);

}  // namespace brisnel::workers
