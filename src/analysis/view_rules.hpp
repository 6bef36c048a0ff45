#pragma once
// The decisions of the detail view apart from its drawing: when the
// analysis runs again while pages arrive, when the view counts as settled,
// when the merged table may be exported, and the merged table as the text
// its copy puts on the clipboard.

#include <cstddef>
#include <string>

#include "analysis/report.hpp"

namespace brisnel::analysis {

// Whether the analysis is dropped now that `counted` pages (read or
// failed) stand where `last` stood at the last analysis: only on a change,
// and then when the count reaches the page count, falls, is a power of two
// or reading is paused. While a long document arrives page by page the
// analysis runs about log2 of its pages times, plus the last.
bool reanalysis_due(std::size_t counted, std::size_t last, std::size_t pages, bool paused);

// What the view's settled state is made of.
struct Progress {
    bool running = false;  // a re-read run is in progress (a failed one is not)
    std::size_t counted = 0;  // pages with a grid plus pages that failed
    std::size_t last = 0;     // the count at the last analysis
    std::size_t pages = 0;    // the page count
    bool paused = false;      // background reading is paused
    bool loading = false;     // a page of the document is being read
};

// Settled: no run in progress, and either every page is read (or failed)
// or reading is paused, nothing is loading and the count has not moved
// since the last analysis. A failed run counts as settled: the analysis
// goes on without its checks.
bool settled(const Progress& progress);

// Whether the export row is enabled: settled, no change of the rules in
// this frame, at least one merged row, export not withheld, and the notes,
// if any, acknowledged.
bool export_enabled(const Report& report, bool settled, bool changed, bool acknowledged);

// The merged table as tab-separated lines: the header (unless the report
// has none), then one line per merged row, joined by CR LF or LF as the
// report says, with no line end after the last.
std::string merged_tsv(const Report& report);

}  // namespace brisnel::analysis
