#include "main/roles.hpp"

#include "core/integer.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"

namespace brisnel::main {

namespace {

// A worker's argument at `i`, or none past the end.
const std::string* arg_at(std::span<const std::string> args, std::size_t i) {
    return i < args.size() ? &args[i] : nullptr;
}

// The page index: the argument as text (bytes that are not UTF-8 become
// U+FFFD), then the strict number reader; a missing one reads as empty.
Result<std::uint16_t> page_index(const std::string* arg) {
    if (!arg) return parse_int<std::uint16_t>("");
    return parse_int<std::uint16_t>(lossy_utf8(*arg));
}

}  // namespace

Result<Role> parse_command_line(std::span<const std::string> args) {
    if (!args.empty() && args[0] == "--pdf-worker") {
        const std::string* document = arg_at(args, 1);
        if (!document) return fail("原稿が必要です");
        auto page = page_index(arg_at(args, 2));
        if (!page) return fail(page.error());
        PdfWorkerRole role{platform::path_from_utf8(*document), *page};
        for (std::size_t i = 3; i < args.size(); ++i) {
            if (args[i] == "--image-only") role.rows = false;
            else if (args[i] == "--text-only") role.text_only = true;
            else if (args[i] == "--ocr") role.ocr = true;
        }
        return role;
    }
    if (!args.empty() && args[0] == "--column-worker") {
        const std::string* document = arg_at(args, 1);
        auto page = page_index(arg_at(args, 2));
        if (!page) return fail(page.error());
        return ColumnWorkerRole{document ? platform::path_from_utf8(*document) : std::filesystem::path(), *page};
    }
    WindowRole role;
    role.paths.reserve(args.size());
    for (const auto& a : args) role.paths.push_back(platform::path_from_utf8(a));
    return role;
}

}  // namespace brisnel::main
