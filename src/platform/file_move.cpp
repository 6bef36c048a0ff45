// What the temporary file is on every system: handing it over and dropping
// it. Each system's side (file_move_posix.cpp, file_move_windows.cpp) makes,
// writes, syncs, publishes and discards it.

#include "platform/file_move.hpp"

#include <utility>

namespace brisnel::platform {

TempFile::TempFile(TempFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.path_.clear();
    }
    return *this;
}

TempFile::~TempFile() { discard(); }

}  // namespace brisnel::platform
