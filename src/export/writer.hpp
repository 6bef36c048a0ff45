#pragma once
// Writing one table to a new file: csv, tsv or txt in UTF-8, UTF-8 with a
// byte order mark or code page 932, or an xlsx workbook in which every cell
// is text. A file of the user's is never replaced, and content that the
// chosen kind would silently corrupt is refused with the row and column.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/options.hpp"
#include "core/error.hpp"

namespace brisnel::export_ {

// The table to export. Rows may differ in length; nothing is padded.
struct Data {
    std::optional<std::vector<std::string>> header;
    std::vector<std::vector<std::string>> rows;
};

// What a save is asked to do besides the table: the file's kind and
// encoding, CR LF line ends (text kinds), the header row first (and, in a
// workbook, the first row styled and frozen), and the formula guard skipped
// (text kinds).
struct WriteOptions {
    Options file;
    bool crlf = false;
    bool header = false;
    bool raw = false;

    bool operator==(const WriteOptions&) const = default;
};

// Writes the table to a new file under `path`. On failure no new file exists
// under `path` and the temporary file is gone. Blocking; meant for the export
// thread.
Status save(const std::filesystem::path& path, const Data& data, const WriteOptions& options);

// Whether a spreadsheet could read the cell text as a formula: after leading
// white space it begins with = + - @ or their full-width forms, unless it is
// a minus sign before a plain decimal number (commas allowed).
bool formula(std::string_view text);

}  // namespace brisnel::export_
