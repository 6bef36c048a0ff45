#pragma once
// The rules of one work: everything the user and the system have settled
// about turning one document into its merged table. The re-read checks, the
// column boundaries and header rows chosen per page, the applied profile
// pair, one rule per table layout and the output column set; the store keeps
// the whole record as one compact JSON text per saved work and never looks
// inside.
//
// Reading is strict about what this version knows and lenient about the
// rest: keys it does not know are skipped (and so gone after the next save),
// while a known key given twice, a missing required key or a value of the
// wrong type fails the whole text with the JSON reader's message, line and
// column. A record may also be given as an array of its fields in declared
// order; fields that may be missing can then be left off the end. The
// applied profiles are read as strictly as the catalogue that they were
// copied from.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/hints/hint.hpp"
#include "analysis/profiles/applied.hpp"
#include "analysis/role.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "table/bounds.hpp"

namespace brisnel::analysis {

using hints::Hint;
using table::Bounds;
using table::PageBounds;

// The stored outcome of re-reading one doubtful cell.
struct Check {
    std::optional<std::string> candidate;  // the text proposed for the cell
    bool taken = false;                    // the user has adopted the candidate
    std::optional<std::string> conflict;   // a note the re-reading left beside or instead of a candidate

    bool operator==(const Check&) const = default;

    // {"candidate":…,"taken":…} with "candidate":null for none, then
    // "conflict" only when there is one. "taken" is required on reading;
    // "candidate" and "conflict" may be missing or null.
    void write(json::Writer& out) const;
    static Result<Check> from_value(const json::Value& value);
};

// The rule of one table layout.
struct Rule {
    Role role = Role::Detail;
    std::string label;                // the layout's name, also the 種別 of its rows
    std::vector<std::string> fields;  // the common item of each column; empty: unmapped
    std::vector<bool> ignored;        // per column; empty: no column ignored
    std::vector<Hint> hints;          // per column; empty: no column has a condition
    bool confirmed = false;           // the user has confirmed the column mapping

    bool operator==(const Rule&) const = default;

    // The rule proposed for a layout with these header texts that has none
    // yet: each column's common item, and a role and label guessed from them.
    static Rule suggest(std::span<const std::string> headers);

    // {"role":…,"label":…,"fields":[…],"ignored":[…],"hints":[…],"confirmed":…}
    // with "ignored" and "hints" only when not empty; both may be missing
    // on reading, the other four are required.
    void write(json::Writer& out) const;
    static Result<Rule> from_value(const json::Value& value);

    // A deep copy (every member is a value).
    [[nodiscard]] Rule clone() const { return *this; }
};

// Stored re-read checks by check key.
using Checks = std::map<std::string, Check>;
// The rule of each table layout by layout key.
using Layouts = std::map<std::string, Rule>;
// Header rows chosen by hand, by page index (counted from 0): row indexes of
// the page's `Sheet`, each once, ascending. A page whose set is empty counts
// like a page without an entry.
using Manual = table::PageMap<std::set<std::uint64_t>>;

struct Rules {
    Checks checks;          // "checks"
    PageBounds boundaries;  // "boundaries"
    profiles::Applied applied;  // "applied": the applied profile pair
    Layouts layouts;          // "layouts"
    Manual manual;            // "manual"
    std::uint64_t output = 0; // "output": 0 the columns found, 1 and 2 the fixed column sets

    bool operator==(const Rules&) const = default;

    // Compact JSON with the keys "checks" (only when there are checks),
    // "boundaries", "applied", "layouts", "manual", "output". Page keys are
    // decimal texts in numeric order (2 before 10).
    [[nodiscard]] Result<std::string> json() const;

    // Reads a stored text: one JSON value, then white space only (blank,
    // tab, line feed, carriage return). "layouts", "manual" and "output" are
    // required ("missing field `layouts`"), "checks", "boundaries" and
    // "applied" may be missing; a repeated page or layout key keeps its later
    // value and a repeated row index counts once. A text that fails leaves
    // nothing behind: the error is the reader's message with line and column.
    static Result<Rules> read(std::string_view text);

    // A deep copy, both applied profiles included (every member is a value).
    [[nodiscard]] Rules clone() const { return *this; }
};

}  // namespace brisnel::analysis
