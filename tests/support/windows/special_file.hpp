#pragma once
// A name that opens as no regular file, on Windows (posix/special_file.hpp
// is the same for POSIX systems). Windows makes no FIFO in a folder, so it
// is the null device, which opens and reads as a character device under
// any folder and name.

#include <filesystem>
#include <string>

namespace brisnel::testing {

inline std::filesystem::path special_file(const std::filesystem::path&, const std::string&) {
    return L"\\\\.\\NUL";
}

}  // namespace brisnel::testing
