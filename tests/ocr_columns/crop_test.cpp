// The crop reader: the canvas it builds for each style and scale, the way it
// maps symbols back to the source, and what voids a reading.

#include <gtest/gtest.h>

#include "cells.hpp"
#include "columns.hpp"

namespace {

using namespace brisnel::ocr_engine;

// A 10 x 6 source whose pixel (x, y) holds 10 y + x.
Image numbered() {
    Image img(10, 6);
    for (std::uint32_t y = 0; y < 6; ++y)
        for (std::uint32_t x = 0; x < 10; ++x) img.at(x, y) = static_cast<std::uint8_t>(10 * y + x);
    return img;
}

int cpx(const GlyphImage& canvas, int content_x, int content_y) {
    const int m = crop_canvas_margin;
    return canvas.pixels[static_cast<std::size_t>((content_y + m) * canvas.width + content_x + m)];
}

const Box inner{2, 1, 6, 4};  // 4 x 3

TEST(CropCanvas, SizesFollowScaleAndStyle) {
    const Image src = numbered();
    const GreySource s = GreySource::of(src);
    struct Case {
        int scale;
        CropStyle style;
        int width, height;
    };
    for (const Case& c : {Case{1, CropStyle::plain, 8 + 32, 7 + 32}, Case{1, CropStyle::clipped, 8 + 32, 7 + 32},
                          Case{1, CropStyle::tripled, 24 + 32, 7 + 32}, Case{2, CropStyle::plain, 16 + 32, 14 + 32},
                          Case{2, CropStyle::tripled_unsmoothed, 48 + 32, 14 + 32},
                          Case{3, CropStyle::plain, 24 + 32, 21 + 32}}) {
        const GlyphImage canvas = build_crop_canvas(s, inner, c.scale, c.style);
        EXPECT_EQ(canvas.width, c.width) << c.scale;
        EXPECT_EQ(canvas.height, c.height) << c.scale;
        // The margin is white all round.
        EXPECT_EQ(canvas.pixels.front(), 255);
        EXPECT_EQ(canvas.pixels.back(), 255);
    }
    EXPECT_TRUE(build_crop_canvas(s, Box{3, 1, 3, 4}, 1, CropStyle::plain).pixels.empty());
    EXPECT_TRUE(build_crop_canvas(s, inner, 0, CropStyle::plain).pixels.empty());
}

TEST(CropCanvas, StylesCopyTheirParts) {
    const Image src = numbered();
    const GreySource s = GreySource::of(src);
    const GlyphImage plain = build_crop_canvas(s, inner, 1, CropStyle::plain);
    EXPECT_EQ(cpx(plain, 0, 0), 255);  // source (0, -1) is outside
    EXPECT_EQ(cpx(plain, 0, 1), 0);    // source (0, 0)
    EXPECT_EQ(cpx(plain, 7, 6), 57);   // source (7, 5): the margins come along
    EXPECT_EQ(cpx(plain, 3, 2), 13);   // source (3, 1)

    const GlyphImage clipped = build_crop_canvas(s, inner, 1, CropStyle::clipped);
    EXPECT_EQ(cpx(clipped, 1, 1), 255);  // column 1 lies left of the box
    EXPECT_EQ(cpx(clipped, 2, 1), 2);    // row 0 lies above it, but rows keep their margins
    EXPECT_EQ(cpx(clipped, 6, 2), 255);  // column 6 is the first outside

    const GlyphImage tripled = build_crop_canvas(s, inner, 1, CropStyle::tripled);
    EXPECT_EQ(cpx(tripled, 2, 1), 255);  // margins white in both directions
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(cpx(tripled, 8 * copy + 2, 2), 12) << copy;
        EXPECT_EQ(cpx(tripled, 8 * copy + 5, 4), 35) << copy;
    }
}

TEST(CropCanvas, DoubledTripledCropIsSmoothedBetweenItsPixels) {
    const Image src = numbered();
    const GreySource s = GreySource::of(src);
    const GlyphImage rough = build_crop_canvas(s, inner, 2, CropStyle::tripled_unsmoothed);
    const GlyphImage smooth = build_crop_canvas(s, inner, 2, CropStyle::tripled);
    // Content (4, 4) is source (2, 1) = 12 in both; its neighbours differ.
    EXPECT_EQ(cpx(rough, 4, 4), 12);
    EXPECT_EQ(cpx(smooth, 4, 4), 12);
    EXPECT_EQ(cpx(rough, 5, 5), 12);
    EXPECT_EQ(cpx(smooth, 5, 4), (12 + 13) / 2);            // between left and right
    EXPECT_EQ(cpx(smooth, 4, 5), (12 + 22) / 2);            // between above and below
    EXPECT_EQ(cpx(smooth, 5, 5), (12 + 13 + 22 + 23) / 4);  // between four diagonals
    // The last row of the box blends with the white margin below it.
    EXPECT_EQ(cpx(smooth, 4, 9), (32 + 255) / 2);
    // A plain doubled crop and a tripled crop at scale 3 are never smoothed.
    EXPECT_EQ(cpx(build_crop_canvas(s, inner, 2, CropStyle::plain), 5, 5), 12);
    EXPECT_EQ(cpx(build_crop_canvas(s, inner, 3, CropStyle::tripled), 7, 7), 12);
}

// Answers every canvas with the same symbols.
class FixedRecognizer : public LineRecognizer {
public:
    std::optional<RecognizedLine> line;
    bool start() override { return true; }
    bool set_whitelist(const std::string&) override { return true; }
    std::optional<RecognizedLine> recognize(const GlyphImage&) override { return line; }
};

RecognizedSymbol at(int left, int right, std::optional<std::string> text = "1") {
    return RecognizedSymbol{Box{left, 20, right, 40}, std::move(text)};
}

TEST(RecognizeCrop, MapsSymbolEdgesBackToTheSource) {
    Image src(100, 40);
    const GreySource s = GreySource::of(src);
    const Box box{10, 5, 30, 25};
    FixedRecognizer r;
    // At scale 2 source column x sits at canvas 16 + 2 (x - 10 + 2).
    r.line = RecognizedLine{88, {at(20, 40, "4"), at(41, 60, "2")}};
    WordReading got = recognize_crop(r, s, box, 2, CropStyle::plain);
    EXPECT_EQ(got.text, "42");
    EXPECT_EQ(got.confidence, 88);
    ASSERT_EQ(got.symbols.size(), 2u);
    EXPECT_EQ(got.symbols[0], (SymbolBox{10, 20, "4", 20, 40}));
    EXPECT_EQ(got.symbols[1], (SymbolBox{20, 30, "2", 20, 40}));

    // Tripled readings keep the text alone, wherever the symbols lie.
    r.line = RecognizedLine{70, {at(0, 2, "0"), at(300, 400, "0")}};
    got = recognize_crop(r, s, box, 1, CropStyle::tripled);
    EXPECT_EQ(got.text, "00");
    EXPECT_EQ(got.confidence, 70);
    EXPECT_TRUE(got.symbols.empty());
}

TEST(RecognizeCrop, AnyDoubtfulSymbolVoidsTheReading) {
    Image src(100, 40);
    const GreySource s = GreySource::of(src);
    const Box box{10, 5, 30, 25};
    const Box edge{0, 5, 100, 25};
    struct Case {
        const char* what;
        Box box;
        RecognizedSymbol symbol;
    };
    const Case cases[] = {
        {"multi-byte symbol", box, at(20, 40, "¥")},
        {"no text", box, at(20, 40, std::nullopt)},
        {"empty text", box, at(20, 40, "")},
        {"no box", box, RecognizedSymbol{std::nullopt, "1"}},
        {"left of the box's margin", box, at(17, 40)},      // maps to 8 < 10 - 1
        {"right of the box's margin", box, at(20, 64)},     // maps to 32 > 30 + 1
        {"no width once mapped", box, at(20, 21)},
        {"left of the source", edge, at(18, 40)},           // maps to -1
        {"right of the source", edge, at(20, 16 + 2 * 103)},
    };
    FixedRecognizer r;
    for (const Case& c : cases) {
        r.line = RecognizedLine{95, {at(41, 60, "7"), c.symbol}};
        const WordReading got = recognize_crop(r, s, c.box, 2, CropStyle::plain);
        EXPECT_EQ(got.text, "") << c.what;
        EXPECT_EQ(got.confidence, 0) << c.what;
        EXPECT_TRUE(got.symbols.empty()) << c.what;
    }
    // A failed recognition reads as nothing.
    r.line.reset();
    EXPECT_EQ(recognize_crop(r, s, box, 1, CropStyle::clipped).text, "");
}

TEST(RecognizeCrop, TesseractReadsARenderedCellInEveryStyle) {
    brisnel::ocr_cells::DataFolder data;
    const Image page = brisnel::ocr_cells::load("cells");
    const Box cell = brisnel::ocr_cells::box_of("cells", "cell", "plain");
    const Box ink = find_ink_box(page, AreaRecord{0, static_cast<std::uint32_t>(cell.y0), page.width,
                                                  static_cast<std::uint32_t>(cell.y1), 0});
    std::unique_ptr<LineRecognizer> tesseract = make_tesseract_line_recognizer();
    ASSERT_TRUE(tesseract->start());
    ASSERT_TRUE(tesseract->set_whitelist("0123456789"));
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        for (CropStyle style : {CropStyle::plain, CropStyle::clipped}) {
            const WordReading got = recognize_crop(*tesseract, GreySource::of(page), ink, scale, style);
            EXPECT_EQ(got.text, "1234");
            EXPECT_GE(got.confidence, 80);
            ASSERT_EQ(got.symbols.size(), 4u);
            for (const SymbolBox& sym : got.symbols) {
                EXPECT_GE(sym.left, ink.x0 - 1);
                EXPECT_LE(sym.right, ink.x1 + 1);
            }
            EXPECT_LT(got.symbols[0].right, got.symbols[3].left);
        }
        for (CropStyle style : {CropStyle::tripled, CropStyle::tripled_unsmoothed}) {
            EXPECT_EQ(recognize_crop(*tesseract, GreySource::of(page), ink, scale, style).text, "123412341234");
        }
    }
}

}  // namespace
