/*
 * Turns two OCR readings of a doubtful cell into a candidate text, a conflict message or neither.
 * One call to the injected checker reads all areas of a page; since readings carry no key, they
 * are matched to requests by index, and both lists must keep the same order. For each pair the
 * cases are tried in a fixed order: a circle mark in either reading, the blank mode, the circle
 * mode, then the hint's own candidate, with a conflict sought only when there is none.
 */
#include "analysis/hints/verify.hpp"

#include <algorithm>
#include <string_view>

#include "core/text.hpp"
#include "pdf/ocr/check.hpp"

namespace brisnel::analysis::hints {

using pdf::ocr::Reading;

namespace {

// The readings of the engine's mark check and of a blank cell.
constexpr std::uint32_t kCircleMode = 8;
constexpr std::uint32_t kBlankMode = 7;
// Readings at or below this confidence are not trusted on their own.
constexpr std::uint8_t kSure = 64;

// Three code points draw nearly the same ring, so each counts, but only as the whole trimmed text:
// "○1" is no mark.
bool is_circle_mark(std::string_view text) {
    const std::string_view t = trim(text);
    return t == "\u25CB" || t == "\u3007" || t == "\u25EF";
}

bool numeric(Kind kind) { return kind == Kind::digits || kind == Kind::amount || kind == Kind::rate; }

// The first non-empty reading, when there is one.
const std::string* first_filled(const std::string& one, const std::string& other) {
    // The pointer aims at one of the arguments, so callers pass strings that outlive its use, not
    // temporaries.
    if (!one.empty()) return &one;
    if (!other.empty()) return &other;
    return nullptr;
}

// What the readings contradict in a cell that was read with some text (or
// a zero); none when they do not.
std::optional<std::string> conflict(const Hint& hint, std::string_view cell, const Reading& first,
                                    const Reading& second) {
    const std::string_view trimmed = trim(cell);
    const std::string& t1 = first.second;
    const std::string& t2 = second.second;
    const bool one_empty = t1.empty() || t2.empty();

    // A lone zero that one reading saw as nothing may be a blank cell: readings "" and "0" report
    // "0", and two empty readings report "判読不能" instead.
    if (numeric(hint.kind) && (trimmed == "0" || trimmed == "\uFF10") && one_empty) {
        const std::string* seen = first_filled(t1, t2);
        return (seen ? *seen : std::string("判読不能")) + "（0と空欄を照合）";
    }
    if (hint.kind == Kind::letters && (trimmed == "O" || trimmed == "o" || trimmed == "\uFF2F") && one_empty)
        return "Oと0の形を照合";
    if (hint.kind == Kind::amount || hint.kind == Kind::rate) {
        // A cell "△500" read as "500" has marks "△" against "", so that reading is reported; an
        // empty reading is skipped.
        const std::string marks = Number::marks(cell);
        for (const std::string* t : {&t1, &t2})
            if (!t->empty() && Number::marks(*t) != marks) return *t + "（符号・円記号の相違）";
        // Two equal readings, both above kSure, can contradict a cell that fits its notation.
        // Folding the cell first keeps full-width digits alone from counting as a difference.
        if (hint.matches(cell) && std::min(first.first, second.first) > kSure && t1 == t2 && !t1.empty() &&
            number::folded(cell) != t1)
            return t1;
        return std::nullopt;
    }
    if (hint.kind == Kind::any || hint.kind == Kind::alphanumeric || hint.kind == Kind::code) {
        for (const std::string* t : {&t1, &t2})
            if (!t->empty() && swaps_oval(cell, *t)) return *t + "（0とOを照合・桁別指定を確認）";
    }
    return std::nullopt;
}

Check judge(const Request& request, const Reading& first, const Reading& second) {
    const Hint& hint = request.hint;
    const std::string_view cell = trim(request.text);
    const std::string& t1 = first.second;
    const std::string& t2 = second.second;
    Check check;

    if (is_circle_mark(t1) || is_circle_mark(t2)) {
        if (hint.kind != Kind::circle) {
            // Both readings must be exactly U+25CB to offer the mark; a circle seen by one reading
            // only leaves the check empty.
            check.conflict = "丸印の可能性（0・Oを確認）";
        } else if (cell != "\u25CB" && cell != "\u3007" && cell != "\u25EF" && t1 == "\u25CB" &&
                   t2 == "\u25CB") {
            check.candidate = "\u25CB";
        }
        return check;
    }
    if (request.area.mode == kBlankMode) {
        // Confidences 65 and 90 can offer "0"; 64 and 90 fall through to the conflict, as the
        // bound is strict.
        if (hint.matches("0") && first.first > kSure && second.first > kSure && t1 == "0" && t2 == "0") {
            check.candidate = "0";
        } else if (const std::string* seen = first_filled(t1, t2)) {
            check.conflict = *seen + "（空欄と0を照合）";
        }
        return check;
    }
    // No reading is a circle mark by this point, so text in the cell stays unconfirmed, while an
    // empty cell needs no message.
    if (request.area.mode == kCircleMode) {
        if (!cell.empty()) check.conflict = "丸印の形を確認できません";
        return check;
    }
    check.candidate = hint.candidate(request.text, first, second);
    if (!check.candidate) check.conflict = conflict(hint, request.text, first, second);
    return check;
}

}  // namespace

Checker column_worker() {
    // The worker takes the page before the stamp, the reverse of Checker, so the arguments are
    // reordered here.
    return [](const std::filesystem::path& document, const pdf::Stamp& known, std::uint16_t page,
              const std::vector<pdf::ocr::Area>& areas) { return pdf::ocr::check(document, page, known, areas); };
}

std::pair<std::string, Check> evaluate(const Request& request, const Reading& first, const Reading& second) {
    return {request.key, judge(request, first, second)};
}

Checks evaluate(const std::vector<Request>& requests, const pdf::ocr::Readings& readings) {
    Checks checks;
    const std::size_t n = std::min(requests.size(), readings.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto [key, check] = evaluate(requests[i], readings[i][0], readings[i][1]);
        checks.insert_or_assign(std::move(key), std::move(check));
    }
    return checks;
}

Result<Checks> verify(const Checker& check, const std::filesystem::path& document, const pdf::Stamp& known,
                      std::uint16_t page, const std::vector<Request>& requests) {
    // The worker takes 1 to 256 areas; a page without requests has nothing to read.
    if (requests.empty()) return Checks{};
    std::vector<pdf::ocr::Area> areas;
    areas.reserve(requests.size());
    for (const Request& request : requests) areas.push_back(request.area);
    auto readings = check(document, known, page, areas);
    if (!readings) return fail(std::move(readings.error()));
    return evaluate(requests, *readings);
}

}  // namespace brisnel::analysis::hints
