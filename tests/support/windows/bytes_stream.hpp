#pragma once
// A read-only C stream over bytes, for readers that take a FILE*, on
// Windows (posix/bytes_stream.hpp is the same for POSIX systems). The C
// runtime has no stream over memory, so the bytes go to a temporary file
// of this process's own, which the system deletes when it is closed.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "self.hpp"

namespace brisnel::testing {

class BytesStream {
public:
    explicit BytesStream(std::string_view bytes) {
        if (bytes.empty()) return;
        static unsigned count = 0;
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::temp_directory_path(ec) /
                                           ("brisnel-bytes-" + process_id() + "-" + std::to_string(++count) + ".bin");
        if (ec) return;
        // "D": deleted on close; "T": kept in memory where the system can.
        file_ = ::_wfopen(path.c_str(), L"w+bDT");
        if (!file_) return;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0 ||
            std::fseek(file_, 0, SEEK_SET) != 0) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }
    ~BytesStream() {
        if (file_) std::fclose(file_);
    }
    BytesStream(const BytesStream&) = delete;
    BytesStream& operator=(const BytesStream&) = delete;
    std::FILE* file() const { return file_; }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace brisnel::testing
