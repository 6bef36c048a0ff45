#include "app/analysis/panel.hpp"

namespace brisnel::app::analysis {

using table::Sheet;

void Runner::stop() {
    error.reset();
    pages = 0;
    done = 0;
}

void Panel::invalidate() {
    runner.stop();
    report.reset();
    acknowledged = false;
}

Status Panel::save(store::Store& store, store::Work& work) const {
    auto text = rules.json();
    if (!text) return fail(text.error());
    return store.apply_with_template(work, *text, 0, std::nullopt, std::nullopt);
}

Status Panel::set_boundaries(store::Store& store, store::Work& work, std::uint16_t first, std::uint16_t last,
                             const std::optional<table::Bounds>& bounds,
                             const std::optional<std::pair<std::string, table::Bounds>>& tmpl) {
    Rules copy = rules.clone();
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
    if (auto stored = store.apply_with_template(work, *text, 0, std::nullopt, tmpl); !stored)
        return fail(stored.error());
    rules = std::move(copy);
    invalidate();
    return {};
}

Status persist(Panel& panel, store::Store* store, store::Work* work) {
    Status saved;
    if (store && work) saved = panel.save(*store, *work);
    panel.invalidate();
    return saved;
}

bool marked(const Panel& panel, const Sheet* sheet, std::uint16_t page) {
    if (!sheet) return false;
    auto rows = panel.rules.manual.find(page);
    return rows != panel.rules.manual.end() && rows->second.contains(sheet->selected.first);
}

Status toggle_header(Panel& panel, const Sheet* sheet, std::uint16_t page, store::Store* store,
                     store::Work* work) {
    if (!sheet) return {};
    auto& rows = panel.rules.manual[page];
    const std::uint64_t row = sheet->selected.first;
    if (!rows.erase(row)) rows.insert(row);
    return persist(panel, store, work);
}

}  // namespace brisnel::app::analysis
