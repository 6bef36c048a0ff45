#include "pdf/stamp.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "platform/process.hpp"

namespace brisnel::pdf {

Result<Stamp> stamp(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return fail(platform::os_error(errno));
    if (!S_ISREG(info.st_mode)) return fail(kNotAFile);
    Stamp s;
    s.length = static_cast<std::uint64_t>(info.st_size);
    if (info.st_mtim.tv_sec >= 0)
        s.modified = static_cast<u128>(info.st_mtim.tv_sec) * 1000000000u + static_cast<u128>(info.st_mtim.tv_nsec);
    return s;
}

}  // namespace brisnel::pdf
