#pragma once
// One member of a zip file (an xlsx workbook), read with zlib: the
// central directory names the member, its local header leads to the data,
// stored or deflated. Enough for the files the export writes; empty when
// the member is not there or cannot be read.

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace brisnel::testing {

namespace zip_detail {

inline std::uint32_t le(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

inline std::string inflate_raw(std::string_view data, std::size_t size) {
    std::string out(size, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END && z.total_out == size ? out : std::string();
}

}  // namespace zip_detail

inline std::string zip_member(const std::filesystem::path& file, std::string_view name) {
    using zip_detail::le;
    std::ifstream in(file, std::ios::binary);
    const std::string zip{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > zip.size()) return {};
    std::size_t at = le(zip, end + 16, 4);
    for (std::uint32_t n = le(zip, end + 10, 2); n > 0 && at + 46 <= zip.size(); --n) {
        if (zip.compare(at, 4, std::string("PK\x01\x02", 4)) != 0) return {};
        const std::uint32_t method = le(zip, at + 10, 2), packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const std::uint32_t name_len = le(zip, at + 28, 2), extra = le(zip, at + 30, 2), note = le(zip, at + 32, 2);
        const std::uint32_t local = le(zip, at + 42, 4);
        if (std::string_view(zip).substr(at + 46, name_len) == name) {
            if (local + 30 > zip.size()) return {};
            const std::size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
            if (data + packed > zip.size()) return {};
            const std::string_view bytes = std::string_view(zip).substr(data, packed);
            if (method == 0) return std::string(bytes);
            if (method == 8) return zip_detail::inflate_raw(bytes, size);
            return {};
        }
        at += 46 + name_len + extra + note;
    }
    return {};
}

}  // namespace brisnel::testing
