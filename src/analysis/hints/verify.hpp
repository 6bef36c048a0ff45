#pragma once
// One page of a re-read run: the page's doubtful cells re-read by the OCR
// engine through the column worker, and each cell's two readings turned into
// a stored check (a candidate for the cell, a conflict for the user to look
// at, or neither). Runs on the re-read thread; the recognition is injected so
// that the run can be tested without the engine.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/review.hpp"
#include "analysis/rules.hpp"
#include "core/error.hpp"
#include "pdf/ocr/area.hpp"
#include "pdf/records.hpp"

namespace brisnel::analysis::hints {

// Re-reads the areas of one page of a document whose stamp the caller knows:
// one pair of readings per area, in their order, or the reason there are
// none. It blocks for the whole recognition.
using Checker = std::function<Result<pdf::ocr::Readings>(const std::filesystem::path& document,
                                                         const pdf::Stamp& known, std::uint16_t page,
                                                         const std::vector<pdf::ocr::Area>& areas)>;

// The column worker (`pdf::ocr::check`).
Checker column_worker();

// The check of one request from its two readings, under the request's key.
std::pair<std::string, Check> evaluate(const Request& request, const pdf::ocr::Reading& first,
                                       const pdf::ocr::Reading& second);

// Each request paired with its readings, in order; of two requests with one
// key the later wins. Fewer readings than requests pair only the first ones:
// the checker promises one pair per area.
Checks evaluate(const std::vector<Request>& requests, const pdf::ocr::Readings& readings);

// The page's requests re-read and evaluated; the checker's error is the
// page's result.
Result<Checks> verify(const Checker& check, const std::filesystem::path& document, const pdf::Stamp& known,
                      std::uint16_t page, const std::vector<Request>& requests);

}  // namespace brisnel::analysis::hints
