#pragma once
// The view state of one document's analysis view "明細・列対応" (`Panel`),
// kept in the document record beside the work's rules. Everything here runs
// on the interface thread.

#include <cstddef>
#include <optional>
#include <string>

#include "analysis/report.hpp"
#include "app/analysis/runner.hpp"
#include "core/error.hpp"
#include "store/store.hpp"

namespace brisnel::app::analysis {

// The screen shows what the analysis of src/analysis decides.
using brisnel::analysis::Report;

struct Panel {
    Runner runner;                 // the re-reading of doubtful cells
    std::optional<Report> report;  // none: the analysis is due
    std::size_t selected = 0;      // the selected layout group
    std::size_t counted = 0;       // read or failed pages at the last analysis
    bool active = false;           // the analysis view is on for this document
    bool paused = false;           // no further pages are loaded in the background
    bool acknowledged = false;     // the user has acknowledged the notes

    // Drops the re-read run (a thread still working stops at its next send;
    // checks already merged stay in the rules) and the last report and
    // clears `acknowledged`, so that the next draw analyses again.
    // Selection, counts and the flags active and paused stay.
    void invalidate();
};

}  // namespace brisnel::app::analysis
