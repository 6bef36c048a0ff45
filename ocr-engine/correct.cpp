#include "correct.hpp"

#include <algorithm>

#include <tesseract/resultiterator.h>

#include "marks.hpp"

namespace brisnel::ocr_engine {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(char c) { return is_capital(c) || (c >= 'a' && c <= 'z'); }
bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }

void doubt(WordReading& word) { word.confidence = std::min(word.confidence, doubted_confidence); }

bool overlaps(const InkRun& run, const SymbolBox& symbol) { return run.x0 < symbol.right && symbol.left < run.x1; }

Box run_box(const InkRun& run) { return Box{run.x0, run.y0, run.x1, run.y1}; }

// Groups of inked columns: a column is inked when more than one of its
// pixels is below 160.
std::size_t ink_column_groups(const Image& image, const Box& box) {
    const std::int32_t x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
    const std::int32_t x1 = std::min<std::int64_t>(box.x1, image.width);
    const std::int32_t y1 = std::min<std::int64_t>(box.y1, image.height);
    std::size_t groups = 0;
    bool previous = false;
    for (std::int32_t x = x0; x < x1; ++x) {
        int dark = 0;
        for (std::int32_t y = y0; y < y1 && dark < 2; ++y) dark += image.at(x, y) < 160;
        const bool inked = dark > 1;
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
    if (text.size() < 2 || text.size() > 32) return false;
    int digits = 0;
    for (char c : text) {
        if (is_digit(c)) ++digits;
        else if (!is_letter(c) && c != ',' && c != '-' && c != '.' && c != '/') return false;
    }
    return digits >= 2;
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
        if (point.bottom >= baseline + std::max<std::int64_t>(h / 9, 2) && point.bottom - point.top < h / 2) {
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
    if (word.confidence > 79 || n < 7 || n > 32 || word.symbols.size() != n) return {};
    if (!is_letter(t[0]) || (t[1] != 'O' && t[1] != 'o')) return {};
    if (!all_digits(std::string_view(t).substr(2, 5))) return {};
    for (std::size_t i = 7; i < n; ++i)
        if (!is_letter(t[i]) && !is_digit(t[i])) return {};

    const bool merged = word.symbols[1].left < word.symbols[0].right;
    Box box = word_box;
    std::size_t expected = n;
    if (merged) {
        box.x1 = std::min(box.x1, word.symbols[5].right);
        if (box.x1 <= box.x0) return {};
        expected = 5;
    } else if (!is_capital(t[0]) || t[1] != 'O' || !all_digits(std::string_view(t).substr(2))) {
        return {};
    }

    const std::vector<InkRun> runs = split_ink_columns(image, box);
    if (runs.size() != expected) return {};
    if (merged) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (!overlaps(runs[k], word.symbols[k + 1])) return {};
            if (k > 0 && runs[k].x0 - runs[k - 1].x1 > std::max(4, (runs[k].y1 - runs[k].y0) / 2)) return {};
        }
    }

    const InkRun& ring_run = runs[merged ? 0 : 1];
    const GlyphImage ring = crop_glyph(image, run_box(ring_run));
    if (!(ring.height > 11 && ring.width < ring.height)) return {};
    const int cls = classify_ring(ring);
    if (merged) {
        if (!overlaps(ring_run, word.symbols[0]) || cls < ring_very_narrow || cls > ring_wide) return {};
        const std::string candidate = "0" + t.substr(2, 4);
        if (!verify_by_reread(profile, image, box, candidate, 1, 90)) return {};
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
        if (!verify_by_reread(profile, image, word_box, candidate, 2, 70)) return {};
        word.text[1] = '0';
        word.symbols[1].text = "0";
    }
    doubt(word);
    return t;
}

std::string PageProfile::correct_word(WordReading& word, const Box& box, const Image& image) {
    if (box.x0 < 0 || box.y0 < 0 || box.x1 > static_cast<std::int64_t>(image.width) ||
        box.y1 > static_cast<std::int64_t>(image.height) || box.x0 >= box.x1) {
        return {};
    }
    const std::int32_t box_height = box.y1 - box.y0;
    if (box.x1 - box.x0 > 1'400 || box_height < 8 || box_height > 160) return {};

    const std::string t = word.text;
    const std::int32_t u = word.confidence;

    // A yen sign the recogniser read as a backslash.
    if (t.size() >= 2 && t.size() <= 32 && t[0] == '\\' && is_digit(t[1]) && !word.symbols.empty() &&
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
    else if (u > 74) return {};

    if (!acquire_reread_api(*this)) return {};
    const GreySource source = GreySource::of(image);
    const WordReading r = recognize_crop(*reread, source, box, 1, CropStyle::plain);
    if (r.text == t || r.text.empty()) return {};
    doubt(word);  // the re-reading disagrees
    if (!comma.empty()) {
        if (r.text != comma || r.confidence < 90) return {};
    } else {
        const bool confident = u < 69 ? r.confidence >= 80 : r.confidence >= u + 12;
        if (!confident || !matches_reread(t, r.text, image, box)) return {};
    }
    // The second reading comes with the same unit of budget.
    const WordReading r2 = recognize_crop(*reread, source, box, 2, CropStyle::plain);
    const bool accepted = r2.text == r.text && (!comma.empty() ? r2.confidence >= 90
                                                 : u < 68      ? r2.confidence >= 75
                                                               : r2.confidence >= u + 8);
    if (!accepted) return {};
    word.text = r.text;
    word.symbols = r.symbols;
    return t;
}

}  // namespace brisnel::ocr_engine
