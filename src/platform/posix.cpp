#include <dlfcn.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/platform.hpp"

namespace brisnel::platform {

namespace fs = std::filesystem;

Result<fs::path> executable_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fail(Error("実行ファイルの場所が分かりません").caused_by(ec.message()));
    return p;
}

Result<fs::path> executable_dir() {
    auto exe = executable_path();
    if (!exe) return fail(exe.error());
    return exe->parent_path();
}

Error os_error(int code) {
    char text[32];
    std::snprintf(text, sizeof text, " (os error %d)", code);
    return Error(std::error_code(code, std::generic_category()).message() + text);
}

std::vector<std::string> arguments(int argc, char** argv) {
    if (argc <= 0 || !argv) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

Status set_env(const char* name, const std::string& value) {
    if (::setenv(name, value.c_str(), 1) != 0) return fail(os_error(errno));
    return {};
}

Status unset_env(const char* name) {
    if (::unsetenv(name) != 0) return fail(os_error(errno));
    return {};
}

std::string path_to_utf8(const fs::path& path) { return path.native(); }

fs::path path_from_utf8(std::string_view text) { return fs::path(std::string(text)); }

Status random_bytes(std::span<std::uint8_t> out) {
    while (!out.empty()) {
        const ssize_t got = getrandom(out.data(), out.size(), 0);
        if (got < 0) {
            // A signal may cut the wait for an entropy pool not yet ready.
            if (errno == EINTR) continue;
            return fail(Error("乱数を取得できません").caused_by(os_error(errno).message));
        }
        out = out.subspan(static_cast<std::size_t>(got));
    }
    return {};
}

const char* library_extension() { return ".so"; }

const char* executable_extension() { return ""; }

Library::Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

Library& Library::operator=(Library&& other) noexcept {
    if (this != &other) {
        if (handle_) dlclose(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Library::~Library() {
    if (handle_) dlclose(handle_);
}

Result<Library> Library::open(const fs::path& path) {
    dlerror();
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        return fail(Error(why ? why : "dlopen failed"));
    }
    Library lib;
    lib.handle_ = h;
    return lib;
}

void* Library::symbol(const char* name) const {
    if (!handle_) return nullptr;
    return dlsym(handle_, name);
}

std::optional<fs::path> local_data_dir() {
    auto absolute = [](const char* name) -> std::optional<fs::path> {
        auto v = env(name);
        if (!v || v->empty()) return std::nullopt;
        fs::path p(*v);
        if (!p.is_absolute()) return std::nullopt;
        return p;
    };
    if (auto p = absolute("LOCALAPPDATA")) return p;
    if (auto p = absolute("XDG_DATA_HOME")) return p;
    if (auto p = absolute("HOME")) return *p / ".local" / "share";
    return std::nullopt;
}

}  // namespace brisnel::platform
