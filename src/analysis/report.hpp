#pragma once
// The outcome of the last analysis of a document's pages: the cells to
// re-read and the candidates to offer, the table layouts found, the page
// notes and the output table with its export settings; and the merged rows
// the output is shaped from.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/review.hpp"
#include "export/options.hpp"
#include "table/bounds.hpp"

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

// One table layout found in the pages, as the page where it was first
// found shows it.
struct LayoutGroup {
    std::string key;                   // the layout key its header rows are filed under
    std::vector<std::string> headers;  // the header row's cells as shown (corrected, not normalised)
    // The rows from one above to two below the header row that lie in the
    // page's analysed rows, with their cells as shown.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> context;
    std::vector<std::uint16_t> pages;           // where the layout occurs, ascending, each once
    std::optional<table::Bounds> bounds;        // the first page's column boundaries, when it had some
    std::optional<std::vector<std::string>> first_row;  // the row below the header placed in its columns
    std::vector<std::size_t> header_rows;       // every header row of the first page
    std::size_t row = 0;                        // the header row on that page
    bool title_above = false;                   // the row above it was left out as a title

    bool operator==(const LayoutGroup&) const = default;
};

struct Report {
    Requests requests;                // cells to re-read, at most kPageRequests a page
    std::vector<Proposal> proposals;  // stored candidates to offer for adoption
    std::vector<LayoutGroup> groups;  // in order of first appearance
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
