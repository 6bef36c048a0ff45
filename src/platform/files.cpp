// What an open input file is on every system: handing it over and dropping
// it. Each system's side (files_posix.cpp, files_windows.cpp) opens, reads
// and closes it.

#include "platform/files.hpp"

namespace brisnel::platform {

InputFile::InputFile(InputFile&& other) noexcept : handle_(other.handle_), length_(other.length_) {
    other.handle_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        length_ = other.length_;
        other.handle_ = -1;
    }
    return *this;
}

InputFile::~InputFile() { close(); }

}  // namespace brisnel::platform
