#pragma once
// The OCR engine driver: the only place that starts brisnel-ocr. It finds
// the OCR folder, checks the request, writes it to the engine and judges the
// engine's exit.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "pdf/ocr/area.hpp"

namespace brisnel::pdf::ocr {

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
Result<std::string> invoke(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                           const std::vector<Area>& areas);

}  // namespace brisnel::pdf::ocr
