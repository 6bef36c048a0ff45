/*
 * Writes a page's review state as JSON and reads it back. State::read accepts an object or a
 * three-element array, picks the same three values out of either and hands them to state_from,
 * which builds the state with the help of cell_from. The first failed step ends the reading with
 * its error, so a half-filled state is never handed out.
 */
#include "table/state.hpp"

#include "core/json.hpp"

namespace brisnel::table {

namespace {

Result<Cell> cell_from(const json::Value& v) {
    if (auto s = json::expect_array(v, 2); !s) return fail(s.error());
    auto row = json::as_int<std::size_t>(v.items[0]);
    if (!row) return fail(row.error());
    auto column = json::as_int<std::size_t>(v.items[1]);
    if (!column) return fail(column.error());
    return Cell{*row, *column};
}

// The pointers must not be null, since they are dereferenced without a test. State::read passes
// either elements of a length-checked array or fields it has found present.
Result<State> state_from(const json::Value* selected, const json::Value* full, const json::Value* edits) {
    State out;
    auto cell = cell_from(*selected);
    if (!cell) return fail(cell.error());
    out.selected = *cell;
    auto flag = json::as_bool(*full);
    if (!flag) return fail(flag.error());
    out.full = *flag;
    // An entry such as [[2,1],"text"] becomes the correction for row 2, column 1; the position is
    // checked before the text.
    auto list = json::as_array<std::pair<Cell, std::string>>(
        *edits, [](const json::Value& item) -> Result<std::pair<Cell, std::string>> {
            if (auto s = json::expect_array(item, 2); !s) return fail(s.error());
            auto at = cell_from(item.items[0]);
            if (!at) return fail(at.error());
            auto text = json::as_string(item.items[1]);
            if (!text) return fail(text.error());
            return std::pair<Cell, std::string>{*at, std::move(*text)};
        });
    if (!list) return fail(list.error());
    out.edits = std::move(*list);
    return out;
}

void write_cell(json::Writer& w, const Cell& c) { w.begin_array().u64(c.first).u64(c.second).end_array(); }

}  // namespace

Result<std::string> State::json() const {
    json::Writer w;
    w.begin_object().key("selected");
    write_cell(w, selected);
    w.key("full").boolean(full).key("edits").begin_array();
    for (const auto& [at, text] : edits) {
        w.begin_array();
        write_cell(w, at);
        w.string(text).end_array();
    }
    w.end_array().end_object();
    return std::move(w).finish();
}

Result<State> State::read(std::string_view text) {
    auto v = json::parse(text);
    if (!v) return fail(v.error());
    // The array form has no names, so position decides: selected, full, edits. The length check
    // keeps the three accesses below in range.
    if (v->kind == json::Kind::Array) {
        if (auto s = json::expect_array(*v, 3); !s) return fail(s.error());
        return state_from(&v->items[0], &v->items[1], &v->items[2]);
    }
    auto fields = json::Fields::of(*v, {"selected", "full", "edits"}, json::Unknown::Ignore);
    if (!fields) return fail(fields.error());
    auto selected = fields->required("selected");
    if (!selected) return fail(selected.error());
    auto full = fields->required("full");
    if (!full) return fail(full.error());
    auto edits = fields->required("edits");
    if (!edits) return fail(edits.error());
    return state_from(*selected, *full, *edits);
}

}  // namespace brisnel::table
