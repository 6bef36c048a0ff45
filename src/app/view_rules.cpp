/*
 * Turns a sheet, panel sizes and pointer positions into the numbers, boxes and labels the views
 * show. The functions hold no state, so a result depends on the arguments alone. A table view can
 * pass the range from visible_range to widest_row, and that count on to column_width;
 * pick_fraction likewise feeds pick_row. Sizes are in points, and row numbers are indexes into the
 * whole sheet unless a start is subtracted.
 */
#include "app/view_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace brisnel::app {

using table::Sheet;
using table::Range;

Range visible_range(const Sheet& sheet) {
    // The table range counts when it holds at least one row and ends within the sheet. An empty
    // range such as 5 to 5 therefore shows every row as well.
    if (sheet.table && !sheet.full) {
        const auto [start, end] = *sheet.table;
        if (start < end && end <= sheet.rows.size()) return *sheet.table;
    }
    return {0, sheet.rows.size()};
}

std::size_t widest_row(const Sheet& sheet, Range range) {
    std::size_t widest = 0;
    const std::size_t end = std::min(range.second, sheet.rows.size());
    for (std::size_t r = range.first; r < end; ++r) widest = std::max(widest, sheet.rows[r].cells.size());
    return widest;
}

float column_width(float available, std::size_t widest) {
    // 1062 points over 5 cells give (1062 - 62) / 5 = 200; over 10 cells the share is 100 and the
    // minimum of 124 wins.
    const float share = (available - kColumnSlack) / static_cast<float>(std::max<std::size_t>(widest, 1));
    return std::max(kMinColumnWidth, share);  // a NaN share leaves the minimum
}

float reveal_offset(std::size_t row, std::size_t start, float available_height) {
    // The indexes are unsigned, so the smaller is taken from the larger and the sign added
    // afterwards; a row above the start would otherwise wrap to a huge number.
    const float steps = row >= start ? static_cast<float>(row - start) : -static_cast<float>(start - row);
    return steps * kRowHeight - 0.4f * (available_height - kBelowRows);
}

std::optional<Box> corner_box(float x0, float y0, float x1, float available_height, std::size_t rows) {
    const float height_free = available_height - kBelowRows;
    const float right = x1 - kCornerMargin;
    const float bottom = y0 + height_free - kCornerMargin;
    // What is left between the last row and the bottom margin. With y0 = 0 and 714 points
    // available, bottom is 584: 12 rows leave 136 points and the picture fits, 13 leave 100 and
    // there is none.
    const float free = bottom - (y0 + kCornerMargin + kRowHeight * static_cast<float>(rows));
    float by_width = 0.42f * (right - (x0 + kCornerMargin));
    if (std::isnan(by_width)) by_width = free;
    const float height = std::min(std::min(by_width, free), kCornerMaxHeight);
    // Written as a negation so that a NaN height also ends here.
    if (!(height >= kCornerMinHeight)) return std::nullopt;
    const float width = 855.0f * height / 1010.0f;
    return Box{right - width, bottom - height, right, bottom};
}

std::string skew_text(std::int32_t skew) {
    // The sign is dropped, so both directions read alike: 1,000,000 and -1,000,000 give 45.00.
    const double degrees = std::fabs(std::atan(static_cast<double>(skew) / 1000000.0)) * 57.29578;
    char text[64];
    std::snprintf(text, sizeof text, "傾き補正 %.2f°", degrees);
    return text;
}

std::string rows_text(std::size_t count) { return std::to_string(count) + " 行"; }

std::string selection_text(std::size_t row, std::size_t start, std::size_t column) {
    const std::size_t shown = row >= start ? row - start + 1 : 0;
    return std::to_string(shown) + " 行   " + std::to_string(column + 1) + " 列";
}

float zoom_in(float zoom) { return std::min(zoom + kZoomStep, kZoomMax); }

float zoom_out(float zoom) { return std::max(zoom - kZoomStep, kZoomMin); }

std::string zoom_label(float zoom) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(100.0f * zoom));
    return text;
}

float image_width(float available, float zoom) { return std::max(0.0f, (available - 36.0f) * zoom); }

// The result is not clamped, so a pointer above or below the image gives a fraction under 0 or
// over 1. With top 100 and bottom 500, a pointer at 200 gives 0.25.
std::optional<float> pick_fraction(float pointer_y, float top, float bottom) {
    const float extent = bottom - top;
    if (!(extent > 0.0f)) return std::nullopt;
    return (pointer_y - top) / extent;
}

std::optional<std::size_t> pick_row(const std::vector<pdf::Row>& rows, Range range, float fraction) {
    std::optional<std::size_t> best;
    float nearest = 0.0f;
    const std::size_t end = std::min(range.second, rows.size());
    for (std::size_t r = range.first; r < end; ++r) {
        const float distance = std::fabs(rows[r].y - fraction);
        if (std::isnan(distance)) continue;  // a row without a usable centre is never nearer
        if (!best || distance < nearest) {
            best = r;
            nearest = distance;
        }
    }
    // Reached with rows in range but no usable distance, as with a NaN fraction; the first row of
    // the range is taken.
    if (!best && range.first < end) best = range.first;
    return best;
}

Box highlight_box(const Box& image, float y, float height) {
    const float w = image.width();
    const float h = image.height();
    const float cx = (image.x0 + image.x1) / 2.0f;
    // On an image of 1000 by 2000 at the origin, y = 0.5 and height = 0.02 give 25 to 975 across
    // and 969 to 1031 down.
    const float half_w = 0.95f * w / 2.0f;
    const float cy = image.y0 + y * h;
    const float half_h = h * height * 1.55f / 2.0f;
    return Box{cx - half_w, cy - half_h, cx + half_w, cy + half_h};
}

BatchStatus batch_status(bool error, bool choices, bool loading, std::uint16_t pages) {
    if (error) return BatchStatus::Failed;
    if (choices) return BatchStatus::Saved;
    if (loading) return BatchStatus::Loading;
    if (pages > 0) return BatchStatus::Progress;
    return BatchStatus::Waiting;
}

float batch_progress(std::size_t held, std::uint16_t pages) {
    if (pages == 0) return 0.0f;
    return std::clamp(static_cast<float>(held) / static_cast<float>(pages), 0.0f, 1.0f);
}

std::string pages_text(std::size_t held, std::uint16_t pages) {
    return std::to_string(held) + " / " + std::to_string(pages) + " ページ";
}

std::string count_text(std::size_t count) { return std::to_string(count) + " 件"; }

std::string line_number(std::size_t index) {
    char text[32];
    std::snprintf(text, sizeof text, "%02zu", index + 1);
    return text;
}

float name_column_width(float available) { return std::max(180.0f, available - 485.0f); }

std::size_t correction_count(const std::map<std::uint16_t, Sheet>& sheets) {
    std::size_t total = 0;
    for (const auto& [page, sheet] : sheets) total += sheet.corrections.size();
    return total;
}

}  // namespace brisnel::app
