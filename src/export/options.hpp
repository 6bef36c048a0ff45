#pragma once
// How a table goes out to a file: the file kind and, for the text kinds,
// the text encoding. The line-end choice is the caller's own flag.

#include <cstdint>
#include <string>

#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::export_ {

enum class Kind : std::uint8_t { csv, tsv, txt, xlsx };
enum class Encoding : std::uint8_t { utf8, bom, cp932 };

inline constexpr Kind kKinds[] = {Kind::csv, Kind::tsv, Kind::txt, Kind::xlsx};
inline constexpr Encoding kEncodings[] = {Encoding::utf8, Encoding::bom, Encoding::cp932};

// The JSON name, which is also the file extension: "csv", "tsv", "txt", "xlsx".
const char* name(Kind kind);
// "CSV", "TSV", "TXT（タブ）", "Excel (.xlsx)".
const char* label(Kind kind);
inline const char* extension(Kind kind) { return name(kind); }

// "utf8", "bom", "cp932".
const char* name(Encoding encoding);
// "UTF-8", "UTF-8（BOMあり）", "CP932".
const char* label(Encoding encoding);

struct Options {
    Kind kind = Kind::csv;
    Encoding encoding = Encoding::utf8;  // kept (and stored) for xlsx too

    bool operator==(const Options&) const = default;

    // The kind's label; for text kinds followed by U+3000 and the
    // encoding's label.
    [[nodiscard]] std::string description() const;

    // {"kind":"csv","encoding":"utf8"}. Reading requires both keys, refuses
    // any other and any repeat, and matches the names exactly.
    void write(json::Writer& out) const;
    [[nodiscard]] Result<std::string> json(json::Style style = json::Style::Compact) const;
    static Result<Options> from_value(const json::Value& value);
    static Result<Options> read(std::string_view text);
};

}  // namespace brisnel::export_
