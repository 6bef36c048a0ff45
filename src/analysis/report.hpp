#pragma once
// The outcome of the last analysis of a document's pages, and the merged
// rows it is shaped from.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "analysis/review.hpp"
#include "export/options.hpp"

namespace brisnel::analysis {

// One statement line of the merged table before it is shaped for output:
// where it stands and its values by column name (a common item, "種別" or
// "ページ").
struct MergedRow {
    std::uint16_t page = 0;
    std::size_t row = 0;  // on the page, counted from 0
    std::map<std::string, std::string> values;

    bool operator==(const MergedRow&) const = default;
};

// One row of the output table, with the place of the line it comes from.
struct OutputRow {
    std::uint16_t page = 0;
    std::size_t row = 0;
    std::vector<std::string> cells;

    bool operator==(const OutputRow&) const = default;
};

struct Report {
    std::vector<Note> notes;          // page notes; row numbers in them count from 1
    std::vector<std::string> header;  // the output column titles
    std::vector<OutputRow> rows;      // one per merged line, in page and row order
    export_::Options options{export_::Kind::tsv, export_::Encoding::utf8};
    bool withheld = false;     // the table must not be exported yet
    bool line_breaks = false;  // a cell holds a tab, a line feed or a carriage return
    bool no_header = false;    // no row of column titles
    bool crlf = false;         // CR LF line ends

    bool operator==(const Report&) const = default;
};

}  // namespace brisnel::analysis
