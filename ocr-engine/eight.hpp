#pragma once
// Eight pixels at once: most of a page is plain paper, and the stages that
// look for ink, marks or faint strokes pass over it eight bytes at a time.

#include <cstdint>
#include <cstring>

namespace brisnel::ocr_engine {

inline std::uint64_t eight_bytes(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline constexpr std::uint64_t every_byte = 0x0101010101010101u;

// Whether one of the eight bytes lies below the level, which must lie above
// 128: whether one of their complements exceeds 255 - level (below 128).
// Adding level - 128 lifts a complement above 127 exactly when it exceeds
// that; a complement above 127 shows in its top bit anyway, so the carry it
// passes to the next byte cannot hide anything.
inline bool any_below(std::uint64_t bytes, unsigned level) {
    const std::uint64_t complement = ~bytes;
    return (((complement + (level - 128) * every_byte) | complement) & (0x80 * every_byte)) != 0;
}

}  // namespace brisnel::ocr_engine
