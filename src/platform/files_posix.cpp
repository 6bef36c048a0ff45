/*
 * Answers file queries, positioned reads and standard stream traffic through direct POSIX calls.
 * InputFile owns one descriptor: open() stores it with the length seen at that moment, read_at()
 * reads through it without moving a shared position, and close() gives it up. Reads and writes cut
 * short by a signal are repeated; most other failures become errors built from errno.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.hpp"

namespace brisnel::platform {

Result<FileStatus> file_status(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail(os_error(errno));
    FileStatus status;
    status.regular = S_ISREG(info.st_mode);
    status.length = static_cast<std::uint64_t>(info.st_size);
    status.modified_seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    status.modified_nanoseconds = static_cast<std::uint32_t>(info.st_mtim.tv_nsec);
    return status;
}

void InputFile::close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

Result<InputFile> InputFile::open(const std::filesystem::path& path) {
    InputFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(os_error(errno));
    // The object owns the descriptor from here, so a failing fstat() below still closes it on
    // return, after errno has been turned into the error.
    file.handle_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(os_error(errno));
    file.length_ = static_cast<std::uint64_t>(info.st_size);
    return file;
}

bool InputFile::read_at(std::uint64_t offset, void* buffer, std::size_t size) const {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    // pread() may deliver less than asked: if 60 of 100 bytes arrive, the next turn asks for 40 at
    // offset + 60. A result of 0 means the file ended early, and the buffer may then be partly
    // filled.
    while (done < size) {
        const ssize_t got = ::pread(static_cast<int>(handle_), bytes + done, size - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

Result<std::size_t> read_standard_input(void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return fail(os_error(errno));
    }
}

namespace {

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        // A write that takes nothing leaves errno without meaning, so it is reported as EIO
        // instead of being tried forever.
        if (put <= 0) return fail(os_error(put < 0 ? errno : EIO));
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
}

}  // namespace

Status write_standard_output(std::string_view bytes) { return write_all(STDOUT_FILENO, bytes); }

Status write_standard_error(std::string_view bytes) { return write_all(STDERR_FILENO, bytes); }

}  // namespace brisnel::platform
