// Word corrections with a scripted re-read recogniser (budget, thresholds,
// first readings) and with Tesseract on rendered words.

#include <gtest/gtest.h>

#include <cstdio>

#include "correct.hpp"
#include "support/scratch.hpp"
#include "words.hpp"

namespace {

using namespace brisnel::ocr_engine;
using brisnel::ocr_cells::ScriptedRecognizer;
using brisnel::ocr_words::word_box;
using brisnel::ocr_words::word_on;
using brisnel::ocr_words::words_page;
using Answer = ScriptedRecognizer::Answer;

// A profile whose re-reads the test scripts; the recogniser stays reachable.
struct Scripted {
    // Borrowed: the profile owns the recogniser, so this pointer is good just as long as the
    // profile lives.
    ScriptedRecognizer* recognizer;
    PageProfile profile;
    explicit Scripted(bool grid = false) : Scripted(std::make_unique<ScriptedRecognizer>(), grid) {}

private:
    // Members are initialised in the order they are declared, so the pointer is taken before the
    // unique_ptr is moved away. With profile declared first, r.get() would return null.
    Scripted(std::unique_ptr<ScriptedRecognizer> r, bool grid) : recognizer(r.get()), profile(std::move(r), grid) {}
};

// Spreads the characters evenly over the box instead of looking for ink, which is enough on a
// blank image. A box 90 wide with five characters gives symbols 18 wide; a remainder stays unused
// at the right. The text must not be empty, as its length is the divisor.
WordReading digits_word(const std::string& text, int confidence, const Box& box) {
    WordReading w{text, {}, confidence};
    const int step = (box.x1 - box.x0) / static_cast<int>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int left = box.x0 + step * static_cast<int>(i);
        w.symbols.push_back(SymbolBox{left, left + step, std::string(1, text[i]), box.y0, box.y1});
    }
    return w;
}

TEST(CorrectWord, BoxesOutsideTheLimitsAreNeverCorrected) {
    const Image blank(1500, 200);
    struct Case {
        Box box;
        bool reread;
    };
    // The cases sit on both sides of the limits: heights 7 and 161 are refused while 8 and 160
    // pass, and width 1400 passes while 1401 does not. The last three boxes leave the 1500 by 200
    // image on the left, on the right and at the bottom.
    for (const Case& c : {Case{{10, 10, 100, 17}, false}, Case{{10, 10, 100, 18}, true}, Case{{10, 10, 100, 170}, true},
                          Case{{10, 10, 100, 171}, false}, Case{{10, 10, 1410, 40}, true},
                          Case{{10, 10, 1411, 40}, false}, Case{{-1, 10, 100, 40}, false},
                          Case{{10, 10, 1501, 40}, false}, Case{{10, 190, 100, 201}, false}}) {
        Scripted s;
        // Every re-read gets the same confident answer, so the box alone decides whether the word
        // changes.
        s.recognizer->fallback = [](const GlyphImage&) { return Answer{"12345", 95}; };
        WordReading w = digits_word("12845", 60, c.box);
        const std::string first = s.profile.correct_word(w, c.box, blank);
        EXPECT_EQ(!s.recognizer->canvases.empty(), c.reread) << c.box.x1 << "x" << c.box.y1;
        EXPECT_EQ(first, c.reread ? "12845" : "") << c.box.x1 << "x" << c.box.y1;
        EXPECT_EQ(w.text, c.reread ? "12345" : "12845");
        // A corrected word ends at 59 however confident the re-read was; a refused box leaves the
        // 60 it came with.
        EXPECT_EQ(w.confidence, c.reread ? 59 : 60);
    }
}

// One word on one line, handed to the symbol loop as the recogniser would.
class OneWordCursor : public SymbolCursor {
public:
    OneWordCursor(WordReading word, Box box) : word_(std::move(word)), box_(box) {}
    // Levels above the symbol share the word's box, since the word is the whole line. The symbol
    // is looked up without a range check, so the word needs at least one symbol and next() must
    // not have returned false.
    std::optional<Box> box(Level level) const override {
        if (level == Level::symbol) {
            const SymbolBox& s = word_.symbols[at_];
            return Box{s.left, s.top, s.right, s.bottom};
        }
        return box_;
    }
    std::string symbol_text() const override { return word_.symbols[at_].text; }
    float word_confidence() const override { return static_cast<float>(word_.confidence); }
    // The level does not matter here: with one word on one line, the last symbol ends them
    // together.
    bool last_symbol_of(Level) const override { return at_ + 1 == word_.symbols.size(); }
    bool next() override { return ++at_ < word_.symbols.size(); }

private:
    // The cursor holds its own copy, so it goes on giving the recogniser's reading whatever the
    // corrector does to its word.
    WordReading word_;
    Box box_;
    std::size_t at_ = 0;
};

// Runs the symbol loop into a scratch file and returns the bytes written. The output is finished
// and its scope closed before the file is read back, or text still held in it could be missing.
std::string written(SymbolCursor& cursor, WordCorrector& corrector, const Image& image) {
    std::FILE* file = brisnel::testing::scratch_file();
    {
        Output out(file);
        EXPECT_EQ(write_page_symbols(cursor, corrector, image, false, out), 0);
        out.finish();
    }
    // A C stream that was written to must be repositioned before it is read, and the text starts
    // at the beginning.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
}

TEST(CorrectWord, AYenSignReadAsABackslashIsWrittenWithItsFirstReading) {
    const Box box = word_box("yen");
    WordReading word = word_on("yen", "\\1,000", 70);
    ASSERT_EQ(word.symbols.size(), 6u);
    OneWordCursor cursor(word, box);
    Scripted s;
    const std::string out = written(cursor, s.profile, words_page());
    std::string expected;
    for (std::size_t i = 0; i < word.symbols.size(); ++i) {
        const SymbolBox& sym = word.symbols[i];
        char line[128];
        // Top and bottom come from the word's box, left and right from the symbol. The first line
        // alone carries the first reading, after a tab, and the changed word is written with
        // confidence 59.
        std::snprintf(line, sizeof line, "%d %d %d %d 59 %s%s\n", sym.left, box.y0, sym.right, box.y1,
                      i == 0 ? "¥" : sym.text.c_str(), i == 0 ? "\t\\1,000" : "");
        expected += line;
    }
    EXPECT_EQ(out, expected);
    // The yen sign is found without a re-read, so the recogniser must not have seen a canvas.
    EXPECT_TRUE(s.recognizer->canvases.empty());

    // Over digits alone there is no yen sign to find.
    WordReading digits = word_on("plain_digits", "\\2345", 70);
    EXPECT_EQ(s.profile.correct_word(digits, word_box("plain_digits"), words_page()), "");
    EXPECT_EQ(digits.text, "\\2345");
}

TEST(CorrectWord, ATriangleReadAsAnotherCharacterBeforeAFigureIsRestoredByItsShape) {
    struct Case {
        const char* word;
        const char* first_symbol;  // what the recogniser read for the first glyph
        const char* rest;
        const char* expected;  // empty: left as read
    };
    for (const Case& c : {Case{"triangle", "A", "3,999", "△3,999"}, Case{"triangle", "人", "3,999", "△3,999"},
                          Case{"triangle", "A", "3,", "△3,"}, Case{"black_triangle", "A", "1,200", "▲1,200"},
                          // a letter is a letter, and signs and digits are left to the recogniser
                          Case{"letter_figure", "A", "3,999", ""}, Case{"triangle", "-", "3,999", ""},
                          Case{"triangle", "4", "3,999", ""}, Case{"triangle", "A", "3,9A9", ""}}) {
        const std::string read = std::string(c.first_symbol) + c.rest;
        // word_on() gives a symbol to each byte, so the word is built with a one-byte A in front.
        // The real first character, which may take three bytes as 人 does, is put in afterwards and
        // the symbols stay in step with the ink.
        WordReading word = word_on(c.word, std::string("A") + c.rest, 70);
        word.text = read;
        word.symbols.front().text = c.first_symbol;
        Scripted s;
        // A re-read would just repeat the reading, so a changed text can come from the glyph's
        // shape alone.
        s.recognizer->fallback = [&](const GlyphImage&) { return Answer{read, 95}; };
        const std::string first = s.profile.correct_word(word, word_box(c.word), words_page());
        const bool changed = *c.expected != 0;
        EXPECT_EQ(first, changed ? read : "") << c.word << " " << read;
        EXPECT_EQ(word.text, changed ? c.expected : read) << c.word << " " << read;
        EXPECT_EQ(word.confidence, changed ? 59 : 70) << c.word << " " << read;
        if (!changed) continue;  // code-like words left as read go on to the usual re-read
        // Both triangles take three bytes in UTF-8, so the first three bytes of the expected text
        // are the whole first symbol.
        EXPECT_EQ(word.symbols.front().text, std::string(c.expected).substr(0, 3));
        EXPECT_TRUE(s.recognizer->canvases.empty());
    }
}

TEST(CorrectWord, ALoneRingIsDoubtedByItsShape) {
    struct Case {
        const char* text;
        int confidence;
    };
    // The narrow ring is a zero's shape: an O over it is doubted, a 0 not.
    for (const Case& c : {Case{"O", 59}, Case{"o", 59}, Case{"0", 90}}) {
        Scripted s;
        WordReading w = word_on("narrow_o", c.text, 90);
        // The text is kept and the empty return says that nothing was replaced; the doubt shows in
        // the confidence, which falls from 90 to 59 for the letters.
        EXPECT_EQ(s.profile.correct_word(w, word_box("narrow_o"), words_page()), "");
        EXPECT_EQ(w.text, c.text);
        EXPECT_EQ(w.confidence, c.confidence) << c.text;
    }
}

TEST(CorrectWord, APointBelowTheBaselineIsProposedAsADecimalComma) {
    const Box box = word_box("decimal");
    const WordReading word = word_on("decimal", "12.50", 80);
    ASSERT_EQ(word.symbols.size(), 5u);
    // The proposal leaves the word as it is. correct_word() adopts it after two re-reads agree
    // with it.
    EXPECT_EQ(fix_decimal_comma(word), "12,50");
    struct Case {
        std::vector<Answer> script;
        const char* text;
        std::size_t readings;
    };
    // Both readings must give the proposed text with at least 90: 95 and 90 pass, 95 and 89 do
    // not. A first reading that is too weak, keeps the point or differs in a digit ends the
    // attempt, so no second one is taken.
    for (const Case& c : {Case{{{"12,50", 95}, {"12,50", 90}}, "12,50", 2}, Case{{{"12,50", 95}, {"12,50", 89}}, "12.50", 2},
                          Case{{{"12,50", 89}}, "12.50", 1}, Case{{{"12.50", 99}}, "12.50", 1},
                          Case{{{"12,58", 95}}, "12.50", 1}}) {
        Scripted s;
        s.recognizer->script.assign(c.script.begin(), c.script.end());
        WordReading w = word;
        const std::string first = s.profile.correct_word(w, box, words_page());
        EXPECT_EQ(w.text, c.text);
        EXPECT_EQ(first, std::string(c.text) == "12,50" ? "12.50" : "");
        EXPECT_EQ(w.confidence, 59);  // doubted in every case
        EXPECT_EQ(s.recognizer->canvases.size(), c.readings);
    }
}

TEST(CorrectWord, DecimalCommaChecksItsBounds) {
    auto word = [](std::string text, std::vector<SymbolBox> symbols) { return WordReading{text, symbols, 50}; };
    // The digit ends at row 20. The low point spans rows 22 to 25, wholly beneath it, while the
    // high point ends on row 20 with the digit and so counts as a real point.
    const SymbolBox digit{0, 10, "1", 0, 20}, low_point{11, 13, ".", 22, 25}, high_point{11, 13, ".", 17, 20};
    // A point at the end of the word has no digit after it and cannot be a decimal comma.
    EXPECT_EQ(fix_decimal_comma(word("1.", {digit, low_point})), "");
    EXPECT_EQ(fix_decimal_comma(word("11.", {digit, digit, low_point})), "");
    EXPECT_EQ(fix_decimal_comma(word("1.1", {digit, low_point})), "");  // fewer symbols than bytes
    EXPECT_EQ(fix_decimal_comma(word("1.1", {digit, high_point, digit})), "");
    EXPECT_EQ(fix_decimal_comma(word("1.1", {digit, low_point, digit})), "1,1");
    // Points are judged one by one: the first sits on the baseline and stays, the second hangs
    // below it and becomes a comma.
    EXPECT_EQ(fix_decimal_comma(word("1.1.1", {digit, high_point, digit, low_point, digit})), "1.1,1");
}

TEST(CorrectWord, OnlySixtyFourWordsAPageAreReRead) {
    const Image blank(400, 100);
    const Box box{10, 10, 110, 40};
    Scripted s;
    s.recognizer->fallback = [](const GlyphImage&) { return Answer{"12345", 95}; };
    // One word more than the budget of 64. The last one comes back untouched, its confidence still
    // 60, because a word that is not re-read is not doubted either.
    for (int i = 0; i < 65; ++i) {
        WordReading w = digits_word("12845", 60, box);
        const std::string first = s.profile.correct_word(w, box, blank);
        EXPECT_EQ(first, i < 64 ? "12845" : "") << i;
        EXPECT_EQ(w.text, i < 64 ? "12345" : "12845") << i;
        EXPECT_EQ(w.confidence, i < 64 ? 59 : 60) << i;
    }
    // Both readings of a word come with one unit of budget.
    EXPECT_EQ(s.recognizer->canvases.size(), 128u);
    EXPECT_EQ(s.profile.budget, 0);
    // The recogniser is started once and kept for the later words of the page.
    EXPECT_EQ(s.recognizer->starts, 1);
    EXPECT_TRUE(s.recognizer->whitelists.empty());
}

TEST(CorrectWord, AReReaderThatCannotStartDisablesReReadsQuietly) {
    const Image blank(400, 100);
    const Box box{10, 10, 110, 40};
    Scripted s;
    s.recognizer->starts_ok = false;
    for (int i = 0; i < 3; ++i) {
        WordReading w = digits_word("12845", 60, box);
        EXPECT_EQ(s.profile.correct_word(w, box, blank), "");
        EXPECT_EQ(w.text, "12845");
    }
    EXPECT_EQ(s.recognizer->starts, 1);
    // The failed start uses up the whole budget, which is why the second and third word do not try
    // to start it again.
    EXPECT_EQ(s.profile.budget, 0);
    EXPECT_FALSE(s.profile.ready);
}

TEST(CorrectWord, ReReadingsMustBeConfidentEnough) {
    const Image blank(400, 100);
    const Box box{10, 10, 110, 40};
    struct Case {
        int u, q, q2;
        bool accepted;
        std::size_t readings;
    };
    // The rows fit two floors that rise with the word's own confidence u: the first reading needs
    // the greater of 80 and u + 12, the second the greater of 75 and u + 8. For u = 69 that is 81
    // and 77, so a first reading of 80 fails. At u = 75 no re-read is made.
    for (const Case& c : {Case{60, 79, 99, false, 1}, Case{60, 80, 74, false, 2}, Case{60, 80, 75, true, 2},
                          Case{68, 80, 75, false, 2}, Case{68, 80, 76, true, 2}, Case{69, 80, 99, false, 1},
                          Case{69, 81, 77, true, 2}, Case{74, 85, 99, false, 1}, Case{74, 86, 82, true, 2},
                          Case{75, 99, 99, false, 0}}) {
        Scripted s;
        s.recognizer->script = {{"12345", c.q}, {"12345", c.q2}};
        WordReading w = digits_word("12845", c.u, box);
        s.profile.correct_word(w, box, blank);
        EXPECT_EQ(w.text, c.accepted ? "12345" : "12845") << c.u << " " << c.q << " " << c.q2;
        EXPECT_EQ(s.recognizer->canvases.size(), c.readings) << c.u << " " << c.q << " " << c.q2;
        // A single re-read is enough to lower the confidence to 59, even when its answer is
        // refused and the text stays.
        EXPECT_EQ(w.confidence, c.readings > 0 ? 59 : c.u);
    }
    // A second reading that differs is refused.
    Scripted s;
    s.recognizer->script = {{"12345", 95}, {"12346", 95}};
    WordReading w = digits_word("12845", 60, box);
    EXPECT_EQ(s.profile.correct_word(w, box, blank), "");
}

TEST(CorrectWord, AReReadOfAnotherLengthMustMatchTheInkColumns) {
    const Box box = word_box("digits");  // five digits standing apart
    struct Case {
        const char* text;
        const char* reread;
        bool accepted;
    };
    // When the lengths differ, the re-read must have as many characters as the box has ink
    // columns, here five. So 1234 may grow to 12345 and 123456 may shrink to it, but 12345 may not
    // become 1234. A letter in the word, as in 12A4, rules out a change of length.
    for (const Case& c : {Case{"1234", "12345", true}, Case{"123456", "12345", true}, Case{"12345", "1234", false},
                          Case{"1234", "123456", false}, Case{"12A4", "12345", false}}) {
        Scripted s;
        s.recognizer->fallback = [&](const GlyphImage&) { return Answer{c.reread, 95}; };
        WordReading w = digits_word(c.text, 60, box);
        s.profile.correct_word(w, box, words_page());
        EXPECT_EQ(w.text, c.accepted ? c.reread : c.text) << c.text << " -> " << c.reread;
    }
    // Turning the second 0 into 1 would shorten the run of leading zeros; in the next line the
    // zeros stay and a later digit changes, which is allowed.
    EXPECT_FALSE(matches_reread("0012", "0112", words_page(), box));  // leading zeros stay
    EXPECT_TRUE(matches_reread("0012", "0018", words_page(), box));
    // A re-read equal to the word corrects nothing and does not count as a match.
    EXPECT_FALSE(matches_reread("AB12", "AB12", words_page(), box));
    EXPECT_FALSE(matches_reread("AB12", "AB1?", words_page(), box));
    EXPECT_FALSE(matches_reread("AB12", "XB12", words_page(), box));  // letters must agree
}

TEST(CorrectWord, WhatCountsAsCodeLike) {
    // The accepted strings hold two digits or more, while A1 has one and is refused. Blanks and
    // bytes outside ASCII do not belong in a code, and the last refused string is too long with 33
    // characters.
    for (const char* yes : {"12", "A-12", "1,234.50", "2024/09/30", "ab12"}) EXPECT_TRUE(is_code_like(yes)) << yes;
    for (const char* no : {"1", "A1", "AB", "12 3", "1\xC2\xA5", "123456789012345678901234567890123"})
        EXPECT_FALSE(is_code_like(no)) << no;
}

TEST(CorrectWord, AnOInACodeOnAGridPageIsVerifiedAtScalesTwoAndThree) {
    const Box box = word_box("code_narrow_o");
    const WordReading word = word_on("code_narrow_o", "AO12345", 70);
    ASSERT_EQ(word.symbols.size(), 7u);
    const int width = box.x1 - box.x0;
    {
        Scripted s(true);
        // 70 is just enough for both readings; the cases below fail with 69 in either place.
        s.recognizer->script = {{"A012345", 70}, {"A012345", 71}};
        WordReading w = word;
        EXPECT_EQ(s.profile.correct_word(w, box, words_page()), "AO12345");
        EXPECT_EQ(w.text, "A012345");
        EXPECT_EQ(w.symbols[1].text, "0");
        EXPECT_EQ(w.confidence, 59);
        ASSERT_EQ(s.recognizer->canvases.size(), 2u);
        // The crop is 4 pixels wider than the word before it is scaled. A word 50 wide would fill
        // 108 pixels between the margins at scale two and 162 at scale three.
        EXPECT_EQ(s.recognizer->canvases[0].width - 2 * crop_canvas_margin, 2 * (width + 4));
        EXPECT_EQ(s.recognizer->canvases[1].width - 2 * crop_canvas_margin, 3 * (width + 4));
    }
    struct Case {
        bool grid;
        int confidence;
        std::vector<Answer> script;
    };
    // Each case breaks one condition: a word confidence of 80, a second reading of 69, a first
    // reading of 69, and a page without a grid. The other values would let the zero through.
    for (const Case& c : {Case{true, 80, {{"A012345", 99}, {"A012345", 99}}},
                          Case{true, 70, {{"A012345", 70}, {"A012345", 69}}},
                          Case{true, 70, {{"A012345", 69}, {"A012345", 99}}},
                          Case{false, 70, {{"A012345", 99}, {"A012345", 99}}}}) {
        Scripted s(c.grid);
        s.recognizer->script.assign(c.script.begin(), c.script.end());
        WordReading w = word;
        w.confidence = c.confidence;
        s.profile.correct_word(w, box, words_page());
        EXPECT_EQ(w.text, "AO12345") << c.grid << " " << c.confidence;
    }
}

TEST(CorrectWord, TesseractReReadsARenderedWord) {
    brisnel::ocr_cells::DataFolder data;
    const Box box = word_box("plain_digits");
    PageProfile profile(make_tesseract_line_recognizer(), false);
    WordReading w = word_on("plain_digits", "12845", 60);
    EXPECT_EQ(profile.correct_word(w, box, words_page()), "12845");
    EXPECT_EQ(w.text, "12345");
    ASSERT_EQ(w.symbols.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(w.symbols[i].text, std::string(1, "12345"[i]));
        // The new symbols may reach one pixel past the word's box, which leaves room for rounding
        // when positions on the enlarged canvas are brought back to the page.
        EXPECT_GE(w.symbols[i].left, box.x0 - 1);
        EXPECT_LE(w.symbols[i].right, box.x1 + 1);
    }
    EXPECT_TRUE(profile.ready);
    // The word costs one unit, however many readings it took.
    EXPECT_EQ(profile.budget, reread_budget - 1);
}

}  // namespace
