// The candidate list: its adopt buttons by what the proposals allow, the
// boxes and the page links of its rows, and checks looked up, never added.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/analysis/candidates.hpp"
#include "app_views/headless.hpp"
#include "screen.hpp"

namespace brisnel::app::analysis {
namespace {

using brisnel::analysis::Check;
using brisnel::analysis::Checks;
using brisnel::analysis::Proposal;
using testing::Screen;

// Proposals keyed "k0", "k1", … with the given individual flags, each on
// page k + 1, row 10 + k, and a check with a candidate for every one.
struct List {
    explicit List(std::vector<bool> individual) {
        for (std::size_t k = 0; k < individual.size(); ++k) {
            const std::string key = "k" + std::to_string(k);
            proposals.push_back({key, "1行目「金額」　1O" + std::to_string(k) + " → 10" + std::to_string(k),
                                 static_cast<std::uint16_t>(k + 1), 10 + k, individual[k]});
            checks[key] = Check{"10" + std::to_string(k), false, std::nullopt};
        }
    }
    std::vector<bool> taken() const {
        std::vector<bool> out;
        for (const auto& [key, check] : checks) out.push_back(check.taken);
        return out;
    }
    std::function<void()> body() {
        return [this] {
            if (hints::candidates(proposals, checks, jump)) ++changes;
        };
    }
    std::vector<Proposal> proposals;
    Checks checks;
    std::optional<Jump> jump;
    int changes = 0;
};

TEST(Candidates, TheAdoptAllButtonFollowsWhatMayBeAdoptedTogether) {
    const struct {
        std::vector<bool> individual;
        std::string adopt_all;  // empty: none
    } cases[] = {
        {{false, false}, "すべて採用"},
        {{false, true}, "個別確認以外を採用"},
        {{true, true}, ""},
    };
    for (const auto& c : cases) {
        List list(c.individual);
        Screen screen;
        screen.frames(list.body());
        EXPECT_FALSE(Screen::find("列のOCR候補　2 件").empty());
        EXPECT_EQ(Screen::find("採用を解除").size(), 1u);
        EXPECT_EQ(Screen::find("すべて採用").size(), c.adopt_all == "すべて採用" ? 1u : 0u);
        EXPECT_EQ(Screen::find("個別確認以外を採用").size(),
                  c.adopt_all == "個別確認以外を採用" ? 1u : 0u);
        EXPECT_EQ(Screen::find("採用").size(), 2u) << "one box a row";
    }
}

TEST(Candidates, AdoptingTogetherLeavesIndividualOnesToTheirBoxes) {
    List list({false, true, false});
    list.checks.erase("k2");  // an analysis key the checks no longer hold
    Screen screen;
    screen.frames(list.body());
    screen.click("個別確認以外を採用", list.body());
    EXPECT_EQ(list.changes, 1);
    EXPECT_EQ(list.taken(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(list.checks.contains("k2")) << "looked up, never inserted";

    // The individual one's box still adopts it.
    screen.click("採用", list.body(), 1);
    EXPECT_EQ(list.taken(), (std::vector<bool>{true, true}));
    EXPECT_EQ(list.changes, 2);
    EXPECT_EQ(Screen::find("採用").size(), 2u) << "no box without a check";
}

TEST(Candidates, WithdrawingClearsAdoptionsMadeOneByOne) {
    List list({true, false});
    Screen screen;
    screen.frames(list.body());
    screen.click("採用", list.body(), 0);
    screen.click("採用", list.body(), 1);
    EXPECT_EQ(list.taken(), (std::vector<bool>{true, true}));
    screen.click("採用を解除", list.body());
    EXPECT_EQ(list.taken(), (std::vector<bool>{false, false}));
    EXPECT_EQ(list.changes, 3);
}

TEST(Candidates, PageLinksJumpAndDescriptionsAreTextInTheWarningColour) {
    List list({false, false});
    list.proposals[1].description = "%s%d ##x 1行目";  // a user's text, never a format or a label
    Screen screen;
    const std::string logged = screen.frames(list.body());
    EXPECT_NE(logged.find("%s%d ##x 1行目"), std::string::npos);
    const auto description = Screen::find("1行目「金額」");
    ASSERT_EQ(description.size(), 1u);
    EXPECT_EQ(description[0].colour, IM_COL32(163, 72, 0, 255));
    screen.click("2 ページ", list.body());
    ASSERT_TRUE(list.jump);
    EXPECT_EQ(*list.jump, (Jump{1, 10})) << "page index 1 is shown as page 2";
    EXPECT_EQ(list.changes, 0);
}

TEST(Candidates, NothingWithoutProposals) {
    List list({});
    Screen screen;
    EXPECT_EQ(screen.frames(list.body()), "");
    EXPECT_EQ(list.changes, 0);
}

}  // namespace
}  // namespace brisnel::app::analysis
