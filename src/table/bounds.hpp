#pragma once
// Column boundaries of a page's table: the top and bottom lines that enclose
// the table rows and the vertical cuts between its columns, all in page
// units. Applied to a row they re-split it into one cell per column.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"
#include "core/units.hpp"
#include "pdf/records.hpp"

namespace brisnel::table {

struct Bounds {
    std::uint16_t top = 0;
    std::uint16_t bottom = 0;
    std::vector<std::uint16_t> cuts;  // left to right

    // top < bottom; 1 to 255 cuts, strictly increasing, the first above 0 and
    // the last below 65535.
    [[nodiscard]] bool valid() const;

    // Whether a row lies between the top and bottom lines (both included).
    [[nodiscard]] bool holds(const pdf::Row& row) const;

    // The row re-split into cuts + 1 cells by its glyph centres. A row whose
    // centres run out before its characters comes back unchanged.
    [[nodiscard]] pdf::Row split(const pdf::Row& row) const;

    bool operator==(const Bounds&) const = default;

    // JSON: {"top":…,"bottom":…,"cuts":[…]}. Reading refuses unknown,
    // repeated and missing keys and numbers outside 0..65535; it never checks
    // validity.
    void write(json::Writer& out) const;
    [[nodiscard]] Result<std::string> json(json::Style style = json::Style::Compact) const;
    static Result<Bounds> from_value(const json::Value& value);
    // A whole text: the object, then white space only.
    static Result<Bounds> read(std::string_view text);
    static Result<Bounds> read_bytes(std::span<const unsigned char> bytes);
};

// Values per page, keyed by the page index counted from 0. In JSON an object
// whose keys are the indexes as decimal strings, written in ascending
// numeric order (2 before 10); when a key repeats on reading the later
// value wins. A key that is not an index from 0 to 65535 is refused.
template <class T>
using PageMap = std::map<std::uint16_t, T>;

// `each` writes one value: (json::Writer&, const T&).
template <class T, class F>
void write_page_map(json::Writer& out, const PageMap<T>& pages, F&& each);
// `each` reads one value: (const json::Value&) -> Result<T>.
template <class T, class F>
Result<PageMap<T>> page_map_from_value(const json::Value& value, F&& each);

// Boundaries per page.
using PageBounds = PageMap<Bounds>;

void write_pages(json::Writer& out, const PageBounds& pages);
Result<PageBounds> pages_from_value(const json::Value& value);

// ---------------------------------------------------------------- templates

// The page index of a map key, or why it is none.
Result<std::uint16_t> page_key(const std::string& key, const json::Value& member);

template <class T, class F>
void write_page_map(json::Writer& out, const PageMap<T>& pages, F&& each) {
    out.begin_object();
    for (const auto& [page, item] : pages) {
        out.key(std::to_string(page));
        each(out, item);
    }
    out.end_object();
}

template <class T, class F>
Result<PageMap<T>> page_map_from_value(const json::Value& value, F&& each) {
    if (value.kind != json::Kind::Object)
        return fail(json::invalid_type(value, "a map of page indexes"));
    PageMap<T> pages;
    for (const auto& [key, member] : value.members) {
        auto page = page_key(key, member);
        if (!page) return fail(page.error());
        Result<T> item = each(member);
        if (!item) return fail(item.error());
        pages.insert_or_assign(*page, std::move(*item));
    }
    return pages;
}

}  // namespace brisnel::table
