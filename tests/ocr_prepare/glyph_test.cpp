/*
 * Exercises glyph preparation on small drawn shapes and on rendered fixture pages: splitting a box
 * into inked column runs, cropping, classifying rings, wiping strokes inside a ring and closing
 * gaps in strokes. Drawn shapes pass from an Image through as_glyph, while rendered ones come from
 * load_page, the page's glyph note and crop_glyph. The two repair calls edit the glyph in place
 * and report whether they did, so tests classify the result afterwards or check that a refused
 * glyph kept its pixels. Boxes and runs exclude their right and bottom edges.
 */
#include <gtest/gtest.h>

#include <string>

#include "draw.hpp"
#include "fixture.hpp"
#include "glyph.hpp"

namespace {

using namespace brisnel::ocr_engine;
using namespace brisnel::ocr_test;

TEST(GlyphCrop, CopiesTheBoxAndSplitsInkedColumns) {
    Image page(20, 10);
    fill(page, 2, 3, 4, 7);      // a bar
    fill(page, 4, 1, 5, 2);      // touching it: the same run reaches row 1
    fill(page, 8, 5, 9, 9, 164); // just ink at 165
    fill(page, 12, 2, 13, 6, 165);  // not ink
    const auto runs = split_ink_columns(page, Box{0, 0, 20, 10});
    ASSERT_EQ(runs.size(), 2u);
    // The run's rows are the union over its columns: columns 2 and 3 give rows 3 to 6 and column 4
    // gives row 1, hence 1 to 7 with the end excluded.
    EXPECT_EQ(runs[0], (InkRun{2, 1, 5, 7}));
    EXPECT_EQ(runs[1], (InkRun{8, 5, 9, 9}));
    // With a lighter ink threshold the grey column joins.
    EXPECT_EQ(split_ink_columns(page, Box{0, 0, 20, 10}, 195).size(), 3u);
    // Only the box's rows count.
    EXPECT_EQ(split_ink_columns(page, Box{0, 8, 20, 10}).size(), 1u);

    // Glyph pixel (2, 0) is page pixel (4, 3), which is white because column 4 has ink only in row
    // 1. The crop keeps such white pixels inside its box.
    const GlyphImage g = crop_glyph(page, Box{2, 3, 5, 7});
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.height, 4);
    EXPECT_EQ(gpx(g, 0, 0), 0);
    EXPECT_EQ(gpx(g, 2, 0), 255);
}

struct RingCase {
    const char* name;
    int w, h;
    double stroke;
    int expected;
};

// The instantiation prefix registers these cases as Outlines/RingClass, so they can share the name
// with the plain RingClass tests, which use the default fixture.
class RingClass : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingClass, ClassifiesDrawnOutlines) {
    const RingCase& c = GetParam();
    Image img(c.w, c.h);
    ring(img, 0, 0, c.w, c.h, c.stroke);
    EXPECT_EQ(classify_ring(as_glyph(img)), c.expected);
}

// Pairs of cases sit on both sides of a limit: 22 x 20 is still a wide ring but 23 x 20 is none,
// and 12 x 20 is narrow but 12 x 24 very narrow. The stroke counts too, since a 30 x 30 outline
// turns from circle to wide when its stroke grows from 1 to 5. The names become test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outlines, RingClass,
    ::testing::Values(RingCase{"circle30", 30, 30, 1.0, ring_circle}, RingCase{"wide22x20", 22, 20, 2.0, ring_wide},
                      RingCase{"toowide23x20", 23, 20, 2.0, ring_none},
                      RingCase{"nine_high", 8, 9, 1.5, ring_none}, RingCase{"five_wide", 5, 12, 1.0, ring_none},
                      RingCase{"thick_circle", 30, 30, 5.0, ring_wide}, RingCase{"oval12x20", 12, 20, 2.0, ring_narrow},
                      RingCase{"tall_oval", 12, 24, 2.0, ring_very_narrow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RingClass, FilledBlobAndOpenShapesAreNoRing) {
    Image blob(20, 24);
    ring(blob, 0, 0, 20, 24, 10.0);  // filled to the centre
    EXPECT_EQ(classify_ring(as_glyph(blob)), ring_none);

    Image c(20, 24);
    ring(c, 0, 0, 20, 24, 2.0);
    // The opening takes rows 6 to 17, half of the 24 rows, out of the right stroke.
    fill(c, 12, 6, 20, 18, 255);  // a wide opening on the right: a C
    EXPECT_EQ(classify_ring(as_glyph(c)), ring_none);
}

// Uses the page's first glyph note, whose four fields are the left, top, right and bottom of the
// box in page pixels. The fields are text, and std::stoi throws if one does not start with a
// number.
GlyphImage rendered_glyph(const std::string& name) {
    const Image page = brisnel::ocr_fixtures::load_page(name);
    const auto box = brisnel::ocr_fixtures::notes(name, "glyph").at(0);
    return crop_glyph(page, Box{std::stoi(box[0]), std::stoi(box[1]), std::stoi(box[2]), std::stoi(box[3])});
}

TEST(RingClass, RenderedGlyphs) {
    struct Rendered {
        const char* name;
        // More than one class may be listed where a rendered shape can fall on either side of a
        // limit.
        std::vector<int> allowed;
    };
    for (const Rendered& r : {Rendered{"ring_zero_plain", {ring_narrow}},
                              Rendered{"ring_letter_o", {ring_very_narrow, ring_narrow}},
                              Rendered{"ring_wide_o", {ring_wide}}, Rendered{"ring_circle", {ring_circle}},
                              Rendered{"ring_letter_c", {ring_none}}, Rendered{"ring_zero_broken", {ring_none}},
                              Rendered{"ring_zero", {ring_none}}}) {
        const int cls = classify_ring(rendered_glyph(r.name));
        EXPECT_NE(std::find(r.allowed.begin(), r.allowed.end(), cls), r.allowed.end()) << r.name << " gave " << cls;
    }
}

TEST(RingInterior, RenderedSlashedZeroBecomesAPlainRing) {
    GlyphImage zero = rendered_glyph("ring_zero");  // the font slashes its zero
    // Without this check the test could pass on a zero that was a ring from the start, and would
    // then prove nothing about the clearing.
    ASSERT_EQ(classify_ring(zero), ring_none);
    ASSERT_TRUE(clear_ring_interior(zero));
    const int cls = classify_ring(zero);
    EXPECT_TRUE(cls == ring_narrow || cls == ring_very_narrow) << cls;

    GlyphImage wide = rendered_glyph("ring_wide_o");  // a plain ring has no inner stroke
    const auto before = wide.pixels;
    EXPECT_FALSE(clear_ring_interior(wide));
    EXPECT_EQ(wide.pixels, before);
}

TEST(OuterGaps, RenderedBrokenZeroIsClosed) {
    GlyphImage zero = rendered_glyph("ring_zero_broken");
    // RenderedGlyphs expects ring_none for this same glyph, so the narrow ring below is due to the
    // closing.
    ASSERT_TRUE(close_stroke_gaps(zero, true));
    EXPECT_EQ(classify_ring(zero), ring_narrow);
}

// A rectangular outline with a gap of `gap` rows in its left stroke.
GlyphImage box_with_gap(int w, int h, int gap) {
    // The strokes are 2 pixels thick. The gap always includes row h / 2: for h = 60 and gap = 5 it
    // starts at 30 - 2 = 28 and covers rows 28 to 32. The tests probe that row.
    Image img(w, h);
    fill(img, 0, 0, w, 2);
    fill(img, 0, h - 2, w, h);
    fill(img, 0, 0, 2, h);
    fill(img, w - 2, 0, w, h);
    const int from = h / 2 - gap / 2;
    fill(img, 0, from, 2, from + gap, 255);
    return as_glyph(img);
}

struct GapCase {
    int w, h, gap;
    bool closed;
};

class OuterGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(OuterGaps, ClosesOnlyGapsUpToTheLargest) {
    const GapCase& c = GetParam();
    GlyphImage g = box_with_gap(c.w, c.h, c.gap);
    EXPECT_EQ(close_stroke_gaps(g, true), c.closed);
    // The return value and the pixel in the gap must agree, so a call that reports success without
    // drawing ink fails here.
    EXPECT_EQ(gpx(g, 0, c.h / 2) < 165, c.closed);
}

// The largest gap that closes depends on the glyph's size: 5 rows at 40 x 60, but only 2 at 9 x
// 11. Glyphs 161 high or 5 wide are refused even with a gap of one row.
INSTANTIATE_TEST_SUITE_P(Gaps, OuterGaps,
                         ::testing::Values(GapCase{40, 60, 5, true}, GapCase{40, 60, 6, false},
                                           GapCase{9, 11, 2, true}, GapCase{9, 11, 3, false},
                                           GapCase{40, 160, 5, true}, GapCase{40, 161, 1, false},
                                           GapCase{5, 40, 1, false}));

TEST(MiddleGaps, RejoinOnlyAcrossAWhiteBand) {
    // Two vertical strokes cut by a white band of three rows across the glyph.
    Image img(12, 40);
    fill(img, 2, 0, 4, 40);
    fill(img, 8, 0, 10, 40);
    fill(img, 0, 19, 12, 22, 255);
    GlyphImage cut = as_glyph(img);
    EXPECT_TRUE(close_stroke_gaps(cut, false));
    EXPECT_LT(gpx(cut, 2, 20), 165);
    EXPECT_LT(gpx(cut, 9, 21), 165);

    // One ink pixel anywhere in the gap's rows keeps the gap open.
    fill(img, 6, 20, 7, 21, 0);
    // The dot at (6, 20) touches neither stroke, yet both must stay cut, because the band has to
    // be white across the full width.
    GlyphImage dotted = as_glyph(img);
    EXPECT_FALSE(close_stroke_gaps(dotted, false));
    EXPECT_EQ(gpx(dotted, 2, 20), 255);
}

TEST(RingInterior, ClearsASlashButNotABarOrACrossing) {
    Image slashed(20, 30);
    ring(slashed, 0, 0, 20, 30, 2.0);
    line(slashed, 13, 7, 6, 23, 2.0);
    GlyphImage g = as_glyph(slashed);
    ASSERT_TRUE(clear_ring_interior(g));
    // This block lies wholly inside the ring's stroke, so any ink left in it is a remnant of the
    // slash.
    for (int y = 9; y < 21; ++y)
        for (int x = 5; x < 15; ++x) EXPECT_EQ(gpx(g, x, y), 255) << x << "," << y;
    EXPECT_EQ(classify_ring(g), ring_narrow);

    Image barred(20, 30);  // θ: a bar that does not slant
    ring(barred, 0, 0, 20, 30, 2.0);
    fill(barred, 8, 12, 12, 18);
    GlyphImage b = as_glyph(barred);
    EXPECT_FALSE(clear_ring_interior(b));
    EXPECT_EQ(b.pixels, barred.pixels);

    Image eight(20, 30);  // an inner part wider than a third of the glyph
    ring(eight, 0, 0, 20, 30, 2.0);
    // The bar is 12 pixels wide, while a third of the glyph is under 7.
    fill(eight, 4, 14, 16, 16);
    GlyphImage e = as_glyph(eight);
    EXPECT_FALSE(clear_ring_interior(e));

    // Rows inked right across (a filled block) stay inside the glyph.
    Image solid(12, 20, 0);
    GlyphImage s = as_glyph(solid);
    EXPECT_FALSE(clear_ring_interior(s));
}

}  // namespace
