#pragma once
// The detail view "明細・列対応" of one document: the merged table of all its
// pages with the layouts found, their column mapping, the re-read
// candidates, the notes, and the export and copy of the merged rows. Besides
// drawing, it drives the document's analysis and its background re-reading
// each frame: it polls the run, decides when the analysis runs again,
// starts the run once every page is in, and saves the rules after a change.

#include <optional>
#include <string>

#include "app/analysis/runner.hpp"
#include "app/doc.hpp"
#include "app/export/dialog.hpp"
#include "app/repaint.hpp"
#include "store/store.hpp"

namespace brisnel::app::analysis {

// What the view starts its re-read runs with.
struct Rereading {
    const Launch& launch;
    const RepaintSource& repaint;
};

// Draws one frame of the view into the current window. `store` is null
// when the store is not open; `status` takes the copy's message; `dialog`
// takes a new export window, replacing an open one. True when the user left
// the view in this frame (the document's page and selection then show where
// to), with the panel's `active` already cleared.
bool panel(Doc& doc, store::Store* store, std::string& status, std::optional<export_::Dialog>& dialog,
           const Rereading& rereading);

}  // namespace brisnel::app::analysis
