#pragma once
// A file of the building machine put into a test's folder: linked where
// the tests run on that machine's own system, copied for Windows programs,
// for which Wine makes no links.

#include <filesystem>

#include "support/system.hpp"

namespace brisnel::testing {

inline void link_or_copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (kWindows) std::filesystem::copy_file(from, to);
    else std::filesystem::create_symlink(from, to);
}

}  // namespace brisnel::testing
