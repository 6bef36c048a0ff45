/*
 * Converts areas and pairs of readings to JSON text and back. The writers stream through one
 * `json::Writer`, with `write_area` shared by the single and list forms. The readers check each
 * level's shape before touching its items and hand the first error straight to the caller, so a
 * partly filled result never gets out.
 */
#include "pdf/ocr/area.hpp"

namespace brisnel::pdf::ocr {

// `skew` is left out when unset, so "no skew" and a skew of 0 give different text and survive a
// round trip through `read_area`.
void write_area(json::Writer& w, const Area& area) {
    w.begin_object().key("bounds").begin_array();
    for (float b : area.bounds) w.f32(b);
    w.end_array().key("mode").u64(area.mode);
    if (area.skew) w.key("skew").i64(*area.skew);
    w.end_object();
}

Result<std::string> area_json(const Area& area) {
    json::Writer w;
    write_area(w, area);
    return std::move(w).finish();
}

Result<std::string> areas_json(const std::vector<Area>& areas) {
    json::Writer w;
    w.begin_array();
    for (const auto& a : areas) write_area(w, a);
    w.end_array();
    return std::move(w).finish();
}

Result<Area> read_area(const json::Value& v) {
    auto fields = json::Fields::of(v, {"bounds", "mode", "skew"}, json::Unknown::Ignore, "struct Area");
    if (!fields) return fail(fields.error());
    Area area;
    auto bounds = fields->required("bounds");
    if (!bounds) return fail(bounds.error());
    // The length has to be checked before the loop, which indexes items 0 to 3 directly.
    if (auto s = json::expect_array(**bounds, 4); !s) return fail(s.error());
    for (std::size_t i = 0; i < 4; ++i) {
        auto f = json::as_f32((*bounds)->items[i]);
        if (!f) return fail(f.error());
        area.bounds[i] = *f;
    }
    auto mode = fields->required("mode");
    if (!mode) return fail(mode.error());
    auto m = json::as_int<std::uint32_t>(**mode);
    if (!m) return fail(m.error());
    area.mode = *m;
    // A missing key is no error here: `skew` stays empty, which is the form `write_area` produces
    // for it.
    if (const json::Value* skew = fields->optional("skew")) {
        auto s = json::as_int<std::int32_t>(*skew);
        if (!s) return fail(s.error());
        area.skew = *s;
    }
    return area;
}

Result<std::vector<Area>> read_areas(std::string_view text) {
    auto v = json::parse(text);
    if (!v) return fail(v.error());
    return json::as_array<Area>(*v, [](const json::Value& item) { return read_area(item); });
}

// Nests three levels: areas, readings, then confidence and text. One area read as (200, "A") and
// (90, "B") gives [[[200,"A"],[90,"B"]]].
Result<std::string> readings_json(const std::vector<std::array<Reading, 2>>& readings) {
    json::Writer w;
    w.begin_array();
    for (const auto& pair : readings) {
        w.begin_array();
        for (const auto& [confidence, text] : pair) w.begin_array().u64(confidence).string(text).end_array();
        w.end_array();
    }
    w.end_array();
    return std::move(w).finish();
}

// The value cap works out at 1 + 7 * 256 = 1793: the outer array, plus seven for each area. The
// number of areas actually asked for is unknown here, so `check` compares it afterwards.
Result<std::vector<std::array<Reading, 2>>> read_readings(std::string_view text) {
    // An area's element is three arrays and four values.
    auto v = json::parse(text, {.max_values = 1 + 7 * kMaxPageAreas, .max_items = kMaxPageAreas});
    // Hitting the value cap is reported with the sentence `check` uses for a wrong count, with the
    // parser's message attached; other parse errors pass through unchanged.
    if (!v && json::too_many_values(v.error())) return fail(Error("再読取の結果件数が不正です", {v.error().message}));
    if (!v) return fail(v.error());
    auto reading = [](const json::Value& item) -> Result<Reading> {
        if (auto s = json::expect_array(item, 2); !s) return fail(s.error());
        auto c = json::as_int<std::uint8_t>(item.items[0]);
        if (!c) return fail(c.error());
        auto t = json::as_string(item.items[1]);
        if (!t) return fail(t.error());
        return Reading{*c, std::move(*t)};
    };
    // The same length check guards `pair.items[0]` and `[1]`. One bad reading fails the whole
    // answer, so results cannot slip out of step with their areas.
    return json::as_array<std::array<Reading, 2>>(*v, [&](const json::Value& pair) -> Result<std::array<Reading, 2>> {
        if (auto s = json::expect_array(pair, 2); !s) return fail(s.error());
        auto first = reading(pair.items[0]);
        if (!first) return fail(first.error());
        auto second = reading(pair.items[1]);
        if (!second) return fail(second.error());
        return std::array<Reading, 2>{std::move(*first), std::move(*second)};
    });
}

}  // namespace brisnel::pdf::ocr
