/*
 * Tests whether a text is a figure in a given notation, corrects a cell from a reading, and
 * renders the notation as a sample, a label or JSON. matches() works from the outside in: it folds
 * the text, takes off the negative form and the unit mark, and leaves the integer and decimals to
 * figure_matches(). restore_marks() serves cells whose digits agree with the reading but whose
 * marks do not, candidate() those of equal length with differing characters. Both require a
 * reading that matches(), compare in folded form, and build the result on the cell's own
 * characters.
 */
#include "analysis/hints/number/number.hpp"

#include <algorithm>
#include <array>

#include "analysis/hints/variant.hpp"
#include "core/text.hpp"

namespace brisnel::analysis::hints::number {

const char* name(Policy policy) {
    switch (policy) {
        case Policy::optional: return "optional";
        case Policy::required: return "required";
        case Policy::forbidden: return "forbidden";
    }
    return "optional";
}

const char* label(Policy policy) {
    switch (policy) {
        case Policy::optional: return "任意";
        case Policy::required: return "あり";
        case Policy::forbidden: return "なし";
    }
    return "任意";
}

const char* name(Negative negative) {
    switch (negative) {
        case Negative::any: return "any";
        case Negative::forbidden: return "forbidden";
        case Negative::leading: return "leading";
        case Negative::trailing: return "trailing";
        case Negative::parentheses: return "parentheses";
        case Negative::triangle: return "triangle";
    }
    return "any";
}

const char* label(Negative negative) {
    switch (negative) {
        case Negative::any: return "任意";
        case Negative::forbidden: return "不可";
        case Negative::leading: return "-123";
        case Negative::trailing: return "123-";
        case Negative::parentheses: return "(123)";
        case Negative::triangle: return "△ / ▲";
    }
    return "任意";
}

namespace {

constexpr char32_t kYen = U'\u00A5';
constexpr char32_t kEn = U'\u5186';
constexpr char32_t kBlackTriangle = U'\u25B2';
constexpr char32_t kWhiteTriangle = U'\u25B3';

// Trims, then replaces one character by one, so a position in the result is the same position in
// the trimmed original; restore_marks() and candidate() depend on this. Full-width １ (U+FF11) less
// 0xFEE0 is U+0031, the ASCII 1. The minus sign and the full-width yen lie outside that range and
// need their own cases.
std::u32string fold(std::u32string_view text) {
    std::u32string out(trim(text));
    for (char32_t& c : out) {
        if (c >= U'\uFF01' && c <= U'\uFF5E') c -= 0xFEE0;
        else if (c == U'\u2212') c = U'-';
        else if (c == U'\uFFE5') c = kYen;
    }
    return out;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool all_digits(std::u32string_view s) { return std::ranges::all_of(s, is_digit); }

// The negative form a text is written in, and the figure inside it.
struct Form {
    std::optional<Negative> form;
    // A view into the text given to negative_form(), which must outlive it.
    std::u32string_view body;
};

// Takes off one form only, the first that fits: "-(5)" is a leading minus with the body "(5)",
// which figure_matches() then refuses. The size test keeps front() and back() off an empty text.
Form negative_form(std::u32string_view s) {
    if (s.starts_with(U'-')) return {Negative::leading, trim(s.substr(1))};
    if (s.ends_with(U'-')) return {Negative::trailing, trim(s.substr(0, s.size() - 1))};
    if (s.starts_with(kBlackTriangle) || s.starts_with(kWhiteTriangle)) return {Negative::triangle, trim(s.substr(1))};
    if (s.size() > 1 && s.front() == U'(' && s.back() == U')')
        return {Negative::parentheses, trim(s.substr(1, s.size() - 2))};
    return {std::nullopt, s};
}

// Whether a unit mark stands with the figure, and the figure without it.
// Only one mark is removed: for amounts the yen mark in front first.
std::pair<bool, std::u32string_view> unit_mark(Kind kind, std::u32string_view s) {
    // "¥500円" loses only its yen mark, and the 円 left behind makes the figure fail. Any kind but
    // amount is treated as a rate.
    if (kind == Kind::amount) {
        if (s.starts_with(kYen)) return {true, trim(s.substr(1))};
        if (s.ends_with(kEn)) return {true, trim(s.substr(0, s.size() - 1))};
        return {false, s};
    }
    if (s.ends_with(U'%')) return {true, trim(s.substr(0, s.size() - 1))};
    return {false, s};
}

// Digit groups split by commas: 1 to 3 digits first, then exactly 3 each.
bool grouped(std::u32string_view integer) {
    // "1,234,567" passes; "1234,567" fails on its first group, "1,23" on its last, and "1," on the
    // empty group after the comma.
    bool first = true;
    while (true) {
        const std::size_t comma = integer.find(U',');
        const std::u32string_view group = integer.substr(0, comma);
        const bool fits = first ? !group.empty() && group.size() <= 3 : group.size() == 3;
        if (!fits || !all_digits(group)) return false;
        if (comma == std::u32string_view::npos) return true;
        integer.remove_prefix(comma + 1);
        first = false;
    }
}

bool is_mark(char32_t c) {
    return c == U'(' || c == U')' || c == U'-' || c == kYen || c == kBlackTriangle || c == kWhiteTriangle ||
           c == kEn;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string without_spaces(std::string_view text) {
    std::string out(text);
    std::erase(out, ' ');
    return out;
}

// The digit a letter is commonly misread for, or 0 when it is none.
char confused_digit(char c) {
    switch (c) {
        case 'O':
        case 'o': return '0';
        case 'I':
        case 'l': return '1';
        case 'Z': return '2';
        case 'S': return '5';
        default: return 0;
    }
}

// The rest of a figure after its negative form and unit mark: an integer
// part, optionally a point and its decimals.
bool figure_matches(const Number& n, std::u32string_view body) {
    // Splits at the first point, so a second one lands in the fraction and fails as a non-digit.
    // "5." and ".5" are both refused.
    std::u32string_view integer = body;
    std::size_t count = 0;
    if (const std::size_t point = body.find(U'.'); point != std::u32string_view::npos) {
        const std::u32string_view fraction = body.substr(point + 1);
        if (fraction.empty() || !all_digits(fraction)) return false;
        count = fraction.size();
        integer = body.substr(0, point);
    }
    // count stays 0 without a point, so a setting of 0 decimals demands a whole number, while an
    // unset one takes any count.
    if (n.decimals && *n.decimals != count) return false;
    if (integer.empty()) return false;
    // Required grouping only bites from four digits on: "999" passes, "1000" fails, "1,000"
    // passes.
    if (integer.find(U',') == std::u32string_view::npos)
        return all_digits(integer) && !(n.grouping == Policy::required && integer.size() >= 4);
    return n.grouping != Policy::forbidden && grouped(integer);
}

}  // namespace

std::string folded(std::string_view text) { return encode_utf8(fold(decode_utf8(text))); }

// The core runs from the first ASCII digit to the last, with whatever stands between: "¥1,234円"
// gives "¥", "1,234" and "円". A text without such a digit gives none.
std::optional<Parts> split(std::string_view text) {
    constexpr std::string_view digits = "0123456789";
    const std::size_t first = text.find_first_of(digits);
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t last = text.find_last_of(digits);
    return Parts{text.substr(0, first), text.substr(first, last - first + 1), text.substr(last + 1)};
}

bool Number::matches(Kind kind, std::string_view text) const {
    // Kept in a named variable because form bodies and the rest after the unit mark are views into
    // it. "¥-1,234" shows the order below: no negative form at first, then the yen mark goes, then
    // the second look finds the minus and leaves "1,234".
    const std::u32string t = fold(decode_utf8(text));
    auto [form, body] = negative_form(t);
    const auto [unit_found, rest] = unit_mark(kind, body);
    if (unit_found ? unit == Policy::forbidden : unit == Policy::required) return false;
    body = rest;
    // A yen mark before a minus sign, or brackets before a trailing "円",
    // hide the negative form from the first look.
    if (!form && unit_found) {
        const Form second = negative_form(body);
        form = second.form;
        body = second.body;
    }
    // The policy limits how a negative is written and does not demand one: "123" passes under
    // `leading`. negative_form() never yields `forbidden`, so under that policy every form fails
    // here.
    if (form && negative != Negative::any && negative != *form) return false;
    return figure_matches(*this, body);
}

std::string Number::marks(std::string_view text) {
    std::u32string out;
    for (char32_t c : fold(decode_utf8(text)))
        if (is_mark(c)) out += c;
    return encode_utf8(out);
}

bool Number::swapped(std::string_view a, std::string_view b) {
    const std::string x = folded(a), y = folded(b);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if ((x[i] == ',' && y[i] == '.') || (x[i] == '.' && y[i] == ',')) return true;
    return false;
}

// The cell "ム1,234" with the reading "▲1,234" has the same core but other marks; ム is taken back
// as a triangle, and "▲1,234" is offered. A difference within the digits ends the attempt, since
// the cores must be equal.
std::optional<std::string> Number::restore_marks(Kind kind, std::string_view cell, std::string_view reading) const {
    const std::string t = folded(cell);
    if (t == reading || !matches(kind, reading)) return std::nullopt;
    const std::optional<Parts> ours = split(t), theirs = split(reading);
    if (!ours || !theirs || ours->core != theirs->core) return std::nullopt;
    if (marks(t) == marks(reading)) return std::nullopt;

    // What stands before the figure on the cell, with the usual misreadings
    // of the reading's marks taken back.
    std::string prefix = without_spaces(ours->prefix);
    if (contains(theirs->prefix, "▲") || contains(theirs->prefix, "△")) {
        if (prefix.starts_with("ム")) prefix.erase(0, std::string_view("ム").size());
        else if (prefix.starts_with('A')) prefix.erase(0, 1);
    }
    if (contains(theirs->prefix, "¥")) {
        std::string yen;
        for (char c : prefix) yen += c == 'Y' || c == '\\' ? std::string("¥") : std::string(1, c);
        prefix = std::move(yen);
    }
    const std::string suffix = without_spaces(ours->suffix);
    // Marks may be added to the cell's but not exchanged: "(500" can become "(500)", while "¥500"
    // cannot become "-500".
    if (!contains(theirs->prefix, prefix) || !contains(theirs->suffix, suffix)) return std::nullopt;
    // is_mark() leaves out the percent sign, so it is compared on its own: the cell "5" does not
    // become "-5%", which would change the value as well as the sign.
    const bool percent = contains(theirs->prefix, "%") || contains(theirs->suffix, "%");
    if (percent != contains(t, "%")) return std::nullopt;

    // The figure is cut from the cell as written, by character counts that fold() keeps intact, so
    // full-width digits survive: "１２３" with the reading "¥123" gives "¥１２３". The variable must
    // outlive the view taken from it.
    const std::u32string written = decode_utf8(cell);
    const std::u32string_view figure =
        trim(written).substr(count_chars(ours->prefix), count_chars(ours->core));
    return std::string(theirs->prefix) + encode_utf8(figure) + std::string(theirs->suffix);
}

std::optional<std::string> Number::candidate(Kind kind, std::string_view cell, std::string_view reading) const {
    const std::string t = folded(cell);
    // With both texts ASCII and equally long, one index serves for bytes and characters alike; the
    // loops below and the final replacement need that.
    if (t == reading || !is_ascii(t) || !is_ascii(reading) || t.size() != reading.size()) return std::nullopt;
    if (!matches(kind, reading)) return std::nullopt;

    // Leading zeros as printed are never corrected away.
    for (std::size_t i = std::min(t.find_first_not_of("-("), t.size()); i < t.size() && t[i] == '0'; ++i)
        if (reading[i] != '0') return std::nullopt;

    // Accepted differences are a comma against a point, a digit against a digit, and a letter
    // against the digit it is confused with; anything else ends the attempt. With 0 decimals set,
    // the cell "1.234" breaks the notation and may become "1,234"; with decimals unset it already
    // matches and is left alone.
    bool separator = false, changed = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char ours = t[i], theirs = reading[i];
        if (ours == theirs) continue;
        if ((ours == ',' && theirs == '.') || (ours == '.' && theirs == ',')) {
            separator = true;
        } else if (theirs >= '0' && theirs <= '9' &&
                   ((ours >= '0' && ours <= '9') || confused_digit(ours) == theirs)) {
            changed = true;
        } else {
            return std::nullopt;
        }
    }
    // A swapped separator alone is offered only where the cell breaks the
    // notation; together with other changes it is too far from the cell.
    if (separator && (changed || matches(kind, cell))) return std::nullopt;

    // Only the differing characters are overwritten, so outer spaces and other full-width
    // characters stay. start is the width of the trimmed front: for " 12S" and the reading "125"
    // it is 1, and the character at 3 becomes 5.
    std::u32string out = decode_utf8(cell);
    const std::size_t start = static_cast<std::size_t>(trim(out).data() - out.data());
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] != reading[i]) out[start + i] = static_cast<char32_t>(reading[i]);
    return encode_utf8(out);
}

// Builds a text that meets the notation as long as decimals do not exceed 12. A rate with decimals
// unset shows two places, and an optional unit is left out: a rate with 2 decimals, a required
// unit and the triangle form gives "△8.50%".
std::string Number::sample(Kind kind) const {
    std::string text = grouping == Policy::required ? "1,234" : kind == Kind::rate ? "8" : "1234";
    const std::size_t places = decimals ? *decimals : kind == Kind::rate ? 2 : 0;
    if (places > 0) text += "." + std::string("500000000000").substr(0, std::min<std::size_t>(places, 12));
    if (unit == Policy::required) text += kind == Kind::rate ? "%" : "円";
    switch (negative) {
        case Negative::leading: return "-" + text;
        case Negative::trailing: return text + "-";
        case Negative::parentheses: return "(" + text + ")";
        case Negative::triangle: return "△" + text;
        case Negative::any:
        case Negative::forbidden: break;
    }
    return text;
}

std::string Number::label(Kind kind) const {
    // The namespace must be spelled out here and below, because a bare label would find this
    // member function. Required grouping, 0 decimals, any negative and no unit give "金額 カンマあり 小数0桁
    // 負数任意 円記号なし".
    std::string out = hints::label(kind);
    out += " カンマ";
    out += number::label(grouping);
    out += " 小数";
    out += decimals ? std::to_string(*decimals) + "桁" : "任意";
    out += " 負数";
    out += number::label(negative);
    out += " ";
    out += kind == Kind::rate ? "%" : "円記号";
    out += number::label(unit);
    return out;
}

// ---------------------------------------------------------------- JSON

namespace {

// The order is that of the slots in from_slots(), and of the elements when a notation comes as an
// array; moving a key would put values into the wrong fields.
constexpr std::string_view kKeys[] = {"grouping", "decimals", "negative", "unit"};

// The four values in key order, each absent or given.
Result<Number> from_slots(const std::array<const json::Value*, 4>& slots) {
    Number n;
    if (slots[0]) {
        auto v = read_variant(*slots[0], kPolicies, "enum Policy");
        if (!v) return fail(v.error());
        n.grouping = *v;
    }
    // Null means the same as an absent key, which lets the null that write() gives for unset
    // decimals be read back.
    if (slots[1] && slots[1]->kind != json::Kind::Null) {
        auto v = json::as_int<std::uint8_t>(*slots[1]);
        if (!v) return fail(v.error());
        n.decimals = *v;
    }
    if (slots[2]) {
        auto v = read_variant(*slots[2], kNegatives, "enum Negative");
        if (!v) return fail(v.error());
        n.negative = *v;
    }
    if (slots[3]) {
        auto v = read_variant(*slots[3], kPolicies, "enum Policy");
        if (!v) return fail(v.error());
        n.unit = *v;
    }
    return n;
}

}  // namespace

void Number::write(json::Writer& out) const {
    out.begin_object();
    out.key("grouping").string(name(grouping));
    out.key("decimals");
    if (decimals) out.u64(*decimals);
    else out.null();
    out.key("negative").string(name(negative));
    out.key("unit").string(name(unit));
    out.end_object();
}

Result<std::string> Number::json(json::Style style) const {
    json::Writer out(style);
    write(out);
    return std::move(out).finish();
}

Result<Number> Number::from_value(const json::Value& value) {
    // An array is read by position, and a shorter one leaves the remaining fields at their
    // defaults. The length test keeps the copy loop inside the four slots.
    std::array<const json::Value*, 4> slots{};
    if (value.kind == json::Kind::Array) {
        if (value.items.size() > slots.size())
            return fail(Error("invalid length " + std::to_string(value.items.size()) +
                              ", expected struct Number with at most 4 elements " + json::at_end(value)));
        for (std::size_t i = 0; i < value.items.size(); ++i) slots[i] = &value.items[i];
        return from_slots(slots);
    }
    auto fields = json::Fields::of(value, kKeys, json::Unknown::Refuse, "struct Number");
    if (!fields) return fail(fields.error());
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = fields->get(kKeys[i]);
    return from_slots(slots);
}

Result<Number> Number::read(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return fail(value.error());
    return from_value(*value);
}

}  // namespace brisnel::analysis::hints::number
