#pragma once
// Shared by the worker tests and the main program's test: a read page of a
// sample statement checked against the rows its generator drew.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/json.hpp"
#include "pdf/records.hpp"
#include "pdf/stamp.hpp"

namespace brisnel::pdf::testing_support {

namespace fs = std::filesystem;

inline const json::Value* member(const json::Value& v, std::string_view key) {
    for (const auto& [k, value] : v.members)
        if (k == key) return &value;
    return nullptr;
}

inline double number(const json::Value& v, std::string_view key) { return *json::as_f64(*member(v, key)); }

inline json::Value load_json(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    auto v = json::parse(text.str());
    EXPECT_TRUE(v.has_value()) << p;
    return v ? *v : json::Value{};
}

// A page of a sample statement against the rows its generator drew: the
// same cells in each row, cells where the texts start, rows where their
// lines lie; and the preview drawn at 1500 pixels wide.
inline void expect_sample_page(const Page& r, const fs::path& pdf, std::size_t index) {
    json::Value expect = load_json(fs::path(pdf).replace_extension(".json"));
    const auto& pages = member(expect, "pages")->items;
    const json::Value& page = pages.at(index);
    const double width = number(page, "width"), height = number(page, "height");
    const auto& rows = member(page, "rows")->items;
    EXPECT_EQ(r.count, pages.size());
    EXPECT_EQ(r.source, *stamp(pdf));
    EXPECT_EQ(r.size, (std::pair<std::uint64_t, std::uint64_t>{1500, 2123}));
    EXPECT_EQ(r.pixels.size(), 1500u * 2123 * 4);
    ASSERT_EQ(r.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& got = r.rows[i];
        const auto& cells = member(rows[i], "cells")->items;
        const double baseline = number(rows[i], "baseline"), size = number(rows[i], "size");
        EXPECT_FALSE(got.ocr);
        EXPECT_EQ(got.skew, 0);
        ASSERT_EQ(got.cells.size(), cells.size()) << "row " << i;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            EXPECT_EQ(got.cells[k], *json::as_string(*member(cells[k], "text"))) << "row " << i;
            EXPECT_NEAR(got.x[k], number(cells[k], "left") / width, 0.5 / width) << "row " << i << " cell " << k;
        }
        // The row's middle lies between the baseline and the cap height.
        const double middle = height - got.y * height;
        EXPECT_GT(middle, baseline + 0.2 * size) << "row " << i;
        EXPECT_LT(middle, baseline + 0.6 * size) << "row " << i;
        EXPECT_NEAR(got.height * height, size, 0.3 * size) << "row " << i;
    }
    // Ruled lines and the shaded header are drawn: not every pixel is white.
    std::size_t dark = 0;
    for (std::size_t i = 0; i < r.pixels.size(); i += 4) dark += r.pixels[i] < 128;
    EXPECT_GT(dark, 10000u);
}

}  // namespace brisnel::pdf::testing_support
