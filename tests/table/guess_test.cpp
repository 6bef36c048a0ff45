#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "table/guess.hpp"

namespace brisnel::table {
namespace {


// A white RGBA page with dark vertical bars drawn on it.
struct Picture {
    std::uint64_t width, height;
    std::vector<std::uint8_t> rgba;

    Picture(std::uint64_t w, std::uint64_t h) : width(w), height(h), rgba(w * h * 4, 255) {}

    void paint(std::uint64_t x, std::uint64_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &rgba[(y * width + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
    // Columns x0..x1 and rows y0..y1, both ends included.
    Picture& bar(std::uint64_t x0, std::uint64_t x1, std::uint64_t y0, std::uint64_t y1,
                 std::uint8_t grey = 0) {
        for (std::uint64_t x = x0; x <= x1; ++x)
            for (std::uint64_t y = y0; y <= y1; ++y) paint(x, y, grey, grey, grey);
        return *this;
    }
    Picture& rule(std::uint64_t x, std::uint64_t y0, std::uint64_t y1) { return bar(x, x, y0, y1); }

    [[nodiscard]] std::optional<Bounds> guess() const { return guess_bounds(rgba, width, height); }
};

std::uint16_t cut_at(std::uint64_t x, std::uint64_t width) {
    return page_units((static_cast<float>(x) + 0.5f) / static_cast<float>(width));
}

// A table 200 × 200 pixels whose outer borders run from row 20 to row 180.
Picture framed() {
    Picture p(200, 200);
    p.rule(10, 20, 180).rule(190, 20, 180);
    return p;
}

TEST(TableGuess, BlankPageGivesNone) {
    EXPECT_EQ(Picture(200, 200).guess(), std::nullopt);
    Picture text(200, 200);
    text.bar(20, 180, 50, 60);  // a horizontal band: no column carries a long run
    EXPECT_EQ(text.guess(), std::nullopt);
}

TEST(TableGuess, OuterBordersAloneGiveNone) { EXPECT_EQ(framed().guess(), std::nullopt); }

TEST(TableGuess, InnerRulesBecomeCutsAndTheLongestRuleTopAndBottom) {
    Picture p = framed();
    p.rule(70, 20, 180).rule(130, 20, 180);
    const auto g = p.guess();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cuts, (std::vector<std::uint16_t>{cut_at(70, 200), cut_at(130, 200)}));
    EXPECT_EQ(g->top, page_units(20.0f / 200.0f));
    EXPECT_EQ(g->bottom, page_units(180.0f / 200.0f));
    EXPECT_TRUE(g->valid());
}

TEST(TableGuess, EmptyOrShortPreviewGivesNone) {
    const std::vector<std::uint8_t> none;
    EXPECT_EQ(guess_bounds(none, 0, 0), std::nullopt);
    EXPECT_EQ(guess_bounds(none, 0, 100), std::nullopt);
    EXPECT_EQ(guess_bounds(none, 100, 0), std::nullopt);
    Picture p = framed();
    p.rule(100, 20, 180);
    ASSERT_TRUE(p.guess());
    const std::span<const std::uint8_t> short_by_one(p.rgba.data(), p.rgba.size() - 1);
    EXPECT_EQ(guess_bounds(short_by_one, p.width, p.height), std::nullopt);
    // A size whose pixel count overflows is refused, not read.
    EXPECT_EQ(guess_bounds(p.rgba, std::uint64_t(1) << 62, 8), std::nullopt);
}

TEST(TableGuess, ThickRuleIsOneLineAtItsLongestRightmostColumn) {
    Picture thick = framed();
    thick.bar(100, 102, 20, 180);
    auto g = thick.guess();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cuts, (std::vector<std::uint16_t>{cut_at(102, 200)}));

    // Its longest column wins even when it is not the last.
    Picture uneven = framed();
    uneven.rule(100, 20, 170).rule(101, 20, 180).rule(102, 20, 170);
    g = uneven.guess();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cuts, (std::vector<std::uint16_t>{cut_at(101, 200)}));

    // Scanned in separate stretches of columns, still one rule.
    Picture across = framed();
    across.bar(62, 65, 20, 180);
    g = across.guess();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cuts, (std::vector<std::uint16_t>{cut_at(65, 200)}));

    Picture apart = framed();
    apart.rule(100, 20, 180).rule(104, 20, 180);
    g = apart.guess();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cuts, (std::vector<std::uint16_t>{cut_at(100, 200), cut_at(104, 200)}));
}

TEST(TableGuess, DashedRuleJoinsOverEightLightRowsAndEndsAtNine) {
    // The inner rule: rows 20..99, a gap, then on to row 180. Broken at the
    // gap, its longer piece overlaps the borders by less than half and drops.
    for (std::uint64_t gap : {8u, 9u}) {
        Picture p = framed();
        p.rule(100, 20, 99).rule(100, 100 + gap, 180);
        const auto g = p.guess();
        if (gap == 8) {
            ASSERT_TRUE(g);
            EXPECT_EQ(g->cuts, (std::vector<std::uint16_t>{cut_at(100, 200)}));
        } else {
            EXPECT_EQ(g, std::nullopt) << "gap " << gap;
        }
    }
}

TEST(TableGuess, RunsNeedSixtyPercentInk) {
    // Dots every third row: 1 in 3 dark, never a run however long.
    Picture sparse = framed();
    for (std::uint64_t y = 20; y <= 180; y += 3) sparse.paint(100, y, 0, 0, 0);
    EXPECT_EQ(sparse.guess(), std::nullopt);
    // Two dark rows in three: 2/3 of the rows, enough.
    Picture dense = framed();
    for (std::uint64_t y = 20; y <= 180; ++y)
        if (y % 3 != 2) dense.paint(100, y, 0, 0, 0);
    EXPECT_TRUE(dense.guess());
}

TEST(TableGuess, InkThresholdAndMinimumLength) {
    struct Case {
        std::uint64_t height;
        std::uint64_t inner_rows;  // rows of the inner rule
        std::uint8_t red;          // its red channel, green and blue 215
        bool cut;
    } cases[] = {
        {200, 161, 215, true},   // R + G + B = 645: ink
        {200, 161, 216, false},  // 646: paper
        {200, 25, 0, false},     // length 24 but it overlaps the borders by less than half
        {600, 30, 0, false},     // length 29 on a 600-row page: below 600 / 20
    };
    for (const auto& c : cases) {
        Picture p(200, c.height);
        p.rule(10, 20, c.height - 20).rule(190, 20, c.height - 20);
        for (std::uint64_t y = 20; y < 20 + c.inner_rows; ++y) p.paint(100, y, c.red, 215, 215);
        const auto g = p.guess();
        EXPECT_EQ(g.has_value(), c.cut) << c.height << " " << c.inner_rows << " " << int(c.red);
    }
    // The minimum itself: a full-length inner rule of a short page still
    // needs 24 rows; borders of length 23 are no lines at all.
    Picture tiny(200, 30);
    tiny.rule(10, 2, 25).rule(100, 2, 25).rule(190, 2, 25);  // length 23
    EXPECT_EQ(tiny.guess(), std::nullopt);
    tiny.rule(10, 26, 26).rule(100, 26, 26).rule(190, 26, 26);  // length 24
    EXPECT_TRUE(tiny.guess());
}

TEST(TableGuess, ShortMarkOverlappingHalfOrLessDrops) {
    Picture p = framed();
    p.rule(70, 20, 180);
    p.rule(130, 100, 180);  // length 80, overlap 80 = half: dropped
    auto g = p.guess();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cuts, (std::vector<std::uint16_t>{cut_at(70, 200)}));
    p.rule(130, 99, 99);  // overlap 81: kept
    g = p.guess();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cuts.size(), 2u);
}

TEST(TableGuess, AtMost257LinesGiveAGuess) {
    for (std::uint64_t lines : {257u, 258u}) {
        Picture p(1040, 100);
        for (std::uint64_t i = 0; i < lines; ++i) p.rule(2 + 4 * i, 10, 90);
        const auto g = p.guess();
        if (lines == 257) {
            ASSERT_TRUE(g);
            EXPECT_EQ(g->cuts.size(), 255u);
            EXPECT_TRUE(g->valid());
        } else {
            EXPECT_EQ(g, std::nullopt);
        }
    }
}

}  // namespace
}  // namespace brisnel::table
