// The symbol loop of page mode driven by a scripted recognition result.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recognize.hpp"
#include "support/scratch.hpp"

using namespace brisnel::ocr_engine;

namespace {

// One symbol of the script with what the recogniser says around it.
struct Step {
    // An empty optional stands for a level at which the recogniser gives no box; tests reset these
    // fields to reach that case.
    std::optional<Box> symbol;
    std::string text;
    bool last_of_word = false;
    bool last_of_line = false;
    // Belongs to the whole word, so it is repeated in each of the word's steps: word_confidence()
    // answers from the current step alone.
    float confidence = 0;
    std::optional<Box> word;
    std::optional<Box> line;
};

// Starts on the first step, so a reader handles the current symbol before it calls next(). The
// script needs at least one step, because reading an empty one throws from at().
class ScriptedResult final : public SymbolCursor {
public:
    explicit ScriptedResult(std::vector<Step> steps) : steps_(std::move(steps)) {}
    std::optional<Box> box(Level level) const override {
        const Step& s = steps_.at(at_);
        return level == Level::symbol ? s.symbol : level == Level::word ? s.word : s.line;
    }
    std::string symbol_text() const override { return steps_.at(at_).text; }
    float word_confidence() const override { return steps_.at(at_).confidence; }
    // The end of a line also ends its word, so a step that sets only last_of_line still closes
    // both.
    bool last_symbol_of(Level level) const override {
        const Step& s = steps_.at(at_);
        return level == Level::word ? s.last_of_word || s.last_of_line : s.last_of_line;
    }
    // Moves first, then tells whether a step is left. After false the position is past the end,
    // and a further read throws.
    bool next() override { return ++at_ < steps_.size(); }

private:
    std::vector<Step> steps_;
    std::size_t at_ = 0;
};

// Adds a word of single-byte symbols 20 pixels apart, starting at x.
void add_word(std::vector<Step>& steps, const std::vector<std::string>& symbols, std::int32_t x, float confidence,
              bool ends_line, Box line = {0, 100, 900, 140}, std::int32_t symbol_top = 104) {
    // Counts the full 20 pixels for each symbol, so the word box ends 4 pixels after its last
    // symbol: two symbols at x = 10 give 10..50, while the second symbol covers 30..46.
    Box word{x, symbol_top, x + 20 * static_cast<std::int32_t>(symbols.size()), 136};
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        Step s;
        s.symbol = Box{x + 20 * static_cast<std::int32_t>(i), symbol_top, x + 20 * static_cast<std::int32_t>(i) + 16,
                       136};
        s.text = symbols[i];
        s.last_of_word = i + 1 == symbols.size();
        s.last_of_line = s.last_of_word && ends_line;
        s.confidence = confidence;
        s.word = word;
        s.line = line;
        steps.push_back(s);
    }
}

struct Written {
    int code;
    std::string text;
};

Written run(std::vector<Step> steps, bool grid, WordCorrector& corrector, const Image& image) {
    std::FILE* f = brisnel::testing::scratch_file();
    Output out(f);
    ScriptedResult cursor(std::move(steps));
    int code = write_page_symbols(cursor, corrector, image, grid, out);
    out.finish();
    // The same stream was just written; C requires a repositioning or a flush before it may be
    // read, and reading has to begin at the start.
    std::rewind(f);
    Written r{code, {}};
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) r.text.append(buffer, n);
    std::fclose(f);
    return r;
}

Written run(std::vector<Step> steps, bool grid = false) {
    UncorrectedWords none;
    return run(std::move(steps), grid, none, Image(900, 300));
}

TEST(PageSymbols, EverySymbolSharesItsLineEdgesAndTheTruncatedWordConfidence) {
    std::vector<Step> steps;
    // 87.9 tells truncation (87) from rounding (88). The symbol boxes run from 104 to 136, so the
    // 100 and 140 expected below can come only from the line box.
    add_word(steps, {"A", "1"}, 10, 87.9f, false);
    add_word(steps, {"請"}, 100, 42.2f, true);
    EXPECT_EQ(run(steps).text,
              "10 100 26 140 87 A\n"
              "30 100 46 140 87 1\n"
              "100 100 116 140 42 請\n");
}

TEST(PageSymbols, SymbolsWithoutBoxOrTextAreSkippedAndWordsWithoutLineBoxAreNotWritten) {
    std::vector<Step> steps;
    add_word(steps, {"x", "", "y"}, 10, 70, false);
    steps[0].symbol.reset();  // "x" has no box
    add_word(steps, {"", ""}, 200, 70, false);  // a word of empty texts gives no line
    add_word(steps, {"z"}, 300, 70, false);
    // back() is the single step of "z", so this must come before the next add_word. The "w" after
    // it shows that the loop goes on past an unwritten word.
    steps.back().line.reset();
    add_word(steps, {"w"}, 400, 95, true);
    EXPECT_EQ(run(steps).text,
              "50 100 66 140 70 y\n"
              "400 100 416 140 95 w\n");
}

TEST(PageSymbols, OnlyTheFirstLineOfACorrectedWordCarriesItsFirstReading) {
    class ZeroForO final : public WordCorrector {
    public:
        std::string correct_word(WordReading& word, const Box&, const Image&) override {
            // An empty return means no first reading, and no tab field is written.
            if (word.text != "1O0") return {};
            word.text = "100";
            // Only the text of the middle symbol changes; its box stays, so the corrected "0" is
            // still written at 30..46.
            word.symbols[1].text = "0";
            word.confidence = 59;
            return "1O0";
        }
    } corrector;
    std::vector<Step> steps;
    add_word(steps, {"1", "O", "0"}, 10, 88, true);
    EXPECT_EQ(run(steps, false, corrector, Image(900, 300)).text,
              "10 100 26 140 59 1\t1O0\n"
              "30 100 46 140 59 0\n"
              "50 100 66 140 59 0\n");
}

TEST(PageSymbols, ACorrectorSeesOnlyWordsThatHaveABox) {
    class Counting final : public WordCorrector {
    public:
        int seen = 0;
        std::string correct_word(WordReading&, const Box&, const Image&) override {
            ++seen;
            return {};
        }
    } corrector;
    std::vector<Step> steps;
    add_word(steps, {"a"}, 10, 90, false);
    add_word(steps, {"b"}, 60, 90, true);
    // "b" loses its word box but keeps its symbol and line boxes, so it is still written although
    // the corrector is not asked about it.
    steps.back().word.reset();
    EXPECT_EQ(run(steps, false, corrector, Image(900, 300)).text, "10 100 26 140 90 a\n60 100 76 140 90 b\n");
    EXPECT_EQ(corrector.seen, 1);
}

// "。" right after a word of digits, its box reaching above the line.
std::vector<Step> digits_then_stop(const std::vector<std::string>& digits, bool digits_end_line = false) {
    std::vector<Step> steps;
    add_word(steps, digits, 10, 90, digits_end_line);
    // Right edge of the last digit, whose box is 16 of the 20 pixels wide. Six digits give 10 +
    // 120 - 4 = 126, and the stop then starts at 132.
    const std::int32_t after = 10 + 20 * static_cast<std::int32_t>(digits.size()) - 4;
    add_word(steps, {"。"}, after + 6, 30, true, Box{0, 100, 900, 140}, 96);
    return steps;
}

TEST(PageSymbols, PhantomFullStopAfterLongDigitWordsIsDroppedOnGridPagesOnly) {
    const std::vector<std::string> six{"1", "2", "3", "4", "5", "6"};
    const std::vector<std::string> five{"1", "2", "3", "4", "5"};
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    Written dropped = run(digits_then_stop(six), true);
    EXPECT_EQ(count(dropped.text, "\n"), 6u);
    EXPECT_EQ(count(dropped.text, "。"), 0u);
    EXPECT_EQ(count(run(digits_then_stop(six), false).text, "。"), 1u);
    EXPECT_EQ(count(run(digits_then_stop(five), true).text, "。"), 1u);

    // A digit word that ends its line remembers no edge.
    std::vector<Step> separate = digits_then_stop(six, true);
    EXPECT_EQ(count(run(separate, true).text, "。"), 1u);

    // A word without a line box forgets the edge.
    std::vector<Step> gap;
    add_word(gap, six, 10, 90, false);
    add_word(gap, {"-"}, 130, 90, false);
    gap.back().line.reset();
    // At 140 the stop is still within reach of the digits' edge at 126 and rises above the line,
    // so only the forgotten edge keeps it in the output.
    add_word(gap, {"。"}, 140, 30, true, Box{0, 100, 900, 140}, 96);
    EXPECT_EQ(count(run(gap, true).text, "。"), 1u);
}

TEST(PageSymbols, PhantomFullStopConditions) {
    Image image(900, 300);
    auto stop = [](std::int32_t left, std::int32_t top, std::int32_t right) {
        WordReading w;
        w.text = "。";
        // SymbolBox takes left, right, text, top, bottom, unlike Box with its left, top, right,
        // bottom.
        w.symbols.push_back(SymbolBox{left, right, "。", top, 138});
        return w;
    };
    // Line 100..140, digits ending at 126: the stop may start from 126 up to 126 + 120.
    EXPECT_TRUE(is_phantom_full_stop(stop(132, 96, 148), 100, 140, 126, image));
    EXPECT_TRUE(is_phantom_full_stop(stop(246, 96, 262), 100, 140, 126, image));
    EXPECT_FALSE(is_phantom_full_stop(stop(247, 96, 262), 100, 140, 126, image));
    // One pixel inside the digits is already too far left.
    EXPECT_FALSE(is_phantom_full_stop(stop(125, 96, 148), 100, 140, 126, image));
    EXPECT_FALSE(is_phantom_full_stop(stop(132, 100, 148), 100, 140, 126, image));  // not above the line
    EXPECT_FALSE(is_phantom_full_stop(stop(132, 96, 132), 100, 140, 126, image));   // no width
    // The digits end at 880 here so that 890 is within reach; only the right edge, 901 on a page
    // 900 wide, rejects the stop.
    EXPECT_FALSE(is_phantom_full_stop(stop(890, 96, 901), 100, 140, 880, image));   // past the page
    EXPECT_FALSE(is_phantom_full_stop(stop(132, 96, 148), 100, 301, 126, image));   // line past the page
    // A line band without height is rejected, though the stop does reach above it.
    EXPECT_FALSE(is_phantom_full_stop(stop(132, 96, 148), 140, 140, 126, image));
    WordReading two = stop(132, 96, 148);
    // The word's text stays "。", so the second symbol box alone decides.
    two.symbols.push_back(two.symbols.front());
    EXPECT_FALSE(is_phantom_full_stop(two, 100, 140, 126, image));
    WordReading other = stop(132, 96, 148);
    // Here the symbol still holds "。"; the word's text decides.
    other.text = ".";
    EXPECT_FALSE(is_phantom_full_stop(other, 100, 140, 126, image));

    // Ink under the stop within the line band: a real full stop. Light grey
    // at 240 does not count as ink, 239 does.
    Image light(900, 300);
    light.at(140, 120) = 240;
    EXPECT_TRUE(is_phantom_full_stop(stop(132, 96, 148), 100, 140, 126, light));
    // Last column and last row of the searched area, whose right edge 148 and bottom 140 are
    // exclusive. Row 139 lies below the stop's own box, which ends at 138, so the rows searched
    // are those of the line.
    light.at(147, 139) = 239;
    EXPECT_FALSE(is_phantom_full_stop(stop(132, 96, 148), 100, 140, 126, light));
}

TEST(PageSymbols, AFailedWriteEndsWithCodeFive) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Without a buffer the device's refusal shows at the write itself; otherwise so short an
    // output could wait in the stream until fclose. setvbuf must come before any other use of the
    // stream.
    std::setvbuf(full, nullptr, _IONBF, 0);
    Output out(full);
    std::vector<Step> steps;
    add_word(steps, {"a"}, 10, 90, true);
    ScriptedResult cursor(steps);
    UncorrectedWords none;
    EXPECT_EQ(write_page_symbols(cursor, none, Image(900, 300), false, out), exit_write_failed);
    std::fclose(full);
}

}  // namespace
