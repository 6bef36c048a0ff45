// The layout group area: the list of layouts found and the editor of the
// selected one's rule, over a small report and its rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/analysis/conditions.hpp"
#include "app/analysis/groups.hpp"
#include "app/ui/palette.hpp"
#include "screen.hpp"

namespace brisnel::app::analysis {
namespace {

using brisnel::analysis::LayoutGroup;
using brisnel::analysis::Role;
using brisnel::analysis::Rule;
using brisnel::analysis::Rules;
using hints::Hint;
using hints::Kind;
using testing::Screen;

// The key ties a group to its rule in rules.layouts, so a test that adds a second group made here
// has to give it another key.
LayoutGroup songs() {
    LayoutGroup g;
    g.key = R"([["no.","楽曲名称","分配額"],[2,8,30]])";
    g.headers = {"No.", "楽曲名称", "分配額"};
    g.pages = {0, 1};
    g.header_rows = {2};
    g.row = 2;
    g.first_row = std::vector<std::string>{"1", "夜の歌", "1,200"};
    return g;
}

// Keeps what layout_groups() works on between frames: the groups, a rule for each under its key,
// and the selection, change mark and jump that the area writes back through references.
class GroupArea : public ::testing::Test {
protected:
    GroupArea() {
        groups = {songs()};
        rules.layouts[groups[0].key] = Rule::suggest(groups[0].headers);
        // The suggested label for these headers is 明細, so a label of its own tells this group from
        // one with a plain suggestion.
        rules.layouts[groups[0].key].label = "楽曲";
    }
    Rule& rule() { return rules.layouts.at(groups[0].key); }

    // The area as the view draws it; `before` stands for what the view drew
    // earlier in the frame.
    std::function<void()> body(bool before = false) {
        return [this, before] {
            // The mark starts anew in each frame and the area may set it. A click takes several
            // frames, so changed collects the marks; otherwise the last frame would hide an
            // earlier change.
            bool mark = before;
            layout_groups(groups, rules, 330.0f, custom_names(groups), {selected, mark, jump});
            changed |= mark;
        };
    }

    Screen screen;
    std::vector<LayoutGroup> groups;
    Rules rules;
    std::size_t selected = 0;
    bool changed = false;  // the change mark of some frame so far
    std::optional<Jump> jump;
};

// Whether the text found at `d` shows: no part of an opaque frame near it
// is drawn after it in its window (a later fill would cover it).
bool shows_over_its_box(const testing::Drawn& d) {
    // Draw data holds positions and colours but no widgets, so a covering box is recognised by one
    // of the three frame colours of the current style.
    const ImU32 fills[] = {ImGui::GetColorU32(ImGuiCol_FrameBg), ImGui::GetColorU32(ImGuiCol_FrameBgHovered),
                           ImGui::GetColorU32(ImGuiCol_FrameBgActive)};
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const auto& vb = data->CmdLists[l]->VtxBuffer;
        // The start of the text is found by position: the first vertex with the same x and a y
        // between 4 pixels above the top of the text and half a pixel below it.
        int text = -1;
        for (int i = 0; i < vb.Size && text < 0; ++i)
            if (vb[i].pos.x == d.min.x && vb[i].pos.y <= d.min.y + 0.5f && vb[i].pos.y >= d.min.y - 4.0f) text = i;
        // The text is not in this draw list, so the next one is searched.
        if (text < 0) continue;
        for (int i = text + 1; i < vb.Size; ++i) {
            const ImVec2 p = vb[i].pos;
            // The region reaches 12 pixels beyond the text on three sides and 170 to the right,
            // since a drop-down is wider than its text. Text from x 100 to 130 is checked from 88
            // to 300.
            const bool near = p.x >= d.min.x - 12.0f && p.x <= d.max.x + 170.0f && p.y >= d.min.y - 12.0f &&
                              p.y <= d.max.y + 12.0f;
            if (near && std::find(std::begin(fills), std::end(fills), vb[i].col) != std::end(fills)) return false;
        }
        return true;
    }
    // Text found in no list counts as hidden, so a wrong position fails the test instead of
    // passing it.
    return false;
}

TEST(GroupPages, EightAreListedThenAnEllipsis) {
    std::vector<std::uint16_t> pages{0, 1, 2, 3, 4, 5, 6, 7};
    // Pages are stored from 0 and shown from 1.
    EXPECT_EQ(pages_text(pages), "1・2・3・4・5・6・7・8 ページ");
    pages.push_back(8);
    EXPECT_EQ(pages_text(pages), "1・2・3・4・5・6・7・8 … ページ");
}

TEST(CustomNames, OnlyHeadersOfTheirOwnOnOneLine) {
    LayoutGroup g;
    g.headers = {"金額", "  ", "a\tb", "区分", "No.", "作品ID"};
    LayoutGroup h;
    h.headers = {"No.", "x##y"};
    // The two known item names, the blank header and the one with a tab are left out. The rest
    // come sorted and once each over all groups: No. is in both, and 作品ID of the first group
    // follows x##y of the second.
    EXPECT_EQ(custom_names({g, h}), (std::vector<std::string>{"No.", "x##y", "作品ID"}));
    g.headers = {"金額", "  ", "a\tb"};
    EXPECT_TRUE(custom_names({g}).empty());
}

TEST_F(GroupArea, NoGroupsNoEditor) {
    // The rule stays in rules.layouts; whether the editor is drawn depends on the groups alone.
    groups.clear();
    const std::string text = screen.frames(body());
    EXPECT_NE(text.find("検出した様式"), std::string::npos);
    EXPECT_TRUE(Screen::find("列対応").empty());
    EXPECT_FALSE(changed);
}

TEST_F(GroupArea, ButtonsShowLabelColumnsAndPagesSelectedInTheAccent) {
    groups.push_back(songs());
    groups[1].key = "other";
    // Nine pages, so the button lists 4 to 11 and puts the ellipsis in place of 12.
    groups[1].pages = {3, 4, 5, 6, 7, 8, 9, 10, 11};
    rules.layouts["other"] = Rule::suggest(groups[1].headers);
    screen.frames(body());
    const auto first = Screen::find("1    楽曲   /   3 列");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].colour, ui::colour::accent);
    const auto second = Screen::find("2    明細   /   3 列");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].colour, ui::colour::ink);
    EXPECT_EQ(Screen::find("4・5・6・7・8・9・10・11 … ページ").size(), 1u);
    screen.click("2    明細   /   3 列", body());
    EXPECT_EQ(selected, 1u);
    // Selecting another group alters no rule and must not count as a change.
    EXPECT_FALSE(changed);
}

TEST_F(GroupArea, ChoosingAnItemTakesTheConfirmationBackAndTickingKeepsIt) {
    rule().confirmed = true;
    screen.frames(body());
    screen.click("金額", body(), 0);  // the 分配額 column's item
    screen.click("明細コード", body(), -1);
    EXPECT_EQ(rule().fields[2], "明細コード");
    EXPECT_FALSE(rule().confirmed);
    EXPECT_TRUE(changed);
    screen.click("この様式の列対応を確認済み", body());
    EXPECT_TRUE(rule().confirmed);
    // Further frames without input must not take the confirmation back.
    screen.frames(body(), 3);
    EXPECT_TRUE(rule().confirmed);
}

TEST_F(GroupArea, EachColumnShowsItsItemOnTheDropDown) {
    // An emptied field must be drawn as 未設定, which gives the three columns three different texts
    // to look for.
    rule().fields[0].clear();
    screen.frames(body(), 2);
    for (const std::string_view item : {"未設定", "名称", "金額"}) {
        const auto found = Screen::find(item);
        ASSERT_EQ(found.size(), 1u) << item;
        EXPECT_TRUE(shows_over_its_box(found[0])) << item << " is covered by its box";
    }
}

TEST_F(GroupArea, AMarkSetBeforeTheAreaLeavesTheConfirmationAlone) {
    rule().confirmed = true;
    // The mark comes in already set in every frame. Only the area's own edits may take the
    // confirmation back, so it must not judge by the mark alone.
    screen.frames(body(true), 3);
    EXPECT_TRUE(rule().confirmed);
    EXPECT_TRUE(changed);
}

TEST_F(GroupArea, StoredConditionsThatAskTooMuchStayAsTheyAreUntilTheUserChangesThem) {
    rule().hints = {Hint{Kind::any, 0, "", true}, Hint{Kind::circle, 0, "", true}, Hint{}};
    rule().confirmed = true;
    const std::string stored = rules.json().value();
    // Drawing must not tidy up stored hints, since that would change the rules without any action
    // of the user.
    screen.frames(body(), 5);
    EXPECT_FALSE(changed);
    EXPECT_EQ(rules.json().value(), stored);
    // The first row shows "全件" off and disabled, the circle none.
    EXPECT_EQ(Screen::find("全件").size(), 2u);
    EXPECT_EQ(Screen::find("○ / 空欄").size(), 1u);

    screen.double_click("任意", body(), 0);
    screen.type("3", body());
    EXPECT_TRUE(changed);
    // The edit rewrites its own row as a whole: the length becomes 3 and the stored true goes to
    // false.
    EXPECT_EQ(rule().hints.at(0), (Hint{Kind::any, 3, "", false}));
    EXPECT_EQ(rule().hints.at(1), (Hint{Kind::circle, 0, "", true}));  // untouched yet
    EXPECT_FALSE(rule().confirmed);
}

TEST_F(GroupArea, AnIgnoredColumnKeepsItsPlaceAndItsConditionIsDisabled) {
    rule().ignored = {true, false, false};
    screen.frames(body());
    EXPECT_EQ(Screen::find("無視（列は保持）").size(), 1u);
    // A click on the disabled selector opens no list, so none of the kinds appears. The same click
    // on the second column does open it.
    screen.click("指定なし", body(), 0);  // the ignored column's kind
    EXPECT_TRUE(Screen::find("英数字 -/_").empty());
    screen.click("指定なし", body(), 1);
    EXPECT_FALSE(Screen::find("英数字 -/_").empty());
    // Opening a list without choosing is no change.
    EXPECT_FALSE(changed);
}

TEST_F(GroupArea, SuggestionRestoresTheRoleOfASkippedLayout) {
    rule().role = Role::Skip;
    rule().label = "除外した";
    screen.frames(body());
    EXPECT_EQ(Screen::find("この様式は統合時に除外されます。").size(), 1u);
    screen.click("候補に戻す", body());
    // The whole rule is replaced, so the label given by the user goes as well as the role.
    EXPECT_EQ(rule(), Rule::suggest(groups[0].headers));
    EXPECT_TRUE(changed);
}

TEST_F(GroupArea, ARuleOfAnotherLengthAsksForTheSuggestion) {
    // Two fields now face three headers, so the columns cannot be paired; the message takes the
    // place of the column table.
    rule().fields.pop_back();
    screen.frames(body());
    EXPECT_EQ(Screen::find("列数が変更されています。候補に戻してください。").size(), 1u);
    EXPECT_TRUE(Screen::find("原稿の列").empty());
}

TEST_F(GroupArea, UserTextsShowWholeAndTheJumpGoesToTheHeaderRow) {
    // ImGui hides what follows ## in a label, so texts from the user have to be drawn in a way
    // that keeps it.
    groups[0].headers[0] = "No.##1";
    rules.layouts[groups[0].key].fields[0] = "x##y";
    screen.frames(body());
    EXPECT_EQ(Screen::find("1    No.##1").size(), 1u);
    EXPECT_EQ(Screen::find("x##y").size(), 1u);
    screen.click("原稿で確認", body());
    // The jump goes to the group's first page, 0, and its header row, 2.
    EXPECT_EQ(jump, (Jump{0, 2}));
}

}  // namespace
}  // namespace brisnel::app::analysis
