#pragma once
// A cell position of the reading grid and the review state of one page as
// the work store keeps it: the selected cell, the full-text choice and the
// user's corrections, with their JSON.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace brisnel::table {

// (row index, column index)
using Cell = std::pair<std::size_t, std::size_t>;

// The review state of one page of a work.
struct State {
    Cell selected{0, 0};
    bool full = false;                                // full-text mode
    std::vector<std::pair<Cell, std::string>> edits;  // corrections, in the caller's order

    bool operator==(const State&) const = default;

    // {"selected":[r,c],"full":b,"edits":[[[r,c],"text"],…]}
    [[nodiscard]] Result<std::string> json() const;
    // All three keys required, repeated keys refused, other keys ignored; the
    // three values may also come as an array; only white space may follow.
    static Result<State> read(std::string_view text);
};

}  // namespace brisnel::table
