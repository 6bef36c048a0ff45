#pragma once
// The project's one JSON layer. Records are written with their keys in
// declared order, compact (pipes, database) or indented by two spaces (files
// for people), and read strictly: repeated keys, out-of-range integers and
// deep nesting are errors with the line and column where they stand.
//
// Reader messages (they reach users as causes, so keep them stable). Every
// one ends in " at line L column C"; columns count bytes from 1, and 0 means
// "before the first byte of the line".
//   parse:   "EOF while parsing a value", "EOF while parsing a list",
//            "EOF while parsing an object", "EOF while parsing a string",
//            "expected value", "expected ident", "expected `:`",
//            "expected `,` or `]`", "expected `,` or `}`", "key must be a string",
//            "trailing comma", "trailing characters", "invalid number",
//            "invalid escape", "invalid unicode code point",
//            "lone leading surrogate in hex escape",
//            "control character (\\u0000-\\u001F) found while parsing a string",
//            "recursion limit exceeded", "too many values"
//            (EOF errors stand at the last byte read; the others at the byte
//            that does not fit, except recursion: at the bracket too many,
//            and the value count: where the value too many starts)
//   types:   "invalid type: <found>, expected <wanted>", where <found> is
//            null, boolean `true`, integer `5`, floating point `1.0`,
//            string "x", sequence or map, and <wanted> is u16, i32, u128, f32,
//            a boolean, a string, a sequence, a map or what the caller names;
//            "invalid value: integer `65536`, expected u16";
//            "invalid length 3, expected an array of length 2";
//            "number out of range" (a float beyond the range of its type);
//            all at the last byte of the value concerned
//   records: "missing field `k`" (at the closing brace),
//            "duplicate field `k`" (at the closing quote of the repeated key),
//            "unknown field `k`, expected one of `a`, `b`, `c`" (`a` alone, or
//            `a` or `b`, for one or two known keys; "there are no fields" for
//            none), at the byte after the key's closing quote;
//            "unknown variant `x`, expected one of `a`, `b`, `c`" (listed as
//            for unknown fields), where the value naming it starts
//
// Writer faults (reported by finish(), never thrown):
//   "string is not valid UTF-8", "cannot write a non-finite number",
//   "JSON writer misuse: <what>".

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace brisnel::json {

using u128 = unsigned __int128;

// ---------------------------------------------------------------- reading

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Value {
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;                                    // a string's value, or a number's literal as written
    std::vector<Value> items;                            // array elements
    std::vector<std::pair<std::string, Value>> members;  // object members in document order, repeats kept
    std::size_t line = 1, column = 1;                    // where the value starts (1-based, columns in bytes)
    std::size_t end_line = 1, end_column = 1;            // where it ends (last character)
    // For each member: line and column of its key's closing quote.
    std::vector<std::pair<std::size_t, std::size_t>> key_ends;
};

struct Limits {
    std::size_t max_depth = 128;  // arrays and objects nested deeper are refused, never recursed into
    // Values (containers, members and elements alike) built before the text
    // is refused. A value takes over a hundred bytes however short its text,
    // so a reader whose records have a known size bounds its memory here.
    std::size_t max_values = std::numeric_limits<std::size_t>::max();
    // Elements of one array, or members of one object.
    std::size_t max_items = std::numeric_limits<std::size_t>::max();
};

// Parses one value; only JSON white space may follow it.
Result<Value> parse(std::string_view text, Limits limits = {});

// Whether a parse failed for a value count of its limits.
bool too_many_values(const Error& error);

// "at line L column C", the position every reader message ends with: where
// the value starts, or where it ends (its last character).
std::string at(const Value& v);
std::string at_end(const Value& v);

// What a value is, in the words of type errors: null, boolean `true`,
// integer `5`, floating point `1.0`, string "x", sequence, map.
std::string describe(const Value& v);
// "invalid type: <describe(v)>, expected <expected> at line L column C" (at
// the end of the value).
Error invalid_type(const Value& v, std::string_view expected);

// "unknown variant `<name>`, expected one of `a`, `b`" at the start of `where`.
Error unknown_variant(std::string_view name, std::span<const std::string_view> known, const Value& where);

// Typed views of a value. Integers must be written as plain integers (no
// fraction, no exponent) inside the exact range of the target type.
Result<bool> as_bool(const Value& v);
Result<std::string> as_string(const Value& v);
Result<float> as_f32(const Value& v);  // any number whose nearest 32-bit float is finite
Result<double> as_f64(const Value& v);
Result<u128> as_u128(const Value& v);  // 0 to 2^128 - 1
Result<std::int64_t> as_i64_checked(const Value& v, std::int64_t min, std::int64_t max, const char* type_name);
Result<std::uint64_t> as_u64_checked(const Value& v, std::uint64_t max, const char* type_name);

template <std::integral T>
const char* integer_type_name() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 1) return "i8";
        else if constexpr (sizeof(T) == 2) return "i16";
        else if constexpr (sizeof(T) == 4) return "i32";
        else return "i64";
    } else {
        if constexpr (sizeof(T) == 1) return "u8";
        else if constexpr (sizeof(T) == 2) return "u16";
        else if constexpr (sizeof(T) == 4) return "u32";
        else return "u64";
    }
}

template <std::integral T>
Result<T> as_int(const Value& v) {
    if constexpr (std::is_signed_v<T>) {
        auto r = as_i64_checked(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                integer_type_name<T>());
        if (!r) return fail(r.error());
        return static_cast<T>(*r);
    } else {
        auto r = as_u64_checked(v, std::numeric_limits<T>::max(), integer_type_name<T>());
        if (!r) return fail(r.error());
        return static_cast<T>(*r);
    }
}

// The elements of an array, each converted by `each` (Value -> Result<T>).
template <class T, class F>
Result<std::vector<T>> as_array(const Value& v, F&& each);

// Refuses a value that is not an array (of exactly n elements when n is given).
Status expect_array(const Value& v, std::optional<std::size_t> n = std::nullopt);

enum class Unknown { Ignore, Refuse };

// The members of one record. Construction checks that the value is an
// object ("invalid type: sequence, expected <what>"), that no known key is
// repeated ("duplicate field `k`") and, when unknown keys are refused, that
// every key is one of `known` ("unknown field `k`, expected one of `a`, `b`").
// Ignored unknown keys are ignored altogether, repeats included. Problems are
// reported in document order: the first member at fault decides.
class Fields {
public:
    static Result<Fields> of(const Value& object, std::initializer_list<std::string_view> known,
                             Unknown unknown, std::string_view what = "a map");
    static Result<Fields> of(const Value& object, std::span<const std::string_view> known,
                             Unknown unknown, std::string_view what = "a map");

    // The member, or null when it is absent.
    [[nodiscard]] const Value* get(std::string_view key) const;
    // The member, or "missing field `k`" at the end of the object.
    [[nodiscard]] Result<const Value*> required(std::string_view key) const;
    // A member that is absent or null counts as none.
    [[nodiscard]] const Value* optional(std::string_view key) const;

    [[nodiscard]] const Value& object() const { return *object_; }

private:
    const Value* object_ = nullptr;
};

// ---------------------------------------------------------------- writing

enum class Style { Compact, Indented };

// The shortest decimal that reads back to the same 32-bit float: whole
// values end in ".0", exponent form only below 0.000001 (1e-7, -2.5e-9),
// written as mantissa, "e" and exponent; large values positionally
// (16777216.0, 340282350000000000000000000000000000000.0); negative zero
// "-0.0". None for infinities and not-a-number.
std::optional<std::string> f32_text(float value);

// Writes one value. Faults (a string that is not UTF-8, a non-finite float,
// a key outside an object) are kept and reported by finish(); calls after a
// fault do nothing. Indented output puts every element and member on a line
// of its own, two spaces per level, "key": value, and empty containers as
// [] and {}. Strings escape `"`, `\\` and control characters (\n \t \r \b \f,
// others \u00XX); everything else, "/" and non-ASCII included, is written
// as is.
class Writer {
public:
    explicit Writer(Style style = Style::Compact) : style_(style) {}

    Writer& begin_object();
    Writer& end_object();
    Writer& begin_array();
    Writer& end_array();
    Writer& key(std::string_view name);

    Writer& null();
    Writer& boolean(bool b);
    Writer& string(std::string_view s);
    Writer& i64(std::int64_t n);
    Writer& u64(std::uint64_t n);
    Writer& u128(json::u128 n);
    Writer& f32(float f);

    [[nodiscard]] Result<std::string> finish() &&;

private:
    void before_value();
    void newline();

    Style style_;
    std::string out_;
    struct Level {
        bool object;
        std::size_t count;
    };
    std::vector<Level> stack_;
    bool after_key_ = false;
    std::optional<Error> fault_;
};

// ---------------------------------------------------------------- templates

template <class T, class F>
Result<std::vector<T>> as_array(const Value& v, F&& each) {
    if (auto s = expect_array(v); !s) return fail(s.error());
    std::vector<T> out;
    out.reserve(v.items.size());
    for (const auto& item : v.items) {
        Result<T> r = each(item);
        if (!r) return fail(r.error());
        out.push_back(std::move(*r));
    }
    return out;
}

}  // namespace brisnel::json
