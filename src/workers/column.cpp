/*
 * Re-reads chosen areas of one page with the OCR engine. column_worker takes the areas from
 * standard input, has engine_output obtain the page's pixels and run the engine, turns the
 * engine's lines into pairs of readings with decode_columns, and writes them out as JSON. Each
 * step runs only if the one before it succeeded.
 */
#include "workers/column.hpp"

#include <string>

#include "core/integer.hpp"
#include "core/text.hpp"
#include "pdf/ocr/image.hpp"
#include "pdf/ocr/invoke.hpp"
#include "pdf/render.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"

namespace brisnel::workers {

namespace fs = std::filesystem;

using pdf::ocr::Area;
using pdf::ocr::Reading;
using pdf::ocr::Readings;

namespace {

// Standard input up to the limit; what lies beyond is left unread, so an
// over-long request reads as cut off.
Result<std::string> read_request() {
    std::string text;
    text.resize(kMaxRequestBytes);
    std::size_t filled = 0;
    // One read may bring fewer bytes than asked for, as pipes do, so reading goes on until a count
    // of zero marks the end or the buffer is full.
    while (filled < kMaxRequestBytes) {
        auto n = platform::read_standard_input(text.data() + filled, kMaxRequestBytes - filled);
        if (!n) return fail(n.error());
        if (*n == 0) break;
        filled += *n;
    }
    text.resize(filled);
    return text;
}

Result<std::string> engine_output(const fs::path& document, std::uint16_t page, const std::vector<Area>& areas) {
    if (pdf::ocr::is_image(document)) {
        // Page indexes count from zero, so an image has only page 0.
        if (page != 0) return fail("画像は1ページです");
        auto image = pdf::ocr::load_image(document);
        if (!image) return fail(image.error());
        return pdf::ocr::invoke(image->pixels, image->width, image->height, areas);
    }
    // The page is rendered exactly as the page worker renders it for
    // recognition, so the areas fall on the pixels that were read.
    auto bitmap = pdf::render_for_ocr(document, page);
    if (!bitmap) return fail(bitmap.error());
    return pdf::ocr::invoke(bitmap->pixels, bitmap->width, bitmap->height, areas);
}

}  // namespace

// A line is a confidence, a space and the text: "93 1,200" gives 93 and "1,200". Only the first
// space separates, so the text may hold further spaces or be empty. Two areas need exactly four
// lines; fewer or more is an error.
Result<Readings> decode_columns(std::string_view output, std::size_t areas) {
    const std::vector<std::string_view> lines = split_lines(output);
    Readings readings;
    readings.reserve(areas);
    std::size_t next = 0;
    for (std::size_t a = 0; a < areas; ++a) {
        std::array<Reading, 2> pair;
        for (auto& reading : pair) {
            if (next >= lines.size()) return fail("再読取結果が不正です");
            const std::string_view line = lines[next++];
            const std::size_t space = line.find(' ');
            if (space == std::string_view::npos) return fail("再読取結果が不正です");
            auto confidence = parse_int<std::uint8_t>(line.substr(0, space));
            if (!confidence) return fail(confidence.error());
            reading = Reading{*confidence, std::string(line.substr(space + 1))};
        }
        readings.push_back(std::move(pair));
    }
    if (next < lines.size()) return fail("同梱のOCRプログラムをご使用ください");
    return readings;
}

Status column_worker(const fs::path& document, std::uint16_t page) {
    auto request = read_request();
    if (!request) return fail(request.error());
    auto areas = pdf::ocr::read_areas(*request);
    if (!areas) return fail(areas.error());
    // Checked before the page is rendered, so a request with no areas or too many costs no engine
    // run.
    if (areas->empty() || areas->size() > kMaxRequestAreas) return fail("再読取範囲の件数が不正です");
    auto output = engine_output(document, page, *areas);
    if (!output) return fail(output.error());
    auto readings = decode_columns(*output, areas->size());
    if (!readings) return fail(readings.error());
    // The answer is built whole before the write, so a failure up to here leaves standard output
    // empty.
    auto answer = pdf::ocr::readings_json(*readings);
    if (!answer) return fail(answer.error());
    return platform::write_standard_output(*answer);
}

}  // namespace brisnel::workers
