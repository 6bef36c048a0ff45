#include "platform/file_move.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/platform.hpp"

namespace brisnel::platform {

namespace {

std::atomic<bool> g_force_link{false};

// The process's umask without changing it: Linux reports it in
// /proc/self/status; elsewhere it is read by setting and restoring it under
// a lock (other threads creating files in that instant are the only risk).
mode_t current_umask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
            if (end != line.c_str() + 6) return static_cast<mode_t>(mask & 0777);
        }
    }
    static std::mutex lock;
    std::lock_guard guard(lock);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

Status sync_folder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail(os_error(errno));
    int rc;
    do rc = ::fsync(dir);
    while (rc != 0 && errno == EINTR);
    const int err = errno;
    ::close(dir);
    // Some file systems cannot sync a folder at all; that is no failure of
    // the save, whose file is already synced.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) return fail(os_error(err));
    return {};
}

}  // namespace

namespace testing {
void force_link_fallback(bool on) { g_force_link.store(on); }
}  // namespace testing

Status move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (!g_force_link.load()) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
        const int err = errno;
        if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return fail(os_error(err));
    }
    // link() refuses an existing name, so the check and the move are one step.
    if (::link(from.c_str(), to.c_str()) != 0) return fail(os_error(errno));
    ::unlink(from.c_str());
    return {};
}

Result<TempFile> TempFile::create(const std::filesystem::path& folder) {
    std::string name = (folder.empty() ? std::filesystem::path(".") : folder) / ".brisnel-save-XXXXXX.tmp";
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) return fail(os_error(errno));
    return TempFile(fd, std::filesystem::path(name));
}

void TempFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

Status TempFile::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd_, bytes, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return fail(os_error(errno));
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return {};
}

Status TempFile::sync() {
    // mkstemp creates the file for its owner alone; a saved file gets the
    // permissions any new file of the user would get.
    if (::fchmod(fd_, 0666 & ~current_umask()) != 0) return fail(os_error(errno));
    int rc;
    do rc = ::fsync(fd_);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) return fail(os_error(errno));
    return {};
}

Status TempFile::publish(const std::filesystem::path& target) {
    struct stat ours{};
    if (::fstat(fd_, &ours) != 0) {
        const int err = errno;
        discard();
        return fail(os_error(err));
    }
    if (auto moved = move_no_replace(path_, target); !moved) {
        discard();
        return moved;
    }
    // The file now lives under the target name.
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    if (auto synced = sync_folder(target.parent_path()); !synced) {
        // Take back the file this save put there, and nothing else.
        struct stat there{};
        if (::stat(target.c_str(), &there) == 0 && there.st_dev == ours.st_dev && there.st_ino == ours.st_ino)
            ::unlink(target.c_str());
        return synced;
    }
    return {};
}

}  // namespace brisnel::platform
