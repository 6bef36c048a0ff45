// A column's condition row and its ignore box, clicked and typed into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/analysis/conditions.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "screen.hpp"

namespace brisnel::app::analysis {
namespace {

using hints::Hint;
using hints::Kind;
using testing::Screen;

// Works the condition controls through their visible texts. A test keeps the list outside the body
// and hands the same body to every click, so each frame draws from what the one before left in the
// list.
class ConditionRow : public ::testing::Test {
protected:
    // One condition row per column, as the layout editor draws them.
    std::function<void()> rows(std::vector<Hint>& list, std::size_t columns, bool* changed = nullptr) {
        // The list is captured by reference: a test may replace its contents between frames but
        // has to keep it alive as long as the body.
        return [&list, columns, changed] {
            for (std::size_t i = 0; i < columns; ++i) {
                const bool c = hints::control(list, i, columns);
                // Collected with |= because a change is reported by one row in one frame and later
                // rows would overwrite it.
                if (changed) *changed |= c;
            }
        };
    }

    // Opens the kind selector of the n-th row showing `shown` and chooses
    // `kind`.
    void choose_kind(const std::function<void()>& body, const char* shown, int n, const char* kind) {
        // n counts from 0 among the rows showing the same text: with five untouched rows, 2 is the
        // third column.
        screen.click(shown, body, n);
        screen.click(kind, body, -1);  // the open list is drawn last
    }

    Screen screen;
};

TEST_F(ConditionRow, ListGrowsToTheColumnsOnAChangeAndEmptiesAtTheDefault) {
    std::vector<Hint> list;
    const auto body = rows(list, 5);
    // Drawing alone must not fill the list; only a choice by the user does.
    screen.frames(body, 3);
    EXPECT_TRUE(list.empty());
    choose_kind(body, "指定なし", 2, "数字");
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(list[i].kind, i == 2 ? Kind::digits : Kind::any) << i;
    // Index 0 although this is the third column, as it is the only row showing this kind. With it
    // back at the default no column has a condition, and the list is emptied instead of keeping
    // five default entries.
    choose_kind(body, "数字", 0, "指定なし");
    EXPECT_TRUE(list.empty());
}

TEST_F(ConditionRow, IgnoreBoxWritesTheWholeListAndEmptiesIt) {
    std::vector<bool> list;
    const auto body = [&] {
        for (std::size_t i = 0; i < 3; ++i) ignore_control(list, i, 3);
    };
    screen.frames(body);
    screen.click("無視", body, 1);
    EXPECT_EQ(list, (std::vector<bool>{false, true, false}));
    screen.click("無視", body, 1);
    // With the last box unticked all entries would be false, which is stored as an empty list.
    EXPECT_TRUE(list.empty());
}

TEST_F(ConditionRow, AnotherKindDropsWhatItDoesNotTake) {
    // Each starting hint carries one value that the new kind must not inherit: a pattern text, a
    // length of 6, two decimals.
    Hint pattern{Kind::pattern, 0, "AA-99"};
    Hint digits{Kind::digits, 6};
    Hint amount{Kind::amount};
    amount.number.decimals = 2;
    struct Case {
        Hint from;
        const char* shown;
        const char* to;
        Hint want;
    } cases[] = {
        {pattern, "桁別指定", "数字", Hint{Kind::digits}},
        {digits, "数字", "金額", Hint{Kind::amount}},
        {amount, "金額", "数字", Hint{Kind::digits}},
    };
    for (const Case& c : cases) {
        std::vector<Hint> list{c.from};
        const auto body = rows(list, 1);
        screen.frames(body);
        choose_kind(body, c.shown, 0, c.to);
        ASSERT_EQ(list.size(), 1u) << c.to;
        // The whole hint is compared, so a leftover in any field would show.
        EXPECT_EQ(list[0], c.want) << c.shown << " to " << c.to;
    }
}

TEST_F(ConditionRow, PatternTakesSixtyFourCharactersAndAsksForInputWhileInvalid) {
    std::vector<Hint> list{Hint{Kind::pattern}};
    const auto body = rows(list, 1);
    screen.frames(body);
    // An empty pattern already counts as invalid, so the mark is there before anything is typed.
    const auto mark = Screen::find("要入力");
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(mark[0].colour, ui::colour::review);

    screen.click("例 AA9A", body);
    screen.type("--", body);
    // Invalid input is kept as typed; only the mark tells the user.
    EXPECT_EQ(list.at(0).pattern, "--");
    EXPECT_EQ(Screen::find("要入力").size(), 1u);

    // Emptied again so that the example text, which is the click target, comes back.
    list = {Hint{Kind::pattern}};
    screen.frames(body);
    screen.click("例 AA9A", body);
    screen.type(std::string(70, 'A'), body);
    // Of the 70 characters typed the first 64 are kept.
    EXPECT_EQ(list.at(0).pattern, std::string(64, 'A'));
    EXPECT_TRUE(Screen::find("要入力").empty());
}

TEST_F(ConditionRow, TypedLengthsAreReadByWordNumberAndUnit) {
    struct Case {
        std::uint8_t from;
        const char* typed;
        // The unit may be typed or left out, the word for any length gives 0, 99 is cut to 64, and
        // text without a number leaves the old 4.
        std::uint8_t want;
    } cases[] = {{0, "5 桁", 5}, {0, "5", 5}, {3, "任意", 0}, {0, "99", 64}, {4, "abc", 4}};
    for (const Case& c : cases) {
        std::vector<Hint> list{Hint{Kind::digits, c.from}};
        const auto body = rows(list, 1);
        screen.frames(body);
        screen.double_click(hints::length_text(c.from), body);
        screen.type(c.typed, body);
        // A digits hint of length 0 is still a condition, so the list must not be emptied here.
        ASSERT_FALSE(list.empty()) << c.typed;
        EXPECT_EQ(list[0].length, c.want) << c.typed;
        // Afterwards the field has to show the stored value as length_text() writes it, not the
        // text that was typed.
        screen.frames(body, 2);
        EXPECT_EQ(Screen::find(hints::length_text(c.want)).size(), 1u) << c.typed;
    }
}

TEST_F(ConditionRow, FixedDecimalsStartAtTwoOrOneAndStayWithinTwelve) {
    struct Case {
        std::optional<std::uint8_t> from;
        // Without a stored number fixed decimals start at 2. A stored 0 is raised to 1.
        int want;
    } cases[] = {{std::nullopt, 2}, {0, 1}};
    for (const Case& c : cases) {
        Hint amount{Kind::amount};
        amount.number.decimals = c.from;
        std::vector<Hint> list{amount};
        const auto body = rows(list, 1);
        screen.frames(body);
        screen.click("書式", body);
        // The last match is taken, since the pop-up is drawn after the row.
        screen.click("固定", body, -1);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].number.decimals, c.want);
        EXPECT_EQ(Screen::find(std::to_string(c.want) + " 桁").size(), 1u);
        screen.click("閉じる", body);
        EXPECT_TRUE(Screen::find("固定").empty());
    }
    Hint amount{Kind::amount};
    amount.number.decimals = 3;
    std::vector<Hint> list{amount};
    const auto body = rows(list, 1);
    screen.frames(body);
    screen.click("書式", body);
    // Both drags go far past the end of the range: 3 moved up by 400 pixels stops at 12, and 12
    // moved down by 200 stops at 1, not at 0. The second drag has to look for the new text.
    screen.drag(Screen::place("3 桁", 0), 400.0f, body);
    EXPECT_EQ(list.at(0).number.decimals, 12);
    screen.drag(Screen::place("12 桁", 0), -200.0f, body);
    EXPECT_EQ(list.at(0).number.decimals, 1);
}

TEST_F(ConditionRow, CircleShowsItsMarksWithoutVerifyAll) {
    std::vector<Hint> list{Hint{Kind::circle}, Hint{Kind::digits, 2}};
    bool changed = false;
    const auto body = rows(list, 2, &changed);
    screen.frames(body, 2);
    // Drawing the rows must not report a change.
    EXPECT_FALSE(changed);
    EXPECT_EQ(Screen::find("○ / 空欄").size(), 1u);
    EXPECT_EQ(Screen::find("全件").size(), 1u);  // the digits row's only
}

}  // namespace
}  // namespace brisnel::app::analysis
