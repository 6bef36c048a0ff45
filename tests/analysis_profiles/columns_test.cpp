// The column edits of the profile editor: moves by the row buttons and by a
// drop, removals, added columns, and the candidates of the item chooser.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/profiles/columns.hpp"
#include "analysis/profiles/create.hpp"

namespace brisnel::analysis::profiles {
namespace {

// A format of three columns with a grid, positions, conditions and ignored
// flags, so that every list an edit must keep in step is there.
Format three() {
    // The headers are consecutive letters from A, so a test can work out from a header which
    // column it was. Two cuts match the three columns.
    Format f;
    f.headers = {"A", "B", "C"};
    f.fields = {"明細コード", "名称", "金額"};
    f.positions = {1, 10, 20};
    f.boundary = Bounds{100, 60000, {20000, 40000}};
    f.hints = {Hint{}, Hint{.kind = hints::Kind::digits}, Hint{.kind = hints::Kind::amount}};
    f.ignored = {false, true, false};
    return f;
}

std::vector<std::string> titles(const std::vector<Column>& columns) {
    std::vector<std::string> out;
    for (const Column& c : columns) out.push_back(c.title);
    return out;
}

// Pins which edit wins when a button and a drop arrive together. Moving B down wins over the drop
// of A, as doing both would give C, B, A. For a removal it is the reverse: the drop is carried out
// and all three columns stay.
TEST(ProfileColumns, RowButtonsAndDropsOnAReadingFormat) {
    struct Case {
        const char* what;
        std::optional<Move> action, drop;
        std::vector<std::string> headers;
        bool grid_kept;
    };
    const Case cases[] = {
        {"↑ on the first row", row_action(RowButton::up, 0, 3), {}, {"A", "B", "C"}, true},
        {"↓ on the last row", row_action(RowButton::down, 2, 3), {}, {"A", "B", "C"}, true},
        {"↓ on the first row", row_action(RowButton::down, 0, 3), {}, {"B", "A", "C"}, true},
        {"↑ on the last row", row_action(RowButton::up, 2, 3), {}, {"A", "C", "B"}, true},
        {"a drop", {}, Move{0, 2}, {"B", "C", "A"}, true},
        {"a button before a drop", row_action(RowButton::down, 1, 3), Move{0, 2}, {"A", "C", "B"}, true},
        {"外す", row_action(RowButton::remove, 1, 3), {}, {"A", "C"}, false},
        {"a drop before 外す", row_action(RowButton::remove, 1, 3), Move{2, 0}, {"C", "A", "B"}, true},
    };
    for (const Case& c : cases) {
        Format f = three();
        apply(f, c.action, c.drop);
        EXPECT_EQ(f.headers, c.headers) << c.what;
        // A move keeps the grid and the positions, while a removal clears both, since two cuts
        // cannot describe two columns.
        EXPECT_EQ(f.boundary.has_value(), c.grid_kept) << c.what;
        EXPECT_EQ(f.positions.empty(), !c.grid_kept) << c.what;
        // Every per-column list follows its header.
        Format original = three();
        for (std::size_t i = 0; i < f.headers.size(); ++i) {
            // Turns the letter back into its original index, so after B is removed the second
            // column, C, is compared with original column 2.
            const std::size_t from = static_cast<std::size_t>(f.headers[i][0] - 'A');
            EXPECT_EQ(f.fields[i], original.fields[from]) << c.what;
            EXPECT_EQ(f.hints[i], original.hints[from]) << c.what;
            EXPECT_EQ(f.ignored[i], original.ignored[from]) << c.what;
        }
    }
}

TEST(ProfileColumns, AddingAColumnKeepsSparseListsSparse) {
    Format f = three();
    add_column(f);
    EXPECT_EQ(f.headers, (std::vector<std::string>{"A", "B", "C", ""}));
    EXPECT_EQ(f.fields.back(), "");
    // The list had conditions, so it grows by a default one to stay as long as the headers.
    EXPECT_EQ(f.hints.size(), 4u);
    EXPECT_EQ(f.hints.back(), Hint{});
    EXPECT_EQ(f.ignored, (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(f.boundary);
    EXPECT_TRUE(f.positions.empty());

    Format plain = blank();
    // Set by hand because a blank format has no positions, and the check below needs some to be
    // cleared.
    plain.positions = {1, 2};
    add_column(plain);
    EXPECT_EQ(plain.headers.size(), 3u);
    EXPECT_TRUE(plain.hints.empty());  // no conditions before, none after
    EXPECT_TRUE(plain.ignored.empty());
    EXPECT_TRUE(plain.positions.empty());

    // Editing a header's text is no column edit: the grid stays.
    Format edited = three();
    edited.headers[0] = "品番";
    apply(edited, std::nullopt, std::nullopt);
    EXPECT_TRUE(edited.boundary);
    EXPECT_EQ(edited.positions.size(), 3u);
}

// Output columns have no grid to keep, and here a removal wins over a drop: removing A while B is
// dropped at index 2 leaves B, C. On a reading format the drop wins. A move names the index where
// the column ends up, so {2, 0} gives C, A, B.
TEST(ProfileColumns, RowButtonsAndDropsOnOutputColumns) {
    const std::vector<Column> start{Column::field("A"), Column::field("B"), Column::field("C")};
    struct Case {
        std::optional<Move> action, drop;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {row_action(RowButton::up, 0, 3), {}, {"A", "B", "C"}},
        {row_action(RowButton::down, 2, 3), {}, {"A", "B", "C"}},
        {row_action(RowButton::remove, 1, 3), {}, {"A", "C"}},
        {row_action(RowButton::remove, 0, 3), Move{1, 2}, {"B", "C"}},
        {{}, Move{2, 0}, {"C", "A", "B"}},
        {{}, Move{0, 1}, {"B", "A", "C"}},
    };
    for (const Case& c : cases) {
        std::vector<Column> columns = start;
        apply(columns, c.action, c.drop);
        EXPECT_EQ(titles(columns), c.titles);
    }
}

TEST(ProfileColumns, CandidatesTakeEachTextOnce) {
    auto profile = [](std::vector<std::string> fields, bool enabled) {
        Profile p;
        p.enabled = enabled;
        Format f = blank();
        // Keeps one header per field, whatever number of fields the case passes.
        f.headers.resize(fields.size());
        f.fields = std::move(fields);
        p.body = Formats{f, f};  // the same fields twice in one profile
        return p;
    };
    Bundle catalogue;
    // The first profile brings a blank and the built-in 金額, the second is an output profile, and
    // the third is disabled yet still counts.
    catalogue.profiles = {profile({"得意先", "", "金額"}, true), Profile{.body = Output{}},
                          profile({"摘要", "得意先"}, false)};
    // The first sixteen come from candidates itself, in a fixed order. The texts of the profiles
    // follow as first met, without blanks or repeats, so 得意先 precedes 摘要 and 金額 is not added
    // again.
    const std::vector<std::string> expected{"ページ", "種別",     "明細コード", "名称",   "数量", "金額",
                                            "配信先", "利用区分", "取引先コード", "計上月", "伝票番号", "日付",
                                            "単価",   "税額",     "控除額",     "備考",   "得意先", "摘要"};
    EXPECT_EQ(candidates(catalogue), expected);
}

}  // namespace
}  // namespace brisnel::analysis::profiles
