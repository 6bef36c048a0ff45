#pragma once
// Header texts and layout keys: the canonical form in which header texts
// are compared, the synonyms that map a header to a common item, the key
// that names a table layout, and placing a short row into a layout's
// columns by the cells' positions. Pure functions that cannot fail.
//
// Layout keys are stored (in the rules of a work and in reading profiles),
// so the same header row must give the same key on every machine: letter
// case is folded by the root locale, never the machine's, and positions are
// computed in 32-bit floats.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brisnel::analysis {

// The column meanings of the merged table, in the order of its columns.
inline constexpr std::string_view kCommonItems[] = {
    "明細コード", "名称",   "数量",     "金額", "配信先", "利用区分", "取引先コード",
    "計上月",     "伝票番号", "日付",   "単価", "税額",   "控除額",   "備考",
};

// A column name's place in that order; none for any other name, which
// sorts after all that have one.
std::optional<std::size_t> common_position(std::string_view item);

// The canonical form of a header text: white space dropped, full-width
// ASCII forms (U+FF01 to U+FF5E) folded to ASCII, then lower case by the
// full Unicode mapping of the root locale (a capital sigma at the end of a
// word becomes a final sigma). A byte that starts no UTF-8 sequence is
// taken as U+FFFD.
std::string normalize(std::string_view text);

// The common item a header text stands for, by exact match of its
// canonical form; none when the synonyms do not know it.
std::optional<std::string_view> alias(std::string_view header);

// The same for a text already in canonical form, for a caller that
// normalises each cell once and looks at it several times.
std::optional<std::string_view> canonical_alias(std::string_view canonical);

// A header cell's x position (a fraction of the page width) as it enters a
// layout key: x times 40 in 32-bit floats, rounded half away from zero,
// saturated to 32 bits; not-a-number gives 0.
std::int32_t key_position(float x);

// The layout key: the compact JSON of [[canonical header texts], [key
// positions]]. With no positions it is the headers-only key.
std::string signature(std::span<const std::string> headers, std::span<const float> xs);

// The same key from positions already in fortieths of the page, as a
// reading profile's format stores them, so that a format and the header row
// it was saved from are filed under one key.
std::string layout_key(std::span<const std::string> headers, std::span<const std::int32_t> positions);

// The key under which a header row is filed, given the keys of the formats
// of the applied reading profile (empty when none is applied): the full key
// when a format has it or none has the headers-only key, else the
// headers-only key, so that a format saved without positions captures the
// row wherever it stands.
std::string pick_key(std::span<const std::string> headers, std::span<const float> xs,
                     const std::set<std::string>& format_keys);

// The same from header texts already in canonical form.
std::string canonical_pick_key(std::span<const std::string> canonical, std::span<const float> xs,
                               const std::set<std::string>& format_keys);

// A row placed into a layout's columns: each column's text (empty when no
// cell went there) and the index of the row cell placed there.
struct Aligned {
    std::vector<std::string> cells;
    std::vector<std::optional<std::size_t>> sources;

    bool operator==(const Aligned&) const = default;
};

// Places a row's cells into a layout of `columns` columns whose header
// cells stand at `header_xs`. A row of exactly that many cells is taken as
// it is. A shorter row of at least two cells is placed by position: each
// cell goes to the one column whose header lies within 0.025 of the page
// width, in strictly increasing columns; none when a cell has no such
// column or several, when the columns do not increase, or when the
// positions are not one per column and one per cell.
std::optional<Aligned> align(std::size_t columns, std::span<const float> header_xs, std::span<const float> xs,
                             std::vector<std::string> cells);

}  // namespace brisnel::analysis
