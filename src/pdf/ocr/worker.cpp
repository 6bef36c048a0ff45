/*
 * Holds both ends of the column re-reading: check runs in the calling process and starts a child,
 * worker is what the child executes. check sends the areas as JSON through the child's standard
 * input; worker reads them, gets the page's pixels, runs the engine on them, and writes the
 * readings back as JSON. The areas keep their order all the way, since results are matched to them
 * by position alone. check also compares the document's stamp before and after the run, because
 * the child opens the file by path on its own.
 */
#include "pdf/ocr/worker.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/integer.hpp"
#include "core/text.hpp"
#include "pdf/client.hpp"
#include "pdf/ocr/image.hpp"
#include "pdf/ocr/invoke.hpp"
#include "pdf/render.hpp"
#include "pdf/stamp.hpp"
#include "platform/process.hpp"

namespace brisnel::pdf::ocr {

namespace fs = std::filesystem;

namespace {

// Standard input up to the limit; what lies beyond is left unread, so an
// over-long request reads as cut off.
Result<std::string> read_request() {
    std::string text;
    text.resize(kMaxRequestBytes);
    std::size_t filled = 0;
    // A pipe may deliver the request in pieces, so reading goes on until end of input or a full
    // buffer.
    while (filled < kMaxRequestBytes) {
        const ssize_t n = ::read(0, text.data() + filled, kMaxRequestBytes - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(platform::os_error(errno));
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    text.resize(filled);
    return text;
}

Status write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(1, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes is treated as an I/O error; otherwise the loop could repeat
        // without progress.
        if (n <= 0) return fail(platform::os_error(n < 0 ? errno : EIO));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Expects a non-empty list, which worker makes sure of: with an empty one invoke would run in page
// mode, whose output decode_columns does not read.
Result<std::string> engine_output(const fs::path& document, std::uint16_t page, const std::vector<Area>& areas) {
    if (is_image(document)) {
        if (page != 0) return fail("画像は1ページです");
        auto image = load_image(document);
        if (!image) return fail(image.error());
        return invoke(image->pixels, image->width, image->height, areas);
    }
    // The page is rendered exactly as the page worker renders it for
    // recognition, so the areas fall on the pixels that were read.
    auto bitmap = render_for_ocr(document, page);
    if (!bitmap) return fail(bitmap.error());
    return invoke(bitmap->pixels, bitmap->width, bitmap->height, areas);
}

}  // namespace

// Every area takes two consecutive lines, so three areas need exactly six. Each line is split at
// its first space: "87 1 200" gives confidence 87 and the text "1 200". The text may be empty, but
// the space must be there.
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

Status worker(const fs::path& document, std::uint16_t page) {
    auto request = read_request();
    if (!request) return fail(request.error());
    auto areas = read_areas(*request);
    if (!areas) return fail(areas.error());
    // Checked before the page is decoded or rendered, so a bad count costs no work.
    if (areas->empty() || areas->size() > kMaxRequestAreas) return fail("再読取範囲の件数が不正です");
    auto output = engine_output(document, page, *areas);
    if (!output) return fail(output.error());
    auto readings = decode_columns(*output, areas->size());
    if (!readings) return fail(readings.error());
    // The whole answer is built before the first byte is written, so a failure up to here leaves
    // standard output empty.
    auto answer = readings_json(*readings);
    if (!answer) return fail(answer.error());
    return write_all(*answer);
}

Result<Readings> check(const fs::path& document, std::uint16_t page, const Stamp& known,
                       const std::vector<Area>& areas) {
    auto before = stamp(document);
    if (!before) return fail(before.error());
    // The areas were measured on the document the caller stamped; on a changed file they could
    // fall on other cells.
    if (!(*before == known)) return fail("再読取前に原稿が変更されました");

    auto command = pdf::command();
    if (!command) return fail(command.error());
    command->arg("--column-worker").arg(document.string()).arg(std::to_string(page));
    command->input = platform::Stream::Pipe;
    command->error = platform::Stream::Pipe;
    // Both streams are bounded: a worker cannot make this process hold
    // more than a full answer and a page of error text.
    command->output_cap = 64u << 20;
    command->error_cap = 1u << 20;
    auto request = areas_json(areas);
    if (!request) return fail(request.error());
    auto run = platform::run(*command, *request);
    if (!run) return fail(run.error());
    if (run->write_error) return fail(*run->write_error);
    // The child's error text may be cut at its cap in the middle of a character, hence the lossy
    // conversion.
    if (!run->status.success()) return fail("列の再読取に失敗しました。" + lossy_utf8(run->err));

    auto after = stamp(document);
    if (!after) return fail(after.error());
    if (!(*after == known)) return fail("再読取中に原稿が変更されました");
    auto readings = read_readings(run->out);
    if (!readings) return fail(readings.error());
    // Callers pair readings with areas by index, so a different count would make the answer
    // unusable.
    if (readings->size() != areas.size()) return fail("再読取の結果件数が不正です");
    return readings;
}

}  // namespace brisnel::pdf::ocr
