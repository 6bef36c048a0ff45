#pragma once
// The rules of one work: what the user and the system have settled about
// turning the document into its merged table. The store keeps them as one
// compact JSON text per saved work and never looks inside.
//
// Typed here are the column boundaries per page and the header rows chosen
// by hand; every other key of a stored text (re-read checks, the applied
// profile pair, the per-layout rules, the output column set, and whatever a
// later version adds) is kept as its compact JSON text and written back
// unchanged, so re-saving a work never loses what this version cannot read.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "table/bounds.hpp"

namespace brisnel::analysis {

using table::Bounds;
using table::PageBounds;

// Header rows chosen by hand, by page index (counted from 0): row indexes of
// the page's `Sheet`, each once, ascending. A page whose set is empty counts
// like a page without an entry.
using Manual = std::map<std::uint16_t, std::set<std::uint64_t>>;

struct Rules {
    PageBounds boundaries;  // "boundaries"
    Manual manual;          // "manual"
    // Every other key with its value as compact JSON text, in the order first
    // read (a repeated unknown key keeps its later value).
    std::vector<std::pair<std::string, std::string>> kept;

    bool operator==(const Rules&) const = default;

    // Compact JSON with the keys "checks" (only when kept and not empty),
    // "boundaries", "applied", "layouts", "manual", "output", then any other
    // kept key. "applied", "layouts" and "output" that were never read are
    // written empty: {"read":null,"write":null,"values":{}}, {} and 0.
    // Page keys are decimal texts in numeric order (2 before 10).
    [[nodiscard]] Result<std::string> json() const;

    // Reads a stored text: one JSON object, then white space only (blank,
    // tab, line feed, carriage return). "layouts", "manual" and "output" are
    // required ("missing field `layouts`"), "checks", "boundaries" and
    // "applied" may be missing, a known key given twice is refused
    // ("duplicate field `manual`"), a repeated page key keeps its later value
    // and a repeated row index counts once. Errors are the JSON reader's
    // messages with line and column.
    static Result<Rules> read(std::string_view text);

    // A deep copy (every member is a value).
    [[nodiscard]] Rules clone() const { return *this; }
};

}  // namespace brisnel::analysis
