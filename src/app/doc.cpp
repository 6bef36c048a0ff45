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

    const std::vector<pdf::Row>* rows = nullptr;
    if (sheet.saved) {
        if (*sheet.saved == state && work && work->page == page) return {};
    } else {
        rows = sheet.read_rows ? &*sheet.read_rows : &sheet.rows;
    }
    auto saved = store.save(*key, work ? &*work : nullptr, page, rows, state);
    if (!saved) return fail(std::move(saved.error()));
    work = std::move(*saved);
    sheet.saved = std::move(state);
    return {};
}

}  // namespace brisnel::app
