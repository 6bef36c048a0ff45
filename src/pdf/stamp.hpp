#pragma once
// The identity stamp of a document file: its length and modification time.
// Work on a document is bracketed by two stamps, so that an answer computed
// from a file that changed meanwhile is never used.

#include <filesystem>

#include "core/error.hpp"
#include "pdf/records.hpp"

namespace brisnel::pdf {

inline constexpr const char* kNotAFile = "PDFまたは画像ファイルを選択してください";
inline constexpr const char* kChangedWhileReading = "読取中にファイルが変更されました";

// Follows links. Anything but a regular file is refused; a modification
// time before 1970 gives 0.
Result<Stamp> stamp(const std::filesystem::path& path);

}  // namespace brisnel::pdf
