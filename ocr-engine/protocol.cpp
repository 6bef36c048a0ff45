/*
 * Carries one request from the input stream to an exit code. worker_main reads the header and
 * pixels, cleans the image in a fixed sequence, then hands it to page or column recognition;
 * column mode reads its area block from the same stream in between. Each reader consumes exactly
 * its own bytes, so the calls must follow the stream's order. Output remembers the first failed
 * write and refuses later ones, which lets callers check at any point.
 */
#include "protocol.hpp"

#include <cerrno>
#include <cstring>

#include "columns.hpp"
#include "faint.hpp"
#include "levels.hpp"
#include "recognize.hpp"
#include "rules.hpp"
#include "skew.hpp"
#include "specks.hpp"

namespace brisnel::ocr_engine {

namespace {

std::uint32_t little_endian_u32(const unsigned char* bytes) {
    // Shifting byte by byte makes the result independent of the host's byte order: 10 27 00 00 in
    // hex gives 10,000. The casts come first because a byte promoted to int could overflow when
    // shifted by 24.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool is_c_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int64_t read_skew_argument(const char* text) {
    // Far beyond any 32-bit value, so saturation keeps the number out of range.
    constexpr std::int64_t ceiling = std::int64_t{1} << 40;
    const char* p = text;
    while (is_c_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Digits beyond the ceiling are consumed but no longer added, so value stays below about
        // 1.1e13 and neither the multiplication nor the negation can overflow.
        if (value < ceiling) value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

Invocation read_command_line(std::span<const char* const> arguments) {
    Invocation invocation;
    if (arguments.empty() || std::strcmp(arguments[0], "--columns") != 0) return invocation;
    invocation.columns = true;
    // With no further argument, or more than one, skew stays empty and worker_main estimates it.
    // An explicit 0 counts as given and suppresses the estimate.
    if (arguments.size() == 2) invocation.skew = read_skew_argument(arguments[1]);
    return invocation;
}

std::size_t read_fully(std::FILE* in, void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        std::size_t got = std::fread(bytes + done, 1, size - done, in);
        if (got == 0) {
            // An interrupted read is no end of input. The stream's error flag is sticky, so it
            // must be cleared before trying again; end of file and other errors leave the loop
            // with a short count.
            if (std::ferror(in) && errno == EINTR) {
                std::clearerr(in);
                continue;
            }
            break;
        }
        done += got;
    }
    return done;
}

bool header_size_valid(const RequestHeader& header) {
    if (header.width < 1 || header.width > max_side) return false;
    if (header.height < 1 || header.height > max_side) return false;
    // Both sides can be in range and the product still too large: 5000 x 4000 is just accepted,
    // 5000 x 4001 is refused.
    return static_cast<std::uint64_t>(header.width) * header.height <= max_pixels;
}

std::optional<RequestHeader> read_request(std::FILE* in) {
    unsigned char bytes[8];
    if (read_fully(in, bytes, sizeof bytes) != sizeof bytes) return std::nullopt;
    RequestHeader header{little_endian_u32(bytes), little_endian_u32(bytes + 4)};
    if (!header_size_valid(header)) return std::nullopt;
    return header;
}

bool read_pixels(std::FILE* in, Image& image) {
    return read_fully(in, image.pixels.data(), image.pixels.size()) == image.pixels.size();
}

std::optional<std::vector<AreaRecord>> read_areas(std::FILE* in) {
    unsigned char count_bytes[4];
    if (read_fully(in, count_bytes, sizeof count_bytes) != sizeof count_bytes) return std::nullopt;
    std::uint32_t count = little_endian_u32(count_bytes);
    // Checked before the buffer is allocated, so a bad count cannot ask for more than 256 * 20 =
    // 5120 bytes.
    if (count < 1 || count > max_areas) return std::nullopt;
    std::vector<unsigned char> bytes(count * area_record_bytes);
    if (read_fully(in, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    std::vector<AreaRecord> areas(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* record = bytes.data() + i * area_record_bytes;
        areas[i] = AreaRecord{little_endian_u32(record), little_endian_u32(record + 4), little_endian_u32(record + 8),
                              little_endian_u32(record + 12), little_endian_u32(record + 16)};
    }
    return areas;
}

bool area_valid(const AreaRecord& area, std::uint32_t width, std::uint32_t height) {
    // Right and bottom edges are exclusive, so they may equal the page size. Equal opposite edges
    // pass too, so a valid area can be empty.
    return area.x0 <= area.x1 && area.x1 <= width && area.y0 <= area.y1 && area.y1 <= height &&
           area.mode <= max_area_mode;
}

bool Output::write(std::string_view bytes) {
    if (failed_) return false;
    // The stream may buffer, so success here does not prove delivery; a late error shows up in a
    // later write or in finish.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) failed_ = true;
    if (std::ferror(out_)) failed_ = true;
    return !failed_;
}

bool Output::skew_line(std::int32_t skew) {
    char line[32];
    int n = std::snprintf(line, sizeof line, "skew %d\n", static_cast<int>(skew));
    return write(std::string_view(line, static_cast<std::size_t>(n)));
}

bool Output::symbol_line(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         std::int32_t confidence, std::string_view text, std::string_view first_reading) {
    char numbers[80];
    // Five numbers of at most 11 characters, each with a space, need 60 bytes, so snprintf never
    // truncates and n is the true length.
    int n = std::snprintf(numbers, sizeof numbers, "%d %d %d %d %d ", static_cast<int>(left), static_cast<int>(top),
                          static_cast<int>(right), static_cast<int>(bottom), static_cast<int>(confidence));
    std::string line(numbers, static_cast<std::size_t>(n));
    line += text;
    if (!first_reading.empty()) {
        line += '\t';
        line += first_reading;
    }
    line += '\n';
    return write(line);
}

bool Output::column_line(std::int32_t confidence, std::string_view text) {
    char number[16];
    int n = std::snprintf(number, sizeof number, "%d ", static_cast<int>(confidence));
    std::string line(number, static_cast<std::size_t>(n));
    line += text;
    line += '\n';
    return write(line);
}

bool Output::finish() {
    if (std::fflush(out_) != 0 || std::ferror(out_)) failed_ = true;
    return !failed_;
}

int worker_main(const Invocation& invocation, std::FILE* in, Output& out) {
    auto header = read_request(in);
    if (!header) return exit_bad_header;
    Image image(header->width, header->height);
    if (!read_pixels(in, image)) return exit_short_pixels;

    even_brightness(image);
    // Page mode always estimates, since the command line sets a skew only together with column
    // mode.
    std::int64_t skew = invocation.skew ? *invocation.skew : estimate_skew(image);
    // The range is tested on the 64-bit value; narrowing first could turn a huge argument into an
    // acceptable angle.
    if (skew < -max_skew || skew > max_skew) return exit_bad_request;
    const auto applied = static_cast<std::int32_t>(skew);
    if (applied != 0) deskew_image(image, applied);
    darken_faint_print(image);

    const bool grid = remove_rules(image, applied);
    remove_specks(image);
    enhance_faint_components(image);
    normalize_contrast(image, invocation.columns);

    if (!invocation.columns) {
        // The skew line precedes every symbol line and is left out when the page was not turned.
        if (applied != 0 && !out.skew_line(applied)) return exit_write_failed;
        repair_rings(image);
        return run_page_ocr(image, grid, out);
    }

    // The area block is read only once the image is prepared, so a skew
    // out of range is reported before anything about the areas.
    auto areas = read_areas(in);
    if (!areas) return exit_bad_request;
    return run_column_ocr(image, *areas, out);
}

}  // namespace brisnel::ocr_engine
