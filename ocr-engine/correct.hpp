#pragma once
// Word corrections of page mode: a yen sign read as a backslash, zeros and
// O's in codes and amounts, codes of one letter, an O and digits on grid
// pages, a decimal comma read as a point, and code-like words that a second,
// single-line reading reads differently. A correction that changes or
// doubts a word holds its confidence to 59, below the review threshold.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "columns.hpp"
#include "glyph.hpp"
#include "image.hpp"
#include "recognize.hpp"
#include "templates.hpp"

namespace brisnel::ocr_engine {

// The most re-reads of one page, and the confidence a changed or doubted
// word keeps at most.
inline constexpr std::int32_t reread_budget = 64;
inline constexpr std::int32_t doubted_confidence = 59;

// Built once per page before the symbol loop.
class PageProfile final : public WordCorrector {
public:
    // reread is the second recogniser, constructed but not yet started.
    PageProfile(std::unique_ptr<LineRecognizer> reread, bool grid);

    std::string correct_word(WordReading& word, const Box& word_box, const Image& image) override;

    TemplateLists templates;
    std::unique_ptr<LineRecognizer> reread;
    bool ready = false;
    std::int32_t budget = reread_budget;
    bool grid = false;
};

// The page's profile: templates learned from the page's words, and a second
// Tesseract instance for re-reads. The iterator is rewound afterwards.
std::unique_ptr<WordCorrector> build_page_profile(tesseract::ResultIterator& result, const Image& image, bool grid);

// Takes one unit of re-read budget, starting the second recogniser (English,
// single line, never a whitelist) the first time; a failed start spends the
// whole budget. False when no re-read may be made.
bool acquire_reread_api(PageProfile& profile);

// Whether two clipped re-readings, at scale and scale + 1, both read the
// candidate exactly with at least the given confidence; one unit of budget.
bool verify_by_reread(PageProfile& profile, const Image& image, const Box& box, std::string_view candidate,
                      int scale, std::int32_t minimum);

// Grid pages: a letter, an O that stands for a zero, and digits.
std::string fix_code_pattern(PageProfile& profile, WordReading& word, const Box& word_box, const Image& image);

// A word of a figure whose first glyph the recogniser read as something
// other than a sign or digit while its shape is a white or black triangle:
// the triangle replaces it and the word is doubted. Returns the first
// reading when the word was changed, else empty.
std::string restore_triangle(WordReading& word, const Box& box, const Image& image);

// 2 to 32 ASCII digits, letters, ",", "-", ".", "/" with at least two digits.
bool is_code_like(std::string_view text);

// The text with a point that hangs below its digits turned into a comma, or
// empty.
std::string fix_decimal_comma(const WordReading& word);

// Whether a re-read code may replace the first reading.
bool matches_reread(std::string_view text, std::string_view reread, const Image& image, const Box& box);

}  // namespace brisnel::ocr_engine
