#pragma once
// The project's one JSON layer. Records are written with their keys in
// declared order, compact (pipes, database) or indented by two spaces (files
// for people), and read strictly: repeated keys, out-of-range integers and
// deep nesting are errors with the line and column where they stand.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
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
};

struct Limits {
    std::size_t max_depth = 128;  // arrays and objects nested deeper are refused, never recursed into
};

// Parses one value; only JSON white space may follow it.
Result<Value> parse(std::string_view text, Limits limits = {});

// "… at line L column C", the position suffix every reader message carries.
std::string at(const Value& v);
std::string at_end(const Value& v);

// Typed views of a value. Integers must be written as plain integers (no
// fraction, no exponent) inside the exact range of the target type.
Result<bool> as_bool(const Value& v);
Result<std::string> as_string(const Value& v);
Result<float> as_f32(const Value& v);  // any finite number, nearest 32-bit float
Result<double> as_f64(const Value& v);
Result<u128> as_u128(const Value& v);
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

// Refuses a value that is not an array of exactly n elements.
Status expect_array(const Value& v, std::optional<std::size_t> n = std::nullopt);

enum class Unknown { Ignore, Refuse };

// The members of one record. Construction checks that the value is an
// object, that no key is repeated ("duplicate field `k`") and, when unknown
// keys are refused, that every key is one of `known` ("unknown field `k`,
// expected one of `a`, `b`").
class Fields {
public:
    static Result<Fields> of(const Value& object, std::initializer_list<std::string_view> known,
                             Unknown unknown);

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
// negative zero "-0.0". None for infinities and not-a-number.
std::optional<std::string> f32_text(float value);

// Writes one value. Faults (a string that is not UTF-8, a non-finite float,
// a key outside an object) are kept and reported by finish().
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
    // An already written JSON text, inserted as one value.
    Writer& raw(std::string_view json_text);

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
