#include "correct.hpp"

#include <algorithm>

#include <tesseract/resultiterator.h>

#include "marks.hpp"

namespace brisnel::ocr_engine {

namespace {

// A column of a word box is inked when more than one of its pixels is
// darker than this: a lone dark pixel is no stroke.
constexpr int group_ink_below = 160;
constexpr int group_ink_pixels = 2;

// A code-like word has at least this many bytes, this many of them digits.
constexpr std::size_t min_code_like_length = 2;
constexpr int min_code_like_digits = 2;

// A point between digits is a decimal comma when its bottom hangs at least
// a ninth of the digits' height below theirs, and never less than this.
constexpr std::int64_t min_comma_drop = 2;

// Codes of one letter, an O and digits on grid pages: a word read with more
// confidence than this is left alone; the letter, the O and five digits
// make its shortest form.
constexpr std::int32_t code_pattern_confidence = 79;
constexpr std::size_t code_pattern_length = 7;
constexpr std::size_t code_pattern_digits = 5;

// A candidate is taken only when two re-readings both read it with at least
// this confidence: where two glyphs overlap (a merged letter and ring) ...
constexpr std::int32_t merged_ring_confidence = 90;
// ... and where the O stands apart.
constexpr std::int32_t plain_ring_confidence = 70;

// Word boxes lower than this are too small to correct.
constexpr std::int32_t min_word_height = 8;

// A code read with more confidence than this is not re-read, unless it may
// hold a decimal comma.
constexpr std::int32_t sure_code = 74;

// A decimal comma is taken only when both re-readings give it with at least
// this confidence.
constexpr std::int32_t comma_confidence = 90;

// A first re-reading that differs is taken further when its confidence is
// at least reread_confidence (for words first read below
// reread_doubtful_below), or at least reread_margin above the word's own.
constexpr std::int32_t reread_doubtful_below = 69;
constexpr std::int32_t reread_confidence = 80;
constexpr std::int32_t reread_margin = 12;

// The second re-reading must agree with at least second_confidence (for
// words first read below second_doubtful_below), or second_margin above the
// word's own confidence.
constexpr std::int32_t second_doubtful_below = 68;
constexpr std::int32_t second_confidence = 75;
constexpr std::int32_t second_margin = 8;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(char c) { return is_capital(c) || (c >= 'a' && c <= 'z'); }
bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }

void doubt(WordReading& word) { word.confidence = std::min(word.confidence, doubted_confidence); }

bool overlaps(const InkRun& run, const SymbolBox& symbol) { return run.x0 < symbol.right && symbol.left < run.x1; }

Box run_box(const InkRun& run) { return Box{run.x0, run.y0, run.x1, run.y1}; }

// Groups of inked columns.
std::size_t ink_column_groups(const Image& image, const Box& box) {
    const std::int32_t x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
    const std::int32_t x1 = std::min<std::int64_t>(box.x1, image.width);
    const std::int32_t y1 = std::min<std::int64_t>(box.y1, image.height);
    std::size_t groups = 0;
    bool previous = false;
    for (std::int32_t x = x0; x < x1; ++x) {
        int dark = 0;
        for (std::int32_t y = y0; y < y1 && dark < group_ink_pixels; ++y) dark += image.at(x, y) < group_ink_below;
        const bool inked = dark >= group_ink_pixels;
        if (inked && !previous) ++groups;
        previous = inked;
    }
    return groups;
}

std::vector<PageWord> page_words(tesseract::ResultIterator& result) {
    std::vector<PageWord> words;
    result.Begin();
    if (result.Empty(tesseract::RIL_WORD)) return words;
    do {
        PageWord word;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (result.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            word.box = Box{left, top, right, bottom};
        std::unique_ptr<char[]> text(result.GetUTF8Text(tesseract::RIL_WORD));
        if (text) word.text = text.get();
        word.confidence = result.Confidence(tesseract::RIL_WORD);
        words.push_back(std::move(word));
    } while (result.Next(tesseract::RIL_WORD));
    return words;
}

}  // namespace

PageProfile::PageProfile(std::unique_ptr<LineRecognizer> second, bool grid_page)
    : reread(std::move(second)), grid(grid_page) {}

std::unique_ptr<WordCorrector> build_page_profile(tesseract::ResultIterator& result, const Image& image, bool grid) {
    auto profile = std::make_unique<PageProfile>(make_tesseract_line_recognizer(), grid);
    collect_templates(profile->templates, page_words(result), image);
    result.Begin();
    return profile;
}

bool acquire_reread_api(PageProfile& profile) {
    if (profile.budget <= 0 || !profile.reread) return false;
    if (!profile.ready) {
        // Missing English data only disables re-reading on this page.
        if (!profile.reread->start()) {
            profile.budget = 0;
            return false;
        }
        profile.ready = true;
    }
    --profile.budget;
    return true;
}

bool verify_by_reread(PageProfile& profile, const Image& image, const Box& box, std::string_view candidate,
                      int scale, std::int32_t minimum) {
    if (!acquire_reread_api(profile)) return false;
    const GreySource source = GreySource::of(image);
    const WordReading first = recognize_crop(*profile.reread, source, box, scale, CropStyle::clipped);
    if (first.text != candidate || first.confidence < minimum) return false;
    const WordReading second = recognize_crop(*profile.reread, source, box, scale + 1, CropStyle::clipped);
    return second.text == candidate && second.confidence >= minimum;
}

bool is_code_like(std::string_view text) {
    if (text.size() < min_code_like_length || text.size() > max_code_length) return false;
    int digits = 0;
    for (char c : text) {
        if (is_digit(c)) ++digits;
        else if (!is_letter(c) && c != ',' && c != '-' && c != '.' && c != '/') return false;
    }
    return digits >= min_code_like_digits;
}

std::string fix_decimal_comma(const WordReading& word) {
    const std::size_t n = word.text.size();
    if (n <= 2 || word.symbols.size() != n) return {};
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (!is_digit(word.text[i]) || word.text[i + 1] != '.' || !is_digit(word.text[i + 2])) continue;
        const SymbolBox& a = word.symbols[i];
        const SymbolBox& point = word.symbols[i + 1];
        const SymbolBox& b = word.symbols[i + 2];
        const std::int64_t h = std::max<std::int64_t>(a.bottom - a.top, b.bottom - b.top);
        const std::int64_t baseline = std::max(a.bottom, b.bottom);
        // Hanging below the digits and less than half their height.
        if (point.bottom >= baseline + std::max(h / 9, min_comma_drop) && point.bottom - point.top < h / 2) {
            std::string text = word.text;
            text[i + 1] = ',';
            return text;
        }
    }
    return {};
}

bool matches_reread(std::string_view text, std::string_view reread, const Image& image, const Box& box) {
    if (!is_code_like(reread) || reread == text) return false;
    const std::size_t zeros = std::min(text.find_first_not_of('0'), text.size());
    if (reread.substr(0, zeros) != text.substr(0, zeros)) return false;
    if (text.size() == reread.size()) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != reread[i] && !(is_digit(text[i]) && is_digit(reread[i]))) return false;
        }
        return true;
    }
    const std::size_t longer = std::max(text.size(), reread.size()), shorter = std::min(text.size(), reread.size());
    if (!all_digits(text) || !all_digits(reread) || longer - shorter != 1) return false;
    return reread.size() == ink_column_groups(image, box);
}

std::string fix_code_pattern(PageProfile& profile, WordReading& word, const Box& word_box, const Image& image) {
    const std::string t = word.text;
    const std::size_t n = t.size();
    if (word.confidence > code_pattern_confidence || n < code_pattern_length || n > max_code_length ||
        word.symbols.size() != n) {
        return {};
    }
    if (!is_letter(t[0]) || (t[1] != 'O' && t[1] != 'o')) return {};
    if (!all_digits(std::string_view(t).substr(2, code_pattern_digits))) return {};
    for (std::size_t i = code_pattern_length; i < n; ++i)
        if (!is_letter(t[i]) && !is_digit(t[i])) return {};

    const bool merged = word.symbols[1].left < word.symbols[0].right;
    Box box = word_box;
    std::size_t expected = n;
    if (merged) {
        // The merged letter and ring, then the first four digits.
        box.x1 = std::min(box.x1, word.symbols[code_pattern_digits].right);
        if (box.x1 <= box.x0) return {};
        expected = code_pattern_digits;
    } else if (!is_capital(t[0]) || t[1] != 'O' || !all_digits(std::string_view(t).substr(2))) {
        return {};
    }

    const std::vector<InkRun> runs = split_ink_columns(image, box);
    if (runs.size() != expected) return {};
    if (merged) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (!overlaps(runs[k], word.symbols[k + 1])) return {};
            if (k > 0 && runs[k].x0 - runs[k - 1].x1 > std::max(min_run_gap, (runs[k].y1 - runs[k].y0) / 2)) return {};
        }
    }

    const InkRun& ring_run = runs[merged ? 0 : 1];
    const GlyphImage ring = crop_glyph(image, run_box(ring_run));
    if (!(ring.height >= shapely_glyph_height && ring.width < ring.height)) return {};
    const int cls = classify_ring(ring);
    if (merged) {
        if (!overlaps(ring_run, word.symbols[0]) || cls < ring_very_narrow || cls > ring_wide) return {};
        const std::string candidate = "0" + t.substr(2, 4);
        if (!verify_by_reread(profile, image, box, candidate, 1, merged_ring_confidence)) return {};
        word.text.erase(0, 1);
        word.symbols.erase(word.symbols.begin());
        word.symbols[0].left = ring_run.x0;
        word.symbols[0].right = ring_run.x1;
        word.text[0] = '0';
        word.symbols[0].text = "0";
    } else {
        if (cls != ring_very_narrow) return {};
        std::string candidate = t;
        candidate[1] = '0';
        if (!verify_by_reread(profile, image, word_box, candidate, 2, plain_ring_confidence)) return {};
        word.text[1] = '0';
        word.symbols[1].text = "0";
    }
    doubt(word);
    return t;
}

namespace {

// Digits with group and decimal separators; the recogniser sometimes ends
// a word at a separator and reads the rest of the figure as the next word.
bool is_figure_text(std::string_view text) {
    return !text.empty() && is_digit(text.front()) &&
           std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == '.' || c == ','; });
}

// Characters a triangle is never taken for: digits and the signs the
// recogniser reads for what they are.
bool is_sign_or_digit(std::string_view symbol) {
    return symbol.size() == 1 ? is_digit(symbol[0]) || symbol == "-" || symbol == "(" || symbol == "\\"
                              : symbol == "¥" || symbol == "△" || symbol == "▲" || symbol == "−" || symbol == "ー";
}

}  // namespace

std::string restore_triangle(WordReading& word, const Box& box, const Image& image) {
    if (word.symbols.size() < 2 || word.text.size() > max_code_length) return {};
    const std::string& first = word.symbols.front().text;
    const std::string_view text = word.text;
    if (is_sign_or_digit(first) || !text.starts_with(first) || !is_figure_text(text.substr(first.size()))) return {};
    Box marks_box = box;
    const CellMarks marks = analyze_cell_marks(image, marks_box, mark_ink_below);
    if ((marks.prefix != "△" && marks.prefix != "▲") || !marks.suffix.empty()) return {};
    const std::string original = word.text;
    word.text = marks.prefix + original.substr(first.size());
    word.symbols.front().text = marks.prefix;
    doubt(word);
    return original;
}

std::string PageProfile::correct_word(WordReading& word, const Box& box, const Image& image) {
    if (box.x0 < 0 || box.y0 < 0 || box.x1 > static_cast<std::int64_t>(image.width) ||
        box.y1 > static_cast<std::int64_t>(image.height) || box.x0 >= box.x1) {
        return {};
    }
    const std::int32_t box_height = box.y1 - box.y0;
    if (box.x1 - box.x0 > max_word_width || box_height < min_word_height || box_height > max_word_height) return {};

    const std::string t = word.text;
    const std::int32_t u = word.confidence;

    // A yen sign the recogniser read as a backslash.
    if (t.size() >= 2 && t.size() <= max_code_length && t[0] == '\\' && is_digit(t[1]) && !word.symbols.empty() &&
        word.symbols.front().text == "\\" &&
        std::all_of(t.begin() + 1, t.end(), [](char c) { return is_digit(c) || c == '.' || c == ','; })) {
        Box marks_box = box;
        const CellMarks marks = analyze_cell_marks(image, marks_box, mark_ink_below);
        if (marks.prefix == "¥" && marks.suffix.empty()) {
            word.symbols.front().text = "¥";
            word.text = "¥" + t.substr(1);
            doubt(word);
            return t;
        }
    }

    // A triangle before a figure (a negative amount) that the recogniser
    // read as a letter or another character: the sign is taken from the
    // glyph's shape.
    if (std::string first = restore_triangle(word, box, image); !first.empty()) return first;

    // A lone zero or O whose ring says otherwise is doubted, not changed.
    if (t == "0" || t == "O" || t == "o") {
        const int cls = classify_ring(crop_glyph(image, box));
        if (cls == ring_very_narrow || cls == ring_circle || (cls == ring_wide && t == "0") ||
            (cls == ring_narrow && t != "0")) {
            doubt(word);
        }
    }

    if (grid) {
        if (std::string first = fix_code_pattern(*this, word, box, image); !first.empty()) return first;
    }
    if (std::string first = fix_with_templates(templates, word, box, image); !first.empty()) return first;

    if (!is_code_like(t)) return {};
    const std::string comma = fix_decimal_comma(word);
    if (!comma.empty()) doubt(word);
    else if (u > sure_code) return {};

    if (!acquire_reread_api(*this)) return {};
    const GreySource source = GreySource::of(image);
    const WordReading r = recognize_crop(*reread, source, box, 1, CropStyle::plain);
    if (r.text == t || r.text.empty()) return {};
    doubt(word);  // the re-reading disagrees
    if (!comma.empty()) {
        if (r.text != comma || r.confidence < comma_confidence) return {};
    } else {
        const bool confident =
            u < reread_doubtful_below ? r.confidence >= reread_confidence : r.confidence >= u + reread_margin;
        if (!confident || !matches_reread(t, r.text, image, box)) return {};
    }
    // The second reading comes with the same unit of budget.
    const WordReading r2 = recognize_crop(*reread, source, box, 2, CropStyle::plain);
    const bool accepted = r2.text == r.text && (!comma.empty()              ? r2.confidence >= comma_confidence
                                                 : u < second_doubtful_below ? r2.confidence >= second_confidence
                                                                             : r2.confidence >= u + second_margin);
    if (!accepted) return {};
    word.text = r.text;
    word.symbols = r.symbols;
    return t;
}

}  // namespace brisnel::ocr_engine
