/*
 * Gets a page by running a child process and checking what it leaves behind. read() completes the
 * Command from command() with arguments, caps and a time limit, blocks in platform::run, then
 * hands the output to decode(). A valid answer is a 4-byte length, a page record of that length,
 * then four bytes per pixel, or nothing more for a text-only request.
 */
#include "pdf/client.hpp"

#include <cstring>
#include <string_view>

#include "core/text.hpp"
#include "platform/platform.hpp"

namespace brisnel::pdf {

Result<platform::Command> command() {
    auto exe = platform::executable_path();
    if (!exe) return fail(exe.error());
    platform::Command c;
    c.program = *exe;
    c.no_window = true;
    c.input = platform::Stream::Null;
    return c;
}

std::vector<std::string> worker_args(const PageRequest& request) {
    std::vector<std::string> args{"--pdf-worker", platform::path_to_utf8(request.document), std::to_string(request.page)};
    if (request.text_only) args.emplace_back("--text-only");
    if (!request.rows) args.emplace_back("--image-only");
    if (request.ocr) args.emplace_back("--ocr");
    return args;
}

Result<Page> decode(const platform::Output& output, bool text_only) {
    if (output.timed_out) return fail(kWorkerTimedOut);
    if (!output.status.success()) {
        if (output.err.empty()) return fail(kWorkerAborted);
        return fail(lossy_utf8(output.err));
    }
    const std::string& bytes = output.out;
    const std::size_t total = bytes.size();
    if (total < 4) return fail(kShortAnswer);
    std::uint32_t n = 0;
    // The length comes low byte first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300. Without the
    // unsigned char step, a byte of 0x80 or more could sign-extend into the higher bits.
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // total is at least 4 here, so the subtraction cannot wrap.
    if (n > kMaxAnswerJson || n > total - 4) return fail(kBadAnswerSize);
    auto page = read_page(std::string_view(bytes).substr(4, n));
    if (!page) return fail(page.error());
    const std::size_t rest = total - 4 - n;
    if (text_only) {
        if (rest != 0 || page->size.first != 0 || page->size.second != 0) return fail(kBadTextAnswer);
        return page;
    }
    const auto [width, height] = page->size;
    // Both sides are bounded before they are multiplied, so the product is at most 1800 * 2400 * 4
    // = 17280000.
    if (width < 1 || width > kMaxPreviewWidth || height < 1 || height > kMaxPreviewHeight ||
        rest != width * height * 4)
        return fail(kBadImageSize);
    page->pixels.assign(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4 + n,
                        reinterpret_cast<const std::uint8_t*>(bytes.data()) + total);
    return page;
}

Result<Page> read(const PageRequest& request, std::chrono::milliseconds time_limit) {
    auto c = command();
    if (!c) return fail(c.error());
    c->args = worker_args(request);
    c->output_cap = kAnswerCap;
    c->error_cap = kErrorCap;
    c->time_limit = time_limit;
    c->own_group = true;
    auto output = platform::run(*c);
    if (!output) return fail(output.error());
    return decode(*output, request.text_only);
}

}  // namespace brisnel::pdf
