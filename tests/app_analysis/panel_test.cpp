#include <gtest/gtest.h>

#include "app/analysis/panel.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::analysis {

using brisnel::analysis::Manual;
using table::Bounds;
using table::PageBounds;
using table::Sheet;

namespace {

using testing::WorkStoreTest;

Bounds grid(std::uint16_t cut) { return Bounds{100, 60000, {cut}}; }

// A panel whose analysis has run and whose notes were acknowledged.
Panel analysed() {
    Panel p;
    p.report = Report{};
    p.acknowledged = true;
    p.runner.error = "列の再読取に失敗しました。";
    p.runner.pages = 3;
    p.runner.done = 1;
    return p;
}

void expect_due(const Panel& p) {
    EXPECT_FALSE(p.report);
    EXPECT_FALSE(p.acknowledged);
    EXPECT_TRUE(p.runner.idle());
}

TEST(AppAnalysisPanel, InvalidateDropsTheAnalysisOnly) {
    Panel p = analysed();
    p.errors[4] = "原稿の処理が中断されました";
    p.rules.manual[1] = {2};
    p.selected = 2;
    p.counted = 5;
    p.shown = p.paused = true;
    p.invalidate();
    expect_due(p);
    EXPECT_EQ(p.errors.at(4), "原稿の処理が中断されました");
    EXPECT_EQ(p.rules.manual.at(1), (std::set<std::uint64_t>{2}));
    EXPECT_EQ(p.selected, 2u);
    EXPECT_EQ(p.counted, 5u);
    EXPECT_TRUE(p.shown && p.paused);
}

using AppAnalysisBoundaries = WorkStoreTest;

TEST_F(AppAnalysisBoundaries, RangeIsInclusiveAndStoredUnderTheWork) {
    store::Work work = new_work();
    const auto revision = work.revision;
    Panel p = analysed();
    p.rules.boundaries[2] = grid(100);
    p.rules.boundaries[6] = grid(200);
    ASSERT_TRUE(p.set_boundaries(store(), work, 3, 5, grid(300), std::nullopt));
    EXPECT_EQ(p.rules.boundaries,
              (PageBounds{{2, grid(100)}, {3, grid(300)}, {4, grid(300)}, {5, grid(300)}, {6, grid(200)}}));
    EXPECT_EQ(work.revision, revision + 1);
    EXPECT_EQ(stored_rules(work), p.rules.json().value());
    expect_due(p);

    // Removal over a range, reaching the last page index.
    ASSERT_TRUE(p.set_boundaries(store(), work, 5, 65535, std::nullopt, std::nullopt));
    EXPECT_EQ(p.rules.boundaries, (PageBounds{{2, grid(100)}, {3, grid(300)}, {4, grid(300)}}));
    EXPECT_EQ(work.revision, revision + 2);
    EXPECT_EQ(stored_rules(work), p.rules.json().value());
}

TEST_F(AppAnalysisBoundaries, EmptyRangeStillStoresAndInvalidates) {
    store::Work work = new_work();
    const auto revision = work.revision;
    Panel p = analysed();
    p.rules.boundaries[1] = grid(100);
    const Rules before = p.rules;
    ASSERT_TRUE(p.set_boundaries(store(), work, 5, 4, grid(300), std::nullopt));
    EXPECT_EQ(p.rules, before);
    EXPECT_EQ(work.revision, revision + 1);
    EXPECT_EQ(stored_rules(work), before.json().value());
    expect_due(p);
}

TEST_F(AppAnalysisBoundaries, FailuresLeaveTheRulesAsTheyWere) {
    store::Work work = new_work();
    Panel p = analysed();
    ASSERT_TRUE(p.set_boundaries(store(), work, 0, 0, grid(100), std::pair{std::string("請求書A"), grid(100)}));
    p.report = Report{};
    p.acknowledged = true;
    const Rules before = p.rules;
    const auto revision = work.revision;

    // A template name already used.
    auto clash = p.set_boundaries(store(), work, 1, 1, grid(200), std::pair{std::string("請求書A"), grid(200)});
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error().message, "同じ名前の境界があります。別名を指定してください");
    EXPECT_EQ(p.rules, before);
    EXPECT_EQ(work.revision, revision);
    EXPECT_EQ(stored_rules(work), before.json().value());
    EXPECT_TRUE(p.report && p.acknowledged);

    // Another window saved the same work since.
    store::Work stale = work;
    ASSERT_TRUE(p.set_boundaries(store(), work, 1, 1, grid(200), std::nullopt));
    auto old = p.set_boundaries(store(), stale, 2, 2, grid(300), std::nullopt);
    ASSERT_FALSE(old);
    EXPECT_EQ(old.error().message, "別の作業で変更されました");
    EXPECT_FALSE(p.rules.boundaries.contains(2));
}

using AppAnalysisHeader = WorkStoreTest;

TEST_F(AppAnalysisHeader, ToggleAddsRemovesAndSaves) {
    store::Work work = new_work();
    const auto revision = work.revision;
    Panel p = analysed();
    Sheet sheet;
    sheet.selected = {3, 1};
    EXPECT_FALSE(marked(p, &sheet, 2));

    ASSERT_TRUE(toggle_header(p, &sheet, 2, &store(), &work));
    EXPECT_EQ(p.rules.manual.at(2), (std::set<std::uint64_t>{3}));
    EXPECT_TRUE(marked(p, &sheet, 2));
    EXPECT_FALSE(marked(p, &sheet, 1));
    EXPECT_FALSE(marked(p, nullptr, 2));
    EXPECT_EQ(work.revision, revision + 1);
    EXPECT_EQ(stored_rules(work), p.rules.json().value());
    expect_due(p);

    sheet.selected = {5, 0};
    EXPECT_FALSE(marked(p, &sheet, 2));
    ASSERT_TRUE(toggle_header(p, &sheet, 2, &store(), &work));
    sheet.selected = {3, 0};
    ASSERT_TRUE(toggle_header(p, &sheet, 2, &store(), &work));
    EXPECT_EQ(p.rules.manual.at(2), (std::set<std::uint64_t>{5}));
    sheet.selected = {5, 0};
    ASSERT_TRUE(toggle_header(p, &sheet, 2, &store(), &work));
    // The page keeps its entry, empty, which counts as no choice.
    EXPECT_TRUE(p.rules.manual.at(2).empty());
    EXPECT_FALSE(marked(p, &sheet, 2));
    EXPECT_EQ(stored_rules(work), p.rules.json().value());
    EXPECT_EQ(work.revision, revision + 4);
}

TEST_F(AppAnalysisHeader, WithoutAWorkOrSheet) {
    Panel p = analysed();
    Sheet sheet;
    sheet.selected = {1, 0};
    // Nothing to save to: the change stays in memory and the analysis is due.
    ASSERT_TRUE(toggle_header(p, &sheet, 0, &store(), nullptr));
    ASSERT_TRUE(toggle_header(p, &sheet, 1, nullptr, nullptr));
    EXPECT_EQ(p.rules.manual, (Manual{{0, {1}}, {1, {1}}}));
    expect_due(p);

    // Without a sheet nothing happens at all.
    Panel q = analysed();
    ASSERT_TRUE(toggle_header(q, nullptr, 0, &store(), nullptr));
    EXPECT_TRUE(q.rules.manual.empty());
    EXPECT_TRUE(q.report);
}

TEST_F(AppAnalysisHeader, StaleSaveKeepsTheChangeAndReturnsTheError) {
    store::Work work = new_work();
    store::Work other = work;
    Panel elsewhere;
    ASSERT_TRUE(elsewhere.save(store(), other));

    Panel p = analysed();
    Sheet sheet;
    sheet.selected = {2, 0};
    auto saved = toggle_header(p, &sheet, 0, &store(), &work);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "別の作業で変更されました");
    EXPECT_TRUE(marked(p, &sheet, 0));
    expect_due(p);
}

}  // namespace
}  // namespace brisnel::app::analysis
