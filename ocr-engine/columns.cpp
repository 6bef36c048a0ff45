/*
 * Reads a list of areas on one image, in order, and writes two lines for each: one read at scale 1
 * and one at scale 2. An area's ink is boxed and trimmed, then its marks and ring shape are
 * analysed, and the recogniser is asked only where that analysis does not settle the answer. Areas
 * with no readable ink still get two empty lines, so the output stays in step with the areas until
 * an error ends the run. The recogniser sits behind an interface, is started at most once per run
 * and must be started before its whitelist is set.
 */
#include "columns.hpp"

#include <algorithm>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace brisnel::ocr_engine {

namespace {

bool row_inked(const Image& image, std::int32_t y, std::int32_t x0, std::int32_t x1) {
    for (std::int32_t x = x0; x < x1; ++x) {
        if (image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) < area_ink_below) return true;
    }
    return false;
}

// An area with readable ink: marks and ring analysis, then the recogniser,
// started at the first area that needs it and given each recognised area's
// whitelist, which stays set until the next recognised area.
int read_inked_area(const Image& image, const AreaRecord& area, const Box& ink, Output& out,
                    LineRecognizer& recognizer, bool& started) {
    const AreaAnalysis analysis = analyze_area(image, ink, area.mode);
    if (analysis.recognize) {
        if (!started) {
            if (!recognizer.start()) return exit_init_failed;
            started = true;
        }
        // No value means the mode has no whitelist and ends the run as a bad request. Otherwise
        // the list is set even when it holds no characters, which replaces the one left by an
        // earlier area.
        const std::optional<std::string_view> whitelist = mode_whitelist(area.mode);
        if (!whitelist || !recognizer.set_whitelist(std::string(*whitelist))) return exit_bad_request;
    }
    for (int scale = 1; scale <= 2; ++scale) {
        // A null recogniser tells read_area_line() that the analysis alone must supply the text.
        const ColumnLine line = read_area_line(analysis.recognize ? &recognizer : nullptr, image, analysis,
                                               area.mode, scale);
        if (!out.column_line(line.confidence, line.text)) return exit_write_failed;
    }
    return exit_ok;
}

}  // namespace

// Returns the smallest half-open box around the ink: a single dark pixel at (5, 7) gives {5, 7, 6,
// 8}. The limits start out inverted, so a right edge still at -1 means that no ink was found.
Box find_ink_box(const Image& image, const AreaRecord& area) {
    std::int32_t left = static_cast<std::int32_t>(area.x1), right = -1;
    std::int32_t top = static_cast<std::int32_t>(area.y1), bottom = -1;
    for (std::uint32_t y = area.y0; y < area.y1; ++y) {
        for (std::uint32_t x = area.x0; x < area.x1; ++x) {
            if (image.at(x, y) >= area_ink_below) continue;
            left = std::min(left, static_cast<std::int32_t>(x));
            right = std::max(right, static_cast<std::int32_t>(x));
            top = std::min(top, static_cast<std::int32_t>(y));
            bottom = std::max(bottom, static_cast<std::int32_t>(y));
        }
    }
    if (right < 0) return Box{};
    return Box{left, top, right + 1, bottom + 1};
}

// Cuts off a small piece of ink that a wide blank band separates from the main body above or below
// it. Boxes under 14 or over 240 rows high are returned unchanged.
Box trim_ink_box(const Image& image, const Box& ink) {
    const std::int32_t height = ink.y1 - ink.y0;
    if (height < 14 || height > 240) return ink;
    // For a box 60 rows high the gap is 12, so two inked rows must be more than 12 apart before a
    // cut is considered.
    const std::int32_t gap = std::max(5, height / 5);
    std::int32_t top = ink.y0, bottom = ink.y1;
    std::int32_t previous = -1;
    for (std::int32_t y = ink.y0; y < ink.y1; ++y) {
        if (!row_inked(image, y, ink.x0, ink.x1)) continue;
        // With box rows 0 to 60 and ink in rows 0-3 and 20-59, y = 20 and previous = 3: 3 < 40 / 3
        // = 13, so the top moves to 20. With ink in 0-39 and 57-59, y = 57 and previous = 39: 3 <=
        // 40 / 3 = 13, so the bottom moves to 40. One gap cannot pass both tests.
        if (previous >= 0 && y - previous > gap) {
            // Both tests measure against the untrimmed box.
            if (previous - ink.y0 < (ink.y1 - y) / 3) top = y;
            if (ink.y1 - y <= (previous - ink.y0 + 1) / 3) bottom = previous + 1;
        }
        previous = y;
    }
    if ((top == ink.y0 && bottom == ink.y1) || top >= bottom) return ink;
    // The piece cut off may have been the widest part, so the left and right edges are measured
    // again over the rows that remain.
    std::int32_t left = ink.x1, right = ink.x0 - 1;
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = ink.x0; x < ink.x1; ++x) {
            if (image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) >= area_ink_below) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (right < left) return ink;
    return Box{left, top, right + 1, bottom};
}

// Also turns away an empty box. An oversized box is treated like a blank area and not as an error.
bool ink_box_readable(const Box& ink) {
    const std::int32_t width = ink.x1 - ink.x0, height = ink.y1 - ink.y0;
    return width > 0 && height > 0 && width <= 1'800 && height >= 6 && height <= 240;
}

int run_column_ocr(const Image& image, std::span<const AreaRecord> areas, Output& out, LineRecognizer& recognizer) {
    bool started = false;
    for (const AreaRecord& area : areas) {
        // Areas are checked as they are reached, so the lines of earlier areas have already been
        // written when a bad one ends the run.
        if (!area_valid(area, image.width, image.height)) return exit_bad_request;
        const Box ink = trim_ink_box(image, find_ink_box(image, area));
        if (!ink_box_readable(ink)) {
            // Two lines, matching the two scales of an area that is read.
            if (!out.column_line(0, "") || !out.column_line(0, "")) return exit_write_failed;
            continue;
        }
        if (int code = read_inked_area(image, area, ink, out, recognizer, started); code != exit_ok) return code;
    }
    return exit_ok;
}

}  // namespace brisnel::ocr_engine

// ---- the single-line recogniser, the crop reader and the area readings

namespace brisnel::ocr_engine {

namespace {

// Wraps one Tesseract instance that treats each canvas as a single text line. start() has to
// succeed before the other calls, because the variables and recognition depend on an initialised
// engine.
class TesseractLineRecognizer final : public LineRecognizer {
public:
    bool start() override {
        // The language data is looked up relative to the working directory. Init returns 0 on
        // success.
        if (api_.Init(".", "eng", tesseract::OEM_LSTM_ONLY) != 0) return false;
        api_.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        return true;
    }

    bool set_whitelist(const std::string& characters) override {
        return api_.SetVariable("tessedit_char_whitelist", characters.c_str());
    }

    std::optional<RecognizedLine> recognize(const GlyphImage& canvas) override {
        // One byte per pixel and a row stride equal to the width, which holds because the canvas
        // rows have no padding.
        api_.SetImage(canvas.pixels.data(), canvas.width, canvas.height, 1, canvas.width);
        if (api_.Recognize(nullptr) != 0) return std::nullopt;
        std::unique_ptr<tesseract::ResultIterator> it(api_.GetIterator());
        if (!it) return std::nullopt;
        RecognizedLine line;
        line.confidence = api_.MeanTextConf();
        // Without this test the do-while below would add a symbol even when nothing was
        // recognised.
        if (it->Empty(tesseract::RIL_SYMBOL)) return line;
        do {
            RecognizedSymbol symbol;
            int left = 0, top = 0, right = 0, bottom = 0;
            // A symbol whose box cannot be had is still added, with the box unset;
            // recognize_crop() then rejects the whole reading.
            if (it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
                symbol.box = Box{left, top, right, bottom};
            // Tesseract hands over an array allocated with new[], so it must be released with
            // delete[].
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            if (text) symbol.text = std::string(text.get());
            line.symbols.push_back(std::move(symbol));
        } while (it->Next(tesseract::RIL_SYMBOL));
        return line;
    }

private:
    tesseract::TessBaseAPI api_;
};

bool tripled(CropStyle style) { return style == CropStyle::tripled || style == CropStyle::tripled_unsmoothed; }

// No caller comes near this: words are at most 1,400 x 160 pixels and areas
// 1,800 x 240; a larger request is refused rather than allocated.
constexpr std::int64_t max_canvas_pixels = 64LL * 1024 * 1024;

std::int32_t held_confidence(std::int32_t confidence) { return std::clamp(confidence, 0, 100); }

}  // namespace

std::unique_ptr<LineRecognizer> make_tesseract_line_recognizer() {
    return std::make_unique<TesseractLineRecognizer>();
}

// Draws the box plus two source pixels on each side, enlarged by whole-pixel repetition, inside a
// white margin. The tripled styles place three copies side by side. A 10 x 20 box at scale 2 gives
// a unit of 2 * 14 = 28, so 28 or 84 wide, and 2 * 24 = 48 high, before margins. A scale below 1,
// an empty box or too large a canvas yields an empty image, which callers must check for.
GlyphImage build_crop_canvas(const GreySource& source, const Box& box, int scale, CropStyle style) {
    GlyphImage canvas;
    if (scale < 1 || box.x0 >= box.x1 || box.y0 >= box.y1) return canvas;
    const std::int64_t s = scale;
    const std::int64_t unit = s * (static_cast<std::int64_t>(box.x1) - box.x0 + 4);
    const std::int64_t content_w = unit * (tripled(style) ? 3 : 1);
    const std::int64_t content_h = s * (static_cast<std::int64_t>(box.y1) - box.y0 + 4);
    const std::int64_t m = crop_canvas_margin;
    const std::int64_t width = content_w + 2 * m, height = content_h + 2 * m;
    if (width * height > max_canvas_pixels) return canvas;
    canvas.width = static_cast<std::int32_t>(width);
    canvas.height = static_cast<std::int32_t>(height);
    canvas.pixels.assign(static_cast<std::size_t>(width * height), 255);
    auto at = [&](std::int64_t x, std::int64_t y) -> std::uint8_t& {
        return canvas.pixels[static_cast<std::size_t>(y * width + x)];
    };

    for (std::int64_t r = 0; r < content_h; ++r) {
        // Maps a canvas row back to its source row: at scale 2, rows 0 and 1 both come from box.y0
        // - 2. Rows outside the source stay white.
        const std::int64_t sy = r / s + box.y0 - 2;
        if (sy < 0 || sy >= source.height) continue;
        // The two-pixel border differs by style: plain shows the surrounding source pixels,
        // clipped whitens the border on the left and right only, and the tripled styles whiten it
        // on all four sides.
        if (tripled(style) && (sy < box.y0 || sy >= box.y1)) continue;
        for (std::int64_t c = 0; c < content_w; ++c) {
            // The remainder by unit restarts at the left edge for each copy.
            const std::int64_t sx = (c % unit) / s + box.x0 - 2;
            if (sx < 0 || sx >= source.width) continue;
            if (style != CropStyle::plain && (sx < box.x0 || sx >= box.x1)) continue;
            at(m + c, m + r) = source.pixels[static_cast<std::size_t>(sy * source.width + sx)];
        }
    }

    if (style == CropStyle::tripled && scale == 2) {
        // Enlarged pixels sit at even rows and columns; the ones between take
        // the mean of their enlarged neighbours, which are never rewritten.
        // The last odd row and column read the white margin beyond them.
        for (std::int64_t r = 0; r < content_h; ++r) {
            for (std::int64_t c = 0; c < content_w; ++c) {
                const std::int64_t x = m + c, y = m + r;
                const bool odd_r = r % 2 == 1, odd_c = c % 2 == 1;
                // Integer division rounds down: corners of 255, 255, 0 and 0 give 127.
                if (odd_r && odd_c) {
                    at(x, y) = static_cast<std::uint8_t>(
                        (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1)) / 4);
                } else if (odd_c) {
                    at(x, y) = static_cast<std::uint8_t>((at(x - 1, y) + at(x + 1, y)) / 2);
                } else if (odd_r) {
                    at(x, y) = static_cast<std::uint8_t>((at(x, y - 1) + at(x, y + 1)) / 2);
                }
            }
        }
    }
    return canvas;
}

// Reads one box and maps the symbol edges back to source columns. A failed recognition, or any
// symbol that does not fit, gives an empty reading and not a partial one.
WordReading recognize_crop(LineRecognizer& recognizer, const GreySource& source, const Box& box, int scale,
                           CropStyle style) {
    const GlyphImage canvas = build_crop_canvas(source, box, scale, style);
    if (canvas.pixels.empty()) return {};
    const std::optional<RecognizedLine> line = recognizer.recognize(canvas);
    if (!line) return {};
    WordReading reading;
    for (const RecognizedSymbol& symbol : line->symbols) {
        // Only single-byte (ASCII) symbols are taken; anything else voids
        // the whole reading.
        if (!symbol.box || !symbol.text || symbol.text->size() != 1) return {};
        reading.text += *symbol.text;
        // Three copies have no single position in the source, so only the text is kept.
        if (tripled(style)) continue;
        // Undoes the margin, the scale and the two-pixel border: with box.x0 = 100 and scale 2, a
        // symbol starting 14 pixels past the margin gives left = 7 and l = 105.
        const std::int64_t left = (static_cast<std::int64_t>(symbol.box->x0) - crop_canvas_margin) / scale;
        const std::int64_t right = (static_cast<std::int64_t>(symbol.box->x1) - crop_canvas_margin) / scale;
        const std::int64_t l = box.x0 + left - 2, r = box.x0 + right - 2;
        // An edge may lie one pixel outside the box but not outside the source, and the symbol
        // must still be at least one pixel wide after scaling down.
        if (l < static_cast<std::int64_t>(box.x0) - 1 || l < 0 || r > source.width ||
            r > static_cast<std::int64_t>(box.x1) + 1 || left >= right) {
            return {};
        }
        // The horizontal edges are now source columns, while the vertical ones remain in canvas
        // pixels.
        reading.symbols.push_back(SymbolBox{static_cast<std::int32_t>(l), static_cast<std::int32_t>(r), *symbol.text,
                                            symbol.box->y0, symbol.box->y1});
    }
    if (!reading.text.empty()) reading.confidence = held_confidence(line->confidence);
    return reading;
}

std::optional<std::string_view> mode_whitelist(std::uint32_t mode) {
    static constexpr std::string_view digits = "0123456789";
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view code = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-/_";
    static constexpr std::string_view amount = "0123456789.,-()%+";
    switch (mode) {
        // Mode 0 returns a value without characters, which differs from the nullopt that unlisted
        // modes get.
        case 0: return std::string_view();
        case 1: return digits;
        case 2: return letters;
        case 3: return alnum;
        case 4: return code;
        case 5:
        case 6:
        case 7: return amount;
        default: return std::nullopt;
    }
}

// Decides what the shape alone can tell and whether the recogniser is needed. Marks are looked for
// in modes 5 to 7, rings in all modes but 6.
AreaAnalysis analyze_area(const Image& image, const Box& ink, std::uint32_t mode) {
    AreaAnalysis a;
    a.ink = ink;
    if (mode >= 5 && mode <= 7) a.marks = analyze_cell_marks(image, a.ink, mark_ink_below);
    const bool digits_or_amount = mode == 1 || mode == 5 || mode == 7;
    if (mode != 6) {
        GlyphImage glyph = crop_glyph(image, a.ink);
        bool keep = false;
        // Only shapes up to 1.1 times as wide as high can be rings: at height 20, a width of 22
        // passes (220 >= 220) and 23 does not.
        if (11 * static_cast<std::int64_t>(glyph.height) >= 10 * static_cast<std::int64_t>(glyph.width)) {
            a.ring = classify_ring(glyph);
            if (close_stroke_gaps(glyph, true)) a.ring = classify_ring(glyph);
            // The order matters: clear_ring_interior() changes the glyph, and the classification
            // after it judges the changed shape.
            if (a.ring == ring_none && clear_ring_interior(glyph) && classify_ring(glyph) == ring_very_narrow) {
                a.ring = ring_narrow;  // a slashed zero
            }
            keep = a.ring != ring_none;
        } else if (mode >= 1 && mode <= 4) {
            keep = close_stroke_gaps(glyph, false);
        }
        // Without a kept glyph the later reading goes back to the image, so changes made during a
        // fruitless ring test are dropped.
        if (keep) a.glyph = std::move(glyph);
    }
    // A ring that suits the mode is a candidate for zero or the letter O, to be confirmed by the
    // recogniser. A ring of the wrong proportions for the mode leaves only the marks as the
    // result.
    a.zero_ring = (digits_or_amount && a.ring == ring_narrow) || (mode == 2 && a.ring == ring_wide);
    a.marks_only = (digits_or_amount && (a.ring == ring_very_narrow || a.ring == ring_wide)) ||
                   (mode == 2 && a.ring == ring_narrow);
    const bool found_marks = !a.marks.prefix.empty() || !a.marks.suffix.empty();
    // Mode 8 can report nothing but a circle. Mode 6 needs marks or tall ends, and mode 7 needs a
    // zero candidate, before the recogniser is used.
    if (mode != 8 && a.ring != ring_circle && !a.marks_only) {
        if (mode == 6) a.recognize = found_marks || a.marks.tall_ends;
        else if (mode == 7) a.recognize = a.zero_ring;
        else a.recognize = true;
    }
    return a;
}

// Tries the answers in order of certainty: circle, marks only, a confirmed zero or O, then
// ordinary recognition. The first two need no recogniser and carry confidence 0.
ColumnLine read_area_line(LineRecognizer* recognizer, const Image& image, const AreaAnalysis& area,
                          std::uint32_t mode, int scale) {
    const std::string& prefix = area.marks.prefix;
    const std::string& suffix = area.marks.suffix;
    if (area.ring == ring_circle) return {0, prefix + "○" + suffix};
    if (area.marks_only) return {0, prefix + suffix};
    if (!area.recognize || recognizer == nullptr) return {};

    const GreySource source = area.glyph ? GreySource::of(*area.glyph) : GreySource::of(image);
    // A kept glyph is an image of its own, so the box covers all of it from (0, 0) and does not
    // use page coordinates.
    const Box box = area.glyph ? Box{0, 0, area.glyph->width, area.glyph->height} : area.ink;
    auto read = [&](CropStyle style) { return recognize_crop(*recognizer, source, box, scale, style); };

    WordReading reading;
    // One round character is easily misread, so it is drawn three times and accepted only if all
    // three agree: "000" becomes "0".
    if (area.zero_ring) {
        const std::string z = area.ring == ring_wide ? "O" : "0";
        const std::string thrice = z + z + z;
        WordReading r = read(CropStyle::tripled);
        // Retried at scale 2 only, because smoothing is applied only there; at scale 1 both styles
        // draw the same canvas.
        if (scale == 2 && r.text != thrice) r = read(CropStyle::tripled_unsmoothed);
        if (r.text == thrice) reading = WordReading{z, {}, r.confidence};
    }
    // A single clipped copy gets a second chance when the tripled reading is missing or weak, and
    // wins only as "O" with a higher confidence.
    if (area.ring == ring_wide && reading.confidence <= 64) {
        WordReading r = read(CropStyle::clipped);
        if (r.text == "O" && r.confidence > reading.confidence) reading = std::move(r);
    }
    // Mode 7 stops here, so an unconfirmed zero leaves just its marks. When marks were found, the
    // clipped style keeps source pixels to the left and right of the box out, since the marks are
    // added back as prefix and suffix.
    if (mode != 7 && reading.text.empty()) {
        const bool found_marks = !prefix.empty() || !suffix.empty();
        reading = read(found_marks ? CropStyle::clipped : CropStyle::plain);
    }
    return {reading.confidence, prefix + reading.text + suffix};
}

int run_column_ocr(const Image& image, std::span<const AreaRecord> areas, Output& out) {
    // Constructed before the first area; loaded only when an area needs it.
    std::unique_ptr<LineRecognizer> recognizer = make_tesseract_line_recognizer();
    return run_column_ocr(image, areas, out, *recognizer);
}

}  // namespace brisnel::ocr_engine
