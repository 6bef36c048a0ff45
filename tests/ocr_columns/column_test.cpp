// Column mode in process with a scripted recogniser: which areas are read,
// how, with which whitelist, and when the recogniser is started.

#include <gtest/gtest.h>

#include <cstdio>

#include "cells.hpp"
#include "columns.hpp"
#include "support/scratch.hpp"

namespace {

using namespace brisnel::ocr_engine;
using brisnel::ocr_cells::ScriptedRecognizer;
using Answer = ScriptedRecognizer::Answer;

// Drives run_column_ocr over areas of one shared rendered page, and over drawn pages for the size
// limits, with a ScriptedRecognizer in place of a real engine. Tests name a cell and a mode,
// collect the exit code and the written text, then check what the recogniser recorded. An answered
// area gives two lines of confidence and text, the first from scale 1 and the second from scale 2.
// Scripted answers are therefore used up area by area and, within an area, scale by scale.
const Image& cells() {
    static const Image page = brisnel::ocr_cells::load("cells");
    return page;
}

// The casts are needed because braces reject a narrowing conversion from int. A name missing from
// the notes throws in box_of, so a mistyped cell fails its test instead of reading some other
// area.
AreaRecord cell(const std::string& name, std::uint32_t mode) {
    const Box b = brisnel::ocr_cells::box_of("cells", "cell", name);
    return AreaRecord{static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(b.y0),
                      static_cast<std::uint32_t>(b.x1), static_cast<std::uint32_t>(b.y1), mode};
}

struct Answered {
    int code = -1;
    std::string out;
};

// Takes the text back through a scratch file, which it closes itself. Output lives in an inner
// block so that it is finished and gone before the file is read.
Answered run(const Image& image, const std::vector<AreaRecord>& areas, LineRecognizer& recognizer) {
    std::FILE* file = brisnel::testing::scratch_file();
    Answered result;
    {
        Output out(file);
        result.code = run_column_ocr(image, areas, out, recognizer);
        out.finish();
    }
    // A stream that was just written must be repositioned before it is read; without this the read
    // would also begin after the text.
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) result.out.append(buffer, n);
    std::fclose(file);
    return result;
}

// For an area whose two scales give the same line; where they differ, the tests spell out both.
std::string twice(const std::string& line) { return line + "\n" + line + "\n"; }

const std::string digits = "0123456789";
const std::string amount = "0123456789.,-()%+";

TEST(ColumnMode, AreasThatNeedNoRecognitionNeverStartTheRecogniser) {
    ScriptedRecognizer r;
    r.starts_ok = false;  // would end the run with code 3 if it were started
    // The circles are answered by their shape alone, and the wide ring in a digit mode gives an
    // empty answer. Plain figures in mode 6 and the yen cell in modes 7 and 8 are passed over
    // unread.
    const Answered got = run(cells(), {cell("plain", 6), cell("circle", 8), cell("yen", 8), cell("yen", 7),
                                  cell("circle", 0), cell("wide_ring", 1)},
                        r);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, twice("0 ") + twice("0 ○") + twice("0 ") + twice("0 ") + twice("0 ○") + twice("0 "));
    EXPECT_EQ(r.starts, 0);
    EXPECT_TRUE(r.whitelists.empty());
}

TEST(ColumnMode, AFailedStartEndsTheRunAtTheFirstAreaThatNeedsIt) {
    ScriptedRecognizer r;
    r.starts_ok = false;
    // The circle's lines are already written when plain in mode 1 asks for the start. The run
    // stops there, so the third area adds neither lines nor a second start.
    const Answered got = run(cells(), {cell("circle", 8), cell("plain", 1), cell("plain", 0)}, r);
    EXPECT_EQ(got.code, 3);
    EXPECT_EQ(got.out, twice("0 ○"));
    EXPECT_EQ(r.starts, 1);
}

TEST(ColumnMode, EachRecognisedAreaSetsItsWhitelistFirst) {
    ScriptedRecognizer r;
    r.fallback = [](const GlyphImage&) { return Answer{"12", 90}; };
    const Answered got = run(cells(), {cell("plain", 1), cell("circle", 8), cell("plain", 6), cell("minus", 5),
                                  cell("letters", 2), cell("plain", 0), cell("plain", 4)},
                        r);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(r.starts, 1);
    // Seven areas leave five entries: the circle and the mode 6 area set none, and the two scales
    // of an area share one. The comparison also fixes the order of the characters.
    EXPECT_EQ(r.whitelists, (std::vector<std::string>{digits, amount, mode_whitelist(2).value().data(), "",
                                                      std::string(mode_whitelist(4).value())}));
    // The minus is found by shape and put before the scripted 12, while the confidence is that of
    // the reading.
    EXPECT_EQ(got.out, twice("90 12") + twice("0 ○") + twice("0 ") + twice("90 -12") + twice("90 12") +
                           twice("90 12") + twice("90 12"));
}

TEST(ColumnMode, ARefusedWhitelistEndsTheRunWithCodeSix) {
    ScriptedRecognizer r;
    r.whitelists_ok = false;
    const Answered got = run(cells(), {cell("circle", 8), cell("plain", 3), cell("plain", 3)}, r);
    EXPECT_EQ(got.code, 6);
    EXPECT_EQ(got.out, twice("0 ○"));
}

TEST(ColumnMode, InkBoxesOutsideTheLimitsAnswerNothing) {
    struct Case {
        int width, height;
        bool read;
    };
    // Both limits are inclusive: up to 1800 wide, and from 6 to 240 high. Each pair of cases
    // differs by one pixel across a limit.
    for (const Case& c : {Case{1800, 10, true}, Case{1801, 10, false}, Case{10, 6, true}, Case{10, 5, false},
                          Case{10, 240, true}, Case{10, 241, false}}) {
        Image page(1900, 260);
        for (int y = 4; y < 4 + c.height; ++y)
            for (int x = 20; x < 20 + c.width; ++x) page.at(x, y) = 0;
        ScriptedRecognizer r;
        r.fallback = [](const GlyphImage&) { return Answer{"7", 90}; };
        // The area is the whole page, 1900 by 260, which is itself over the limits, so it is the
        // ink box that gets measured.
        const Answered got = run(page, {AreaRecord{0, 0, 1900, 260, 0}}, r);
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.out, twice(c.read ? "90 7" : "0 ")) << c.width << "x" << c.height;
    }
    ScriptedRecognizer r;
    // One area is blank and the other has no width, as x0 and x1 are both 3; neither has ink to
    // read.
    EXPECT_EQ(run(Image(50, 30), {AreaRecord{0, 0, 50, 30, 0}, AreaRecord{3, 3, 3, 9, 5}}, r).out,
              twice("0 ") + twice("0 "));
    EXPECT_EQ(r.starts, 0);
}

TEST(ColumnMode, RingsOfTheRenderedCellsAreClassified) {
    EXPECT_EQ(analyze_area(cells(), find_ink_box(cells(), cell("narrow_ring", 1)), 1).ring, ring_narrow);
    EXPECT_EQ(analyze_area(cells(), find_ink_box(cells(), cell("wide_ring", 1)), 1).ring, ring_wide);
    EXPECT_EQ(analyze_area(cells(), find_ink_box(cells(), cell("circle", 8)), 8).ring, ring_circle);
}

// A crop carries 2 source pixels on either side of its box, so a box 4 wide has content 2 * (4 +
// 4) = 16 wide at scale 2, and 48 when tripled.
int content_width(const GlyphImage& canvas) { return canvas.width - 2 * crop_canvas_margin; }

TEST(ColumnMode, ANarrowRingIsAZeroOnlyWhenReadAsThreeZeros) {
    const Box ink = find_ink_box(cells(), cell("narrow_ring", 1));
    const int w = ink.x1 - ink.x0;
    ScriptedRecognizer r;
    // Scale 1 accepts the first answer. At scale 2 the smoothed crop gives only two zeros, so the
    // unsmoothed one is tried and its 80 is reported.
    r.script = {{"000", 91}, {"00", 60}, {"000", 80}};
    Answered got = run(cells(), {cell("narrow_ring", 1)}, r);
    EXPECT_EQ(got.out, "91 0\n80 0\n");
    ASSERT_EQ(r.canvases.size(), 3u);
    EXPECT_EQ(content_width(r.canvases[0]), 3 * (w + 4));      // tripled at scale 1
    EXPECT_EQ(content_width(r.canvases[1]), 3 * 2 * (w + 4));  // tripled, then unsmoothed, at 2
    EXPECT_EQ(r.canvases[1].width, r.canvases[2].width);
    EXPECT_NE(r.canvases[1].pixels, r.canvases[2].pixels);

    // Any other tripled text falls back to a plain reading, except in mode 7.
    ScriptedRecognizer other;
    // Scale 1 uses the first two answers, tripled and then plain, and reports the 8. Scale 2 uses
    // the others: letters O do not count as zeros, but the unsmoothed crop then gives three real
    // ones.
    other.script = {{"0O0", 91}, {"8", 55}, {"OOO", 91}, {"000", 40}};
    got = run(cells(), {cell("narrow_ring", 1)}, other);
    EXPECT_EQ(got.out, "55 8\n40 0\n");
    EXPECT_EQ(content_width(other.canvases[1]), w + 4);
    ScriptedRecognizer seven;
    // One answer goes to scale 1 and two to scale 2. None is three zeros, and without a plain
    // reading both lines stay empty.
    seven.script = {{"0O0", 91}, {"OOO", 91}, {"00", 91}};
    got = run(cells(), {cell("narrow_ring", 7)}, seven);
    EXPECT_EQ(got.out, twice("0 "));
    EXPECT_EQ(seven.whitelists, std::vector<std::string>{amount});
}

TEST(ColumnMode, AWideRingAnswersItsMarksOrAnOInLetterMode) {
    ScriptedRecognizer r;
    Answered got = run(cells(), {cell("wide_ring", 1), cell("yen_wide_ring", 5), cell("yen_wide_ring", 7)}, r);
    EXPECT_EQ(got.out, twice("0 ") + twice("0 ¥") + twice("0 ¥"));
    EXPECT_EQ(r.starts, 0);

    // Tripled OOO at 60 is kept, then a more confident clipped O wins.
    ScriptedRecognizer letters;
    // The first two answers belong to scale 1, the third to scale 2, where three letters O are
    // reported as one.
    letters.script = {{"OOO", 60}, {"O", 70}, {"OOO", 90}};
    got = run(cells(), {cell("wide_ring", 2)}, letters);
    EXPECT_EQ(got.out, "70 O\n90 O\n");
}

TEST(ColumnMode, MarksArePeeledBeforeTheFiguresAreRead) {
    const Box ink = find_ink_box(cells(), cell("black_triangle", 5));
    ScriptedRecognizer r;
    r.fallback = [](const GlyphImage&) { return Answer{"1,200", 88}; };
    // Mode 6 does read tall_strokes, unlike the plain cell, as its tall end strokes call for a
    // reading.
    const Answered got = run(cells(), {cell("black_triangle", 5), cell("tall_strokes", 6)}, r);
    EXPECT_EQ(got.out, twice("88 ▲1,200") + twice("88 1,200"));
    // Two areas at two scales. The first canvas is at scale 1, so its width compares directly with
    // source pixels, even with its 4 margin columns included.
    ASSERT_EQ(r.canvases.size(), 4u);
    // The figures alone, clipped: narrower than the cell's ink.
    EXPECT_LT(content_width(r.canvases[0]), ink.x1 - ink.x0);
}

}  // namespace
