#pragma once
// Page mode: the whole prepared page read once with Tesseract in Japanese and
// English as one block of text, answered with one line per symbol.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glyph.hpp"
#include "image.hpp"
#include "protocol.hpp"

namespace tesseract {
class ResultIterator;
}

namespace brisnel::ocr_engine {

// One recognised symbol; edges lie between pixels of the deskewed page.
struct SymbolBox {
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::string text;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const SymbolBox&, const SymbolBox&) = default;
};

// One word being assembled from its symbols.
struct WordReading {
    std::string text;
    std::vector<SymbolBox> symbols;
    std::int32_t confidence = 0;
};

// The levels the symbol loop asks the recogniser's result about.
enum class Level { line, word, symbol };

// The recogniser's result as the symbol loop walks it, symbol by symbol in
// reading order. Tesseract's result iterator stands behind it in a run; tests
// drive the loop with a scripted result instead.
class SymbolCursor {
public:
    virtual ~SymbolCursor() = default;
    // The box at the level around the current symbol (x1, y1 exclusive);
    // none when the recogniser has none.
    virtual std::optional<Box> box(Level level) const = 0;
    // The current symbol's text; empty when the recogniser gives none.
    virtual std::string symbol_text() const = 0;
    // The current word's confidence, 0..100.
    virtual float word_confidence() const = 0;
    // The current symbol is the last of its word (Level::word) or text line.
    virtual bool last_symbol_of(Level level) const = 0;
    // Moves to the next symbol; false at the end of the page.
    virtual bool next() = 0;
};

// Word corrections plug in here: built once per page from the recogniser's
// result, then given every word before its lines are written. The answer is
// the word's first reading when a correction changed it, else empty; the word's
// text, symbols and confidence may be rewritten.
class WordCorrector {
public:
    virtual ~WordCorrector() = default;
    virtual std::string correct_word(WordReading& word, const Box& word_box, const Image& image) = 0;
};

// Leaves every word as the recogniser read it.
class UncorrectedWords final : public WordCorrector {
public:
    std::string correct_word(WordReading&, const Box&, const Image&) override { return {}; }
};

// The page profile behind the corrections, built from the whole result
// before the symbol loop; the iterator may be moved and is rewound after.
std::unique_ptr<WordCorrector> build_page_profile(tesseract::ResultIterator& result, const Image& image, bool grid);

// On a grid page, a lone "。" just right of a long digit word whose own
// box reaches above the line while the line band under it holds no ink is
// the recogniser's echo of a digit box's lower edge, not a full stop.
bool is_phantom_full_stop(const WordReading& word, std::int32_t line_top, std::int32_t line_bottom,
                          std::int32_t digit_edge, const Image& image);

// The symbol loop: assembles words, corrects them and writes one line per
// symbol of every word that has a text line box. Exit code 0 or 5.
int write_page_symbols(SymbolCursor& cursor, WordCorrector& corrector, const Image& image, bool grid, Output& out);

// The whole page recognition: exit code 0, 3 (recognition data missing or
// unreadable), 4 (recognition failed) or 5 (a write failed).
int run_page_ocr(const Image& image, bool grid, Output& out);

}  // namespace brisnel::ocr_engine
