/*
 * Runs Tesseract over the prepared page and turns its result into answer lines. run_page_ocr sets
 * up the recogniser, lets build_page_profile look through the whole result, rewinds it and passes
 * it as a cursor to write_page_symbols. That loop gathers symbols into a word, has the word
 * corrected at its last symbol, and only then writes it. On grid pages it also carries the right
 * edge of the previous long number, against which a stray full stop is judged.
 */
#include "recognize.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace brisnel::ocr_engine {

namespace {

tesseract::PageIteratorLevel tesseract_level(Level level) {
    switch (level) {
        case Level::line: return tesseract::RIL_TEXTLINE;
        case Level::word: return tesseract::RIL_WORD;
        case Level::symbol: return tesseract::RIL_SYMBOL;
    }
    return tesseract::RIL_SYMBOL;
}

// Borrows the iterator without owning it: the iterator must outlive the cursor, and moving one
// moves the other.
class TesseractCursor final : public SymbolCursor {
public:
    explicit TesseractCursor(tesseract::ResultIterator& it) : it_(it) {}

    std::optional<Box> box(Level level) const override {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it_.BoundingBox(tesseract_level(level), &left, &top, &right, &bottom)) return std::nullopt;
        return Box{left, top, right, bottom};
    }

    std::string symbol_text() const override {
        // Tesseract returns a new[] array that the caller must free, hence the array form of
        // unique_ptr.
        std::unique_ptr<char[]> text(it_.GetUTF8Text(tesseract::RIL_SYMBOL));
        return text ? std::string(text.get()) : std::string();
    }

    float word_confidence() const override { return it_.Confidence(tesseract::RIL_WORD); }

    bool last_symbol_of(Level level) const override {
        return it_.IsAtFinalElement(tesseract_level(level), tesseract::RIL_SYMBOL);
    }

    bool next() override { return it_.Next(tesseract::RIL_SYMBOL); }

private:
    tesseract::ResultIterator& it_;
};

// Truncated towards zero; anything the recogniser could give outside
// 0..100 (or not a number) is held to that range.
std::int32_t whole_confidence(float confidence) {
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // gives 0 and never reaches the cast.
    if (!(confidence > 0.0f)) return 0;
    if (confidence >= 100.0f) return 100;
    return static_cast<std::int32_t>(confidence);
}

bool all_ascii_digits(std::string_view text) {
    // True for an empty text as well; digit_edge_after checks the length first.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The right edge of a word of six or more digits that does not end its
// line; -1 for any other word.
std::int32_t digit_edge_after(const WordReading& word, bool last_of_line) {
    if (word.text.size() >= 6 && all_ascii_digits(word.text) && !word.symbols.empty() && !last_of_line) {
        return word.symbols.back().right;
    }
    return -1;
}

bool has_both_languages(const tesseract::TessBaseAPI& api) {
    std::vector<std::string> loaded;
    api.GetLoadedLanguagesAsVector(&loaded);
    auto has = [&](std::string_view name) { return std::find(loaded.begin(), loaded.end(), name) != loaded.end(); };
    return has("jpn") && has("eng");
}

}  // namespace

// The caller must exclude a digit_edge of -1 beforehand, because the distance test would accept it
// for a stop near the left margin.
bool is_phantom_full_stop(const WordReading& word, std::int32_t line_top, std::int32_t line_bottom,
                          std::int32_t digit_edge, const Image& image) {
    if (word.text != "。" || word.symbols.size() != 1) return false;
    const SymbolBox& stop = word.symbols.front();
    const std::int64_t top = line_top, bottom = line_bottom, edge = digit_edge;
    const std::int64_t left = stop.left, right = stop.right;
    if (top < 0 || top >= bottom || bottom > image.height) return false;
    // The stop may begin at the number's edge or up to three line heights further right: with edge
    // 500 and a line from 100 to 130, left may be 500 to 590.
    if (left < edge || left > edge + 3 * (bottom - top)) return false;
    // The ink test below reads the columns left..right - 1, so they must lie
    // inside the page.
    if (left < 0 || left >= right || right > image.width) return false;
    if (stop.top >= line_top) return false;
    for (std::int64_t y = top; y < bottom; ++y) {
        for (std::int64_t x = left; x < right; ++x) {
            if (image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) < 240) return false;
        }
    }
    return true;
}

int write_page_symbols(SymbolCursor& cursor, WordCorrector& corrector, const Image& image, bool grid, Output& out) {
    WordReading word;
    std::int32_t digit_edge = -1;
    do {
        std::optional<Box> symbol = cursor.box(Level::symbol);
        if (symbol) {
            std::string text = cursor.symbol_text();
            if (!text.empty()) {
                word.text += text;
                word.symbols.push_back(SymbolBox{symbol->x0, symbol->x1, std::move(text), symbol->y0, symbol->y1});
            }
        }
        // In a do-while loop, continue jumps to the condition, so the cursor still advances.
        // Symbols without box or text reach this test too, otherwise a word ending in one would
        // run into the next.
        if (!cursor.last_symbol_of(Level::word)) continue;

        word.confidence = whole_confidence(cursor.word_confidence());
        std::string first_reading;
        // Correction comes before the full stop test and the digit edge, so both see the corrected
        // text. Without a word box the word stays as read.
        if (std::optional<Box> word_box = cursor.box(Level::word)) {
            first_reading = corrector.correct_word(word, *word_box, image);
        }
        if (std::optional<Box> line = cursor.box(Level::line)) {
            if (grid && digit_edge != -1 && is_phantom_full_stop(word, line->y0, line->y1, digit_edge, image)) {
                // Only the symbols are dropped, so nothing is written for the word; its text is no
                // number, so the edge below becomes -1.
                word.symbols.clear();
            }
            // A number that ends its line gives -1, so an edge never carries over to the next
            // line.
            digit_edge = grid ? digit_edge_after(word, cursor.last_symbol_of(Level::line)) : -1;
            bool first = true;
            for (const SymbolBox& s : word.symbols) {
                // The first reading belongs to the whole word and is therefore sent once, with its
                // first symbol.
                if (!out.symbol_line(s.left, line->y0, s.right, line->y1, word.confidence, s.text,
                                     first ? std::string_view(first_reading) : std::string_view())) {
                    return exit_write_failed;
                }
                first = false;
            }
        } else {
            digit_edge = -1;
        }
        word = WordReading{};
    } while (cursor.next());
    return exit_ok;
}

int run_page_ocr(const Image& image, bool grid, Output& out) {
    tesseract::TessBaseAPI api;
    // The language data is looked up relative to the working directory, so the engine must be
    // started where it lies.
    if (api.Init(".", "jpn+eng", tesseract::OEM_LSTM_ONLY) != 0) return exit_init_failed;
    // Tesseract 5.3 reports success when one of several languages failed to
    // load and reads with the others alone; both must be there.
    if (!has_both_languages(api)) return exit_init_failed;
    api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // One byte per pixel and a row stride equal to the width: the rows must be packed without
    // padding.
    api.SetImage(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 1,
                 static_cast<int>(image.width));
    // Must follow SetImage, because the resolution is set on the image already handed over.
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0) return exit_recognize_failed;

    std::unique_ptr<tesseract::ResultIterator> result(api.GetIterator());
    // No iterator means there is nothing to report, which counts as success with no symbol lines.
    if (!result) return exit_ok;
    std::unique_ptr<WordCorrector> corrector = build_page_profile(*result, image, grid);
    // Without the rewind, words before the position where the profile left the iterator would be
    // missing from the answer.
    result->Begin();
    TesseractCursor cursor(*result);
    return write_page_symbols(cursor, *corrector, image, grid, out);
}

}  // namespace brisnel::ocr_engine
