#pragma once
// The one road by which user files are written: a temporary file beside the
// target, synced to disk, then moved to the target name only if that name
// is free at that moment. An existing file is never replaced, and the
// temporary file never outlives a failure.

#include <filesystem>

#include "core/error.hpp"

namespace brisnel::platform {

class TempFile {
public:
    // Creates an empty file with a generated name (".brisnel-save-XXXXXX.tmp")
    // in the folder. The error carries the system's text.
    static Result<TempFile> create(const std::filesystem::path& folder);

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    // Removes the file unless it was published.
    ~TempFile();

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Writes all bytes at the current position.
    Status write(const void* data, std::size_t size);

    // Gives the file the permissions of an ordinary new file (0666 less the
    // umask) and syncs its data and metadata to disk.
    Status sync();

    // Moves the file to `target` only if no file of that name exists, then
    // syncs the folder. On failure the temporary file is removed and the
    // target is left as it was; the error carries the system's text.
    Status publish(const std::filesystem::path& target);

    // Removes the file now (also done by the destructor).
    void discard();

private:
    TempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

// Moves a file to a name that must be free: one move that refuses to
// replace (renameat2 with RENAME_NOREPLACE), or, where the file system lacks
// it, a hard link to the new name followed by removing the old one. Never a
// test followed by a rename.
Status move_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

namespace testing {
// Makes move_no_replace take the link-and-unlink road, as on file systems
// without the refusing rename. For tests only.
void force_link_fallback(bool on);
}  // namespace testing

}  // namespace brisnel::platform
