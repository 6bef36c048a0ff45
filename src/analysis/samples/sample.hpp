#pragma once
// Sample files of a target system: a CSV or TSV file whose first row holds
// the system's column titles, read to seed the columns of a new output
// profile. The file is read once; a change of encoding or delimiter parses
// the same bytes again. Each column gets the common items its title is
// known by, from the built-in vocabulary and the profiles of the catalogue.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/profiles/profile.hpp"
#include "core/error.hpp"
#include "export/options.hpp"

namespace brisnel::analysis::samples {

using profiles::Profile;

inline constexpr std::size_t kMaxSampleBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxSampleColumns = 256;
inline constexpr std::size_t kMaxFirstRecordBytes = 64 * 1024;

enum class Delimiter : std::uint8_t { comma, tab };

// What a parse of the sample found.
struct Preview {
    std::vector<std::string> headers;                   // the first record's texts, in column order
    std::vector<std::vector<std::string>> suggestions;  // per column: common items, sorted, unique
    std::size_t rows = 0;                               // records, the first included
    bool crlf = false;   // a CRLF line end, and no more bare LF than CRLF
    bool mixed = false;  // both CRLF and bare LF line ends

    bool operator==(const Preview&) const = default;

    // The common item to preselect for a column: its only suggestion, when
    // the first row is a header, the title is usable (something left once
    // trimmed, at most 512 bytes so, no control character) and no other
    // column has the same title.
    [[nodiscard]] std::optional<std::string> proposed(std::size_t column, bool header) const;
};

// Whether a first-row text can stand as a column title as it is: trimmed
// of white space it is not empty, at most 512 bytes and free of control
// characters.
bool usable_title(std::string_view text);

// Whether another cell of the row holds the same text as cell `column`.
bool repeated_title(std::span<const std::string> headers, std::size_t column);

// Parses the bytes as the encoding and delimiter say; the first fault
// found is the error, in a sentence for the user.
Result<Preview> parse(std::string_view bytes, export_::Encoding encoding, Delimiter delimiter,
                      std::span<const Profile> profiles);

// A sample file and its last parse.
struct Sample {
    std::string bytes;          // the whole file, at most 4 MiB
    Result<Preview> parsed;     // the last parse, or why it failed
    bool header = false;        // the first row holds titles
    export_::Encoding encoding = export_::Encoding::utf8;
    Delimiter delimiter = Delimiter::comma;

    // Reads the file, tells its encoding by its bytes and its delimiter by
    // its first line (and its extension), parses it and guesses whether the
    // first row is a header. A parse that fails is kept, not returned as an
    // error: another encoding or delimiter may read it.
    static Result<Sample> read(const std::filesystem::path& path, std::span<const Profile> profiles);

    // Parses the bytes again with the encoding and delimiter as they are now
    // and guesses the header flag again: set when at least half the columns
    // have a suggestion, clear after a failure.
    void reparse(std::span<const Profile> profiles);

    // The bytes begin with a UTF-8 byte order mark.
    [[nodiscard]] bool has_bom() const { return bytes.starts_with("\xEF\xBB\xBF"); }
};

}  // namespace brisnel::analysis::samples
