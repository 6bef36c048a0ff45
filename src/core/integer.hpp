#pragma once
// Strict decimal integers, with the messages users and parent processes see:
// an optional single leading "+" (or "-" for signed types), then digits only.

#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/error.hpp"

namespace brisnel {

inline constexpr const char* kIntEmpty = "cannot parse integer from empty string";
inline constexpr const char* kIntInvalid = "invalid digit found in string";
inline constexpr const char* kIntTooLarge = "number too large to fit in target type";
inline constexpr const char* kIntTooSmall = "number too small to fit in target type";

template <std::integral T>
Result<T> parse_int(std::string_view text) {
    if (text.empty()) return fail(kIntEmpty);
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        if (text.size() == 1) return fail(kIntInvalid);
        if (text[0] == '-') {
            if constexpr (std::is_unsigned_v<T>) return fail(kIntInvalid);
            negative = true;
        }
        i = 1;
    }
    // Digits are taken one by one, so the first fault met decides the message.
    T value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return fail(kIntInvalid);
        const T digit = static_cast<T>(c - '0');
        if (negative) {
            if (value < (std::numeric_limits<T>::min() + digit) / 10) return fail(kIntTooSmall);
            value = static_cast<T>(value * 10 - digit);
        } else {
            if (value > (std::numeric_limits<T>::max() - digit) / 10) return fail(kIntTooLarge);
            value = static_cast<T>(value * 10 + digit);
        }
    }
    return value;
}

}  // namespace brisnel
