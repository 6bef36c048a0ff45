#pragma once
// The client of the column worker: doubtful cells of one page re-read by the
// OCR engine in column mode, in a process of their own (src/workers).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/error.hpp"
#include "pdf/ocr/area.hpp"
#include "pdf/records.hpp"

namespace brisnel::pdf::ocr {

// How long a column worker may take: the engine's limit (kEngineTime; 256
// cells were measured at 7.5 s) and two minutes for rendering the page or
// decoding the image, so that the worker's own engine limit strikes first.
inline constexpr std::chrono::milliseconds kColumnWorkerTime{12 * 60 * 1000};
inline constexpr const char* kColumnTimedOut = "列の再読取が時間内に終わりませんでした";

// Re-reads the areas of one page through a column worker; blocks until it
// has ended, or kills it (with its engine) once `time_limit` has passed.
// `known` is the stamp the caller took of the document.
Result<Readings> check(const std::filesystem::path& document, std::uint16_t page, const Stamp& known,
                       const std::vector<Area>& areas,
                       std::chrono::milliseconds time_limit = kColumnWorkerTime);

}  // namespace brisnel::pdf::ocr
