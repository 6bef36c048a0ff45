#include "platform/file_move.hpp"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

#include "platform/platform.hpp"
#include "platform/windows.hpp"

namespace brisnel::platform {

namespace {

std::atomic<bool> g_force_link{false};

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Six letters or digits, as mkstemp would put in place of XXXXXX.
std::wstring random_part() {
    static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
    std::wstring out;
    for (int i = 0; i < 6; ++i) out += kLetters[pick(generator)];
    return out;
}

}  // namespace

namespace testing {
// Windows has one road: the move below refuses an existing name by itself.
void force_link_fallback(bool on) { g_force_link.store(on); }
}  // namespace testing

Status move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name
    // in the same step; write-through returns once the move is on disk.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return fail(windows::last_error());
    return {};
}

Result<TempFile> TempFile::create(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path name = dir / (L".brisnel-save-" + random_part() + L".tmp");
        // Shared for writing, so that a library can write the file by its
        // name, and for deleting, so that it can be moved while held open.
        HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            return fail(windows::error(code));
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(h);
            ::DeleteFileW(name.c_str());
            return fail(os_error(EMFILE));
        }
        return TempFile(fd, std::move(name));
    }
    return fail(windows::error(ERROR_FILE_EXISTS));
}

void TempFile::discard() {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
    path_.clear();
}

Status TempFile::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(handle_of(fd_), bytes, want, &put, nullptr)) return fail(windows::last_error());
        if (put == 0) return fail(windows::error(ERROR_WRITE_FAULT));
        bytes += put;
        size -= put;
    }
    return {};
}

// A new file already has the rights its folder gives new files; only the
// data needs to reach the disk.
Status TempFile::sync() {
    if (!::FlushFileBuffers(handle_of(fd_))) return fail(windows::last_error());
    return {};
}

Status TempFile::publish(const std::filesystem::path& target) {
    if (auto moved = move_no_replace(path_, target); !moved) {
        discard();
        return moved;
    }
    // The file now lives under the target name, and the move is on disk.
    ::_close(fd_);
    fd_ = -1;
    path_.clear();
    return {};
}

}  // namespace brisnel::platform
