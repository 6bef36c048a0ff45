/*
 * Reduces a file's status to the two values that identify its state.
 */
#include "pdf/stamp.hpp"

#include "platform/files.hpp"

namespace brisnel::pdf {

Result<Stamp> stamp(const std::filesystem::path& path) {
    auto status = platform::file_status(path);
    if (!status) return fail(status.error());
    if (!status->regular) return fail(kNotAFile);
    Stamp s;
    s.length = status->length;
    // Widened to 128 bits before multiplying; 2 s and 5 ns give 2,000,000,005.
    if (status->modified_seconds >= 0)
        s.modified = static_cast<u128>(status->modified_seconds) * 1000000000u +
                     static_cast<u128>(status->modified_nanoseconds);
    return s;
}

}  // namespace brisnel::pdf
