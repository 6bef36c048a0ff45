#pragma once
// How the figures of an amount or rate column are written on a partner's
// documents: thousands commas, decimals, the negative form and the unit
// mark; whether a cell text follows that notation; and the corrected text
// offered when a second reading agrees with itself but not with the cell.
//
// The compact JSON of a notation is part of stored check keys: its key order
// and number forms never change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/hints/kind.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::analysis::hints::number {

// A three-way choice: left open, asked for, or refused.
enum class Policy : std::uint8_t { optional, required, forbidden };
// How a negative figure is written; a positive figure passes under each.
enum class Negative : std::uint8_t { any, forbidden, leading, trailing, parentheses, triangle };

inline constexpr Policy kPolicies[] = {Policy::optional, Policy::required, Policy::forbidden};
inline constexpr Negative kNegatives[] = {Negative::any,      Negative::forbidden,   Negative::leading,
                                          Negative::trailing, Negative::parentheses, Negative::triangle};

// "optional", "required", "forbidden".
const char* name(Policy policy);
// "任意", "あり", "なし".
const char* label(Policy policy);
// "any", "forbidden", "leading", "trailing", "parentheses", "triangle".
const char* name(Negative negative);
// "任意", "不可", "-123", "123-", "(123)", "△ / ▲".
const char* label(Negative negative);

// The form every comparison starts from: Unicode white space trimmed, then
// the full-width forms of printable ASCII (U+FF01 to U+FF5E) made ASCII,
// U+2212 made "-" and U+FFE5 made "¥", one character for one, so that a
// position in the result is the same position in the trimmed text.
std::string folded(std::string_view text);

// A text cut around its figure: the core runs from the first ASCII digit to
// the last one. The parts view the text given.
struct Parts {
    std::string_view prefix, core, suffix;
};
// None when the text holds no ASCII digit.
std::optional<Parts> split(std::string_view text);

struct Number {
    Policy grouping = Policy::optional;
    std::optional<std::uint8_t> decimals;  // exact digits after the point; none: any count, or no point
    Negative negative = Negative::any;
    Policy unit = Policy::optional;  // "¥" in front or "円" behind for amounts, "%" behind otherwise

    bool operator==(const Number&) const = default;
    [[nodiscard]] bool is_default() const { return *this == Number{}; }

    // Whether the text is a figure in this notation. For kind `amount` the
    // unit is the yen mark, for every other kind the percent sign.
    [[nodiscard]] bool matches(Kind kind, std::string_view text) const;

    // The cell's digits as the cell writes them, with the marks of the
    // reading, when the two differ in their marks only (a triangle read as
    // "ム" or "A", a yen mark read as "Y" or "\").
    [[nodiscard]] std::optional<std::string> restore_marks(Kind kind, std::string_view cell,
                                                           std::string_view reading) const;

    // The cell with its confusable letters (O, o, I, l, Z, S) or a swapped
    // separator corrected after the reading, every other character kept as
    // the cell writes it.
    [[nodiscard]] std::optional<std::string> candidate(Kind kind, std::string_view cell,
                                                       std::string_view reading) const;

    // The characters "(", ")", "-", "¥", "▲", "△" and "円" of the folded text,
    // in order.
    static std::string marks(std::string_view text);

    // Whether, over the bytes of the shorter folded text, one has a comma
    // where the other has a point.
    static bool swapped(std::string_view a, std::string_view b);

    // An example figure in this notation ("1234", "8.50", "△1,234円").
    [[nodiscard]] std::string sample(Kind kind) const;

    // One line: "金額 カンマ任意 小数任意 負数任意 円記号任意".
    [[nodiscard]] std::string label(Kind kind) const;

    // {"grouping":…,"decimals":…,"negative":…,"unit":…}, all four always,
    // "decimals" as null or an integer. Reading takes every key as optional,
    // refuses unknown and repeated keys, and also takes an array of at most
    // four values in key order.
    void write(json::Writer& out) const;
    [[nodiscard]] Result<std::string> json(json::Style style = json::Style::Compact) const;
    static Result<Number> from_value(const json::Value& value);
    static Result<Number> read(std::string_view text);
};

}  // namespace brisnel::analysis::hints::number
