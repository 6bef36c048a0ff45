/*
 * Works out dragging geometry from the row boxes of one frame and keeps no state between calls.
 * The rows must be given from top to bottom, since the first and last box stand for the ends of
 * the list.
 */
#include "app/settings/drop.hpp"

#include <algorithm>

namespace brisnel::app::settings {

namespace {

constexpr float kSideSlack = 4.0f;
constexpr float kEndSlack = 10.0f;
constexpr float kEdge = 24.0f;
constexpr float kScrollSpeed = 300.0f;  // points a second
constexpr float kLongestStep = 0.05f;

}  // namespace

bool over_rows(std::span<const RowBox> rows, float x, float y) {
    if (rows.empty()) return false;
    const RowBox& first = rows.front();
    return x >= first.left - kSideSlack && x <= first.right + kSideSlack && y >= first.top - kEndSlack &&
           y <= rows.back().bottom + kEndSlack;
}

std::optional<Target> drop_target(std::span<const RowBox> rows, std::size_t dragged, float y) {
    if (dragged >= rows.size()) return std::nullopt;
    std::size_t k = 0;
    for (const RowBox& row : rows) {
        if ((row.top + row.bottom) * 0.5f < y) ++k;
    }
    // Taking the dragged row out moves later places up by one. With rows at 0–20, 20–40 and 40–60,
    // dragging row 0 to y = 35 gives k = 2, to = 1 and a marker at 40.
    const std::size_t to = k > dragged ? k - 1 : k;
    if (to == dragged) return std::nullopt;
    float marker = 0.0f;
    if (k == 0) marker = rows.front().top;
    else if (k == rows.size()) marker = rows.back().bottom;
    else marker = (rows[k - 1].bottom + rows[k].top) * 0.5f;
    return Target{to, marker};
}

float edge_scroll(float top, float bottom, float y, float step) {
    const float near_top = y - top;
    const float near_bottom = bottom - y;
    if (near_top >= kEdge && near_bottom >= kEdge) return 0.0f;
    // The cap limits one frame to 15 points, however long it took.
    const float amount = kScrollSpeed * std::clamp(step, 0.0f, kLongestStep);
    return y < (top + bottom) * 0.5f ? -amount : amount;
}

}  // namespace brisnel::app::settings
