// Paths and folders: how two paths compare, a path's last name, and the
// private folder of the user's data.

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/platform.hpp"

namespace brisnel::platform {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
// "\" is an ordinary character of a file name here.
constexpr std::string_view kSeparators = "/";
#endif

struct Components {
    std::string prefix;              // the drive, where the system has one
    bool root = false;               // a separator right after the prefix
    std::vector<std::string> names;  // "." only as the first of a relative path
};

Components components(const fs::path& path) {
    Components out;
    std::string text = path_to_utf8(path);
    out.prefix = path_to_utf8(path.root_name());
    std::string_view rest(text);
    rest.remove_prefix(std::min(out.prefix.size(), rest.size()));
    if (!rest.empty() && kSeparators.find(rest.front()) != std::string_view::npos) out.root = true;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(kSeparators);
        const std::string_view name = rest.substr(0, end);
        if (!name.empty() && (name != "." || (first && !out.root))) out.names.emplace_back(name);
        if (!name.empty()) first = false;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return out;
}

// The system's text alone, as the store has always reported it.
Error system_text(const std::error_code& ec) { return Error(ec.message()); }

}  // namespace

Status make_private_dir(const fs::path& dir) {
#ifdef _WIN32
    std::error_code ec;
    fs::create_directory(dir, ec);
    if (ec) return fail(system_text(ec));
    return {};
#else
    if (::mkdir(dir.c_str(), 0700) == 0) return {};
    const int err = errno;
    std::error_code ec;
    if (err == EEXIST && fs::is_directory(dir, ec)) return {};
    return fail(system_text(std::error_code(err, std::generic_category())));
#endif
}

bool same_path(const fs::path& a, const fs::path& b) {
    const Components x = components(a), y = components(b);
    return x.prefix == y.prefix && x.root == y.root && x.names == y.names;
}

std::optional<std::string> file_name(const fs::path& path) {
    const Components parts = components(path);
    if (parts.names.empty()) return std::nullopt;
    const std::string& last = parts.names.back();
    if (last == "." || last == "..") return std::nullopt;
    return last;
}

}  // namespace brisnel::platform
