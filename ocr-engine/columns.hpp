#pragma once
// Column mode: the per-area loop that checks each area record when it comes
// to it, finds the area's ink and answers two lines per area.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glyph.hpp"
#include "image.hpp"
#include "marks.hpp"
#include "protocol.hpp"
#include "recognize.hpp"

namespace brisnel::ocr_engine {

// ---- the single-line recogniser

// One symbol as the recogniser reports it on the canvas it was given; either
// part may be missing.
struct RecognizedSymbol {
    std::optional<Box> box;
    std::optional<std::string> text;
};

// What one recognition of a canvas gave: the mean confidence and the symbols
// in reading order.
struct RecognizedLine {
    std::int32_t confidence = 0;
    std::vector<RecognizedSymbol> symbols;
};

// A recogniser instance that reads one line of text with the English data.
// Tesseract stands behind it in a run; tests script it.
class LineRecognizer {
public:
    virtual ~LineRecognizer() = default;
    // Loads the English recognition data from the working directory and sets
    // the single-line layout; false when the data cannot be loaded.
    virtual bool start() = 0;
    // Limits the characters read; an empty list lifts the limit. False when
    // the recogniser refuses it.
    virtual bool set_whitelist(const std::string& characters) = 0;
    // Reads a canvas of 8-bit grey pixels; none when recognition fails or
    // gives no result.
    virtual std::optional<RecognizedLine> recognize(const GlyphImage& canvas) = 0;
};

// The Tesseract instance: constructed here, loaded only by start().
std::unique_ptr<LineRecognizer> make_tesseract_line_recognizer();

// ---- the crop reader

// How a box is laid on the canvas it is read from.
enum class CropStyle {
    plain,               // the box with 2 pixels of margin on every side
    clipped,             // the box's columns only, its rows with the margins
    tripled,             // the box alone three times side by side, smoothed when doubled
    tripled_unsmoothed,  // as tripled, never smoothed
};

// White canvas margin around the content.
inline constexpr std::int32_t crop_canvas_margin = 16;

// A grey picture to crop from: the page, or a glyph cut from it.
struct GreySource {
    std::span<const std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    static GreySource of(const Image& image) {
        return {image.pixels, static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height)};
    }
    static GreySource of(const GlyphImage& glyph) { return {glyph.pixels, glyph.width, glyph.height}; }
};

// The canvas recognize_crop hands the recogniser for box at the given scale
// (1 or more); an empty canvas when the box is empty or the canvas would be
// unreasonably large.
GlyphImage build_crop_canvas(const GreySource& source, const Box& box, int scale, CropStyle style);

// Reads box (x1, y1 exclusive) of the source at the given scale. The reading
// is empty with confidence 0 when recognition fails, or when any symbol lacks
// a box or a text, is empty or longer than one byte, or (but for the tripled
// styles) maps back outside the box. Tripled readings keep no symbols; the
// others keep each symbol with its left and right edges in source columns and
// its top and bottom on the canvas.
WordReading recognize_crop(LineRecognizer& recognizer, const GreySource& source, const Box& box, int scale,
                           CropStyle style);

// ---- column mode

// Ink below this grey level makes up an area's ink box.
inline constexpr int area_ink_below = 195;

// The smallest box holding every pixel below 195 inside the area; an empty
// box (x0 == x1) when there is none. The area must be valid.
Box find_ink_box(const Image& image, const AreaRecord& area);

// Drops stray ink above or below a large gap in a box 14 to 240 rows high,
// then finds the left and right edges again within the remaining rows.
Box trim_ink_box(const Image& image, const Box& ink);

// An area is read only when its ink box is not empty, at most 1,800 pixels
// wide and 6 to 240 rows high; any other area answers "0 " twice.
bool ink_box_readable(const Box& ink);

// The characters each recognition mode lets the recogniser read; none for
// mode 8, which never reads.
std::optional<std::string_view> mode_whitelist(std::uint32_t mode);

// The two readings of one area whose ink box is readable, at scale 1 and 2.
// The recogniser is started by the caller when recognition_needed says so.
struct AreaAnalysis {
    Box ink;                  // after marks narrowed it
    CellMarks marks;
    int ring = ring_none;     // ring class, ring_none when not analysed
    std::optional<GlyphImage> glyph;  // the repaired glyph read instead of the page
    bool zero_ring = false;
    bool marks_only = false;
    bool recognize = false;
};
AreaAnalysis analyze_area(const Image& image, const Box& ink, std::uint32_t mode);

// One line of an analysed area at scale 1 or 2; the recogniser has been
// started and given the mode's whitelist when the analysis needs recognition.
struct ColumnLine {
    std::int32_t confidence = 0;
    std::string text;
    friend bool operator==(const ColumnLine&, const ColumnLine&) = default;
};
ColumnLine read_area_line(LineRecognizer* recognizer, const Image& image, const AreaAnalysis& area,
                          std::uint32_t mode, int scale);

// Two lines per area in request order. Exit codes: 0, 3 (the recognition
// data could not be loaded), 5 (a write failed) or 6 (an invalid record or
// a refused whitelist); the lines of every earlier area stay written. The
// recogniser is started at the first area that needs recognition.
int run_column_ocr(const Image& image, std::span<const AreaRecord> areas, Output& out);
int run_column_ocr(const Image& image, std::span<const AreaRecord> areas, Output& out, LineRecognizer& recognizer);

}  // namespace brisnel::ocr_engine
