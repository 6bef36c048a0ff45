#pragma once
// One open document: its path and OCR choice, its identity in the work store,
// the saved works offered for it, the reading grid of every page read so far,
// the work's rules, the pages that failed and where its loading stands. Lives on the interface thread from its
// opening to the end of the program; documents are never removed, so an
// index into the application's list names one for good.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/rules.hpp"
#include "app/analysis/panel.hpp"
#include "core/error.hpp"
#include "pdf/records.hpp"
#include "store/store.hpp"
#include "table/sheet.hpp"

namespace brisnel::app {

struct Doc {
    std::filesystem::path path;  // as given to App::open_as, not normalised
    bool ocr = false;            // forced OCR: every page through the OCR engine, its own source key
    // The analysis view's state; the rules and the failed pages are the
    // document's own.
    analysis::Panel panel;
    brisnel::analysis::Rules rules;                    // column boundaries and header rows chosen by hand
    std::map<std::uint16_t, std::string> page_errors;  // pages whose reading failed, with the sentence
    std::map<std::uint16_t, table::Sheet> sheets;      // pages read since identification
    std::optional<pdf::Stamp> stamp;                   // taken at identification; every page must carry it
    std::optional<std::string> key;                    // the source key
    // Saved works waiting for the chooser; no page is read meanwhile.
    std::vector<store::Work> choices;
    std::optional<store::Work> work;        // the work continued, or created by the first save
    std::optional<std::string> save_error;  // once set, nothing of the document is saved
    std::optional<std::string> error;       // replaces the page views; no loader works meanwhile
    std::uint16_t page = 0;                 // the current page, from 0
    std::uint16_t pages = 0;                // the page count; 0 until a page read reports it
    bool loading = false;                   // a loader thread works for the document

    Doc() = default;
    Doc(std::filesystem::path where, bool forced) : path(std::move(where)), ocr(forced) {}

    // The file name (the path's last name, invalid text replaced by U+FFFD),
    // empty when the path has none, with "[OCR] " in front for forced OCR.
    [[nodiscard]] std::string name() const;

    // Saves the current page's state when it differs from the one last saved
    // or the work's page is another; the first save of a grid sends its rows
    // as read, and the document's first save creates its work. Nothing
    // happens without a grid for the page or while `save_error` or `error` is
    // set. The caller turns a returned error into `save_error`.
    Status checkpoint(store::Store& store);

    // Stores the rules under the work (its revision checked and raised by
    // one); nothing else changes. Without a work there is nothing to store
    // under. Writer and store errors come back as they are.
    [[nodiscard]] Status save_rules(store::Store& store);

    // For every page from `first` to `last` (both included; none when first >
    // last) sets a copy of `bounds`, or removes the page's boundaries when
    // none are given, on a copy of the rules, and stores that copy under the
    // work together with the named template when one is given, in one
    // transaction. On success the copy becomes the rules and the analysis is
    // invalidated; on failure the rules stay as they were and the error is
    // returned.
    [[nodiscard]] Status set_boundaries(store::Store& store, std::uint16_t first, std::uint16_t last,
                                        const std::optional<table::Bounds>& bounds,
                                        const std::optional<std::pair<std::string, table::Bounds>>& tmpl);

    // Stores the rules when there is a store, a saved work and no save
    // error; a failure's sentence becomes the save error, replacing an
    // earlier one. Otherwise the rules stay in memory only: once a save error
    // is set (stored rules that did not read among them) nothing may replace
    // what the store holds.
    void keep_rules(store::Store* store);

    // Keeps the rules (`keep_rules`), then invalidates the analysis in every
    // case.
    void persist_rules(store::Store* store);

    // Takes what the re-read run has sent into the rules' checks. When the
    // run has just ended or failed, the report is dropped, the notes count as
    // not acknowledged and the rules are kept (`keep_rules`); true then.
    bool poll_run(store::Store* store);

    // Whether the selected row of `sheet` (the current page's grid, null when it
    // has none) is one of the header rows chosen for `page`.
    [[nodiscard]] bool marks_header(const table::Sheet* sheet, std::uint16_t page) const;

    // Adds the selected row of the current page's grid to the page's chosen
    // header rows, or removes it when it is already there (the page keeps its
    // entry, maybe empty), then persists the rules. Without a grid it does
    // nothing.
    void toggle_header(const table::Sheet* sheet, std::uint16_t page, store::Store* store);
};

}  // namespace brisnel::app
