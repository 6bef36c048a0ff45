/*
 * Turns one byte string at a time into a call on a reader of outside input, then checks the rules
 * its result must keep. A harness spends the first byte on choosing a variant or flags and hands
 * the remainder to the reader through rest_of. A reader that refuses its input is a normal outcome
 * and ends the run quietly; a result that breaks a rule goes to fault, which aborts. Readers of
 * JSON records share round_trip, which compares texts rather than records. The PDF harness alone
 * touches the disk, through one scratch document that is rewritten on each run and removed at
 * exit.
 */
#include "harnesses.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/hints/hint.hpp"
#include "analysis/hints/number/number.hpp"
#include "analysis/profiles/applied.hpp"
#include "analysis/profiles/bundle.hpp"
#include "analysis/role.hpp"
#include "analysis/rules.hpp"
#include "export/options.hpp"
#include "pdf/client.hpp"
#include "pdf/ocr/area.hpp"
#include "pdf/ocr/image.hpp"
#include "pdf/records.hpp"
#include "platform/platform.hpp"
#include "protocol.hpp"
#include "table/bounds.hpp"
#include "table/state.hpp"
#include "workers/column.hpp"
#include "workers/page.hpp"

#include "bytes_stream.hpp"
#include "self.hpp"

namespace brisnel::fuzz {

namespace {

namespace fs = std::filesystem;

// Since this never returns, callers may dereference a result straight after the check that calls
// it. The name is printed with an explicit length because a string_view need not end in a zero
// byte.
[[noreturn]] void fault(std::string_view harness, const std::string& what) {
    std::fprintf(stderr, "fuzz %.*s: %s\n", static_cast<int>(harness.size()), harness.data(), what.c_str());
    std::abort();
}

// The input must hold at least one byte: for an empty one size() - 1 would wrap to the largest
// size_t. A one-byte input gives an empty view. The view borrows the input's bytes and copies
// nothing.
std::string_view rest_of(Bytes input) {
    return {reinterpret_cast<const char*>(input.data()) + 1, input.size() - 1};
}

// Whatever reads is written; what was written must read, and write the
// same text again.
template <class Read, class Write>
void round_trip(std::string_view what, std::string_view text, Read read, Write write) {
    // Text the reader refuses is no fault here; the checks begin once a record has been taken.
    auto first = read(text);
    if (!first) return;
    // The writer must return a result that can fail, with an error that offers joined(). Failing
    // here means the reader takes a record that the writer refuses.
    auto written = write(*first);
    if (!written) fault(what, "a record that reads cannot be written: " + written.error().joined());
    auto second = read(*written);
    if (!second) fault(what, "its own text does not read: " + second.error().joined() + "\n" + *written);
    // The second text is compared with the first written text, not with the input, whose spacing
    // may differ from the writer's. Comparing texts also spares the records an equality operator.
    auto again = write(*second);
    if (!again || *again != *written) fault(what, "the second write differs:\n" + *written);
}

// Gives round_trip a plain callable for a type whose writer is the member json().
template <class T>
auto json_of(const T& v) {
    return v.json();
}

// Declared ahead because the two functions need each other: scratch_document registers this one at
// exit, and this one asks scratch_document for the path.
void remove_scratch();

// The file the PDF harness writes its document to, one per process. The
// library built beside the harness is loaded, and no OCR folder is found,
// so that no engine is ever started (a page without text fails there).
const fs::path& scratch_document() {
    // The initializer runs once, on the first call, so both environment variables are set before
    // pdf_worker makes its first page request. Later calls return the same path.
    static const fs::path path = [] {
        // A library already named in the environment is kept; the built-in path fills in only when
        // there is none.
        if (!platform::env("BRISNEL_PDFIUM")) (void)platform::set_env("BRISNEL_PDFIUM", BRISNEL_FUZZ_PDFIUM);
        (void)platform::set_env("BRISNEL_OCR_DIR", "/nonexistent/brisnel-fuzz-ocr");
        // The error_code overload keeps a missing temporary folder from throwing; the current
        // directory serves instead. The process id in the name keeps fuzzers running side by side
        // from overwriting each other's document.
        std::error_code ec;
        fs::path tmp = fs::temp_directory_path(ec);
        if (ec) tmp = ".";
        return tmp / ("brisnel-fuzz-" + testing::process_id() + ".pdf");
    }();
    // Registered once the path is made, so that the file is removed at exit
    // before the path itself goes.
    static const bool removed_at_exit = std::atexit(remove_scratch) == 0;
    (void)removed_at_exit;
    return path;
}

// Runs during exit, where an exception would terminate the process, hence the error_code overload.
// A file that was never written is no error to remove.
void remove_scratch() {
    std::error_code ec;
    fs::remove(scratch_document(), ec);
}

}  // namespace

// The first byte modulo 13 picks the record, so 1, 14 and 27 all pick the page reader. Remainder
// 12 falls to the default branch. A new record needs a larger modulus, which also changes the
// record that existing corpus files select.
void records(Bytes input) {
    if (input.empty()) return;
    const std::string_view text = rest_of(input);
    switch (input[0] % 13) {
        case 0: return round_trip("rows", text, [](auto t) { return pdf::read_rows(t); }, pdf::rows_json);
        case 1: return round_trip("page", text, [](auto t) { return pdf::read_page(t); }, pdf::page_json);
        case 2: return round_trip("areas", text, pdf::ocr::read_areas, pdf::ocr::areas_json);
        case 3: return round_trip("readings", text, pdf::ocr::read_readings, pdf::ocr::readings_json);
        case 4: return round_trip("state", text, table::State::read, json_of<table::State>);
        case 5: return round_trip("bounds", text, table::Bounds::read, [](const table::Bounds& b) { return b.json(); });
        case 6:
            return round_trip("options", text, export_::Options::read,
                              [](const export_::Options& o) { return o.json(); });
        case 7: return round_trip("rules", text, analysis::Rules::read, json_of<analysis::Rules>);
        case 8:
            return round_trip("role", text, analysis::read_role, [](analysis::Role r) { return analysis::role_json(r); });
        case 9:
            return round_trip("hint", text, analysis::hints::Hint::read,
                              [](const analysis::hints::Hint& h) { return h.json(); });
        case 10:
            return round_trip("number", text, analysis::hints::number::Number::read,
                              [](const analysis::hints::number::Number& n) { return n.json(); });
        case 11:
            return round_trip("bundle", text, analysis::profiles::Bundle::read,
                              [](const analysis::profiles::Bundle& b) { return b.json(); });
        default:
            // This record is built from a parsed value rather than from text, so the lambda joins
            // the two steps and passes a parse error on as its own result.
            return round_trip(
                "applied", text,
                [](std::string_view t) -> Result<analysis::profiles::Applied> {
                    auto value = json::parse(t);
                    if (!value) return fail(value.error());
                    return analysis::profiles::Applied::from_value(*value);
                },
                json_of<analysis::profiles::Applied>);
    }
}

// Bit 0 asks for a text-only answer and bit 1 plays a worker that failed. A first byte of 3 is
// thus a text-only request whose worker exited with code 1 and left the remaining bytes as its
// error text.
void page_answer(Bytes input) {
    if (input.empty()) return;
    const bool text_only = input[0] & 1;
    platform::Output output;
    if (input[0] & 2) {
        output.status.code = 1;
        output.err.assign(rest_of(input));
    } else {
        output.out.assign(rest_of(input));
    }
    auto page = pdf::decode(output, text_only);
    if (!page) return;
    const auto [width, height] = page->size;
    // A text-only answer must have size 0 by 0 and no pixels. Otherwise both sides must lie within
    // the preview limits, with four bytes per pixel: a 2 by 3 page needs exactly 24. The sides are
    // tested before the product is taken.
    if (text_only ? (width != 0 || height != 0 || !page->pixels.empty())
                  : (width < 1 || width > pdf::kMaxPreviewWidth || height < 1 || height > pdf::kMaxPreviewHeight ||
                     page->pixels.size() != width * height * 4))
        fault("page_answer", "an answer outside its bounds was taken");
}

void column_answer(Bytes input) {
    if (input.empty()) return;
    // Adding one keeps the count from being zero: bytes 0 to 255 ask for 1 to 256 areas.
    const std::size_t areas = 1 + input[0];
    const std::string_view text = rest_of(input);
    auto lines = workers::decode_columns(text, areas);
    // A reading that succeeds must give one entry for each area asked for, even where the text
    // holds fewer or more.
    if (lines && lines->size() != areas) fault("column_answer", "the engine's lines gave another count of areas");
    if (lines) round_trip("column_answer", *pdf::ocr::readings_json(*lines), pdf::ocr::read_readings,
                          pdf::ocr::readings_json);
    // The same bytes are read again as if they were the column worker's finished answer, whether
    // or not they passed as engine lines.
    auto answer = pdf::ocr::read_readings(text);
    if (answer && answer->size() > pdf::ocr::kMaxPageAreas) fault("column_answer", "more readings than areas");
}

// Two bytes are the least that carry a flag and some picture data. An odd first byte selects JPEG,
// an even one PNG, whatever the data looks like.
void image(Bytes input) {
    if (input.size() < 2) return;
    testing::BytesStream memory(rest_of(input));
    if (!memory.file()) return;
    const auto format = input[0] & 1 ? pdf::ocr::ImageFormat::Jpeg : pdf::ocr::ImageFormat::Png;
    auto image = pdf::ocr::decode_image(memory.file(), format);
    if (!image) return;
    // Held in 64 bits so that the area and the byte count below are multiplied at that width. The
    // sides are tested before their product.
    const std::uint64_t w = image->width, h = image->height;
    if (w < 1 || h < 1 || w > pdf::ocr::kMaxImageSide || h > pdf::ocr::kMaxImageSide ||
        w * h > pdf::ocr::kMaxImagePixels || image->pixels.size() != w * h * 4)
        fault("image", "a picture outside its bounds was decoded");
    // Alpha is the fourth byte of each pixel, so the walk visits offsets 3, 7, 11 and so on. The
    // size check above ensures that the buffer holds whole pixels.
    for (std::size_t i = 3; i < image->pixels.size(); i += 4)
        if (image->pixels[i] != 255) fault("image", "a pixel was left transparent");
    // The preview is made from a picture that has passed the checks above, and has limits of its
    // own.
    const auto preview = pdf::ocr::preview_of(*image);
    if (preview.width > pdf::ocr::kMaxPreviewWidth || preview.height > pdf::ocr::kMaxPreviewHeight ||
        preview.pixels.size() != std::size_t{preview.width} * preview.height * 4)
        fault("image", "a preview outside its bounds was made");
}

// Bit 1 says that a skew argument precedes the request, and bit 0 that areas follow the pixels.
// The stream is read in a fixed order, header, pixels, areas, each read going on where the last
// one stopped.
void engine_request(Bytes input) {
    namespace engine = ocr_engine;
    if (input.empty()) return;
    const std::string_view rest = rest_of(input);
    // With a skew argument, it comes first, up to a zero byte, and the
    // request after it.
    const std::string_view argument = rest.substr(0, std::min(rest.find('\0'), std::size_t{24}));
    // The copy supplies the ending zero that c_str() needs and a view lacks. With bit 1 set, the
    // bytes "ab", zero, "cd" give the argument "ab" and the request "cd".
    const std::string skew_text(argument);
    std::string_view request = rest;
    // The request starts after the first zero byte, even when that lies beyond the 24 bytes the
    // argument may take. Without a zero byte the request is empty.
    if (input[0] & 2) request = rest.find('\0') == std::string_view::npos ? "" : rest.substr(rest.find('\0') + 1);
    const std::int64_t skew = engine::read_skew_argument(skew_text.c_str());
    // The limit is ten times 2^40, or 10,995,116,277,760, in either direction.
    if (skew > (std::int64_t{1} << 40) * 10 || skew < -(std::int64_t{1} << 40) * 10)
        fault("engine_request", "the skew argument was not held within its ceiling");
    // The second entry is passed on only with bit 1 set; skew_text outlives the call that reads
    // it.
    const char* arguments[] = {"--columns", skew_text.c_str()};
    const auto invocation = engine::read_command_line(std::span<const char* const>(arguments, input[0] & 2 ? 2 : 1));
    if (!invocation.columns) fault("engine_request", "--columns was not seen");

    testing::BytesStream memory(request);
    if (!memory.file()) return;
    auto header = engine::read_request(memory.file());
    if (!header) return;
    // Checked before the image is built, because the header's width and height decide how large it
    // is.
    if (!engine::header_size_valid(*header)) fault("engine_request", "a header of a bad size was taken");
    engine::Image image(header->width, header->height);
    if (!engine::read_pixels(memory.file(), image)) return;
    if (!(input[0] & 1)) return;
    auto areas = engine::read_areas(memory.file());
    if (!areas) return;
    if (areas->empty() || areas->size() > engine::max_areas) fault("engine_request", "an area count out of range");
    // Either answer is acceptable, so the result is dropped; the call is made so that the check
    // itself runs on odd areas.
    for (const auto& area : *areas) (void)engine::area_valid(area, image.width, image.height);
}

void pdf_worker(Bytes input) {
    if (input.empty()) return;
    const fs::path& document = scratch_document();
    {
        // The inner block closes the stream, which flushes the bytes before the worker opens the
        // file by its path. Truncation keeps the tail of a longer earlier input out of this one.
        std::ofstream out(document, std::ios::binary | std::ios::trunc);
        const std::string_view bytes = rest_of(input);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::uint8_t flags = input[0];
    // Bit 2 gives the number after the document, 0 or 1. Low bits of 1 switch on both flags that
    // follow it, 2 just the first, 0 and 3 neither. So 5 (binary 101) means number 1 with both
    // flags on, and 6 means number 1 with the first alone.
    pdf::PageRequest request{document, static_cast<std::uint16_t>((flags >> 2) & 1), (flags & 3) == 1 || (flags & 3) == 2,
                             (flags & 3) == 1, false};
    auto page = workers::read_requested(request);
    if (!page) return;
    const auto [width, height] = page->size;
    if (request.text_only ? (width != 0 || height != 0)
                          : (width < 1 || width > pdf::kMaxPreviewWidth || height < 1 ||
                             height > pdf::kMaxPreviewHeight || page->pixels.size() != width * height * 4))
        fault("pdf_worker", "a page outside the answer's bounds was read");
    if (!request.rows && !page->rows.empty()) fault("pdf_worker", "rows for a preview-only request");
}

}  // namespace brisnel::fuzz
