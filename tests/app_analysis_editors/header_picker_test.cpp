// The header line of the selected layout and its pop-up of nearby rows.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/analysis/header_picker.hpp"
#include "screen.hpp"

namespace brisnel::app::analysis {
namespace {

using brisnel::analysis::LayoutGroup;
using brisnel::analysis::Manual;
using testing::Screen;

// A layout on page 3 whose header is two rows, 4 and 5, the lower one
// primary; around it a one-cell title and a data row.
LayoutGroup two_row_header() {
    LayoutGroup g;
    g.headers = {"品名", "数量", "金額"};
    g.pages = {2, 4};
    g.header_rows = {4, 5};
    g.row = 5;
    // Rows are keyed by their number on the page, here 3 to 6, and the order they are listed in
    // does not matter.
    g.context = {{4, {"商品", "", "支払"}}, {5, {"品名", "数量", "金額"}}, {6, {"りんご", "3", "300"}},
                 {3, {"請求明細書"}}};
    return g;
}

// Each step adds a cause and leaves the earlier ones in place, so the sequence shows which wins: a
// manual choice over the bounds, these over the title above, and that over plain detection.
TEST(HeaderMode, ByWhatFoundTheRow) {
    LayoutGroup g = two_row_header();
    Manual manual;
    EXPECT_STREQ(header_mode(g, manual), "自動");
    g.title_above = true;
    EXPECT_STREQ(header_mode(g, manual), "下段を採用");
    g.bounds = table::Bounds{10, 60000, {30000}};
    EXPECT_STREQ(header_mode(g, manual), "境界補正");
    // Even an entry without rows counts as a manual choice for the page.
    manual[2] = {};
    EXPECT_STREQ(header_mode(g, manual), "手動");
    // Page 4 belongs to the group too, but the entry of its first page, 2, decides.
    manual = {{4, {1}}};  // another page's choice
    EXPECT_STREQ(header_mode(g, manual), "境界補正");
}

class HeaderPicker : public ::testing::Test {
protected:
    std::function<void()> body() {
        return [this] { changed |= header_picker(group, manual); };
    }
    void open() {
        screen.frames(body());
        screen.click("前後の行を確認・変更", body());
        ASSERT_FALSE(Screen::find("原稿の行を比較").empty());
    }

    Screen screen;
    LayoutGroup group = two_row_header();
    Manual manual;
    bool changed = false;
};

TEST_F(HeaderPicker, OnlyARowOfSeveralCellsOutsideTheHeaderCanBeChosen) {
    const std::string text = screen.frames(body());
    // Page 2 and row 5 are shown counted from 1.
    EXPECT_NE(text.find("見出し（自動）  3ページ  6行目  ・  3列"), std::string::npos) << text;
    open();
    EXPECT_EQ(Screen::find("この行を使う").size(), 1u);  // row 7 only
    // Of the two header rows only the primary one is marked as in use.
    EXPECT_EQ(Screen::find("採用中").size(), 1u);
    EXPECT_EQ(Screen::find("りんご   │   3   │   300").size(), 1u);
    EXPECT_TRUE(Screen::find("このページを自動判定に戻す").empty());
    EXPECT_FALSE(changed);
}

TEST_F(HeaderPicker, AChoiceKeepsTheOtherHeaderRowReplacesAnEarlierOneAndCloses) {
    for (const bool earlier : {false, true}) {
        manual.clear();
        if (earlier) manual[2] = {9};
        changed = false;
        open();
        screen.click("この行を使う", body());
        EXPECT_TRUE(changed);
        // The header was {4, 5} with 5 primary. Choosing 6 replaces 5 and keeps 4, and an earlier
        // {9} is not merged in.
        EXPECT_EQ(manual, (Manual{{2, {4, 6}}})) << earlier;
        EXPECT_TRUE(Screen::find("原稿の行を比較").empty());
    }
}

TEST_F(HeaderPicker, AChosenPageGoesBackToTheDetection) {
    manual = {{2, {4, 6}}, {4, {1}}};
    const std::string text = screen.frames(body());
    EXPECT_NE(text.find("見出し（手動）"), std::string::npos) << text;
    open();
    screen.click("このページを自動判定に戻す", body());
    EXPECT_TRUE(changed);
    // Only the entry of the layout's first page is erased; the choice made for page 4 stays.
    EXPECT_EQ(manual, (Manual{{4, {1}}}));
    EXPECT_TRUE(Screen::find("原稿の行を比較").empty());
}

}  // namespace
}  // namespace brisnel::app::analysis
