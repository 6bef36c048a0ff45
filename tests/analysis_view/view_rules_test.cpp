/*
 * Checks the rules that decide when a growing set of pages is analysed again, when the result
 * counts as settled, when export is allowed and how the merged table is written as TSV. The
 * functions are called with plain values and reports built in memory, so no files or pages are
 * loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/view_rules.hpp"

namespace brisnel::analysis {
namespace {

TEST(Reanalysis, WhilePagesArriveOnlyAtPowersOfTwoAndTheLast) {
    // Twelve pages arriving one by one, each count following the last.
    std::vector<std::size_t> at;
    std::size_t last = 0;
    for (std::size_t n = 1; n <= 12; ++n) {
        // The last count moves only when an analysis is due, as it would in use. At n = 3 it stays
        // 2, at n = 4 it becomes 4, and 12 is due only because it is the page count.
        if (!reanalysis_due(n, last, 12, false)) continue;
        at.push_back(n);
        last = n;
    }
    EXPECT_EQ(at, (std::vector<std::size_t>{1, 2, 4, 8, 12}));
}

// An unchanged count is never due, which outranks both the pause and the page count: 0 of 0 gives
// false. A fall is due even when the new count is no power of two, as from 5 to 3.
TEST(Reanalysis, Cases) {
    struct Case {
        std::size_t counted, last, pages;
        bool paused, due;
    };
    const Case cases[] = {
        {3, 2, 12, false, false},  // neither a power of two nor the last
        {5, 4, 12, false, false},  {6, 4, 12, false, false}, {7, 4, 12, false, false},
        {16, 8, 40, false, true},  // powers of two keep going
        {7, 6, 7, false, true},    // the page count, whatever it is
        {3, 2, 12, true, true},    // every change while paused
        {5, 4, 12, true, true},
        {4, 4, 12, true, false},   // no change, no analysis even when paused
        {0, 0, 0, false, false},
        {3, 5, 12, false, true},   // a fall: failed pages given back to the loader
        {0, 3, 12, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reanalysis_due(c.counted, c.last, c.pages, c.paused), c.due)
            << c.counted << " after " << c.last << " of " << c.pages << (c.paused ? " paused" : "");
    }
}

// Progress is filled by position: a run in progress comes first, the page count fourth, then
// paused and a page loading. A run rules out settling in both rows that have one, whether all
// pages are read or the reading is paused.
TEST(Settled, Cases) {
    struct Case {
        Progress progress;
        bool settled;
        const char* what;
    };
    const Case cases[] = {
        {{false, 3, 3, 3, false, false}, true, "all read"},
        {{true, 3, 3, 3, false, false}, false, "a run in progress"},
        {{false, 4, 3, 3, false, false}, true, "more than the page count"},
        {{false, 2, 2, 3, false, false}, false, "pages still to come"},
        {{false, 2, 2, 3, true, false}, true, "paused with nothing loading"},
        {{false, 2, 2, 3, true, true}, false, "paused while a page loads"},
        {{false, 2, 1, 3, true, false}, false, "paused, the count moved since the analysis"},
        {{true, 2, 2, 3, true, false}, false, "paused, but a run goes on"},
    };
    for (const Case& c : cases) EXPECT_EQ(settled(c.progress), c.settled) << c.what;
}

// Row i holds 曲i and i * 100, so two rows give 曲0 with 0 and 曲1 with 100. The header is set even
// for no rows.
Report with_rows(std::size_t n) {
    Report r;
    r.header = {"名称", "金額"};
    for (std::size_t i = 0; i < n; ++i) r.rows.push_back({0, i, {"曲" + std::to_string(i), std::to_string(i * 100)}});
    return r;
}

TEST(ExportEnabled, Cases) {
    Report plain = with_rows(2);
    Report noted = with_rows(2);
    noted.notes.push_back({0, "3 行目: 列数が違います"});
    Report withheld = with_rows(2);
    withheld.withheld = true;
    const Report empty = with_rows(0);
    struct Case {
        const Report* report;
        bool settled, changed, acknowledged, enabled;
        const char* what;
    };
    // The withheld and empty reports are acknowledged and settled, so that nothing but their own
    // condition can refuse them.
    const Case cases[] = {
        {&plain, true, false, false, true, "no notes need no acknowledgement"},
        {&plain, false, false, false, false, "not settled"},
        {&plain, true, true, false, false, "the rules changed in this frame"},
        {&noted, true, false, false, false, "notes not acknowledged"},
        {&noted, true, false, true, true, "notes acknowledged"},
        {&withheld, true, false, true, false, "withheld"},
        {&empty, true, false, true, false, "no merged rows"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(export_enabled(*c.report, c.settled, c.changed, c.acknowledged), c.enabled) << c.what;
}

// One report is changed step by step, so each flag is seen alone and combined: crlf alters only
// the line ends and no_header drops only the title line.
TEST(MergedTsv, HeaderLineEndsAndNoFinalEnd) {
    Report r = with_rows(2);
    EXPECT_EQ(merged_tsv(r), "名称\t金額\n曲0\t0\n曲1\t100");
    r.crlf = true;
    EXPECT_EQ(merged_tsv(r), "名称\t金額\r\n曲0\t0\r\n曲1\t100");
    r.no_header = true;
    EXPECT_EQ(merged_tsv(r), "曲0\t0\r\n曲1\t100");
    r.crlf = false;
    EXPECT_EQ(merged_tsv(r), "曲0\t0\n曲1\t100");
    // Empty cells keep their tabs; a table of no rows is its header alone.
    Report blanks = with_rows(0);
    // Two empty cells leave a single tab, and the row's leading numbers do not appear in the text.
    blanks.rows.push_back({1, 4, {"", ""}});
    EXPECT_EQ(merged_tsv(blanks), "名称\t金額\n\t");
    EXPECT_EQ(merged_tsv(with_rows(0)), "名称\t金額");
}

}  // namespace
}  // namespace brisnel::analysis
