#pragma once
// One open document: its path and OCR choice, its identity in the work store,
// the saved works offered for it, the reading grid of every page read so far
// and where its loading stands. Lives on the interface thread from its
// opening to the end of the program; documents are never removed, so an
// index into the application's list names one for good.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/analysis/panel.hpp"
#include "core/error.hpp"
#include "pdf/records.hpp"
#include "store/store.hpp"
#include "table/sheet.hpp"

namespace brisnel::app {

struct Doc {
    std::filesystem::path path;  // as given to App::open_as, not normalised
    bool ocr = false;            // forced OCR: every page through the OCR engine, its own source key
    analysis::Panel panel;
    std::map<std::uint16_t, table::Sheet> sheets;  // pages read since identification
    std::optional<pdf::Stamp> stamp;        // taken at identification; every page must carry it
    std::optional<std::string> key;         // the source key
    std::vector<store::Work> choices;       // saved works waiting for the chooser; no page is read meanwhile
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
};

}  // namespace brisnel::app
