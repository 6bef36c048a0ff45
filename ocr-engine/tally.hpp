#pragma once
// Counting grey levels over many pixels. A page is mostly plain paper, one
// level after another; counted into a single table, each count would wait
// for the one before it. Four tables taken in turn let the counts of a run
// of equal pixels go on side by side; the sum is the same.

#include <array>
#include <cstddef>
#include <cstdint>

namespace brisnel::ocr_engine {

class LevelTally {
public:
    // Counts count bytes.
    void add(const std::uint8_t* values, std::size_t count) {
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            ++tables_[0][values[i]];
            ++tables_[1][values[i + 1]];
            ++tables_[2][values[i + 2]];
            ++tables_[3][values[i + 3]];
        }
        for (; i < count; ++i) ++tables_[0][values[i]];
    }

    // Counts the bytes of values whose byte in left_out is 0; the others
    // go to a bin of their own that no level reads.
    void add_kept(const std::uint8_t* values, const std::uint8_t* left_out, std::size_t count) {
        const auto bin = [&](std::size_t i) -> std::size_t { return left_out[i] != 0 ? 256 : values[i]; };
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            ++tables_[0][bin(i)];
            ++tables_[1][bin(i + 1)];
            ++tables_[2][bin(i + 2)];
            ++tables_[3][bin(i + 3)];
        }
        for (; i < count; ++i) ++tables_[0][bin(i)];
    }

    // How many pixels were counted at the level.
    std::int64_t at(int level) const {
        const auto l = static_cast<std::size_t>(level);
        return static_cast<std::int64_t>(tables_[0][l]) + tables_[1][l] + tables_[2][l] + tables_[3][l];
    }

    void clear() { tables_ = {}; }

private:
    // A table holds a quarter of at most a page's pixels.
    std::array<std::array<std::uint32_t, 257>, 4> tables_{};
};

}  // namespace brisnel::ocr_engine
