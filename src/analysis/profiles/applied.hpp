#pragma once
// What a work has applied: copies of one reading and one output profile and
// the per-partner values, kept under "applied" in the work's rules. A
// snapshot: later edits of the catalogue reach it only when the pair is
// applied again.
//
// The analysis asks it twice: for each page, whether a format of the
// reading profile lends the page its column grid; and at the end, how the
// merged rows are shaped by the output profile.

#include <optional>
#include <string>
#include <vector>

#include "analysis/profiles/profile.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "table/sheet.hpp"

namespace brisnel::analysis {
struct MergedRow;
struct Report;
}  // namespace brisnel::analysis

namespace brisnel::analysis::profiles {

struct Applied {
    std::optional<Profile> read;   // the applied reading profile
    std::optional<Profile> write;  // the applied output profile
    TextMap values;                // per-partner values by output column title

    bool operator==(const Applied&) const = default;

    // A deep copy, both profiles included.
    [[nodiscard]] Applied clone() const { return *this; }

    // {"read":…,"write":…,"values":{…}}, compact, with null for a profile
    // that is not applied.
    [[nodiscard]] Result<std::string> json() const;

    // "values" is required; "read" and "write" may be missing or null. Keys
    // this version does not know are skipped, and gone after the next write.
    static Result<Applied> from_value(const json::Value& value);

    // The page's grid re-split at the column grid of the first format of the
    // reading profile whose grid fits the page: a header row of the format
    // among the first three rows between the grid's top and bottom lines.
    // Nothing when no reading profile is applied, the page has boundaries of
    // its own or no rows, or no grid fits. An error when two fitting grids
    // differ, or when one fits a page that holds corrections. The page's
    // own grid is never changed.
    [[nodiscard]] Result<std::optional<table::Sheet>> calibrated(const table::Sheet& sheet) const;

    // Shapes the merged rows into the output profile's columns, header,
    // file options and line ends, adding notes for missing mappings, unset
    // values, blank required values and cells a text file cannot hold; then
    // sorts every note of the report by page and text, each once. False, and
    // the report unchanged, when no output profile is applied.
    bool transform(Report& report, const std::vector<MergedRow>& rows) const;
};

// Beside the record, since its fields `read` and `write` take the names.
void write_applied(json::Writer& out, const Applied& applied);

}  // namespace brisnel::analysis::profiles
