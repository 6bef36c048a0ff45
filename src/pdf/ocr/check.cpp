#include "pdf/ocr/check.hpp"

#include "core/text.hpp"
#include "pdf/client.hpp"
#include "pdf/stamp.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"

namespace brisnel::pdf::ocr {

namespace fs = std::filesystem;

Result<Readings> check(const fs::path& document, std::uint16_t page, const Stamp& known,
                       const std::vector<Area>& areas, std::chrono::milliseconds time_limit) {
    auto before = stamp(document);
    if (!before) return fail(before.error());
    if (!(*before == known)) return fail("再読取前に原稿が変更されました");

    auto command = pdf::command();
    if (!command) return fail(command.error());
    command->arg("--column-worker").arg(platform::path_to_utf8(document)).arg(std::to_string(page));
    command->input = platform::Stream::Pipe;
    command->error = platform::Stream::Pipe;
    // Both streams are bounded: a worker cannot make this process hold
    // more than a full answer and a page of error text.
    command->output_cap = 64u << 20;
    command->error_cap = 1u << 20;
    command->time_limit = time_limit;
    command->own_group = true;
    auto request = areas_json(areas);
    if (!request) return fail(request.error());
    auto run = platform::run(*command, *request);
    if (!run) return fail(run.error());
    if (run->timed_out) return fail(kColumnTimedOut);
    // A worker that refuses its request ends before taking all of it, so the
    // write then fails too; the worker's own words say why.
    if (!run->status.success()) return fail("列の再読取に失敗しました。" + lossy_utf8(run->err));
    if (run->write_error) return fail(*run->write_error);

    auto after = stamp(document);
    if (!after) return fail(after.error());
    if (!(*after == known)) return fail("再読取中に原稿が変更されました");
    auto readings = read_readings(run->out);
    if (!readings) return fail(readings.error());
    if (readings->size() != areas.size()) return fail("再読取の結果件数が不正です");
    return readings;
}

}  // namespace brisnel::pdf::ocr
