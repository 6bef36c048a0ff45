// The work's rules as the document keeps them: column boundaries for a range
// of pages and the header rows chosen by hand, stored under the work.

#include <gtest/gtest.h>

#include "app/chooser.hpp"
#include "app/doc.hpp"
#include "support/work_store.hpp"

namespace brisnel::app {
namespace {

using brisnel::analysis::Check;
using brisnel::analysis::Manual;
using brisnel::analysis::Report;
using brisnel::analysis::Rules;
using table::Bounds;
using table::PageBounds;
using table::Sheet;

// Only the cut varies, so two grids are equal exactly when their cuts are, and whole page maps can
// be compared.
Bounds grid(std::uint16_t cut) { return Bounds{100, 60000, {cut}}; }

// A document whose analysis has run and whose notes were acknowledged.
Doc analysed(std::optional<store::Work> work = std::nullopt) {
    Doc d;
    d.work = std::move(work);
    d.panel.report = Report{};
    d.panel.acknowledged = true;
    // An error and a count of 1 out of 3 are left in the runner, so that a change of the rules has
    // something to clear.
    d.panel.runner.error = "列の再読取に失敗しました。";
    d.panel.runner.total = 3;
    d.panel.runner.done = 1;
    return d;
}

// What a change of the rules must bring about: the report no longer fits, the acknowledgement was
// given for the notes of that report, and the runner's progress belongs to the old rules. All
// three go together.
void expect_due(const Doc& d) {
    EXPECT_FALSE(d.panel.report);
    EXPECT_FALSE(d.panel.acknowledged);
    EXPECT_TRUE(d.panel.runner.idle());
}

using DocBoundaries = testing::WorkStoreTest;

TEST_F(DocBoundaries, RangeIsInclusiveAndStoredUnderTheWork) {
    Doc d = analysed(new_work());
    const auto revision = d.work->revision;
    d.rules.boundaries[2] = grid(100);
    d.rules.boundaries[6] = grid(200);
    // Both ends belong to the range: pages 3, 4 and 5 get the new grid, while 2 and 6 on either
    // side keep theirs.
    ASSERT_TRUE(d.set_boundaries(store(), 3, 5, grid(300), std::nullopt));
    EXPECT_EQ(d.rules.boundaries,
              (PageBounds{{2, grid(100)}, {3, grid(300)}, {4, grid(300)}, {5, grid(300)}, {6, grid(200)}}));
    // One call is one save, however many pages it covers.
    EXPECT_EQ(d.work->revision, revision + 1);
    // The whole rules are stored, not just the changed range: pages 2 and 6 were only set in
    // memory and are written along.
    EXPECT_EQ(stored_rules(*d.work), d.rules.json().value());
    expect_due(d);

    // Removal over a range, reaching the last page index.
    ASSERT_TRUE(d.set_boundaries(store(), 5, 65535, std::nullopt, std::nullopt));
    // 65535 is the largest 16-bit value, so a loop counting in that type up to and including it
    // would wrap round and not end. Pages 5 and 6 are removed, the last two that had boundaries.
    EXPECT_EQ(d.rules.boundaries, (PageBounds{{2, grid(100)}, {3, grid(300)}, {4, grid(300)}}));
    EXPECT_EQ(d.work->revision, revision + 2);
    EXPECT_EQ(stored_rules(*d.work), d.rules.json().value());
}

TEST_F(DocBoundaries, EmptyRangeStillStoresAndInvalidates) {
    Doc d = analysed(new_work());
    const auto revision = d.work->revision;
    d.rules.boundaries[1] = grid(100);
    const Rules before = d.rules;
    // The first page lies after the last, so no page is touched. The call still succeeds, saves
    // once and makes the analysis due, so callers need not treat it as an error.
    ASSERT_TRUE(d.set_boundaries(store(), 5, 4, grid(300), std::nullopt));
    EXPECT_EQ(d.rules, before);
    EXPECT_EQ(d.work->revision, revision + 1);
    EXPECT_EQ(stored_rules(*d.work), before.json().value());
    expect_due(d);
}

TEST_F(DocBoundaries, ClearingPagesWithoutBoundariesStillStores) {
    Doc d = analysed(new_work());
    const auto revision = d.work->revision;
    d.rules.boundaries[1] = grid(100);
    // Removing what is not there is no shortcut either: the revision goes up although the
    // boundaries stay the same.
    ASSERT_TRUE(d.set_boundaries(store(), 7, 9, std::nullopt, std::nullopt));
    EXPECT_EQ(d.rules.boundaries, (PageBounds{{1, grid(100)}}));
    EXPECT_EQ(d.work->revision, revision + 1);
    EXPECT_EQ(stored_rules(*d.work), d.rules.json().value());
    expect_due(d);
}

TEST_F(DocBoundaries, FailuresLeaveTheRulesAsTheyWere) {
    Doc d = analysed(new_work());
    // The last argument also keeps a grid as a template under a name, which makes that name taken
    // for the call below.
    ASSERT_TRUE(d.set_boundaries(store(), 0, 0, grid(100), std::pair{std::string("請求書A"), grid(100)}));
    // The successful call above dropped the report, so it is set again to show that a failing call
    // leaves it alone.
    d.panel.report = Report{};
    d.panel.acknowledged = true;
    const Rules before = d.rules;
    const auto revision = d.work->revision;

    // A template name already used.
    auto clash = d.set_boundaries(store(), 1, 1, grid(200), std::pair{std::string("請求書A"), grid(200)});
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error().message, "同じ名前の境界があります。別名を指定してください");
    // The page's boundaries and the template are stored together or not at all: page 1 gets no
    // grid when the name is refused.
    EXPECT_EQ(d.rules, before);
    EXPECT_EQ(d.work->revision, revision);
    EXPECT_EQ(stored_rules(*d.work), before.json().value());
    EXPECT_TRUE(d.panel.report && d.panel.acknowledged);

    // Another window saved the same work since.
    const store::Work stale = *d.work;
    ASSERT_TRUE(d.set_boundaries(store(), 1, 1, grid(200), std::nullopt));
    // The save just made moved the stored revision on by one, so this copy is now one behind and
    // the next save must be refused.
    d.work = stale;
    auto old = d.set_boundaries(store(), 2, 2, grid(300), std::nullopt);
    ASSERT_FALSE(old);
    EXPECT_EQ(old.error().message, "別の作業で変更されました");
    // The grid for page 2 is not kept in memory after a refused save, unlike a header toggle,
    // which stays (see StaleSaveKeepsTheChangeAndSetsTheSaveError).
    EXPECT_FALSE(d.rules.boundaries.contains(2));
}

using DocHeader = testing::WorkStoreTest;

TEST_F(DocHeader, ToggleAddsRemovesAndSaves) {
    Doc d = analysed(new_work());
    const auto revision = d.work->revision;
    Sheet sheet;
    sheet.selected = {3, 1};
    EXPECT_FALSE(d.marks_header(&sheet, 2));

    d.toggle_header(&sheet, 2, &store());
    // Only the row of the selected cell counts: {3, 1} on page 2 marks row 3, and the column is
    // ignored.
    EXPECT_EQ(d.rules.manual.at(2), (std::set<std::uint64_t>{3}));
    EXPECT_TRUE(d.marks_header(&sheet, 2));
    EXPECT_FALSE(d.marks_header(&sheet, 1));
    EXPECT_FALSE(d.marks_header(nullptr, 2));
    EXPECT_EQ(d.work->revision, revision + 1);
    EXPECT_EQ(stored_rules(*d.work), d.rules.json().value());
    expect_due(d);

    // Rows are toggled one by one on the same page: {3} becomes {3, 5}, then {5}, then empty.
    sheet.selected = {5, 0};
    EXPECT_FALSE(d.marks_header(&sheet, 2));
    d.toggle_header(&sheet, 2, &store());
    sheet.selected = {3, 0};
    d.toggle_header(&sheet, 2, &store());
    EXPECT_EQ(d.rules.manual.at(2), (std::set<std::uint64_t>{5}));
    sheet.selected = {5, 0};
    d.toggle_header(&sheet, 2, &store());
    // The page keeps its entry, empty, which counts as no choice.
    EXPECT_TRUE(d.rules.manual.at(2).empty());
    EXPECT_FALSE(d.marks_header(&sheet, 2));
    EXPECT_EQ(stored_rules(*d.work), d.rules.json().value());
    // Four toggles, four saves: 3 on, 5 on, 3 off, 5 off.
    EXPECT_EQ(d.work->revision, revision + 4);
}

TEST_F(DocHeader, WithoutAWorkOrSheet) {
    Doc d = analysed();
    Sheet sheet;
    sheet.selected = {1, 0};
    // Nothing to save to: the change stays in memory and the analysis is due.
    d.toggle_header(&sheet, 0, &store());
    d.toggle_header(&sheet, 1, nullptr);
    // Page 0 had a store but no work, page 1 had neither; both changes are kept all the same.
    EXPECT_EQ(d.rules.manual, (Manual{{0, {1}}, {1, {1}}}));
    expect_due(d);

    // Without a sheet nothing happens at all.
    Doc e = analysed();
    e.toggle_header(nullptr, 0, &store());
    // Not even an empty entry for the page is made, and the report stays valid.
    EXPECT_TRUE(e.rules.manual.empty());
    EXPECT_TRUE(e.panel.report);
}

TEST_F(DocHeader, StaleSaveKeepsTheChangeAndSetsTheSaveError) {
    const store::Work work = new_work();
    Doc elsewhere = analysed(work);
    // Both documents start from the same revision. This save moves the stored one on and leaves
    // the copy used below stale.
    ASSERT_TRUE(elsewhere.save_rules(store()));
    const std::string theirs = stored_rules(work);

    Doc d = analysed(work);
    Sheet sheet;
    sheet.selected = {2, 0};
    d.toggle_header(&sheet, 0, &store());
    EXPECT_EQ(d.save_error, "別の作業で変更されました");
    EXPECT_TRUE(d.marks_header(&sheet, 0));
    // The refused save must not overwrite what the other document stored.
    EXPECT_EQ(stored_rules(work), theirs);
    expect_due(d);
}

TEST_F(DocHeader, NothingIsStoredOverRulesThatFailedToRead) {
    // A work whose stored rules do not read: continuing it sets the save
    // error and keeps the rules in memory empty.
    store::Work work = new_work();
    // Well-formed JSON that does not read as rules. It is written through the store directly, so
    // nothing checks it on the way in.
    const std::string unread = R"({"layouts":{},"manual":{"0":[1]},"output":9,"boundaries":{"0":{"top":1}}})";
    ASSERT_TRUE(store().apply_with_template(work, unread, 0, std::nullopt, std::nullopt));
    Doc d;
    d.choices = {work};
    take_choice(d, &store(), Choice{Choice::Kind::Continue, 0});
    ASSERT_TRUE(d.save_error);
    // Kept to show at the end that later changes neither clear nor replace the first error.
    const std::string sentence = *d.save_error;

    Sheet sheet;
    sheet.selected = {4, 0};
    d.panel.report = Report{};
    d.toggle_header(&sheet, 0, &store());
    EXPECT_TRUE(d.marks_header(&sheet, 0));  // kept in memory
    expect_due(d);
    // Makes the rules in memory differ from the stored text, so a save that did go through would
    // show.
    d.rules.checks["k"] = Check{"1", false, std::nullopt};
    d.keep_rules(&store());  // as after a re-read run

    EXPECT_EQ(stored_rules(work), unread);
    EXPECT_EQ(store().rules(*d.work).value(), unread);
    // An unchanged revision shows that nothing was written at all, not merely that the same text
    // was written again.
    EXPECT_EQ(d.work->revision, work.revision);
    EXPECT_EQ(d.save_error, sentence);
}

}  // namespace
}  // namespace brisnel::app
