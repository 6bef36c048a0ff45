#include "analysis/review.hpp"

#include <optional>

#include "core/hash.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "table/review.hpp"

namespace brisnel::analysis {

namespace {

using hints::Kind;
using hints::Number;

// Recognition modes that belong to no kind.
constexpr std::uint32_t kMarksMode = 6;  // the marks of a figure that is not otherwise doubtful
constexpr std::uint32_t kBlankMode = 7;  // a cell read as empty
constexpr std::uint32_t kDigitMode = 1;  // a pattern of one digit
constexpr std::uint32_t kLetterMode = 2; // a pattern of one letter

// The forms a cell's key went through, oldest first. An adopted check
// stored under one of them stays in force.
constexpr std::string_view kMarksPrefix = "marks1-";
constexpr std::string_view kZeroPrefix = "zero1-";
constexpr std::string_view kRoundPrefix = "round1-";

bool figure(Kind kind) { return kind == Kind::amount || kind == Kind::rate; }
bool numeric(Kind kind) { return kind == Kind::digits || figure(kind); }

// Bounds by explicit comparison: a value at or below a bound of +0.0 comes
// out as +0.0, never -0.0 (std::max(-0.0f, 0.0f) is -0.0), and not-a-number
// takes the bound. The stored keys depend on it.
float at_least(float value, float low) { return value > low ? value : low; }
float at_most(float value, float high) { return value < high ? value : high; }
float within(float value, float low, float high) { return at_most(at_least(value, low), high); }

// A glyph centre in page units as a fraction of the page width.
float fraction(std::uint16_t units) { return static_cast<float>(units) / 65535.0f; }

// "{n}行目「{header}」", the row counted from 1.
std::string cell_label(std::size_t row, std::string_view header) {
    std::string out = std::to_string(row + 1);
    out += "行目「";
    out += header;
    out += "」";
    return out;
}

// The condition as the mismatch note names it.
std::string condition_text(const Hint& hint) {
    if (figure(hint.kind)) return hint.number.label(hint.kind);
    if (hint.kind == Kind::pattern) return "桁別 " + hint.pattern;
    if (hint.length != 0)
        return std::string(hints::label_with_length(hint.kind)) + " " + std::to_string(hint.length) + "桁";
    return hints::label(hint.kind);
}

// The name a character has in a candidate's description, or none.
const char* oval_name(char32_t c) {
    switch (c) {
        case U'0': return "数字の0";
        case U'O': return "英大文字のO";
        case U'o': return "英小文字のo";
        case U'\u25CB': return "丸印の○";
        default: return nullptr;
    }
}

// One cell under review: the facts the decisions are made on.
class Inspection {
public:
    Inspection(const Review& review, std::string_view text) : r_(review), text_(text) {}

    void run(Requests& requests, std::vector<Proposal>& proposals, std::string& text, std::vector<Note>& notes);

private:
    // Whether a blank cell is worth a look: only on an OCR row between the
    // page's boundaries, and only where a mark or a figure may have been
    // missed.
    bool blank_looked_at() const;
    // The box to re-read, or none when the cell's left edge is missing or
    // outside the page.
    std::optional<Area> area();
    // The hash of the cell with this box; none when it cannot be written.
    std::optional<std::string> key(const Area& area) const;
    bool adopted(const std::string& key) const;
    // The key the cell's outcome is filed under, moving the box along the
    // way; none when the box cannot be keyed.
    std::optional<std::string> derive(Area& area) const;
    // Narrows the box of a figure to its glyphs, so that a mark beside it
    // falls inside.
    void glyph_edges(Area& area) const;
    // Requests a re-reading or acts on the stored outcome; whether the
    // review of the cell ends here.
    bool settle(Requests& requests, std::vector<Proposal>& proposals, std::string& text, std::vector<Note>& notes);
    // Offers the stored candidate; whether the review of the cell ends here.
    bool propose(const std::string& key, const Check& check, std::vector<Proposal>& proposals, std::string& text,
                 std::vector<Note>& notes) const;
    void note(std::vector<Note>& notes, std::string text) const { notes.emplace_back(r_.page, std::move(text)); }

    const Review& r_;
    const pdf::Row* line_ = nullptr;
    std::string text_;  // the cell text as the analysis had it
    std::string trimmed_;
    bool corrected_ = false, blank_ = false, zero_ = false, fails_ = false, doubtful_ = false;
    std::string label_, display_;
    float u_ = 0, next_ = 1;  // the cell's left edge and the next cell's (or the page's right edge)
};

void Inspection::run(Requests& requests, std::vector<Proposal>& proposals, std::string& text,
                     std::vector<Note>& notes) {
    const Hint& hint = r_.hint;
    if (!hint.valid() || hint.trivial()) return;
    if (r_.row >= r_.sheet.rows.size()) return;
    line_ = &r_.sheet.rows[r_.row];
    const pdf::Row& line = *line_;
    corrected_ = r_.sheet.corrections.contains({r_.row, r_.column});
    trimmed_ = std::string(trim(text_));
    blank_ = trimmed_.empty();
    if (blank_ && !blank_looked_at()) return;

    zero_ = numeric(hint.kind) && (trimmed_ == "0" || trimmed_ == "\uFF10");
    fails_ = !blank_ && !hint.matches(text_);
    label_ = cell_label(r_.row, r_.header);
    display_ = blank_ ? "空欄" : text_;
    const std::vector<bool> marked = table::review_cells(line);
    const bool glyph_doubted = r_.column < marked.size() && marked[r_.column];
    const bool oval_letter = hint.kind == Kind::letters && (trimmed_ == "O" || trimmed_ == "o" || trimmed_ == "\uFF2F");
    doubtful_ = fails_ || hint.verify_all || glyph_doubted || hint.kind == Kind::circle || oval_letter;

    // A text-layer row and the user's own text are as written; a figure is
    // re-read for its marks even when nothing else is in doubt.
    const bool worth_reading = doubtful_ || blank_ || zero_ || figure(hint.kind);
    if (!corrected_ && line.ocr && worth_reading && settle(requests, proposals, text, notes)) return;
    if (fails_) note(notes, label_ + "　" + condition_text(hint) + " と不一致　" + text_);
}

bool Inspection::settle(Requests& requests, std::vector<Proposal>& proposals, std::string& text,
                        std::vector<Note>& notes) {
    std::optional<Area> box = area();
    if (!box) return false;
    const std::optional<std::string> key = derive(*box);
    if (!key) return false;
    const auto stored = r_.checks.find(*key);
    if (stored == r_.checks.end()) {
        std::vector<Request>& page = requests[r_.page];
        if (page.size() < kPageRequests) {
            box->skew = line_->skew;
            page.push_back(Request{*key, r_.hint, text_, *box});
        }
        return false;
    }
    const Check& check = stored->second;
    if (check.conflict) {
        note(notes, label_ + "　原稿を確認　読取値 " + display_ + " ／ 再OCR " + *check.conflict);
        return true;
    }
    return check.candidate && propose(*key, check, proposals, text, notes);
}

bool Inspection::blank_looked_at() const {
    const Kind kind = r_.hint.kind;
    const bool markable = numeric(kind) || kind == Kind::circle;
    return markable && !corrected_ && line_->ocr && r_.sheet.bounds && r_.sheet.bounds->holds(*line_);
}

std::optional<Area> Inspection::area() {
    const pdf::Row& line = *line_;
    if (r_.column >= line.x.size()) return std::nullopt;
    u_ = line.x[r_.column];
    if (!(u_ >= 0.0f && u_ < 1.0f)) return std::nullopt;
    if (u_ == 0.0f) u_ = 0.0f;  // a left edge of -0.0 is the page's edge
    next_ = r_.column + 1 < line.x.size() ? line.x[r_.column + 1] : 1.0f;
    const float margin = r_.sheet.bounds ? 0.0f : 0.002f;
    const float reach = 0.62f * line.height;

    Area box;
    box.bounds[0] = at_least(u_ - margin, 0.0f);
    box.bounds[1] = at_least(line.y - reach, 0.0f);
    box.bounds[2] = within(next_ - margin, u_, 1.0f);
    box.bounds[3] = at_most(line.y + reach, 1.0f);
    box.mode = hints::mode(r_.hint.kind);
    if (line.skew != 0) box.skew = line.skew;
    return box;
}

std::optional<std::string> Inspection::key(const Area& area) const {
    Result<std::string> text = check_key_text(r_.page, r_.row, r_.column, r_.header, text_, area, r_.hint);
    if (!text) return std::nullopt;
    return blake3_hex(*text);
}

bool Inspection::adopted(const std::string& key) const {
    const auto it = r_.checks.find(key);
    return it != r_.checks.end() && it->second.taken;
}

std::optional<std::string> Inspection::derive(Area& area) const {
    const Hint& hint = r_.hint;
    std::optional<std::string> k = key(area);
    if (!k) return std::nullopt;
    if (figure(hint.kind) && !adopted(*k)) {
        if (!doubtful_) area.mode = kMarksMode;
        if (!r_.sheet.bounds) glyph_edges(area);
        const std::optional<std::string> h = key(area);
        if (!h) return std::nullopt;
        k = std::string(kMarksPrefix) + *h;
    }
    if (numeric(hint.kind) && !adopted(*k)) {
        if (blank_) {
            area.mode = kBlankMode;
        } else if (zero_) {
            area.mode = hints::mode(hint.kind);
        }
        const std::optional<std::string> h = key(area);
        if (!h) return std::nullopt;
        k = std::string(kZeroPrefix) + *h;
    }
    if (!adopted(*k)) {
        if (hint.kind == Kind::pattern && hint.pattern == "9") area.mode = kDigitMode;
        if (hint.kind == Kind::pattern && hint.pattern == "A") area.mode = kLetterMode;
        k = std::string(kRoundPrefix) + *k;
    }
    return k;
}

void Inspection::glyph_edges(Area& area) const {
    const pdf::Row& line = *line_;
    const std::vector<std::uint16_t>& centers = line.centers;
    std::size_t first = 0;  // the cell's first glyph
    for (std::size_t c = 0; c < r_.column && c < line.cells.size(); ++c) first += table::glyph_count(line.cells[c]);
    if (first >= centers.size()) return;

    // Room for a mark in front, after the gap to the first glyph, but never
    // past the middle of the gap to the glyph before.
    const float pad = within(2.0f * (fraction(centers[first]) - u_), 0.004f, 0.024f);
    const float prev = first > 0 ? (fraction(centers[first - 1]) + u_) / 2.0f : 0.0f;
    area.bounds[0] = at_most(at_least(u_ - 2.5f * pad, prev), u_);

    // The right edge halfway between the last glyph and the next cell; the
    // last cell keeps its reach to the page's edge.
    if (r_.column + 1 >= line.cells.size()) return;
    const std::size_t n = table::glyph_count(line.cells[r_.column]);
    const std::size_t last = first + (n > 0 ? n - 1 : 0);
    if (last >= centers.size()) return;
    area.bounds[2] = within((next_ + fraction(centers[last])) / 2.0f, u_, 1.0f);
}

bool Inspection::propose(const std::string& key, const Check& check, std::vector<Proposal>& proposals,
                         std::string& text, std::vector<Note>& notes) const {
    const Kind kind = r_.hint.kind;
    const std::string& c = *check.candidate;
    const bool marks = figure(kind) && Number::marks(text_) != Number::marks(c);
    const bool oval = kind == Kind::circle || (kind == Kind::letters && c == "O") || hints::swaps_oval(text_, c);
    const bool zeroish = blank_ || zero_ || (numeric(kind) && c == "0");
    const bool separator = !marks && !oval && !zeroish && figure(kind) && Number::swapped(text_, c);

    std::string suffix;
    bool individual = true;
    if (oval && !marks) {
        const std::string d = oval_description(text_, c);
        if (!check.taken) note(notes, label_ + "　" + display_ + " → " + c + "　" + d);
        suffix = "　" + d + "・個別採用のみ";
    } else if (zeroish && !marks) {
        if (!check.taken) note(notes, label_ + "　0の印字を確認　" + display_ + " → " + c);
        suffix = "　0の印字は個別採用のみ";
    } else if (marks) {
        if (!check.taken) note(notes, label_ + "　符号・円記号を確認　" + text_ + " → " + c);
        suffix = "　符号・円記号は個別採用のみ";
    } else {
        if (separator) suffix = "　区切り記号変更・個別採用のみ";
        individual = separator;
    }
    proposals.push_back(Proposal{key, label_ + "　" + display_ + " → " + c + suffix, r_.page, r_.row, individual});

    if (check.taken) {
        text = c;
        return true;
    }
    return oval || marks || zeroish;
}

}  // namespace

void Review::inspect(Requests& requests, std::vector<Proposal>& proposals, std::string& text,
                     std::vector<Note>& notes) const {
    Inspection(*this, text).run(requests, proposals, text, notes);
}

Result<std::string> check_key_text(std::uint16_t page, std::size_t row, std::size_t column,
                                   std::string_view header, std::string_view text, const Area& area,
                                   const Hint& hint) {
    json::Writer out;
    out.begin_array().u64(page).u64(row).u64(column).string(header).string(text);
    pdf::ocr::write_area(out, area);
    hint.write(out);
    out.end_array();
    return std::move(out).finish();
}

std::string oval_description(std::string_view cell, std::string_view candidate) {
    const std::u32string a = decode_utf8(cell), b = decode_utf8(candidate);
    if (b.size() == 1)
        if (const char* name = oval_name(b[0])) return std::string(name) + "に変更";
    if (a.size() != b.size()) return "文字数と0・Oを確認";
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const char* name = oval_name(b[i]);
        if (a[i] == b[i] || !name) continue;
        if (!out.empty()) out += "、";
        out += std::to_string(i + 1) + "文字目を" + name + "に";
    }
    return out.empty() ? "0・Oを確認" : out;
}

}  // namespace brisnel::analysis
