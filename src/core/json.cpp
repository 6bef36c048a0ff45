/*
 * Reads JSON text into a tree of values with their source positions, converts those values to C++
 * types, and writes JSON text. parse runs a Parser that keeps open containers on its own stack and
 * stops at the first fault. Numbers stay as their literal text until an as_ function converts
 * them, so the target type decides the rounding and the range. Fields checks the keys of an object
 * before its members are looked up. Writer is separate: its calls append to one string, the first
 * misuse is stored and silences the calls after it, and finish returns either the text or that
 * fault.
 */
#include "core/json.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace brisnel::json {

namespace {

// Shared by the parser and too_many_values, which recognises the error by this text followed by "
// at line ".
constexpr const char* kTooManyValues = "too many values";

std::string position(std::size_t line, std::size_t column) {
    return "at line " + std::to_string(line) + " column " + std::to_string(column);
}

Error error_at(std::string message, std::size_t line, std::size_t column) {
    return Error(std::move(message) + " " + position(line, column));
}

// Length of the UTF-8 sequence at s[i] (strict: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when it is not valid.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    const unsigned char c = p[i];
    if (c < 0x80) return 1;
    std::size_t len;
    // The limits for the second byte, narrowed below for four lead bytes: E0 80 would be overlong,
    // ED A0 a surrogate, F0 80 overlong and F4 90 beyond U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could start nothing but overlong forms; 80 to BF are
    // continuation bytes and fall through to 0.
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else return 0;
    if (i + 1 >= n || p[i + 1] < lo || p[i + 1] > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (i + k >= n || p[i + k] < 0x80 || p[i + k] > 0xBF) return 0;
    return len;
}

// Length of the valid UTF-8 prefix of `s`.
std::size_t utf8_prefix(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = utf8_sequence(s, i);
        if (len == 0) return i;
        i += len;
    }
    return i;
}

bool is_integer_literal(std::string_view text) {
    // Goes by spelling, not value: 1e2 and 1.0 are not integers here, although both are whole
    // numbers.
    return text.find_first_of(".eE") == std::string_view::npos;
}

// Whether a number literal (already checked against the grammar) is at
// least 1 in magnitude; decides between overflow and underflow when a
// conversion reports a result out of range.
bool at_least_one(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    const std::size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, e);
    const std::size_t dot = mantissa.find('.');
    const std::size_t whole = dot == std::string_view::npos ? mantissa.size() : dot;
    // Decimal exponent of the first non-zero digit.
    long long lead = 0;
    bool found = false;
    for (std::size_t k = 0; k < mantissa.size(); ++k) {
        if (mantissa[k] == '.' || mantissa[k] == '0') continue;
        // Digits before the point count up from 0 and those after it down from -1: the 1 of "120"
        // gives 2, the 5 of "0.05" gives -2.
        lead = k < whole ? static_cast<long long>(whole - k - 1) : -static_cast<long long>(k - whole);
        found = true;
        break;
    }
    // A mantissa of zeros is zero whatever its exponent says.
    if (!found) return false;
    long long exp = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = text.substr(e + 1);
        bool negative = false;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        // The cap keeps an exponent of many digits from overflowing while it is read.
        for (char c : digits) exp = std::min<long long>(exp * 10 + (c - '0'), 1'000'000'000);
        if (negative) exp = -exp;
    }
    // "0.05e3" gives -2 + 3 = 1, so it is at least one (it is 50); "0.05e1" gives -1 and is not.
    return lead + exp >= 0;
}

// Nearest float of type F to a number literal; none when it lies beyond
// the type's range (tiny values round to zero).
template <class F>
std::optional<F> nearest(std::string_view text) {
    F f = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto r = std::from_chars(first, last, f);
    // The same code reports too large and too small, and the text tells them apart: for a double,
    // 1e400 gives none and -1e-400 gives negative zero.
    if (r.ec == std::errc::result_out_of_range) {
        if (at_least_one(text)) return std::nullopt;
        return text[0] == '-' ? -F(0) : F(0);
    }
    // The literal must be consumed to its end; a number followed by anything else is no number.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(f)) return std::nullopt;
    return f;
}

// Decimal digits and exponent of a finite non-zero number in its shortest
// round-trip form: value = 0.d1d2d3... is not used; value = d1.d2d3... x 10^exp.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

template <class F>
Decimal shortest(F value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    Decimal d;
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    const std::size_t e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits += c;
    std::string_view exp = s.substr(e + 1);
    // from_chars accepts a minus sign but no plus sign, so the plus has to go first.
    if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Positional notation of a decimal, whole values with ".0".
std::string positional(const Decimal& d) {
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= 0) {
        // The count of digits before the point. Digits "15" with exponent 3 need 4, so two zeros
        // are added: "1500.0".
        const int whole = d.exponent + 1;
        if (n <= whole) {
            out += d.digits;
            out.append(static_cast<std::size_t>(whole - n), '0');
            out += ".0";
        } else {
            // More digits than whole places: "12345" with exponent 1 is cut after two digits into
            // "12.345".
            out += d.digits.substr(0, static_cast<std::size_t>(whole));
            out += '.';
            out += d.digits.substr(static_cast<std::size_t>(whole));
        }
    } else {
        out += "0.";
        // An exponent of -1 needs no zero after the point, and -3 needs two: "5" becomes "0.005".
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    }
    return out;
}

// A float in type errors: positional, whole values with ".0".
std::string float_words(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (v == 0) return std::signbit(v) ? "-0.0" : "0.0";
    // Zero, NaN and the infinities were answered above, because the digits and exponent describe
    // finite non-zero numbers.
    return positional(shortest(v));
}

// Rust's Debug form of a string, as type errors quote it.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

// ---------------------------------------------------------------- parser

class Parser {
public:
    Parser(std::string_view text, Limits limits) : s_(text), limits_(limits) {}

    Result<Value> run();

private:
    // A container whose end has not been read yet. For an object it also holds the key of the
    // member in progress, since the pair can be stored once its value is complete.
    struct Frame {
        Value value;
        std::string key;  // the member being read, objects only
        // Line and column of the key's closing quote, for messages about the key.
        std::pair<std::size_t, std::size_t> key_end{0, 0};
    };

    bool eof() const { return i_ >= s_.size(); }
    char peek() const { return s_[i_]; }
    // Position of the last byte read (column 0 before the first of a line).
    std::size_t column() const { return i_ - line_start_; }
    // Position of the byte about to be read.
    std::size_t peek_column() const { return i_ - line_start_ + 1; }

    // Blames the byte just consumed, so callers step over a bad byte before calling it.
    std::unexpected<Error> here(const char* message) const {
        return fail(error_at(message, line_, column()));
    }
    // Blames the next, unread byte: in "[1 2]" the parser stops before the 2 and reports column 4.
    // At the end of the text there is no such byte, and the last one read is reported.
    std::unexpected<Error> ahead(const char* message) const {
        if (eof()) return here(message);
        return fail(error_at(message, line_, peek_column()));
    }

    void skip_ws() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i_;
            } else if (c == '\n') {
                ++i_;
                ++line_;
                // Columns are byte offsets from here, so a character of several bytes advances
                // them by more than one. Counting lines in this function is enough, because a raw
                // line break inside a string is refused.
                line_start_ = i_;
            } else {
                break;
            }
        }
    }

    void mark_start(Value& v) const {
        v.line = line_;
        v.column = peek_column();
    }
    void mark_end(Value& v) const {
        v.end_line = line_;
        v.end_column = column();
    }

    Status string_body(std::string& out);
    Status hex4(char32_t& out);
    Status number(Value& v);
    Status ident(std::string_view word);
    Status member_key(Frame& frame);

    std::string_view s_;
    Limits limits_;
    // Counts the values of the whole document, containers included; object keys are not counted.
    std::size_t values_ = 0;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    std::size_t line_start_ = 0;
};

Status Parser::hex4(char32_t& out) {
    out = 0;
    for (int k = 0; k < 4; ++k) {
        if (eof()) return here("EOF while parsing a string");
        const char c = peek();
        // Consumed before it is judged, so that an error points at this byte.
        ++i_;
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return here("invalid escape");
        out = out * 16 + static_cast<char32_t>(d);
    }
    return {};
}

// Reads a string after its opening quote, up to and including the closing one.
Status Parser::string_body(std::string& out) {
    while (true) {
        // Plain bytes are copied in runs.
        std::size_t j = i_;
        while (j < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[j]);
            // The run ends at what needs a decision: the closing quote, an escape, a control
            // character or the start of a multi-byte sequence.
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++j;
        }
        out.append(s_.substr(i_, j - i_));
        i_ = j;
        if (eof()) return here("EOF while parsing a string");
        const unsigned char c = static_cast<unsigned char>(peek());
        if (c == '"') {
            ++i_;
            return {};
        }
        if (c < 0x20) {
            ++i_;
            return here("control character (\\u0000-\\u001F) found while parsing a string");
        }
        if (c >= 0x80) {
            // A multi-byte sequence is validated as a unit before it is copied, so no broken UTF-8
            // gets into the output.
            const std::size_t valid = utf8_sequence(s_, i_);
            if (valid == 0) {
                ++i_;
                return here("invalid unicode code point");
            }
            out.append(s_.substr(i_, valid));
            i_ += valid;
            continue;
        }
        // An escape.
        ++i_;
        if (eof()) return here("EOF while parsing a string");
        const char e = peek();
        ++i_;
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t cp;
                if (auto st = hex4(cp); !st) return st;
                // A low surrogate may appear as the second half of a pair, which is read below;
                // standing first it is an error.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return here("invalid unicode code point");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (eof()) return here("EOF while parsing a string");
                    if (peek() != '\\') {
                        ++i_;
                        return here("lone leading surrogate in hex escape");
                    }
                    ++i_;
                    if (eof()) return here("EOF while parsing a string");
                    if (peek() != 'u') {
                        ++i_;
                        return here("lone leading surrogate in hex escape");
                    }
                    ++i_;
                    char32_t low;
                    if (auto st = hex4(low); !st) return st;
                    if (low < 0xDC00 || low > 0xDFFF) return here("invalid unicode code point");
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, cp);
                break;
            }
            default:
                return here("invalid escape");
        }
    }
}

// Checks a literal against the JSON grammar and stores its text without converting it. The caller
// has already seen a minus sign or a digit, so the first peek has a byte to read.
Status Parser::number(Value& v) {
    const std::size_t start = i_;
    if (peek() == '-') ++i_;
    auto digit = [&] { return !eof() && peek() >= '0' && peek() <= '9'; };
    if (eof()) return here("EOF while parsing a value");
    if (!digit()) return ahead("invalid number");
    if (peek() == '0') {
        ++i_;
        // A leading zero stands alone: "0" and "-0.5" pass, "012" is refused at the 1.
        if (digit()) return ahead("invalid number");
    } else {
        while (digit()) ++i_;
    }
    if (!eof() && peek() == '.') {
        ++i_;
        if (eof()) return here("EOF while parsing a value");
        if (!digit()) return ahead("invalid number");
        while (digit()) ++i_;
    }
    if (!eof() && (peek() == 'e' || peek() == 'E')) {
        ++i_;
        if (!eof() && (peek() == '+' || peek() == '-')) ++i_;
        if (eof()) return here("EOF while parsing a value");
        if (!digit()) return ahead("invalid number");
        while (digit()) ++i_;
    }
    v.kind = Kind::Number;
    // Kept exactly as written; the range is judged later by the conversion the caller asks for.
    v.text.assign(s_.substr(start, i_ - start));
    return {};
}

// Consumes the word byte by byte, so "trux" is reported at the x. What follows the word is left to
// run: "truex" fails there as trailing characters.
Status Parser::ident(std::string_view word) {
    for (char c : word) {
        if (eof()) return here("EOF while parsing a value");
        const char got = peek();
        ++i_;
        if (got != c) return here("expected ident");
    }
    return {};
}

// Reads `"key"` and the colon after it; the parser stands before the quote.
Status Parser::member_key(Frame& frame) {
    if (eof()) return here("EOF while parsing an object");
    if (peek() != '"') return ahead("key must be a string");
    ++i_;
    // run has moved the previous key out of the frame, which leaves the string in an unspecified
    // state.
    frame.key.clear();
    if (auto st = string_body(frame.key); !st) return st;
    // Taken before the whitespace is skipped, while the closing quote is still the last byte read.
    frame.key_end = {line_, column()};
    skip_ws();
    if (eof()) return here("EOF while parsing an object");
    if (peek() != ':') return ahead("expected `:`");
    ++i_;
    return {};
}

// One pass of the outer loop reads the start of one value. A container with content is pushed and
// the loop goes round for its first item; a finished value goes to the inner loop, which stores it
// and closes the containers that end with it. The explicit stack keeps deep nesting off the call
// stack.
Result<Value> Parser::run() {
    std::vector<Frame> stack;
    Value done;
    while (true) {
        // A value starts here.
        skip_ws();
        if (eof()) return here("EOF while parsing a value");
        // Checked before the value is read, so the limit also bounds the work done: "[1,2]" counts
        // as three values.
        if (++values_ > limits_.max_values) return ahead(kTooManyValues);
        if (!stack.empty()) {
            const Value& open = stack.back().value;
            // A container that already holds max_items refuses the next value before it is parsed.
            if ((open.kind == Kind::Array ? open.items.size() : open.members.size()) >= limits_.max_items)
                return ahead(kTooManyValues);
        }
        Value v;
        mark_start(v);
        const char c = peek();
        bool complete = true;
        switch (c) {
            case '[':
            case '{': {
                ++i_;
                // The stack holds the open containers, the new one not yet included. With
                // max_depth 2, "[[]]" passes and "[[[]]]" fails, so empty containers count too.
                if (stack.size() >= limits_.max_depth) return here("recursion limit exceeded");
                v.kind = c == '[' ? Kind::Array : Kind::Object;
                skip_ws();
                // An empty container is complete at once and never goes on the stack.
                if (!eof() && peek() == (c == '[' ? ']' : '}')) {
                    ++i_;
                    mark_end(v);
                    break;
                }
                if (eof()) return here(c == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
                stack.push_back(Frame{std::move(v), {}, {}});
                if (c == '{') {
                    // The first key is read here and later ones after their comma, so each pass of
                    // the outer loop starts at a value.
                    if (auto st = member_key(stack.back()); !st) return fail(st.error());
                }
                complete = false;
                break;
            }
            case '"':
                ++i_;
                v.kind = Kind::String;
                if (auto st = string_body(v.text); !st) return fail(st.error());
                mark_end(v);
                break;
            case 't':
            case 'f':
                if (auto st = ident(c == 't' ? "true" : "false"); !st) return fail(st.error());
                v.kind = Kind::Bool;
                v.boolean = c == 't';
                mark_end(v);
                break;
            case 'n':
                if (auto st = ident("null"); !st) return fail(st.error());
                v.kind = Kind::Null;
                mark_end(v);
                break;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    if (auto st = number(v); !st) return fail(st.error());
                    mark_end(v);
                    break;
                }
                return ahead("expected value");
        }
        if (!complete) continue;

        // Hand the finished value to its container; close containers that end.
        bool next_value = false;
        while (!next_value) {
            // With nothing open, the value is the document itself, and nothing but whitespace may
            // follow it.
            if (stack.empty()) {
                done = std::move(v);
                skip_ws();
                if (!eof()) return ahead("trailing characters");
                return done;
            }
            Frame& top = stack.back();
            const bool array = top.value.kind == Kind::Array;
            if (array) {
                top.value.items.push_back(std::move(v));
            } else {
                top.value.members.emplace_back(std::move(top.key), std::move(v));
                // Grows together with members, so the same index finds a member and the end of its
                // key.
                top.value.key_ends.push_back(top.key_end);
            }
            skip_ws();
            if (eof()) return here(array ? "EOF while parsing a list" : "EOF while parsing an object");
            const char sep = peek();
            if (sep == ',') {
                ++i_;
                skip_ws();
                // Looked for here to give the mistake its own message; the next pass would
                // otherwise report a missing value or key.
                if (!eof() && peek() == (array ? ']' : '}')) return ahead("trailing comma");
                if (!array) {
                    if (auto st = member_key(top); !st) return fail(st.error());
                }
                next_value = true;
            } else if (sep == (array ? ']' : '}')) {
                ++i_;
                // Taken out before pop_back destroys the frame. The closed container is now the
                // finished value, and the loop hands it to its parent: in "[[1]]" the inner array
                // goes into the outer one this way.
                v = std::move(top.value);
                mark_end(v);
                stack.pop_back();
            } else {
                return ahead(array ? "expected `,` or `]`" : "expected `,` or `}`");
            }
        }
    }
}

// Words the choice by its size: one name, two joined by "or", or a list such as "expected one of
// `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> known) {
    std::string out;
    if (known.size() == 1) return "expected `" + std::string(known[0]) + "`";
    if (known.size() == 2)
        return "expected `" + std::string(known[0]) + "` or `" + std::string(known[1]) + "`";
    out = "expected one of ";
    for (std::size_t k = 0; k < known.size(); ++k) {
        if (k) out += ", ";
        out += "`";
        out += known[k];
        out += "`";
    }
    return out;
}

// For a value of the right kind that the target cannot hold; invalid_type is for the wrong kind.
Error invalid_value(const Value& v, std::string_view expected) {
    return Error("invalid value: " + describe(v) + ", expected " + std::string(expected) + " " + at_end(v));
}

// The digits of a non-negative integer literal as a 128-bit value, or none
// when it does not fit.
std::optional<u128> digits_u128(std::string_view digits) {
    u128 value = 0;
    const u128 max = ~static_cast<u128>(0);
    for (char c : digits) {
        const unsigned d = static_cast<unsigned>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap silently. The rounded-down
        // division is exact enough: value * 10 + d fits precisely when this test passes.
        if (value > (max - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------- reading

Result<Value> parse(std::string_view text, Limits limits) {
    return Parser(text, limits).run();
}

bool too_many_values(const Error& error) {
    // Goes by the message's beginning, so an error wrapped with context is no longer recognised.
    return error.message.starts_with(std::string(kTooManyValues) + " at line ");
}

std::string at(const Value& v) { return position(v.line, v.column); }
std::string at_end(const Value& v) { return position(v.end_line, v.end_column); }

std::string describe(const Value& v) {
    switch (v.kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return v.boolean ? "boolean `true`" : "boolean `false`";
        case Kind::Number:
            if (is_integer_literal(v.text)) return "integer `" + v.text + "`";
            // Shows the value rather than the spelling, so 1e2 reads as `100.0`; a literal beyond
            // a double's range is quoted as written.
            if (auto d = nearest<double>(v.text)) return "floating point `" + float_words(*d) + "`";
            return "floating point `" + v.text + "`";
        case Kind::String: return "string " + quoted(v.text);
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    return "value";
}

Error invalid_type(const Value& v, std::string_view expected) {
    return Error("invalid type: " + describe(v) + ", expected " + std::string(expected) + " " + at_end(v));
}

Error unknown_variant(std::string_view name, std::span<const std::string_view> known, const Value& where) {
    // Points at the start of the value, whereas the type and value errors point at its end.
    return Error("unknown variant `" + std::string(name) + "`, " + one_of(known) + " " + at(where));
}

Result<bool> as_bool(const Value& v) {
    if (v.kind != Kind::Bool) return fail(invalid_type(v, "a boolean"));
    return v.boolean;
}

Result<std::string> as_string(const Value& v) {
    if (v.kind != Kind::String) return fail(invalid_type(v, "a string"));
    return v.text;
}

Result<float> as_f32(const Value& v) {
    if (v.kind != Kind::Number) return fail(invalid_type(v, "f32"));
    // The literal is rounded once, straight to the nearest 32-bit float.
    auto f = nearest<float>(v.text);
    if (!f) return fail(Error("number out of range " + at_end(v)));
    return *f;
}

Result<double> as_f64(const Value& v) {
    if (v.kind != Kind::Number) return fail(invalid_type(v, "f64"));
    auto d = nearest<double>(v.text);
    if (!d) return fail(Error("number out of range " + at_end(v)));
    return *d;
}

Result<u128> as_u128(const Value& v) {
    if (v.kind != Kind::Number || !is_integer_literal(v.text)) return fail(invalid_type(v, "u128"));
    // The sign alone decides, so "-0" is refused here, while as_u64_checked takes it as zero.
    if (v.text[0] == '-') return fail(invalid_value(v, "u128"));
    auto value = digits_u128(v.text);
    if (!value) return fail(invalid_value(v, "u128"));
    return *value;
}

Result<std::int64_t> as_i64_checked(const Value& v, std::int64_t min, std::int64_t max, const char* type_name) {
    if (v.kind != Kind::Number || !is_integer_literal(v.text)) return fail(invalid_type(v, type_name));
    const bool negative = v.text[0] == '-';
    auto magnitude = digits_u128(std::string_view(v.text).substr(negative ? 1 : 0));
    if (!magnitude) return fail(invalid_value(v, type_name));
    // The limits are compared as 128-bit magnitudes because the negative side reaches one further,
    // and the negated minimum of a 64-bit integer does not fit its own type. For -128 to 127,
    // "-128" has magnitude 128 and passes, while "128" fails.
    const u128 limit = negative ? static_cast<u128>(-(static_cast<__int128>(min))) : static_cast<u128>(max);
    if (*magnitude > limit) return fail(invalid_value(v, type_name));
    const __int128 value = negative ? -static_cast<__int128>(*magnitude) : static_cast<__int128>(*magnitude);
    return static_cast<std::int64_t>(value);
}

Result<std::uint64_t> as_u64_checked(const Value& v, std::uint64_t max, const char* type_name) {
    if (v.kind != Kind::Number || !is_integer_literal(v.text)) return fail(invalid_type(v, type_name));
    if (v.text[0] == '-') {
        // "-0" is zero.
        if (v.text.find_first_not_of('0', 1) == std::string::npos) return std::uint64_t{0};
        return fail(invalid_value(v, type_name));
    }
    auto value = digits_u128(v.text);
    if (!value || *value > max) return fail(invalid_value(v, type_name));
    return static_cast<std::uint64_t>(*value);
}

Status expect_array(const Value& v, std::optional<std::size_t> n) {
    if (v.kind != Kind::Array) return fail(invalid_type(v, "a sequence"));
    // Without a wanted length, an array of any size passes.
    if (n && v.items.size() != *n)
        return fail(Error("invalid length " + std::to_string(v.items.size()) + ", expected an array of length " +
                          std::to_string(*n) + " " + at_end(v)));
    return {};
}

Result<Fields> Fields::of(const Value& object, std::initializer_list<std::string_view> known, Unknown unknown,
                          std::string_view what) {
    return of(object, std::span<const std::string_view>(known.begin(), known.size()), unknown, what);
}

Result<Fields> Fields::of(const Value& object, std::span<const std::string_view> known, Unknown unknown,
                          std::string_view what) {
    if (object.kind != Kind::Object) return fail(invalid_type(object, what));
    // Known keys are few, so one flag each is enough to find repeats, and a
    // record with many ignored members costs only one pass.
    std::vector<bool> seen(known.size(), false);
    for (std::size_t m = 0; m < object.members.size(); ++m) {
        const std::string& key = object.members[m].first;
        // An object not built by the parser may lack key positions; its own start then stands in.
        const auto [line, column] = m < object.key_ends.size() ? object.key_ends[m]
                                                               : std::pair{object.line, object.column};
        const auto it = std::find(known.begin(), known.end(), std::string_view(key));
        if (it == known.end()) {
            if (unknown == Unknown::Refuse) {
                std::string message = "unknown field `" + key + "`, ";
                message += known.empty() ? "there are no fields" : one_of(known);
                // One column past the closing quote, while a duplicate is reported at the quote
                // itself.
                return fail(error_at(std::move(message), line, column + 1));
            }
            continue;
        }
        const auto k = static_cast<std::size_t>(it - known.begin());
        // Repeats are caught among the known keys; ignored unknown ones may occur more than once.
        if (seen[k]) return fail(error_at("duplicate field `" + key + "`", line, column));
        seen[k] = true;
    }
    Fields f;
    // Keeps a pointer, not a copy: the object must outlive the Fields and stay where it is.
    f.object_ = &object;
    return f;
}

const Value* Fields::get(std::string_view key) const {
    // A linear search that returns the first match, as a pointer into the object.
    for (const auto& [name, value] : object_->members)
        if (name == key) return &value;
    return nullptr;
}

Result<const Value*> Fields::required(std::string_view key) const {
    // A member that is present but null counts as found here; optional treats it as missing.
    if (const Value* v = get(key)) return v;
    return fail(Error("missing field `" + std::string(key) + "` " + at_end(*object_)));
}

const Value* Fields::optional(std::string_view key) const {
    const Value* v = get(key);
    if (v && v->kind == Kind::Null) return nullptr;
    return v;
}

// ---------------------------------------------------------------- writing

std::optional<std::string> f32_text(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return std::signbit(value) ? std::string("-0.0") : std::string("0.0");
    // Works on the float itself, so the text has as few digits as reading the same float back
    // needs.
    const Decimal d = shortest(value);
    // Magnitudes below 0.000001 have a decimal exponent of -7 or less.
    if (d.exponent < -6) {
        std::string out = d.negative ? "-" : "";
        // 1.5e-7 has digits "15" and exponent -7 and becomes "1.5e-7", while 0.000001 stays
        // positional. Large values have no such form and are written out in full.
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        out += 'e';
        out += std::to_string(d.exponent);
        return out;
    }
    return positional(d);
}

void Writer::newline() {
    out_ += '\n';
    // Indents by the containers now open. The end functions therefore pop their level first, which
    // lines the closing bracket up with the line that opened it.
    out_.append(stack_.size() * 2, ' ');
}

// Runs ahead of every value and container start: it checks that a value may stand here and writes
// the comma and line break an array item needs. Callers look at fault_ afterwards, before adding
// text.
void Writer::before_value() {
    if (fault_) return;
    if (stack_.empty()) {
        // Text with no open container means a complete value has already been written.
        if (!out_.empty()) fault_ = Error("JSON writer misuse: more than one value");
        return;
    }
    Level& top = stack_.back();
    // Inside an object, key has already written the separator and counted the member, so all that
    // is left is to use up the pending key.
    if (top.object) {
        if (!after_key_) fault_ = Error("JSON writer misuse: a value without a key");
        after_key_ = false;
        return;
    }
    if (top.count > 0) out_ += ',';
    if (style_ == Style::Indented) newline();
    ++top.count;
}

Writer& Writer::begin_object() {
    before_value();
    if (fault_) return *this;
    out_ += '{';
    // Pushed after before_value, which had to see the parent's level and not this one.
    stack_.push_back({true, 0});
    return *this;
}

Writer& Writer::end_object() {
    if (fault_) return *this;
    // A pending key also blocks the end, since its member would be left without a value.
    if (stack_.empty() || !stack_.back().object || after_key_) {
        fault_ = Error("JSON writer misuse: end of an object that is not open");
        return *this;
    }
    const bool had = stack_.back().count > 0;
    stack_.pop_back();
    // An empty container closes on the same line, as "{}".
    if (had && style_ == Style::Indented) newline();
    out_ += '}';
    return *this;
}

Writer& Writer::begin_array() {
    before_value();
    if (fault_) return *this;
    out_ += '[';
    stack_.push_back({false, 0});
    return *this;
}

Writer& Writer::end_array() {
    if (fault_) return *this;
    if (stack_.empty() || stack_.back().object) {
        fault_ = Error("JSON writer misuse: end of an array that is not open");
        return *this;
    }
    const bool had = stack_.back().count > 0;
    stack_.pop_back();
    if (had && style_ == Style::Indented) newline();
    out_ += ']';
    return *this;
}

namespace {

bool write_string(std::string& out, std::string_view s) {
    // Checked before the opening quote goes out, so a refused string leaves nothing behind.
    if (utf8_prefix(s) != s.size()) return false;
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return true;
}

}  // namespace

Writer& Writer::key(std::string_view name) {
    if (fault_) return *this;
    if (stack_.empty() || !stack_.back().object || after_key_) {
        fault_ = Error("JSON writer misuse: a key outside an object");
        return *this;
    }
    Level& top = stack_.back();
    if (top.count > 0) out_ += ',';
    if (style_ == Style::Indented) newline();
    ++top.count;
    if (!write_string(out_, name)) {
        fault_ = Error("string is not valid UTF-8");
        return *this;
    }
    out_ += style_ == Style::Indented ? ": " : ":";
    // From here until a value is written, another key or the end of the object is a misuse.
    after_key_ = true;
    return *this;
}

Writer& Writer::null() {
    before_value();
    if (!fault_) out_ += "null";
    return *this;
}

Writer& Writer::boolean(bool b) {
    before_value();
    if (!fault_) out_ += b ? "true" : "false";
    return *this;
}

Writer& Writer::string(std::string_view s) {
    before_value();
    if (!fault_ && !write_string(out_, s)) fault_ = Error("string is not valid UTF-8");
    return *this;
}

Writer& Writer::i64(std::int64_t n) {
    before_value();
    if (!fault_) out_ += std::to_string(n);
    return *this;
}

Writer& Writer::u64(std::uint64_t n) {
    before_value();
    if (!fault_) out_ += std::to_string(n);
    return *this;
}

Writer& Writer::u128(json::u128 n) {
    before_value();
    if (fault_) return *this;
    // The largest 128-bit number has 39 digits. They are filled in from the back, lowest first,
    // and the loop runs at least once so that zero gives "0".
    char buf[40];
    char* p = buf + sizeof buf;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(n % 10));
        n /= 10;
    } while (n != 0);
    out_.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
    return *this;
}

Writer& Writer::f32(float f) {
    before_value();
    if (fault_) return *this;
    auto text = f32_text(f);
    if (!text) {
        // JSON has no notation for NaN or the infinities.
        fault_ = Error("cannot write a non-finite number");
        return *this;
    }
    out_ += *text;
    return *this;
}

Result<std::string> Writer::finish() && {
    // The first fault comes before the other checks, because the calls after it were ignored and
    // the open levels no longer tell anything.
    if (fault_) return fail(std::move(*fault_));
    if (!stack_.empty() || after_key_) return fail("JSON writer misuse: an array or object left open");
    if (out_.empty()) return fail("JSON writer misuse: nothing written");
    // Moves the text out, which is why finish is called on an expiring writer.
    return std::move(out_);
}

}  // namespace brisnel::json
