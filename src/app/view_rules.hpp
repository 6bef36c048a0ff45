#pragma once
// The arithmetic of the shell's views, apart from their drawing: the rows a
// table shows and how wide its columns are, where the table scrolls to, the
// corner picture, picking a row on the page preview and highlighting it, the
// preview's zoom steps, and the batch check's reading status and counts.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pdf/records.hpp"
#include "table/sheet.hpp"

namespace brisnel::app {

// An axis-aligned rectangle in points, left/top to right/bottom.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] float width() const { return x1 - x0; }
    [[nodiscard]] float height() const { return y1 - y0; }
    bool operator==(const Box&) const = default;
};

// --- Table view -------------------------------------------------------

inline constexpr float kRowHeight = 36.0f;
inline constexpr float kNumberWidth = 42.0f;
inline constexpr float kMinColumnWidth = 124.0f;
inline constexpr float kColumnSlack = 62.0f;   // taken from the width before dividing it
inline constexpr float kBelowRows = 114.0f;    // kept free under the rows area
inline constexpr float kCornerMargin = 16.0f;
inline constexpr float kCornerMaxHeight = 252.0f;
inline constexpr float kCornerMinHeight = 105.0f;

// The rows shown: the table range unless there is none or full-text mode is
// on, then every row. A range that does not fit the rows (a sheet built
// elsewhere) falls back to every row.
table::Range visible_range(const table::Sheet& sheet);

// The largest cell count among the rows of the range (rows beyond the
// sheet count as empty).
std::size_t widest_row(const table::Sheet& sheet, table::Range range);

// The larger of 124 and (available − 62) / widest; an empty range divides
// by 1.
float column_width(float available, std::size_t widest);

// The vertical scroll offset that brings the selected row to about 40 % of
// the rows area: (row − start) × 36 − 0.4 × (available height − 114). The
// toolkit clamps it to the content.
float reveal_offset(std::size_t row, std::size_t start, float available_height);

// Where the picture goes beneath the rows, given the free rectangle after
// the header strip (left x0, top y0, right x1), the available height and
// the number of rows shown; none when it would be lower than 105 points.
std::optional<Box> corner_box(float x0, float y0, float x1, float available_height, std::size_t rows);

// The angle of a page skew of tan × 1,000,000 in degrees, as
// "傾き補正 {:.2}°".
std::string skew_text(std::int32_t skew);

// "{} 行" with the number of rows shown.
std::string rows_text(std::size_t count);

// "{} 行   {} 列" for the selected cell, counted from 1 within the range.
std::string selection_text(std::size_t row, std::size_t start, std::size_t column);

// --- Page preview -----------------------------------------------------

inline constexpr float kZoomMin = 0.6f;
inline constexpr float kZoomMax = 3.0f;
inline constexpr float kZoomStep = 0.2f;

float zoom_in(float zoom);   // up by 0.2, at most 3.0
float zoom_out(float zoom);  // down by 0.2, at least 0.6
// 100 × zoom as a whole number and a percent sign: "100%".
std::string zoom_label(float zoom);

// The page image's width for a panel width: (available − 36) × zoom, never
// negative.
float image_width(float available, float zoom);

// The pointer's height on the image as a fraction of it; none for an image
// without height.
std::optional<float> pick_fraction(float pointer_y, float top, float bottom);

// The row of the range whose `y` is nearest to the fraction; the earliest
// among equals. None for an empty range.
std::optional<std::size_t> pick_row(const std::vector<pdf::Row>& rows, table::Range range, float fraction);

// The selected row's place on the image: 95 % of its width, centred, and
// 1.55 times the row's height about its centre.
Box highlight_box(const Box& image, float y, float height);

// --- Batch check ------------------------------------------------------

enum class BatchStatus {
    Failed,    // 読込失敗, with "再試行"
    Saved,     // 保存済みの作業あり: waiting for the chooser
    Loading,   // 読込中
    Progress,  // pages held of the page count
    Waiting,   // 待機中
};

// The first that applies: an error, saved works to choose from, a loader at
// work, a known page count; else waiting.
BatchStatus batch_status(bool error, bool choices, bool loading, std::uint16_t pages);

// Pages held over the page count, between 0 and 1.
float batch_progress(std::size_t held, std::uint16_t pages);

// "{} / {} ページ".
std::string pages_text(std::size_t held, std::uint16_t pages);

// "{} 件".
std::string count_text(std::size_t count);

// The line number i + 1 with at least two digits: "01".
std::string line_number(std::size_t index);

// The larger of 180 and (available − 485).
float name_column_width(float available);

// The corrections of every page held.
std::size_t correction_count(const std::map<std::uint16_t, table::Sheet>& sheets);

}  // namespace brisnel::app
