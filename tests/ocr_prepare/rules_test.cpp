#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "draw.hpp"
#include "fixture.hpp"
#include "rules.hpp"
#include "skew.hpp"

namespace {

using namespace brisnel::ocr_engine;
using namespace brisnel::ocr_test;
using brisnel::ocr_fixtures::load_page;
using brisnel::ocr_fixtures::notes;

int count_below(const Image& img, int x0, int y0, int x1, int y1, int level) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (px(img, x, y) < level) ++n;
    return n;
}

TEST(RemoveRules, RenderedStatementLosesItsRulesButKeepsCrossingStrokes) {
    Image page = load_page("statement");
    const Image before = page;
    EXPECT_FALSE(remove_rules(page, 0));

    const auto whites = notes("statement", "white");
    const auto crossings = notes("statement", "cross");
    ASSERT_GT(whites.size(), 100u);
    ASSERT_GT(crossings.size(), 20u);
    for (const auto& p : whites) {
        const int x = std::stoi(p[0]), y = std::stoi(p[1]);
        ASSERT_LT(px(before, x, y), 100);
        EXPECT_EQ(px(page, x, y), 255) << x << "," << y;
    }
    for (const auto& p : crossings) {
        const int x = std::stoi(p[0]), y = std::stoi(p[1]);
        EXPECT_LT(px(page, x, y), 200) << x << "," << y;
    }
    // Text away from the rules is left alone: the title keeps its ink.
    EXPECT_EQ(count_below(page, 40, 15, 200, 60, 128), count_below(before, 40, 15, 200, 60, 128));
}

// The longest run of pixels below 128 along any row (or column).
int longest_dark_run(const Image& img, bool rows) {
    const int lines = static_cast<int>(rows ? img.height : img.width);
    const int length = static_cast<int>(rows ? img.width : img.height);
    int longest = 0;
    for (int l = 0; l < lines; ++l) {
        int run = 0;
        for (int p = 0; p < length; ++p) {
            run = (rows ? px(img, p, l) : px(img, l, p)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST(RemoveRules, DeskewedStatementLosesItsRules) {
    // A rotated scan turned back: its rules are softer and thicker.
    Image page = load_page("statement_rot_p10000");
    const int skew = estimate_skew(page);
    ASSERT_NE(skew, 0);
    deskew_image(page, skew);
    ASSERT_GT(longest_dark_run(page, true), 1000);
    ASSERT_GT(longest_dark_run(page, false), 400);
    EXPECT_FALSE(remove_rules(page, skew));
    EXPECT_LT(longest_dark_run(page, true), 200);
    EXPECT_LT(longest_dark_run(page, false), 200);
}

struct LengthCase {
    const char* name;
    bool horizontal;
    int length;
    bool removed;
};

class RuleLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RuleLength, SolidRulesNeedTheMinimumLength) {
    const LengthCase& c = GetParam();
    Image img(300, 300);
    if (c.horizontal)
        fill(img, 20, 150, 20 + c.length, 152);
    else
        fill(img, 150, 20, 152, 20 + c.length);
    remove_rules(img, 0);
    const int left = count_below(img, 0, 0, 300, 300, 128);
    EXPECT_EQ(left == 0, c.removed) << left;
}

INSTANTIATE_TEST_SUITE_P(Lengths, RuleLength,
                         ::testing::Values(LengthCase{"h59", true, 59, false}, LengthCase{"h60", true, 60, true},
                                           LengthCase{"v59", false, 59, false}, LengthCase{"v60", false, 60, true},
                                           LengthCase{"h250", true, 250, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RemoveRules, DashedRulesMustSpan120) {
    for (const auto& [span, removed] : {std::pair{110, false}, std::pair{150, true}}) {
        Image img(300, 200);
        for (int x = 20; x < 20 + span; x += 15) fill(img, x, 100, std::min(x + 10, 20 + span), 102);
        remove_rules(img, 0);
        EXPECT_EQ(count_below(img, 0, 0, 300, 200, 128) == 0, removed) << span;
    }
}

TEST(RemoveRules, FilledBoxIsNoRule) {
    Image img(300, 200);
    fill(img, 20, 60, 260, 100);
    remove_rules(img, 0);
    EXPECT_EQ(px(img, 140, 80), 0);
    EXPECT_EQ(count_below(img, 20, 62, 260, 98, 128), 240 * 36);
}

TEST(RemoveRules, StrokeCrossingAThinUnderlineIsRejoined) {
    Image img(300, 200);
    fill(img, 20, 100, 280, 102);      // a 2-pixel underline
    fill(img, 140, 80, 143, 120, 30);  // a digit's stem through it
    remove_rules(img, 0);
    EXPECT_EQ(px(img, 100, 100), 255);
    EXPECT_EQ(px(img, 100, 101), 255);
    for (int x = 140; x < 143; ++x) {
        EXPECT_EQ(px(img, x, 100), 30);
        EXPECT_EQ(px(img, x, 101), 30);
    }
}

TEST(RemoveRules, RulesAtTheImageEdgesStayInside) {
    for (int skew : {0, 20'000}) {
        Image img(200, 160);
        fill(img, 0, 0, 200, 2);      // top edge
        fill(img, 0, 158, 200, 160);  // bottom edge
        fill(img, 0, 0, 2, 160);      // left edge
        fill(img, 198, 0, 200, 160);  // right edge
        fill(img, 60, 0, 63, 40, 20);  // a stroke from the top rule down
        remove_rules(img, skew);
        EXPECT_EQ(px(img, 100, 0), 255) << skew;
        EXPECT_EQ(px(img, 100, 159), 255) << skew;
        EXPECT_EQ(px(img, 0, 80), 255) << skew;
        EXPECT_EQ(px(img, 199, 80), 255) << skew;
        EXPECT_EQ(px(img, 61, 20), 20) << skew;
    }
}

TEST(RemoveRules, SmallImagesHaveNoSegmentStageButLoseLongRules) {
    Image low(300, 127);
    for (int i = 0; i < 5; ++i) fill(low, 40 + 20 * i, 0, 42 + 20 * i, 127);  // a comb
    fill(low, 20, 60, 280, 62);
    EXPECT_FALSE(remove_rules(low, 0));
    EXPECT_EQ(px(low, 30, 60), 255);

    Image narrow(31, 300);
    fill(narrow, 10, 10, 12, 290);
    EXPECT_FALSE(remove_rules(narrow, 0));
    EXPECT_EQ(px(narrow, 10, 150), 255);
}

// Solid vertical lines 2 pixels wide and 160 high (filling one band), 20 pixels apart.
Image comb(int lines) {
    Image img(400, 220);
    for (int i = 0; i < lines; ++i) fill(img, 50 + 20 * i, 30, 52 + 20 * i, 190);
    return img;
}

TEST(RemoveRules, CombOfDigitBoxesMakesAGridPage) {
    Image four = comb(4);
    EXPECT_TRUE(remove_rules(four, 0));
    EXPECT_EQ(count_below(four, 0, 0, 400, 220, 128), 0);  // the comb's lines are marked as segments
    // A line counts when it starts close after the previous one, so three
    // counted lines take four in all.
    Image three = comb(3);
    EXPECT_FALSE(remove_rules(three, 0));
    Image two = comb(2);
    EXPECT_FALSE(remove_rules(two, 0));
    // Lines further apart than a sixteenth of the width are table columns.
    Image wide(400, 220);
    for (int i = 0; i < 5; ++i) fill(wide, 20 + 30 * i, 30, 22 + 30 * i, 190);
    EXPECT_FALSE(remove_rules(wide, 0));

    Image rendered = load_page("digit_comb");
    EXPECT_TRUE(remove_rules(rendered, 0));
    for (const auto& r : notes("digit_comb", "rule_v"))
        EXPECT_EQ(px(rendered, std::stoi(r[0]), (std::stoi(r[1]) + std::stoi(r[2])) / 2), 255);
    // The digits between the lines keep most of their ink.
    EXPECT_GT(count_below(rendered, 100, 80, 300, 130, 128), 150);
}

TEST(RemoveRules, DottedVerticalLinesOfShortDotsAreRemoved) {
    // Dots 2 pixels long every 6 rows over 100 rows: too short for the long-rule pass.
    Image dots(300, 300);
    for (int y = 20; y < 120; y += 6) fill(dots, 150, y, 152, y + 2);
    EXPECT_FALSE(remove_rules(dots, 0));
    EXPECT_EQ(count_below(dots, 0, 0, 300, 300, 200), 0);

    // Dots of 8 pixels break the regular sequence and stay.
    Image dashes(300, 300);
    for (int y = 20; y < 120; y += 12) fill(dashes, 150, y, 152, y + 8);
    const int before = count_below(dashes, 0, 0, 300, 300, 128);
    remove_rules(dashes, 0);
    EXPECT_EQ(count_below(dashes, 0, 0, 300, 300, 128), before);

    Image rendered = load_page("dotted_leaders");
    const Image original = rendered;
    remove_rules(rendered, 0);
    const auto leader = notes("dotted_leaders", "rule_v").at(0);
    const int x = std::stoi(leader[0]);
    EXPECT_EQ(count_below(rendered, x - 2, 0, x + 4, 260, 200), 0);
    EXPECT_EQ(count_below(rendered, 30, 90, 140, 130, 128), count_below(original, 30, 90, 140, 130, 128));
}

}  // namespace
