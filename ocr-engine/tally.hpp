#pragma once
// Counting grey levels over many pixels. A page is mostly plain paper, one
// level after another; counted into a single table, each count would wait
// for the one before it. Four tables taken in turn let the counts of a run
// of equal pixels go on side by side; the sum is the same.

#include <array>
#include <cstddef>
#include <cstdint>

#include "eight.hpp"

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

    // Counts count bytes like add, but runs of eight white bytes (most of a
    // page is plain paper) are only counted, not tallied level by level.
    void add_passing_white(const std::uint8_t* values, std::size_t count) {
        constexpr std::uint64_t white = ~std::uint64_t{0};
        std::size_t i = 0;
        while (i + 8 <= count) {
            const std::size_t from = i;
            while (i + 8 <= count && eight_bytes(values + i) != white) i += 8;
            add(values + from, i - from);
            for (; i + 8 <= count && eight_bytes(values + i) == white; i += 8) passed_white_ += 8;
        }
        add(values + i, count - i);
    }

    // How many pixels were counted at the level.
    std::int64_t at(int level) const {
        const auto l = static_cast<std::size_t>(level);
        return static_cast<std::int64_t>(tables_[0][l]) + tables_[1][l] + tables_[2][l] + tables_[3][l] +
               (level == 255 ? passed_white_ : 0);
    }

    void clear() {
        tables_ = {};
        passed_white_ = 0;
    }

private:
    // A table holds a quarter of at most a page's pixels.
    std::array<std::array<std::uint32_t, 256>, 4> tables_{};
    std::int64_t passed_white_ = 0;
};

}  // namespace brisnel::ocr_engine
