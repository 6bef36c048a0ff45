// Learning the page's own glyphs and re-deciding 0/O, 8/B and the like in
// code-like words from them.

#include <gtest/gtest.h>

#include "templates.hpp"
#include "words.hpp"

namespace {

using namespace brisnel::ocr_engine;
using brisnel::ocr_words::word_box;
using brisnel::ocr_words::word_on;
using brisnel::ocr_words::words_page;

std::vector<PageWord> repeated(const std::string& name, const std::string& text, float confidence, int times) {
    return std::vector<PageWord>(static_cast<std::size_t>(times), PageWord{word_box(name), text, confidence});
}

TEST(Templates, OnlyConfidentWordsAreLearnedEachCharacterOnceAWordUpToThirtyTwo) {
    TemplateLists none;
    collect_templates(none, repeated("eights", "800", 84.9f, 5), words_page());
    for (const auto& list : none.lists) EXPECT_TRUE(list.empty());

    TemplateLists learned;
    collect_templates(learned, repeated("eights", "800", 85.0f, 3), words_page());
    EXPECT_EQ(learned.of('8').size(), 3u);  // one 8 a word
    EXPECT_LE(learned.of('0').size(), 3u);  // the first 0 only, when it is a zero's ring
    collect_templates(learned, repeated("eights", "800", 90.0f, 40), words_page());
    EXPECT_EQ(learned.of('8').size(), max_templates);
    EXPECT_TRUE(learned.of('5').empty());

    // A word whose runs do not match its characters teaches nothing.
    TemplateLists mismatched;
    collect_templates(mismatched, repeated("eights", "8000", 99.0f, 2), words_page());
    collect_templates(mismatched, repeated("eights", "8a0", 99.0f, 2), words_page());
    for (const auto& list : mismatched.lists) EXPECT_TRUE(list.empty());
}

TEST(Templates, WithoutTemplatesNothingLooksLikeADigit) {
    const TemplateLists none;
    const Box box = word_box("eights");
    const InkRun first = split_ink_columns(words_page(), box).front();
    const GlyphImage eight = crop_glyph(words_page(), Box{first.x0, first.y0, first.x1, first.y1});
    EXPECT_EQ(check_confusable_letter(none, 'B', eight), 'B');
    EXPECT_EQ(smallest_mean_difference(none.of('8'), eight, sample_glyph(eight)), 255);
    for (const char* text : {"B00", "S0B"}) {
        WordReading w = word_on("eights", text, 70);
        EXPECT_EQ(fix_with_templates(none, w, box, words_page()), "") << text;
        EXPECT_EQ(w.text, text);
        EXPECT_EQ(w.confidence, 70);
    }
}

TEST(Templates, AWordWhoseLettersAllTurnIntoDigitsIsLeftAlone) {
    TemplateLists learned;
    collect_templates(learned, repeated("eights", "800", 95.0f, 4), words_page());
    const Box box = word_box("eights");
    const InkRun first = split_ink_columns(words_page(), box).front();
    const GlyphImage eight = crop_glyph(words_page(), Box{first.x0, first.y0, first.x1, first.y1});
    EXPECT_EQ(check_confusable_letter(learned, 'B', eight), '8');
    EXPECT_EQ(check_confusable_letter(learned, 'S', eight), 'S');  // no 5 was learned

    WordReading w = word_on("eights", "B00", 70);
    EXPECT_EQ(fix_with_templates(learned, w, box, words_page()), "");
    EXPECT_EQ(w.text, "B00");
    EXPECT_EQ(w.confidence, 70);
}

TEST(Templates, ARingReadAsTwoCharactersBecomesOneByItsClass) {
    struct Case {
        const char* word;
        const char* fixed;
    };
    for (const Case& c : {Case{"a1_narrow_ring", "A10"}, Case{"a1_wide_ring", "A1O"}}) {
        SCOPED_TRACE(c.word);
        const Box box = word_box(c.word);
        const std::vector<InkRun> runs = split_ink_columns(words_page(), box);
        ASSERT_EQ(runs.size(), 3u);
        // A, 1, and the ring twice: as O and as 0.
        WordReading w = word_on(c.word, "A1O", 70);
        w.text = "A1O0";
        w.symbols.push_back(SymbolBox{runs[2].x0 + 1, runs[2].x1, "0", runs[2].y0, runs[2].y1});
        WordReading confident = w;
        confident.confidence = 80;

        EXPECT_EQ(find_ring_pair(w, runs), 2);
        EXPECT_EQ(fix_with_templates(TemplateLists{}, w, box, words_page()), "A1O0");
        EXPECT_EQ(w.text, c.fixed);
        ASSERT_EQ(w.symbols.size(), 3u);
        EXPECT_EQ(w.symbols[2].left, runs[2].x0);
        EXPECT_EQ(w.symbols[2].right, runs[2].x1);
        EXPECT_EQ(w.symbols[2].text, std::string(1, c.fixed[2]));
        EXPECT_EQ(w.confidence, 59);

        // Read with confidence 80 the pair is not looked for.
        EXPECT_EQ(fix_with_templates(TemplateLists{}, confident, box, words_page()), "");
        EXPECT_EQ(confident.text, "A1O0");
    }
}

TEST(Templates, LeadingZerosAreNeverTurnedIntoO) {
    // A wide ring, a narrow ring, then 5 (and A): the narrow ring read as O
    // becomes a zero beside the wider ring; the wide leading ring stays 0.
    WordReading digits_only = word_on("rings_5", "0O5", 70);
    EXPECT_EQ(fix_with_templates(TemplateLists{}, digits_only, word_box("rings_5"), words_page()), "");
    EXPECT_EQ(digits_only.text, "0O5");  // 005 would hold no letter

    WordReading code = word_on("rings_5a", "0O5A", 70);
    EXPECT_EQ(fix_with_templates(TemplateLists{}, code, word_box("rings_5a"), words_page()), "0O5A");
    EXPECT_EQ(code.text, "005A");
    EXPECT_EQ(code.symbols[1].text, "0");
    EXPECT_EQ(code.confidence, 59);

}

TEST(Templates, TheOneShape) {
    const Box box = word_box("plain_digits");
    const std::vector<InkRun> runs = split_ink_columns(words_page(), box);
    ASSERT_EQ(runs.size(), 5u);
    auto glyph = [&](int i) { return crop_glyph(words_page(), Box{runs[i].x0, runs[i].y0, runs[i].x1, runs[i].y1}); };
    EXPECT_TRUE(is_one_shape(glyph(0)));
    // A plain bar has a flag at the far left but no stem right of a quarter.
    GlyphImage bar{std::vector<std::uint8_t>(4 * 20, 0), 4, 20};
    EXPECT_FALSE(is_one_shape(bar));
}

}  // namespace
