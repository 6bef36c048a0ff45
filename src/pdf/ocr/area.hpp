#pragma once
// A box of one page to re-read, its JSON, and the two readings the engine
// gives for it. The compact text of an area is hashed into stored keys, so
// its key order and number form never change.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::pdf::ocr {

// The most areas one page is re-read with.
inline constexpr std::size_t kMaxPageAreas = 256;

struct Area {
    std::array<float, 4> bounds{};  // x0, y0, x1, y1 as fractions of the page
    std::uint32_t mode = 0;         // recognition mode 0..8
    std::optional<std::int32_t> skew;

    bool operator==(const Area&) const = default;
};

// Confidence 0..255 and text.
using Reading = std::pair<std::uint8_t, std::string>;
// Per area, its two readings.
using Readings = std::vector<std::array<Reading, 2>>;

void write_area(json::Writer& w, const Area& area);
Result<std::string> area_json(const Area& area);
Result<std::string> areas_json(const std::vector<Area>& areas);
Result<Area> read_area(const json::Value& v);
Result<std::vector<Area>> read_areas(std::string_view text);

// The worker's answer: per area, its two readings. An answer with more
// values than 256 areas can have is refused before it is built.
Result<std::string> readings_json(const std::vector<std::array<Reading, 2>>& readings);
Result<std::vector<std::array<Reading, 2>>> read_readings(std::string_view text);

}  // namespace brisnel::pdf::ocr
