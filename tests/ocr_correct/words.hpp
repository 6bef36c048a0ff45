#pragma once
// Rendered words as the page recogniser would hand them over: the text, one
// symbol per ink run of the word's box, and a confidence.

#include <string>
#include <vector>

#include "cells.hpp"
#include "glyph.hpp"
#include "recognize.hpp"

namespace brisnel::ocr_words {

using namespace brisnel::ocr_engine;

inline const Image& words_page() {
    static const Image page = brisnel::ocr_cells::load("words");
    return page;
}

inline Box word_box(const std::string& name) { return brisnel::ocr_cells::box_of("words", "word", name); }

// The word with one symbol per ink run; text must have as many bytes as the
// box has runs unless symbols are given.
inline WordReading word_on(const std::string& name, const std::string& text, int confidence) {
    WordReading w{text, {}, confidence};
    const Box box = word_box(name);
    const std::vector<InkRun> runs = split_ink_columns(words_page(), box);
    for (std::size_t i = 0; i < text.size() && i < runs.size(); ++i)
        w.symbols.push_back(SymbolBox{runs[i].x0, runs[i].x1, std::string(1, text[i]), runs[i].y0, runs[i].y1});
    return w;
}

}  // namespace brisnel::ocr_words
