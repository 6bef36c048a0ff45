#pragma once
// A read-write stream on a new file, as std::tmpfile gives one, but in a
// folder of this test program's own: the tmpfile of Windows' C runtime
// takes its names from a counter of each process in one folder that every
// process shares, so test programs running side by side collide there. The
// caller closes the stream; the files go with the folder when the program
// ends.

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "support/temp_dir.hpp"

namespace brisnel::testing {

inline std::FILE* scratch_file() {
    static const TempDir dir("brisnel-scratch");
    static std::atomic<unsigned> next{0};
    const std::string name = "stream-" + std::to_string(next++);
    std::FILE* f = std::fopen((dir.path() / name).string().c_str(), "w+b");
    if (!f) throw std::runtime_error("no scratch file");
    return f;
}

}  // namespace brisnel::testing
