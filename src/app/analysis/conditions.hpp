#pragma once
// The editors of one column's reading condition and of whether the column
// is ignored, as the layout group editor and the profile editor draw them
// row by row. A layout's lists of conditions and ignored flags are sparse: a
// missing entry is the default and an all-default list is empty, so that it
// stays out of the stored JSON. The editors keep that form: they bring a
// list to the column count only when the user changes something, and empty
// it again when every entry is the default.
//
// Everything here draws at the cursor of the current window on the
// interface thread and keeps nothing between frames.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/hints/hint.hpp"

namespace brisnel::app::analysis {

namespace hints {

using Hint = brisnel::analysis::hints::Hint;
using Kind = brisnel::analysis::hints::Kind;

// What a condition asks for, shown on hover over its fields and over the
// heading of the column that holds them.
inline constexpr std::string_view kConditionHelp =
    "半角の文字種と固定桁数（任意は0）を指定。桁別指定は A＝英字、9＝数字、- / _ は記号。金額・料率は「書式」で指定。"
    "列境界がある数字・金額・料率の空欄では、0の印字を確認します。空欄からの変更は個別採用のみ。";

// The kinds in the order the kind selector offers them.
inline constexpr Kind kKindOrder[] = {Kind::any,    Kind::digits,       Kind::amount, Kind::rate,   Kind::letters,
                                      Kind::circle, Kind::alphanumeric, Kind::code,   Kind::pattern};

// The condition as the editor shows it and as the user's first change
// stores it: a circle, and an `any` condition of any length, never re-read
// every cell, which a stored rule may still ask for.
Hint shown(Hint hint);

// The condition after the user chose another kind: no pattern, the default
// notation, and no length for the kinds that take none.
Hint with_kind(Hint hint, Kind kind);

// The length field's text for n characters: "任意" for 0, else "{} 桁".
std::string length_text(int n);
// The length typed into the field: "任意" is 0, else a whole number with an
// optional trailing " 桁"; none for anything else.
std::optional<int> read_length(std::string_view typed);

// One row with the condition of column `index` of a layout of `columns`
// columns: the kind selector and, by kind, the notation, the pattern or the
// length, then "全件". True when the user changed the condition in this
// frame; only then is the list written.
bool control(std::vector<Hint>& list, std::size_t index, std::size_t columns);

namespace number {

using Number = brisnel::analysis::hints::number::Number;
using Policy = brisnel::analysis::hints::number::Policy;

// "書式" (a submenu inside a menu, else a button with its pop-up) and the
// notation's example, for an amount or rate column. Changes in place.
void control(Number& notation, Kind kind);

// One row: the label, then "任意", "あり", "なし". Changes in place.
void control(Policy& policy, std::string_view label);

}  // namespace number

}  // namespace hints

// The check box "無視" of column `index` of a layout of `columns` columns.
// True when the user toggled it; only then is the list written.
bool ignore_control(std::vector<bool>& list, std::size_t index, std::size_t columns);

}  // namespace brisnel::app::analysis
