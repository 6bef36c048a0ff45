#pragma once
// What a work has applied: copies of one reading and one output profile and
// the per-partner values, kept under "applied" in the work's rules. A
// snapshot: later edits of the catalogue reach it only when the pair is
// applied again.

#include <optional>
#include <string>

#include "analysis/profiles/profile.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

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
};

// Beside the record, since its fields `read` and `write` take the names.
void write_applied(json::Writer& out, const Applied& applied);

}  // namespace brisnel::analysis::profiles
