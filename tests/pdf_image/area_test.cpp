/*
 * Pins the JSON that carries areas and their readings. area_json and readings_json must produce
 * exact text, and read_areas and read_readings must take that text back to equal values while
 * refusing malformed or oversized input. A change in number formatting or key order therefore
 * fails here even if the two directions still agree with each other.
 */
#include "pdf/ocr/area.hpp"

#include <gtest/gtest.h>

using namespace brisnel::pdf::ocr;

TEST(AreaJson, TextIsFrozen) {
    struct Case {
        Area area;
        const char* text;
    };
    // A skew of 0 is written but an absent one is left out, so the two stay distinct. Whole
    // numbers keep their ".0", and 1e-7 takes an exponent while 0.000001 does not.
    const Case cases[] = {
        {{{0.0f, 0.25f, 1.0f, 1.0f}, 0, std::nullopt}, R"({"bounds":[0.0,0.25,1.0,1.0],"mode":0})"},
        {{{0.1f, 0.2f, 0.3f, 0.4f}, 8, -800}, R"({"bounds":[0.1,0.2,0.3,0.4],"mode":8,"skew":-800})"},
        {{{1e-7f, 0.000001f, 0.5f, 0.33333334f}, 3, 0},
         R"({"bounds":[1e-7,0.000001,0.5,0.33333334],"mode":3,"skew":0})"},
    };
    for (const auto& c : cases) {
        auto text = area_json(c.area);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
        auto back = read_areas(std::string("[") + c.text + "]");
        ASSERT_TRUE(back) << back.error().joined();
        ASSERT_EQ(back->size(), 1u);
        EXPECT_EQ((*back)[0], c.area);
    }
}

TEST(AreaJson, Reading) {
    // Key order is free, unknown keys are skipped, whole numbers serve as bounds and a null skew
    // counts as absent.
    auto ok = read_areas(R"([{"mode":1,"bounds":[0,0,1,1],"skew":null,"extra":true}])");
    ASSERT_TRUE(ok) << ok.error().joined();
    EXPECT_FALSE((*ok)[0].skew);
    // In turn: three bounds, no mode, mode given twice, a negative mode, an object in place of the
    // list, and text after the list.
    for (const char* bad : {R"([{"bounds":[0,0,1],"mode":1}])", R"([{"bounds":[0,0,1,1]}])",
                            R"([{"bounds":[0,0,1,1],"mode":1,"mode":2}])", R"([{"bounds":[0,0,1,1],"mode":-1}])",
                            R"({"bounds":[0,0,1,1],"mode":1})", R"([{"bounds":[0,0,1,1],"mode":1}] x)"}) {
        EXPECT_FALSE(read_areas(bad)) << bad;
    }
}

TEST(AreaJson, ReadingsRoundTrip) {
    std::vector<std::array<Reading, 2>> r{{Reading{90, "1,234"}, Reading{255, ""}}};
    auto text = readings_json(r);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"([[[90,"1,234"],[255,""]]])");
    auto back = read_readings(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r);
    EXPECT_FALSE(read_readings(R"([[[256,"x"],[1,"y"]]])"));
}

// 256 areas of readings are read; a longer answer, or one whose readings
// hold more than their pairs, is refused before it is built.
TEST(AreaJson, ReadingsBeyond256AreasAreRefused) {
    const std::vector<std::array<Reading, 2>> full(256, {Reading{1, "a"}, Reading{2, "b"}});
    auto back = read_readings(*readings_json(full));
    ASSERT_TRUE(back) << back.error().joined();
    EXPECT_EQ(back->size(), 256u);
    // One area whose second reading carries 5,001 zeros after its pair; the closing brackets end
    // the reading, the area and the list.
    std::string wide = R"([[[1,"a"],[2,"b",)";
    for (int k = 0; k < 5000; ++k) wide += "0,";
    wide += "0]]]";
    for (const std::string& text : {*readings_json(std::vector<std::array<Reading, 2>>(257, full[0])), wide}) {
        auto r = read_readings(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "再読取の結果件数が不正です");
    }
}
