#pragma once
// A name that opens as no regular file and would make a plain open wait,
// on POSIX systems (windows/special_file.hpp is the same for Windows; the
// build puts one of the two folders on the tests' include path).

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace brisnel::testing {

// A FIFO made in the folder under the name; empty when it cannot be made.
inline std::filesystem::path special_file(const std::filesystem::path& folder, const std::string& name) {
    const auto path = folder / name;
    if (::mkfifo(path.c_str(), 0600) != 0) return {};
    return path;
}

}  // namespace brisnel::testing
