#pragma once
// Reading files and the standard streams: what the system says of a file,
// a file read at any offset, a C stream opened by path, and the raw bytes
// of standard input and output.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/error.hpp"

namespace brisnel::platform {

// What the system says of a file, links followed.
struct FileStatus {
    bool regular = false;  // a plain file: not a folder, device or pipe
    std::uint64_t length = 0;
    std::int64_t modified_seconds = 0;       // since 1970, negative before
    std::uint32_t modified_nanoseconds = 0;  // within that second
};

// The error carries the system's text.
Result<FileStatus> file_status(const std::filesystem::path& path);

// A file opened for reading, read at any offset by any thread; closed when
// dropped. Others may go on writing, renaming or removing it meanwhile.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    ~InputFile();

    // The error carries the system's text.
    static Result<InputFile> open(const std::filesystem::path& path);

    // The file's length when it was opened.
    [[nodiscard]] std::uint64_t length() const { return length_; }

    // Reads exactly `size` bytes at `offset`; false on a read error or
    // when the file ends first.
    bool read_at(std::uint64_t offset, void* buffer, std::size_t size) const;

private:
    void close();
    std::intptr_t handle_ = -1;  // the system's handle or descriptor
    std::uint64_t length_ = 0;
};

// fopen with the path as the system names the file (UTF-16 on Windows);
// null with errno set when it cannot be opened.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// The standard streams as bytes (on Windows the C runtime would otherwise
// turn "\r\n" into "\n" and stop at a Ctrl+Z byte on input, and write "\n"
// as "\r\n"): one read of what is there, 0 at the end; and a write of every
// byte. The errors carry the system's text.
Result<std::size_t> read_standard_input(void* buffer, std::size_t size);
Status write_standard_output(std::string_view bytes);
Status write_standard_error(std::string_view bytes);

}  // namespace brisnel::platform
