/*
 * Tests rows against a table's top and bottom lines, deals their characters out to columns, and
 * carries the boundaries to and from JSON. Neither `holds` nor `split` calls `valid`, and reading
 * does not either, so whoever applies boundaries has to check them first. `split` relies on
 * ascending cuts and on one centre per non-space character, in cell order. All the readers end in
 * `from_value`, and the per-page functions reuse the same single-object reader and writer.
 */
#include "table/bounds.hpp"

#include <algorithm>
#include <cmath>

#include "core/integer.hpp"
#include "core/text.hpp"

namespace brisnel::table {

bool Bounds::valid() const {
    if (top >= bottom) return false;
    // Emptiness has to be ruled out first, because front() and back() below are undefined on an
    // empty vector.
    if (cuts.empty() || cuts.size() > 255) return false;
    if (cuts.front() == 0 || cuts.back() == 65535) return false;
    // Equal neighbours are refused too, since they would enclose a column that no centre can fall
    // into.
    for (std::size_t i = 1; i < cuts.size(); ++i)
        if (cuts[i - 1] >= cuts[i]) return false;
    return true;
}

bool Bounds::holds(const pdf::Row& row) const {
    // Compared in page units, the same conversion `Sheet::project` uses to find the table's range,
    // so both agree on rows that lie right at a line.
    const std::uint16_t y16 = page_units(row.y);
    return top <= y16 && y16 <= bottom;
}

// One cursor runs through the centres across all cells. With cells "AB" and "C", centres 100, 200,
// 300 and a single cut at 150, A goes to column 0 and B and C to column 1, giving "A" and "B C".
pdf::Row Bounds::split(const pdf::Row& row) const {
    std::vector<std::string> cells(cuts.size() + 1);
    std::size_t cursor = 0;
    bool space = false;
    for (const std::string& cell : row.cells) {
        std::size_t pos = 0;
        while (pos < cell.size()) {
            const std::size_t start = pos;
            if (cell[pos] == ' ') {
                // A space uses up no centre. It is only remembered, so a run of spaces shrinks to
                // one.
                space = true;
                ++pos;
                continue;
            }
            // Rows come from checked UTF-8; a stray byte still counts as one
            // character and is carried over as it is.
            if (!next_utf8(cell, pos)) pos = start + 1;
            // Cells filled so far are dropped and the row is returned whole. This also covers rows
            // already split, which carry no centres.
            if (cursor >= row.centers.size()) return row;
            const std::uint16_t x = row.centers[cursor++];
            // The number of cuts at or left of the centre: a centre on a cut
            // belongs to the column right of it.
            const auto k = static_cast<std::size_t>(
                std::upper_bound(cuts.begin(), cuts.end(), x) - cuts.begin());
            std::string& target = cells[k];
            // The space is written only between two characters of the same target, so no cell
            // starts or ends with one.
            if (space && !target.empty()) target += ' ';
            target.append(cell, start, pos - start);
            space = false;
        }
        // The end of an input cell separates words like a space, which keeps texts from
        // neighbouring cells apart when they land in one column.
        space = true;
    }
    pdf::Row out;
    out.ocr = row.ocr;
    out.skew = row.skew;
    // Review positions and first readings count glyphs along the row, so they stay right without
    // conversion as long as the centres do not run backwards.
    out.review = row.review;
    out.initial = row.initial;
    out.y = row.y;
    out.height = row.height;
    out.x.reserve(cuts.size() + 1);
    // Each output cell gets its left edge as a fraction of the page width: 0 for the first, then
    // one per cut.
    out.x.push_back(0.0f);
    for (const std::uint16_t c : cuts) out.x.push_back(static_cast<float>(c) / 65535.0f);
    out.cells = std::move(cells);
    return out;
}

void Bounds::write(json::Writer& out) const {
    out.begin_object();
    out.key("top").u64(top);
    out.key("bottom").u64(bottom);
    out.key("cuts").begin_array();
    for (const std::uint16_t c : cuts) out.u64(c);
    out.end_array();
    out.end_object();
}

Result<std::string> Bounds::json(json::Style style) const {
    json::Writer out(style);
    write(out);
    return std::move(out).finish();
}

Result<Bounds> Bounds::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, {"top", "bottom", "cuts"}, json::Unknown::Refuse);
    if (!fields) return fail(fields.error());
    Bounds b;
    auto top = fields->required("top");
    if (!top) return fail(top.error());
    auto top_value = json::as_int<std::uint16_t>(**top);
    if (!top_value) return fail(top_value.error());
    auto bottom = fields->required("bottom");
    if (!bottom) return fail(bottom.error());
    auto bottom_value = json::as_int<std::uint16_t>(**bottom);
    if (!bottom_value) return fail(bottom_value.error());
    auto cuts = fields->required("cuts");
    if (!cuts) return fail(cuts.error());
    auto cut_values = json::as_array<std::uint16_t>(
        **cuts, [](const json::Value& v) { return json::as_int<std::uint16_t>(v); });
    if (!cut_values) return fail(cut_values.error());
    b.top = *top_value;
    b.bottom = *bottom_value;
    b.cuts = std::move(*cut_values);
    return b;
}

Result<Bounds> Bounds::read(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return fail(value.error());
    return from_value(*value);
}

Result<Bounds> Bounds::read_bytes(std::span<const unsigned char> bytes) {
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void write_pages(json::Writer& out, const PageBounds& pages) {
    write_page_map(out, pages, [](json::Writer& w, const Bounds& b) { b.write(w); });
}

Result<PageBounds> pages_from_value(const json::Value& value) {
    return page_map_from_value<Bounds>(value, Bounds::from_value);
}

// A key such as "70000" does not fit 16 bits and is refused, with the key quoted in the message.
Result<std::uint16_t> page_key(const std::string& key, const json::Value& member) {
    auto page = parse_int<std::uint16_t>(key);
    if (!page) return fail(page.error().message + " in the page index `" + key + "` " + json::at(member));
    return *page;
}

}  // namespace brisnel::table
