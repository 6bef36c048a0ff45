#pragma once
// The OCR engine driver: the only place that starts brisnel-ocr. It finds
// the OCR folder, checks the request, writes it to the engine and judges the
// engine's exit.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "pdf/ocr/area.hpp"

namespace brisnel::pdf::ocr {

// How long one engine run may take. Measured on a busy 15-core machine
// (load average 16) with one engine at a time: a page of the largest
// accepted shape, 10,000 x 2,000 pixels packed with small table text, took
// 153 s, a 20-megapixel photograph of printed lines 40 s, 256 table cells in
// column mode 7.5 s, a scanned A4 statement about 2.5 s. Ten minutes leaves
// a wide margin for slower machines; no honest page comes near it, and an
// engine that does is stuck.
inline constexpr std::chrono::milliseconds kEngineTime{10 * 60 * 1000};
inline constexpr const char* kEngineTimedOut = "端末内OCRが時間内に終わりませんでした";

// BRISNEL_OCR_DIR, else "ocr" beside the executable, as a canonical path
// holding both recognition data files.
Result<std::filesystem::path> ocr_folder();

// The engine's command-line arguments and its request bytes, every check of
// the image and the areas done. An empty area list is page mode.
struct EngineRequest {
    std::vector<std::string> args;
    std::string bytes;
};
Status check_image(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height);
Result<EngineRequest> engine_request(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                     std::uint32_t height, const std::vector<Area>& areas);

// Runs the engine once on an RGBA page image and returns what it printed.
// An engine still running after `time_limit` is killed.
Result<std::string> invoke(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                           const std::vector<Area>& areas, std::chrono::milliseconds time_limit = kEngineTime);

}  // namespace brisnel::pdf::ocr
