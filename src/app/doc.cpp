/*
 * Keeps a document's in-memory state and its stored work in step. Page state goes out through
 * `checkpoint`, which also creates the work that every method storing rules depends on. Changes to
 * the rules take one of two routes: boundaries are stored first and adopted on success, while
 * header rows and re-read checks change in memory first and are stored if possible. A set
 * `save_error` stops both `checkpoint` and `keep_rules`.
 */
#include "app/doc.hpp"

#include <utility>

#include "core/text.hpp"
#include "platform/platform.hpp"

namespace brisnel::app {

using table::Sheet;

std::string Doc::name() const {
    std::string out = ocr ? "[OCR] " : "";
    if (auto name = platform::file_name(path)) out += lossy_utf8(*name);
    return out;
}

Status Doc::checkpoint(store::Store& store) {
    auto found = sheets.find(page);
    if (found == sheets.end()) return {};
    if (save_error || error) return {};
    // Grids exist only after identification, so the key is set; without one
    // there is nothing to save under.
    if (!key) return {};
    Sheet& sheet = found->second;
    table::State state;
    state.selected = sheet.selected;
    state.full = sheet.full;
    state.edits = sheet.snapshot();

    // Stays null once the sheet has been saved, so later saves send only the state. On the first
    // save `read_rows`, when present, goes out in place of `rows`.
    const std::vector<pdf::Row>* rows = nullptr;
    if (sheet.saved) {
        if (*sheet.saved == state && work && work->page == page) return {};
    } else {
        rows = sheet.read_rows ? &*sheet.read_rows : &sheet.rows;
    }
    auto saved = store.save(*key, work ? &*work : nullptr, page, rows, state);
    if (!saved) return fail(std::move(saved.error()));
    // Both are updated only after the store has accepted the save; the next call compares against
    // exactly what was stored.
    work = std::move(*saved);
    sheet.saved = std::move(state);
    return {};
}

Status Doc::save_rules(store::Store& store) {
    if (!work) return fail("保存済みの作業がありません");
    auto text = rules.json();
    if (!text) return fail(text.error());
    return store.apply_with_template(*work, *text, 0, std::nullopt, std::nullopt);
}

Status Doc::set_boundaries(store::Store& store, std::uint16_t first, std::uint16_t last,
                           const std::optional<table::Bounds>& bounds,
                           const std::optional<std::pair<std::string, table::Bounds>>& tmpl) {
    if (!work) return fail("保存済みの作業がありません");
    brisnel::analysis::Rules copy = rules.clone();
    // With first 3 and last 5, pages 3, 4 and 5 change. With first 1 and last 0 none do, yet the
    // rules are still stored below, so a template can be saved on its own.
    if (first <= last) {
        // Counted in a wider type so that a range ending at 65535 ends.
        for (std::uint32_t page = first; page <= last; ++page) {
            const auto index = static_cast<std::uint16_t>(page);
            if (bounds) copy.boundaries.insert_or_assign(index, *bounds);
            else copy.boundaries.erase(index);
        }
    }
    auto text = copy.json();
    if (!text) return fail(text.error());
    if (auto stored = store.apply_with_template(*work, *text, 0, std::nullopt, tmpl); !stored)
        return fail(stored.error());
    rules = std::move(copy);
    panel.invalidate();
    return {};
}

void Doc::keep_rules(store::Store* store) {
    if (!store || !work || save_error) return;
    if (auto saved = save_rules(*store); !saved) save_error = user_sentence(saved.error());
}

void Doc::persist_rules(store::Store* store) {
    keep_rules(store);
    panel.invalidate();
}

bool Doc::poll_run(store::Store* store) {
    // The poll writes into `rules.checks` directly, so checks may have changed in memory even when
    // this returns false; they are stored only once the run is over.
    if (!panel.runner.poll(rules.checks)) return false;
    panel.report.reset();
    panel.acknowledged = false;
    keep_rules(store);
    return true;
}

bool Doc::marks_header(const Sheet* sheet, std::uint16_t page) const {
    if (!sheet) return false;
    // Looks the page up without creating an entry, so asking never alters the rules.
    auto rows = rules.manual.find(page);
    return rows != rules.manual.end() && rows->second.contains(sheet->selected.first);
}

void Doc::toggle_header(const Sheet* sheet, std::uint16_t page, store::Store* store) {
    if (!sheet) return;
    auto& rows = rules.manual[page];
    const std::uint64_t row = sheet->selected.first;
    // `erase` returns how many rows it removed, and zero means the row was not chosen yet. With
    // rows 3 and 7 chosen, toggling 7 leaves 3, and toggling it again restores both.
    if (!rows.erase(row)) rows.insert(row);
    persist_rules(store);
}

}  // namespace brisnel::app
