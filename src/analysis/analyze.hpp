#pragma once
// The detail analysis: the read pages of one document merged into one
// table. Page by page it finds the header rows, files each under its layout
// key, applies the layout's rule (role, label, common item of each column,
// ignored columns, column conditions), places every data row into the
// layout's columns, leaves out summary rows and page footers, gathers cover
// values and statement lines, reviews conditioned cells, and shapes the
// merged lines into the output table: through the applied output profile,
// or through the work's own output column set.
//
// It runs on the interface thread whenever the detail view has no report,
// again and again while pages arrive, so it stays linear in the rows: each
// cell is read and normalised once, keys are looked up in a sorted set and
// a hash map, and the output is built in one pass.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "analysis/report.hpp"
#include "analysis/rules.hpp"
#include "table/sheet.hpp"

namespace brisnel::analysis {

// The read pages of a document by page index; a page not read (or failed)
// has no entry.
using Sheets = table::PageMap<table::Sheet>;

// Merges the pages 0 .. page_count - 1 into one report. Never fails: every
// problem becomes a page note. The only change outside the report is to the
// rules: every layout key found without a rule gets the rule suggested for
// its headers, so a caller that must keep its rules as they are passes a
// copy. The sheets are only read.
Report analyze(const Sheets& sheets, std::uint16_t page_count, Rules& rules);

// The texts of a row's cells as shown: the user's corrections, else the
// texts read.
std::vector<std::string> read_row(const table::Sheet& sheet, std::size_t row);

// Every row of a page as the analysis reads it: the cells as shown and each
// in canonical form (`normalize`).
struct PageTexts {
    std::vector<std::vector<std::string>> shown;
    std::vector<std::vector<std::string>> canonical;

    static PageTexts of(const table::Sheet& sheet);
};

// The rows of a page that the analysis looks at: all of them, or, on a page
// with column boundaries, the table range between its lines (none when it
// has no range).
table::Range analysed_range(const table::Sheet& sheet);

// The header rows of one page.
struct Headers {
    std::vector<std::size_t> rows;  // ascending, inside the analysed range
    std::set<std::size_t> titled;   // header rows whose upper neighbour was left out as a title
    bool assumed = false;           // none was found in the range, so its first row is taken

    bool operator==(const Headers&) const = default;
};

// Finds the header rows of a page. Rows chosen by hand (`chosen`, when it
// is not empty) are taken as they are. Otherwise a header row is one of two
// or more cells of which at least two name a common item, or, when there is
// none, the first row of the page's table range; a row whose key is one of
// the applied reading profile's `format_keys` is a header row whatever its
// texts. Rows outside the analysed range do not count; when none is left on
// a page with column boundaries, the range's first row is assumed. Of two
// header rows one above the other, the upper is a title when it has fewer
// cells than the lower, the row below the lower has as many cells as the
// lower, and the upper is no format's layout: it is left out.
Headers discover(const table::Sheet& sheet, const PageTexts& texts, const std::set<std::uint64_t>* chosen,
                 const std::set<std::string>& format_keys);

}  // namespace brisnel::analysis
