#pragma once
// The view state of one document's analysis view "明細・列対応" (`Panel`),
// kept in the document record, and the small operations the shell calls on it: dropping the last
// analysis so that it runs again, storing the rules, setting column
// boundaries for a range of pages, and choosing header rows by hand.
// Everything here runs on the interface thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "analysis/report.hpp"
#include "analysis/rules.hpp"
#include "core/error.hpp"
#include "store/store.hpp"
#include "table/bounds.hpp"
#include "table/sheet.hpp"

namespace brisnel::app::analysis {

// The screen shows what the analysis of src/analysis decides.
using brisnel::analysis::Report;
using brisnel::analysis::Rules;

// The background re-reading of doubtful cells. Idle until the analysis
// starts a run; for now it only carries what the panel resets.
struct Runner {
    std::optional<std::string> error;  // why the last run failed
    std::size_t pages = 0;             // pages in the run
    std::size_t done = 0;              // pages finished

    // Makes the runner idle: no error, no pages.
    void stop();
    [[nodiscard]] bool idle() const { return !error && pages == 0 && done == 0; }
};

struct Panel {
    Runner runner;
    // Pages whose reading failed, with the error's sentence.
    std::map<std::uint16_t, std::string> errors;
    Rules rules;
    std::optional<Report> report;  // none: the analysis is due
    std::size_t selected = 0;      // the selected layout group
    std::size_t counted = 0;       // read or failed pages at the last analysis
    bool shown = false;            // the analysis view is on for this document
    bool paused = false;           // no further pages are loaded in the background
    bool acknowledged = false;     // the user has acknowledged the notes

    // Drops the re-read run's state and the last report and clears
    // `acknowledged`, so that the next draw analyses again. Rules, errors,
    // selection, counts and the flags shown and paused stay.
    void invalidate();

    // Stores the rules under the work (its revision checked and raised by
    // one); the panel itself is unchanged. Writer and store errors come back
    // as they are.
    [[nodiscard]] Status save(store::Store& store, store::Work& work) const;

    // For every page from `first` to `last` (both included; none when first >
    // last) sets a copy of `bounds`, or removes the page's boundaries when
    // none are given, on a copy of the rules, and stores that copy together
    // with the named template when one is given, in one transaction. On
    // success the copy becomes the rules and the panel is invalidated; on
    // failure the rules stay as they were and the error is returned.
    [[nodiscard]] Status set_boundaries(store::Store& store, store::Work& work, std::uint16_t first,
                                        std::uint16_t last, const std::optional<table::Bounds>& bounds,
                                        const std::optional<std::pair<std::string, table::Bounds>>& tmpl);
};

// Saves the rules when there is a store and a saved work, then invalidates
// the analysis in every case. A failed save is returned: its sentence
// becomes the document's save error, while the changed rules stay in memory.
[[nodiscard]] Status persist(Panel& panel, store::Store* store, store::Work* work);

// Whether the selected row of `sheet` (the current page's grid, null when it
// has none) is one of the header rows chosen for `page`.
[[nodiscard]] bool marked(const Panel& panel, const table::Sheet* sheet, std::uint16_t page);

// Adds the selected row of the current page's grid to the page's chosen
// header rows, or removes it when it is already there (the page keeps its
// entry, maybe empty), then `persist`s. Without a grid it does nothing. The
// result is `persist`'s.
[[nodiscard]] Status toggle_header(Panel& panel, const table::Sheet* sheet, std::uint16_t page, store::Store* store,
                                   store::Work* work);

// Draws the analysis view of the document whose panel this is into the
// current window. True when the user leaves it ("原稿へ戻る"); `shown` is then
// already cleared. It may set the status text.
bool panel(Panel& state, store::Store* store, std::string& status);

}  // namespace brisnel::app::analysis
