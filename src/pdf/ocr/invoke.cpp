/*
 * Turns an RGBA page image and an optional list of areas into one run of the OCR engine and
 * returns the text it printed. invoke checks the image, finds the engine's folder, has
 * engine_request build the arguments and input bytes, pipes them to the child process, and judges
 * how the run ended before it hands the output on. Nothing is kept between calls, and a failure at
 * one step ends the call with that step's error.
 */
#include "pdf/ocr/invoke.hpp"

#include <cmath>
#include <cstring>
#include <system_error>

#include "core/text.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "pdf/ocr/recognize.hpp"

namespace brisnel::pdf::ocr {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxEngineOutput = 64u << 20;
constexpr std::uint32_t kMaxSide = 10'000;
constexpr std::uint64_t kMaxPixels = 20'000'000;

// Writes the lowest byte first, whatever the byte order of the host: 258 becomes the bytes 2, 1,
// 0, 0.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Nearest integer of a fraction of a side, formed in single precision;
// negative values become 0.
std::uint32_t to_pixels(float fraction, std::uint32_t side) {
    const float v = std::round(fraction * static_cast<float>(side));
    // Written as a negated comparison so that NaN also ends here; converting NaN to an integer is
    // undefined.
    if (!(v > 0.0f)) return 0;
    // As a float this constant is 2^32, so whatever passes the test fits in 32 bits.
    if (v >= 4294967295.0f) return 4294967295u;
    return static_cast<std::uint32_t>(v);
}

// A NaN bound fails these comparisons, so it is rejected with the reversed and out-of-range ones.
// lo == hi is accepted.
bool in_unit(float lo, float hi) { return lo >= 0.0f && lo <= hi && hi <= 1.0f; }

}  // namespace

Result<fs::path> ocr_folder() {
    auto exe = platform::executable_path();
    if (!exe) return fail(exe.error());
    fs::path folder = exe->parent_path() / "ocr";
    if (auto named = platform::env("BRISNEL_OCR_DIR")) folder = platform::path_from_utf8(*named);
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    if (ec)
        return fail(Error("端末内OCRのフォルダーが見つかりません。ocr フォルダーごと展開してください", {ec.message()}));
    for (const char* data : {"jpn.traineddata", "eng.traineddata"}) {
        // With the error code overload a file that cannot be examined counts as absent and nothing
        // is thrown.
        if (!fs::is_regular_file(canonical / data, ec)) return fail("ocr フォルダーに日本語・英語の認識データが必要です");
    }
    return canonical;
}

Status check_image(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height) {
    // Widened before multiplying, so the product of two 32-bit sides cannot wrap. 10,000 x 2,000
    // is exactly the pixel limit and passes; 10,000 x 2,001 does not.
    const std::uint64_t count = static_cast<std::uint64_t>(width) * height;
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide || count > kMaxPixels ||
        pixels.size() != count * 4)
        return fail("OCR画像のサイズが不正です");
    return {};
}

Result<EngineRequest> engine_request(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                     std::uint32_t height, const std::vector<Area>& areas) {
    if (auto s = check_image(pixels, width, height); !s) return fail(s.error());
    EngineRequest request;
    std::string block;
    if (!areas.empty()) {
        if (areas.size() > kMaxPageAreas) return fail("再読取の対象が多すぎます");
        request.args.push_back("--columns");
        const auto skew = areas.front().skew;
        // The engine gets one skew argument for the whole run, so the areas must agree on it,
        // including on whether there is one.
        for (const auto& a : areas)
            if (a.skew != skew) return fail("ページ内の傾きが一致しません");
        if (skew) {
            if (*skew < -kMaxSkew || *skew > kMaxSkew) return fail("傾きが範囲外です");
            request.args.push_back(std::to_string(*skew));
        }
        // The block is a count and then five 32-bit numbers per area: left, top, right, bottom,
        // mode. Two areas take 4 + 2 * 20 = 44 bytes.
        put_u32(block, static_cast<std::uint32_t>(areas.size()));
        for (const auto& a : areas) {
            const auto [x0, y0, x1, y1] = a.bounds;
            if (!in_unit(x0, x1) || !in_unit(y0, y1) || a.mode > 8) return fail("再読取範囲が不正です");
            put_u32(block, to_pixels(x0, width));
            put_u32(block, to_pixels(y0, height));
            put_u32(block, to_pixels(x1, width));
            put_u32(block, to_pixels(y1, height));
            put_u32(block, a.mode);
        }
    }
    const std::size_t count = static_cast<std::size_t>(width) * height;
    request.bytes.reserve(8 + count + block.size());
    put_u32(request.bytes, width);
    put_u32(request.bytes, height);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned r = pixels[4 * i], g = pixels[4 * i + 1], b = pixels[4 * i + 2];
        // The weights add up to 256, so the shift keeps the full range: white gives 255 * 256 >> 8
        // = 255. Alpha is ignored, so transparency must be dealt with before this point.
        request.bytes += static_cast<char>((77 * r + 150 * g + 29 * b) >> 8);
    }
    request.bytes += block;
    return request;
}

Result<std::string> invoke(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                           const std::vector<Area>& areas, std::chrono::milliseconds time_limit) {
    // Every check comes before the engine starts, so a bad request starts nothing.
    if (auto s = check_image(pixels, width, height); !s) return fail(s.error());
    auto folder = ocr_folder();
    if (!folder) return fail(folder.error());
    auto request = engine_request(pixels, width, height, areas);
    if (!request) return fail(request.error());

    platform::Command command;
    command.program = *folder / (std::string("brisnel-ocr") + platform::executable_extension());
    command.args = std::move(request->args);
    command.directory = *folder;
    // Tesseract looks for its data where this variable points, so an inherited value could lead it
    // away from the folder checked above.
    command.remove_env = "TESSDATA_PREFIX";
    command.input = platform::Stream::Pipe;
    command.error = platform::Stream::Null;
    // A page of 100,000 symbols answers in a few megabytes; an engine that
    // writes more than this is not ours, and a cut answer must never be read.
    command.output_cap = kMaxEngineOutput;
    // The engine stays in the worker's process group, so that a worker
    // killed for its own time limit takes its engine with it.
    command.time_limit = time_limit;
    auto run = platform::run(command, request->bytes);
    if (!run) return fail(run.error().context("端末内OCRを起動できません。ocr フォルダーを確認してください"));
    // Tested before the exit status so that a run stopped for time is reported as such and not as
    // a general engine failure.
    if (run->timed_out) return fail(kEngineTimedOut);
    if (!run->status.success())
        return fail("端末内OCRに失敗しました（" + run->status.text() + "）。認識データと空きメモリを確認してください");
    // out holds at most output_cap bytes while out_total counts what was written, so a difference
    // means the answer was cut.
    if (run->out_total > run->out.size()) return fail("端末内OCRの出力が上限を超えています");
    if (run->write_error) return fail(*run->write_error);
    // The walk below only serves the error message: it finds the byte index where decoding first
    // fails.
    if (!valid_utf8(run->out)) {
        std::size_t pos = 0;
        while (pos < run->out.size()) {
            const std::size_t at = pos;
            if (!next_utf8(run->out, pos)) return fail("invalid utf-8 sequence from index " + std::to_string(at));
        }
    }
    return std::move(run->out);
}

}  // namespace brisnel::pdf::ocr
