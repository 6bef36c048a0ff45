#pragma once
// A read-only C stream over bytes in memory, for readers that take a FILE*.
// windows/bytes_stream.hpp is the same for Windows; the build puts one of
// the two folders on the tests' include path.

#include <cstdio>
#include <string_view>

namespace brisnel::testing {

// Open over the bytes (which must outlive it) and closed when dropped; no
// stream for no bytes, or when the system refuses one.
class BytesStream {
public:
    explicit BytesStream(std::string_view bytes) {
        if (!bytes.empty()) file_ = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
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
