/*
 * Checks cell texts against a column's condition, derives a corrected text from two re-readings,
 * and converts the condition to and from JSON. candidate() sends both readings through
 * constrained(), which maps confusable characters and ends in matches(), so a text that breaks the
 * condition is not offered; amounts and rates go through the number member instead. matches()
 * relies on a condition that valid() accepts, and from_value() does not call valid(), so the
 * caller has to ask it after reading.
 */
#include "analysis/hints/hint.hpp"

#include <algorithm>

#include "analysis/hints/variant.hpp"
#include "core/text.hpp"

namespace brisnel::analysis::hints {

using number::folded;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The three circle marks a document may print: ○, 〇 and ◯.
bool is_circle(std::u32string_view text) { return text == U"\u25CB" || text == U"\u3007" || text == U"\u25EF"; }

bool is_circle_cell(std::string_view text) { return is_circle(trim(decode_utf8(text))); }

bool pattern_valid(std::string_view pattern) {
    if (pattern.empty() || pattern.size() > 64) return false;
    if (pattern.find_first_not_of("A9-/_") != std::string_view::npos) return false;
    return pattern.find_first_of("A9") != std::string_view::npos;
}

// Comparing bytes is enough: a valid pattern is ASCII, and no byte of a multi-byte character is a
// digit, a letter or a separator. "99-A" takes "12-b" and refuses "12-3".
bool pattern_matches(std::string_view pattern, std::string_view text) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool fits = pattern[i] == '9'   ? is_digit(text[i])
                          : pattern[i] == 'A' ? is_letter(text[i])
                                              : text[i] == pattern[i];
        if (!fits) return false;
    }
    return true;
}

// Letters OCR gives for digits, and digits it gives for letters.
char32_t as_digit(char32_t c) {
    switch (c) {
        case U'I':
        case U'l': return U'1';
        case U'O':
        case U'o': return U'0';
        case U'S': return U'5';
        case U'Z': return U'2';
        default: return c;
    }
}

char32_t as_letter(char32_t c) {
    switch (c) {
        case U'0': return U'O';
        case U'1': return U'I';
        case U'2': return U'Z';
        case U'5': return U'S';
        default: return c;
    }
}

// The ASCII punctuation of a text, in order.
std::string punctuation(std::string_view text) {
    std::string out;
    for (char c : text)
        if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126)) out += c;
    return out;
}

// An empty or all-zero text gives npos, which the minimum turns into the length: "007" gives 2,
// "000" gives 3 and "" gives 0.
std::size_t leading_zeros(std::string_view text) { return std::min(text.find_first_not_of('0'), text.size()); }

constexpr std::string_view kKeys[] = {"kind", "length", "pattern", "verify_all", "number"};

}  // namespace

bool Hint::valid() const {
    // For figures the notation takes the place of length and pattern, so both must be unset.
    // Twelve decimals is also the most that Number::sample() can show.
    if (kind == Kind::amount || kind == Kind::rate)
        return length == 0 && pattern.empty() && (!number.decimals || *number.decimals <= 12);
    if (!number.is_default()) return false;
    switch (kind) {
        case Kind::pattern: return length == 0 && pattern_valid(pattern);
        case Kind::circle: return length == 0 && pattern.empty() && !verify_all;
        default:
            // A column that asks nothing cannot ask to re-read everything.
            return length <= 64 && pattern.empty() && !(kind == Kind::any && length == 0 && verify_all);
    }
}

bool Hint::matches(std::string_view text) const {
    // Counts characters, not bytes. With length 0 an empty text passes the character class checks
    // below, since all_of() holds for an empty range; patterns, circles and figures still refuse
    // it.
    if (length != 0 && count_chars(text) != length) return false;
    switch (kind) {
        case Kind::any: return true;
        case Kind::digits: return std::ranges::all_of(text, is_digit);
        case Kind::letters: return std::ranges::all_of(text, is_letter);
        case Kind::alphanumeric:
            return std::ranges::all_of(text, [](char c) { return is_letter(c) || is_digit(c); });
        case Kind::code:
            return std::ranges::all_of(
                text, [](char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '/' || c == '_'; });
        case Kind::pattern: return pattern_matches(pattern, text);
        case Kind::circle: return is_circle_cell(text);
        case Kind::amount:
        case Kind::rate: return number.matches(kind, text);
    }
    return false;
}

// Walks the reading by characters: index is the place in the pattern, pos the byte offset that
// next_utf8() moves on. With pattern "A99" the reading "5O1" becomes "S01". Kinds other than
// digits, letters and pattern map nothing and are only checked.
std::optional<std::string> Hint::constrained(std::string_view reading) const {
    if (reading.empty()) return std::nullopt;
    std::string mapped;
    std::size_t pos = 0;
    for (std::size_t index = 0; pos < reading.size(); ++index) {
        // Keeps pattern[index] in range when the reading is too long; one that is too short is
        // refused by matches().
        if (kind == Kind::pattern && index >= pattern.size()) return std::nullopt;
        const std::size_t start = pos;
        const std::optional<char32_t> c = next_utf8(reading, pos);
        char32_t to = c.value_or(0);
        if (c && (kind == Kind::digits || (kind == Kind::pattern && pattern[index] == '9'))) to = as_digit(*c);
        if (c && (kind == Kind::letters || (kind == Kind::pattern && pattern[index] == 'A'))) to = as_letter(*c);
        // Characters that stay as they are keep their bytes, stray ones too.
        if (c && to != *c) append_utf8(mapped, to);
        else mapped.append(reading.substr(start, pos - start));
    }
    if (!matches(mapped)) return std::nullopt;
    return mapped;
}

std::optional<std::string> Hint::candidate(std::string_view cell, const Reading& first, const Reading& second) const {
    if (kind == Kind::circle || is_circle_cell(cell)) return std::nullopt;
    const auto [low, high] = std::minmax(first.first, second.first);
    // Both bounds count: confidences 40 and 50 pass, 45 and 45 do not, nor do 39 and 255.
    if (low < 40 || high < 50) return std::nullopt;

    if (kind == Kind::amount || kind == Kind::rate) {
        // Figures need identical raw texts and at least 65 from both readings. restore_marks()
        // comes first, for a cell with the right digits but other marks; number.candidate() then
        // compares texts of equal length character by character.
        if (first.second != second.second || low <= 64) return std::nullopt;
        if (auto restored = number.restore_marks(kind, cell, first.second)) return restored;
        return number.candidate(kind, cell, first.second);
    }

    const std::optional<std::string> one = constrained(first.second), other = constrained(second.second);
    if (!one || !other || *one != *other) return std::nullopt;
    const std::string& m = *one;
    // The ASCII test is also what lets m.size() stand for a number of characters below.
    if (m == cell || !is_ascii(m)) return std::nullopt;
    // These kinds accept both O and zero, so meeting the condition does not tell which one is
    // printed. In the other kinds the condition itself decides.
    if ((kind == Kind::any || kind == Kind::alphanumeric || kind == Kind::code) && swaps_oval(cell, m))
        return std::nullopt;
    // Separators, lost or gained, and lengths that move by more than one
    // are beyond a misread character.
    if (punctuation(cell) != punctuation(m)) return std::nullopt;
    const std::size_t chars = count_chars(cell);
    if (std::max(chars, m.size()) - std::min(chars, m.size()) > 1) return std::nullopt;
    // Zeros in front may not be lost: in a digits column "0012" does not become "012", though "12"
    // may. Letters and patterns are exempt because there a leading 0 can rightly turn into O, as
    // "0K" into "OK".
    if (kind != Kind::letters && kind != Kind::pattern && leading_zeros(m) < leading_zeros(cell))
        return std::nullopt;
    return m;
}

bool swaps_oval(std::string_view a, std::string_view b) {
    const std::u32string x = decode_utf8(folded(a)), y = decode_utf8(folded(b));
    const auto oval = [](char32_t c) { return c == U'O' || c == U'o'; };
    if (x.size() == y.size()) {
        for (std::size_t i = 0; i < x.size(); ++i)
            if ((x[i] == U'0' && oval(y[i])) || (oval(x[i]) && y[i] == U'0')) return true;
        return false;
    }
    // With unequal lengths the positions do not correspond, so one O or zero in either text is
    // enough: "A10" against "A1" counts, "A12" against "A1" does not.
    const auto holds = [](std::u32string_view s) { return s.find_first_of(U"0Oo") != std::u32string_view::npos; };
    return holds(x) || holds(y);
}

// ---------------------------------------------------------------- JSON

void Hint::write(json::Writer& out) const {
    out.begin_object();
    out.key("kind").string(name(kind));
    out.key("length").u64(length);
    out.key("pattern").string(pattern);
    out.key("verify_all").boolean(verify_all);
    if (!number.is_default()) {
        out.key("number");
        number.write(out);
    }
    out.end_object();
}

Result<std::string> Hint::json(json::Style style) const {
    json::Writer out(style);
    write(out);
    return std::move(out).finish();
}

Result<Hint> Hint::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kKeys, json::Unknown::Refuse, "struct Hint");
    if (!fields) return fail(fields.error());
    // Absent keys keep their defaults, so {} gives the trivial condition. Combinations are not
    // checked here: kind digits with length 200 is read, and only valid() refuses it.
    Hint hint;
    if (const json::Value* v = fields->get("kind")) {
        auto kind = read_variant(*v, kKinds, "enum Kind");
        if (!kind) return fail(kind.error());
        hint.kind = *kind;
    }
    if (const json::Value* v = fields->get("length")) {
        auto length = json::as_int<std::uint8_t>(*v);
        if (!length) return fail(length.error());
        hint.length = *length;
    }
    if (const json::Value* v = fields->get("pattern")) {
        auto pattern = json::as_string(*v);
        if (!pattern) return fail(pattern.error());
        hint.pattern = std::move(*pattern);
    }
    if (const json::Value* v = fields->get("verify_all")) {
        auto verify_all = json::as_bool(*v);
        if (!verify_all) return fail(verify_all.error());
        hint.verify_all = *verify_all;
    }
    if (const json::Value* v = fields->get("number")) {
        auto number = Number::from_value(*v);
        if (!number) return fail(number.error());
        hint.number = *number;
    }
    return hint;
}

Result<Hint> Hint::read(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return fail(value.error());
    return from_value(*value);
}

}  // namespace brisnel::analysis::hints
