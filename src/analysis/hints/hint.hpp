#pragma once
// A column condition: what the cells of one column of a table layout are
// expected to hold, whether a cell text meets it, and which text to offer
// for a cell from its two re-readings.
//
// The compact JSON of a condition is part of stored check keys: its key
// order and number forms never change.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/hints/kind.hpp"
#include "analysis/hints/number/number.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::analysis::hints {

using Number = number::Number;

// One OCR reading: confidence 0..255 and text.
using Reading = std::pair<std::uint8_t, std::string>;

struct Hint {
    Kind kind = Kind::any;
    std::uint8_t length = 0;  // exact number of characters; 0: any
    std::string pattern;      // kind `pattern` only: "A" a letter, "9" a digit, "-", "/", "_" themselves
    bool verify_all = false;  // re-read every cell, not only doubtful ones
    Number number;            // kinds `amount` and `rate` only

    bool operator==(const Hint&) const = default;

    // Asks nothing: the review passes such columns by.
    [[nodiscard]] bool trivial() const { return *this == Hint{}; }

    // Whether the condition may be applied at all; one that is not is never
    // used.
    [[nodiscard]] bool valid() const;

    // Whether a cell text, untrimmed, meets the condition. Digits and letters
    // are ASCII only, so a full-width digit is no digit.
    [[nodiscard]] bool matches(std::string_view text) const;

    // One reading with the letters and digits that OCR confuses mapped to
    // what the condition asks for; none when the result does not meet it.
    [[nodiscard]] std::optional<std::string> constrained(std::string_view reading) const;

    // The text offered for a cell when its two readings agree with enough
    // confidence and differ from it in a way the condition makes safe to
    // correct.
    [[nodiscard]] std::optional<std::string> candidate(std::string_view cell, const Reading& first,
                                                       const Reading& second) const;

    // {"kind":…,"length":…,"pattern":…,"verify_all":…}, followed by
    // "number" only when the notation is not the default. Reading takes every
    // key as optional and refuses unknown and repeated keys.
    void write(json::Writer& out) const;
    [[nodiscard]] Result<std::string> json(json::Style style = json::Style::Compact) const;
    static Result<Hint> from_value(const json::Value& value);
    static Result<Hint> read(std::string_view text);
};

// Whether a zero and a letter O trade places between the two texts (trimmed
// and folded), or their lengths differ where either holds an O or a zero:
// such changes are for the user to confirm one by one.
bool swaps_oval(std::string_view a, std::string_view b);

}  // namespace brisnel::analysis::hints
