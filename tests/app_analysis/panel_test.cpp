/*
 * Checks that invalidating a panel drops its report, its acknowledgement and its run, while the
 * selection, the count and the active and paused flags stay.
 */
#include <gtest/gtest.h>

#include "app/analysis/panel.hpp"

namespace brisnel::app::analysis {
namespace {

// A panel whose analysis has run and whose notes were acknowledged.
Panel analysed() {
    Panel p;
    p.report = Report{};
    p.acknowledged = true;
    p.runner.error = "列の再読取に失敗しました。";
    p.runner.total = 3;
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
    // Set before the call, so the checks below can tell a kept value.
    p.selected = 2;
    p.counted = 5;
    p.active = p.paused = true;
    p.invalidate();
    expect_due(p);
    EXPECT_EQ(p.selected, 2u);
    EXPECT_EQ(p.counted, 5u);
    EXPECT_TRUE(p.active && p.paused);
}

}  // namespace
}  // namespace brisnel::app::analysis
