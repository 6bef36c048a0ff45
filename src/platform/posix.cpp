/*
 * Implements the system layer for Linux-style POSIX: the executable's place, arguments and
 * environment, random bytes, shared libraries, the data folder and bounded file reads. Paths and
 * texts pass through as plain bytes, with no conversion or check. Failures of system calls mostly
 * go through os_error(), which must receive errno before another call changes it. Library and
 * Descriptor each own one system resource and release it when dropped.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/platform.hpp"

namespace brisnel::platform {

namespace fs = std::filesystem;

Result<fs::path> executable_path() {
    std::error_code ec;
    // The kernel keeps this link pointing at the running program, so the answer does not depend on
    // argv[0] or the working folder.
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
    // Code 2 gives "No such file or directory (os error 2)". The longest int needs 24 bytes here
    // with its terminator, so 32 are enough.
    std::snprintf(text, sizeof text, " (os error %d)", code);
    return Error(std::error_code(code, std::generic_category()).message() + text);
}

std::vector<std::string> arguments(int argc, char** argv) {
    // An argc of 0 would put the start of the range, argv + 1, past its end.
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
        // The call may fill only part of the span, so the loop goes on with the rest. Flags of 0
        // make it wait until the entropy pool is ready.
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
    // Without this test, assigning a library to itself would unload it and then lose the handle.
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
    // Clears any older message, so that the text read after a failed dlopen() belongs to that
    // failure.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
    // the library's symbols from serving libraries loaded later.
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
    // dlsym() takes a null handle as RTLD_DEFAULT on Linux and would search the whole process, so
    // an empty Library must stop here.
    if (!handle_) return nullptr;
    return dlsym(handle_, name);
}

// An unset, empty or relative value passes the choice on: with XDG_DATA_HOME=data and
// HOME=/home/u, and LOCALAPPDATA unset, the result is /home/u/.local/share. Whether the folder
// exists is not checked.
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

namespace {

// Closes a descriptor when dropped.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

}  // namespace

Result<std::string> read_regular_file(const fs::path& path, std::size_t limit, std::string_view not_regular) {
    // Without O_NONBLOCK a FIFO would wait in open() for a writer.
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(Error("ファイルを開けません").caused_by(os_error(errno).message));
    // Held only once the open has succeeded, so -1 is never closed; from here every return
    // releases the descriptor.
    const Descriptor held{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(Error("ファイルを開けません").caused_by(os_error(errno).message));
    // Checked on the descriptor and not on the path, so a name replaced in between cannot change
    // what is read.
    if (!S_ISREG(info.st_mode)) return fail(Error(std::string(not_regular)));
    std::string bytes;
    // The size is only a hint: the file may grow or shrink while it is read.
    const auto hinted = info.st_size > 0 ? static_cast<std::uintmax_t>(info.st_size) : 0u;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(hinted, limit)));
    char chunk[65536];
    while (bytes.size() < limit) {
        // Asks for no more than the room left under `limit`, so the result stops there exactly. A
        // limit of 0 skips the loop, yet the file has still been opened and judged.
        const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(Error("ファイルを読み取れません").caused_by(os_error(errno).message));
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace brisnel::platform
