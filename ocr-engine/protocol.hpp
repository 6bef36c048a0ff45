#pragma once
// The engine's side of its pipe: the binary request on standard input, the
// command line, the checked writer of the answer lines and the exit codes.
// Nothing here writes to standard error; failures are told by exit code only.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image.hpp"

namespace brisnel::ocr_engine {

// Exit codes, the engine's only way of reporting a failure.
enum ExitCode : int {
    exit_ok = 0,
    exit_bad_header = 1,      // short header, a side outside 1..10,000 or more than 20,000,000 pixels
    exit_short_pixels = 2,    // fewer pixel bytes than the header announced
    exit_init_failed = 3,     // the recognition data could not be loaded
    exit_recognize_failed = 4,
    exit_write_failed = 5,
    exit_bad_request = 6,     // skew out of range, bad area count or records, refused whitelist
};

inline constexpr std::uint32_t max_side = 10'000;
inline constexpr std::uint64_t max_pixels = 20'000'000;
inline constexpr std::uint32_t max_areas = 256;
inline constexpr std::size_t area_record_bytes = 20;

struct RequestHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// One area of column mode; x1 and y1 are the first column and row outside.
struct AreaRecord {
    std::uint32_t x0 = 0;
    std::uint32_t y0 = 0;
    std::uint32_t x1 = 0;
    std::uint32_t y1 = 0;
    std::uint32_t mode = 0;
    friend bool operator==(const AreaRecord&, const AreaRecord&) = default;
};

// The most recognition modes an area may ask for.
inline constexpr std::uint32_t max_area_mode = 8;

// What the command line asks for. The skew is present only when column mode
// was given exactly one further argument; it is the atoi-style reading of that
// argument, widened so that an overflowing number stays out of range.
struct Invocation {
    bool columns = false;
    std::optional<std::int64_t> skew;
};

// Column mode only when the first argument is "--columns" exactly.
Invocation read_command_line(std::span<const char* const> arguments);

// A decimal number read the way atoi reads one (leading white space, one
// sign, digits up to the first other character, no digits giving 0), but
// saturating instead of overflowing.
std::int64_t read_skew_argument(const char* text);

// Reads up to size bytes, retrying short reads; returns how many arrived.
std::size_t read_fully(std::FILE* in, void* buffer, std::size_t size);

// The header; none when it is short or names a bad size (exit code 1).
std::optional<RequestHeader> read_request(std::FILE* in);
bool header_size_valid(const RequestHeader& header);

// The pixels that follow the header; false when fewer than width x height
// bytes arrive. Nothing beyond them is read.
bool read_pixels(std::FILE* in, Image& image);

// Column mode: the area count (1..256) and that many records; no answer on a
// missing or bad count or short records. The records are not checked here:
// column recognition checks each one when it reaches it.
std::optional<std::vector<AreaRecord>> read_areas(std::FILE* in);

// Valid when x0 <= x1 <= width, y0 <= y1 <= height and mode <= 8.
bool area_valid(const AreaRecord& area, std::uint32_t width, std::uint32_t height);

// The answer on standard output. Every write is checked; once one failed the
// writer stays failed. A line is one \n, never \r\n.
class Output {
public:
    explicit Output(std::FILE* out) : out_(out) {}

    bool write(std::string_view bytes);
    bool skew_line(std::int32_t skew);
    // left, line top, right, line bottom, confidence, text, and the word's
    // first reading after a TAB when it is not empty.
    bool symbol_line(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     std::int32_t confidence, std::string_view text, std::string_view first_reading);
    bool column_line(std::int32_t confidence, std::string_view text);
    // Flushes the stream; false when it (or any earlier write) failed.
    bool finish();
    bool failed() const { return failed_; }

private:
    std::FILE* out_;
    bool failed_ = false;
};

// The whole run after the command line is known: read the request, prepare
// the image, answer. Returns the exit code; output already written stays.
int worker_main(const Invocation& invocation, std::FILE* in, Output& out);

}  // namespace brisnel::ocr_engine
