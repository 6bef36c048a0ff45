/*
 * Serves file status, positioned reads, bounded whole-file reads and the standard streams through
 * Win32 and the C runtime. Files are opened with every sharing mode, and what a name stands for is
 * asked of the opened handle, so the answer belongs to the very object that was opened. InputFile
 * keeps its handle as an integer, with -1 for none, and gives each read its own offset. The
 * standard streams go through C runtime descriptors, which are switched to binary before the first
 * byte passes. Sizes are cut to what one system call can count, and loops carry on with the
 * remainder.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>

#include "platform/platform.hpp"
#include "platform/windows.hpp"

namespace brisnel::platform {

namespace {

// Every sharing mode: a document being read may be written, renamed or
// removed by other programs meanwhile, as on POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows counts file times in 100-nanosecond steps since 1601.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Subtracting this moves the zero point to 1970, so earlier times come out negative.
constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;

HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

Result<FileStatus> file_status(const std::filesystem::path& path) {
    // Opened without reading rights, links followed; folders need the
    // backup flag to be opened at all.
    HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(windows::last_error());
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL got = ::GetFileInformationByHandle(h, &info);
    // Taken before the calls below, which may overwrite the thread's last error. It is used only
    // when the query failed.
    const DWORD code = ::GetLastError();
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    if (!got) return fail(windows::error(code));
    FileStatus status;
    status.regular = type == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // The size comes in two 32-bit halves. The high one is widened before the shift, so high 1 and
    // low 5 give 4,294,967,301.
    status.length = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                  info.ftLastWriteTime.dwLowDateTime) -
        kTicksFrom1601To1970;
    std::int64_t seconds = ticks / kTicksPerSecond, rest = ticks % kTicksPerSecond;
    // Division rounds toward zero, so a time before 1970 can leave a negative rest, while the
    // nanoseconds must count forward within their second. One tick before 1970 gives second 0 and
    // rest -1, which becomes second -1 and rest 9,999,999, or 999,999,900 nanoseconds.
    if (rest < 0) {
        seconds -= 1;
        rest += kTicksPerSecond;
    }
    status.modified_seconds = seconds;
    status.modified_nanoseconds = static_cast<std::uint32_t>(rest * 100);
    return status;
}

void InputFile::close() {
    // -1 is INVALID_HANDLE_VALUE as an integer and marks an empty or moved-from file. Resetting to
    // it keeps a later call, such as the destructor's, from closing the handle twice.
    if (handle_ != -1) ::CloseHandle(handle_of(handle_));
    handle_ = -1;
}

Result<InputFile> InputFile::open(const std::filesystem::path& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(windows::last_error());
    InputFile file;
    // Stored before the size is asked for, so that the destructor closes the handle if that query
    // fails.
    file.handle_ = reinterpret_cast<std::intptr_t>(h);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h, &size)) return fail(windows::last_error());
    file.length_ = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

bool InputFile::read_at(std::uint64_t offset, void* buffer, std::size_t size) const {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // The offset goes with each read, so reads of several threads do not
        // disturb each other.
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        // ReadFile counts in 32 bits. Without the cap a request of exactly 4 GiB would be cast to
        // 0 and look like the end of the file.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        // Reading nothing counts as failure because the caller asked for exactly `size` bytes;
        // what arrived earlier stays in the buffer.
        if (!::ReadFile(handle_of(handle_), bytes + done, want, &got, &where) || got == 0) return false;
        done += got;
    }
    return true;
}

Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit,
                                      std::string_view not_regular) {
    // Backup semantics open a folder too, so that it is judged like any other
    // name; a pipe or a device opens without waiting and is refused unread.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return fail(Error("ファイルを開けません").caused_by(windows::last_error().message));
    // Closes the handle on every return below. It is declared after the check above, so it never
    // holds an invalid handle, and an error is built before the handle closes.
    struct Closed {
        HANDLE h;
        ~Closed() { ::CloseHandle(h); }
    } const held{h};
    BY_HANDLE_FILE_INFORMATION info{};
    // The type is tested first, so a pipe or device gets the caller's sentence and not an error
    // from the file information query.
    if (::GetFileType(h) != FILE_TYPE_DISK) return fail(Error(std::string(not_regular)));
    if (!::GetFileInformationByHandle(h, &info))
        return fail(Error("ファイルを開けません").caused_by(windows::last_error().message));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return fail(Error(std::string(not_regular)));
    std::string bytes;
    // The size is only a hint: the file may grow or shrink while it is read.
    const std::uint64_t hinted = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    // Capped by `limit`, so a huge file reserves no more than the caller is willing to take.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(hinted, limit)));
    char chunk[65536];
    while (bytes.size() < limit) {
        // The last read shrinks to what is left: with a limit of 100,000 a full first chunk of
        // 65,536 leaves 34,464. The result therefore never exceeds the limit.
        const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, limit - bytes.size()));
        DWORD got = 0;
        if (!::ReadFile(h, chunk, want, &got, nullptr))
            return fail(Error("ファイルを読み取れません").caused_by(windows::last_error().message));
        if (got == 0) break;
        bytes.append(chunk, got);
    }
    return bytes;
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    return ::_wfopen(path.c_str(), windows::wide(mode).c_str());
}

namespace {

// Switches all three standard descriptors once per process. Both the read and the write path call
// it first, and call_once makes other threads wait until the switch is done.
void binary_streams() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
    });
}

}  // namespace

Result<std::size_t> read_standard_input(void* buffer, std::size_t size) {
    binary_streams();
    // _read returns an int, so a larger request could not be reported back. A short count is
    // passed on as it is, since the caller asked for one read only.
    const int got = ::_read(0, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    if (got < 0) return fail(os_error(errno));
    return static_cast<std::size_t>(got);
}

namespace {

Status write_all(int fd, std::string_view bytes) {
    binary_streams();
    while (!bytes.empty()) {
        const int put = ::_write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX)));
        // errno is set only for a negative result; a write of zero bytes gets EIO so that the loop
        // cannot spin without progress.
        if (put <= 0) return fail(os_error(put < 0 ? errno : EIO));
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return {};
}

}  // namespace

Status write_standard_output(std::string_view bytes) { return write_all(1, bytes); }

Status write_standard_error(std::string_view bytes) { return write_all(2, bytes); }

}  // namespace brisnel::platform
