// What the review does with one cell: nothing, a note, a re-read request or
// a candidate; the boxes it asks to re-read, worked out by hand in single
// precision; and how a candidate's change is described.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/review.hpp"
#include "cells.hpp"

namespace {

using namespace brisnel;
using namespace brisnel::testing;
using analysis::Check;
using analysis::oval_description;
using analysis::hints::Kind;

// On the 65535 scale of the glyph centres, the default row at y 0.25 lies near 16384, between top
// and bottom, while y 0.95 lies near 62258, below the bottom line at 60000. The cut, near 0.458 of
// the width, falls between the left edges 0.125 and 0.5.
const table::Bounds kBounds{.top = 1000, .bottom = 60000, .cuts = {30000}};

// The cell in the middle of three, on an OCR row at a quarter of the page's
// height, its left edge at half the page's width.
Cell of(Hint hint, std::string text, std::vector<std::uint16_t> centers = {9000, 12000, 15000, 33095, 36000, 38000,
                                                                           40000, 42000, 50000}) {
    // Centres run through the whole row, so "A-1" takes the first three and the cell's own begin
    // at index 3. The nine defaults fit a text of five glyphs such as "1,234", with the last one
    // for "x". Cases whose box follows the glyphs pass a list that fits their text.
    return Cell{.line = ocr_row({"A-1", std::move(text), "x"}, {0.125f, 0.5f, 0.75f}, std::move(centers)),
                .hint = hint};
}
Cell of(Kind kind, std::string text) { return of(Hint{.kind = kind}, std::move(text)); }

// A failing cell on such a row gets its note but no request, which lets a test look at the note
// alone.
Cell text_layer(Cell cell) {
    cell.line.ocr = false;
    return cell;
}
// The row keeps its OCR text; the correction goes into the sheet and is what the review judges. So
// "123" corrected to "12a" fails as digits, and is noted without a request although the row is
// OCR.
Cell corrected(Cell cell, std::string text) {
    cell.correction = std::move(text);
    return cell;
}
// Boundaries change two things: a blank digits cell between top and bottom is sent for re-reading,
// and the box runs from left edge to left edge, whatever the glyph centres say.
Cell bounded(Cell cell) {
    cell.bounds = kBounds;
    return cell;
}
Cell at_y(Cell cell, float y) {
    cell.line.y = y;
    return cell;
}
// The index counts glyphs along the row, not within the cell, so it holds only while the first
// cell has three glyphs.
Cell reviewed(Cell cell) {
    cell.line.review = {3};  // the cell's first glyph
    return cell;
}
// The list replaces the edges of all three cells and may be shorter than the cells: {0.125f}
// leaves the tested cell without an edge.
Cell left_edges(Cell cell, std::vector<float> x) {
    cell.line.x = std::move(x);
    return cell;
}

// The default amount condition leaves the decimals free. With none allowed, "1.234" is a mismatch
// and its candidate "1,234" changes only the separator.
Hint amount_without_decimals() {
    Hint hint{.kind = Kind::amount};
    hint.number.decimals = 0;
    return hint;
}

// Stores the check under the key the cell asks for on its first review,
// then reviews it again.
Outcome with_check(const Cell& cell, const Check& check) {
    // The key hashes the cell's place, text, box and condition, so it is taken from a review
    // without checks instead of being spelled out here.
    const std::vector<Request> first = all_requests(inspect(cell));
    if (first.size() != 1) {
        // A fatal assertion cannot be used in a function that returns a value, hence the recorded
        // failure and the empty outcome.
        ADD_FAILURE() << "the cell asks for no key";
        return {};
    }
    return inspect(cell, Checks{{first[0].key, check}});
}

}  // namespace

// A cell with a stored check is not asked for again, so no row has both a check and a mode. A
// taken candidate replaces the text and leaves no note; one not taken keeps the text, with a note
// beside the proposal. "1,234" is sent although it matches, because an amount's marks are
// confirmed too, while the matching "1234" under digits is not.
TEST(Inspect, Cases) {
    const struct {
        const char* what;
        Cell cell;
        std::optional<Check> check;           // stored under the key the cell asks for
        std::optional<std::uint32_t> mode;    // of the one request; none: no request
        std::vector<std::string> notes;
        std::optional<std::string> proposal;  // its line
        // Compared only where a proposal is expected; elsewhere the false is a filler.
        bool individual;
        std::string text;  // of the merged table afterwards
    } cases[] = {
        {"invalid condition", of(Hint{.kind = Kind::digits, .length = 65}, "12a"), {}, {}, {}, {}, false, "12a"},
        {"failing text-layer row", text_layer(of(Kind::digits, "12a")), {}, {},
         {"1行目「数量」　数字 と不一致　12a"}, {}, false, "12a"},
        {"failing corrected cell", corrected(of(Kind::digits, "123"), "12a"), {}, {},
         {"1行目「数量」　数字 と不一致　12a"}, {}, false, "12a"},
        {"blank digits cell between the boundaries", bounded(of(Kind::digits, "")), {}, 7, {}, {}, false, ""},
        {"blank digits cell without boundaries", of(Kind::digits, ""), {}, {}, {}, {}, false, ""},
        {"blank digits cell below the bottom line", at_y(bounded(of(Kind::digits, " ")), 0.95f), {}, {}, {}, {},
         false, " "},
        {"blank letters cell", bounded(of(Kind::letters, "")), {}, {}, {}, {}, false, ""},
        {"amount that matches, no review glyph", of(Kind::amount, "1,234"), {}, 6, {}, {}, false, "1,234"},
        {"digits that match, no review glyph", of(Kind::digits, "1234"), {}, {}, {}, {}, false, "1234"},
        {"digits with a review glyph", reviewed(of(Kind::digits, "1234")), {}, 1, {}, {}, false, "1234"},
        {"conflict stops the cell", of(Kind::digits, "12a"), Check{.conflict = "123"}, {},
         {"1行目「数量」　原稿を確認　読取値 12a ／ 再OCR 123"}, {}, false, "12a"},
        {"nothing proposed", of(Kind::digits, "12a"), Check{}, {}, {"1行目「数量」　数字 と不一致　12a"}, {}, false,
         "12a"},
        {"letters 0 to O", of(Kind::letters, "0"), Check{.candidate = "O"}, {},
         {"1行目「数量」　0 → O　英大文字のOに変更"}, "1行目「数量」　0 → O　英大文字のOに変更・個別採用のみ", true,
         "0"},
        {"marks", of(Kind::amount, "1,234"), Check{.candidate = "-1,234"}, {},
         {"1行目「数量」　符号・円記号を確認　1,234 → -1,234"},
         "1行目「数量」　1,234 → -1,234　符号・円記号は個別採用のみ", true, "1,234"},
        {"zero", of(Kind::amount, "0"), Check{.candidate = "8"}, {}, {"1行目「数量」　0の印字を確認　0 → 8"},
         "1行目「数量」　0 → 8　0の印字は個別採用のみ", true, "0"},
        {"blank", bounded(of(Kind::digits, "")), Check{.candidate = "5"}, {},
         {"1行目「数量」　0の印字を確認　空欄 → 5"}, "1行目「数量」　空欄 → 5　0の印字は個別採用のみ", true, ""},
        {"separator, then the mismatch", of(amount_without_decimals(), "1.234"), Check{.candidate = "1,234"}, {},
         {"1行目「数量」　金額 カンマ任意 小数0桁 負数任意 円記号任意 と不一致　1.234"},
         "1行目「数量」　1.234 → 1,234　区切り記号変更・個別採用のみ", true, "1.234"},
        {"plain candidate, then the mismatch", of(Kind::digits, "1Z34"), Check{.candidate = "1234"}, {},
         {"1行目「数量」　数字 と不一致　1Z34"}, "1行目「数量」　1Z34 → 1234", false, "1Z34"},
        {"taken candidate replaces the text", of(Kind::digits, "1Z34"), Check{.candidate = "1234", .taken = true},
         {}, {}, "1行目「数量」　1Z34 → 1234", false, "1234"},
        {"taken oval candidate leaves no note", of(Kind::letters, "0"), Check{.candidate = "O", .taken = true}, {},
         {}, "1行目「数量」　0 → O　英大文字のOに変更・個別採用のみ", true, "O"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a check the cell is reviewed twice, and the expectations are about the second
        // review.
        const Outcome out = c.check ? with_check(c.cell, *c.check) : inspect(c.cell);
        const std::vector<Request> requests = all_requests(out);
        // Must be fatal, since the next lines read the first request.
        ASSERT_EQ(requests.size(), c.mode ? 1u : 0u);
        if (c.mode) {
            EXPECT_EQ(requests[0].area.mode, *c.mode);
        }
        std::vector<std::string> notes;
        for (const auto& [page, text] : out.notes) {
            EXPECT_EQ(page, 0);
            notes.push_back(text);
        }
        EXPECT_EQ(notes, c.notes);
        ASSERT_EQ(out.proposals.size(), c.proposal ? 1u : 0u);
        if (c.proposal) {
            EXPECT_EQ(out.proposals[0].description, *c.proposal);
            EXPECT_EQ(out.proposals[0].individual, c.individual);
        }
        EXPECT_EQ(out.text, c.text);
    }
}

// Text-layer rows leave the note as the only result. Each note gives the row counted from 1, the
// header, the condition in words and the text: "12" under three digits gives 数字 3桁. "1,23" fails
// even with commas optional, as only two digits follow its comma.
TEST(Inspect, MismatchNoteNamesTheCondition) {
    const struct {
        Hint hint;
        const char* text;
        const char* note;
    } cases[] = {
        {{.kind = Kind::pattern, .pattern = "AA-99"}, "AB-1X", "1行目「数量」　桁別 AA-99 と不一致　AB-1X"},
        {{.kind = Kind::digits, .length = 3}, "12", "1行目「数量」　数字 3桁 と不一致　12"},
        {{.kind = Kind::any, .length = 2}, "abc", "1行目「数量」　任意 2桁 と不一致　abc"},
        {{.kind = Kind::amount}, "1,23", "1行目「数量」　金額 カンマ任意 小数任意 負数任意 円記号任意 と不一致　1,23"},
        {{.kind = Kind::circle}, "×", "1行目「数量」　丸印 と不一致　×"},
    };
    for (const auto& c : cases) {
        const Outcome out = inspect(text_layer(of(c.hint, c.text)));
        ASSERT_EQ(out.notes.size(), 1u) << c.note;
        EXPECT_EQ(out.notes[0].second, c.note);
    }
}

// The limit is counted per page: 255 requests on page 0 leave room for one more, 256 leave none,
// and page 1 still takes its first. The mismatch note is written in each case, also when the
// request is dropped.
TEST(Inspect, PageTakesAtMost256Requests) {
    const Cell cell = of(Kind::digits, "12a");
    const std::string note = "1行目「数量」　数字 と不一致　12a";
    const struct {
        std::size_t before;
        std::uint16_t page;
        std::size_t after;
    } cases[] = {{255, 0, 256}, {256, 0, 256}, {256, 1, 1}};
    for (const auto& c : cases) {
        Requests requests;
        // The index 0 is the page number; the resize fills that page with empty requests that only
        // count.
        requests[0].resize(c.before);
        Cell on_page = cell;
        on_page.page = c.page;
        const Outcome out = inspect(on_page, {}, requests);
        EXPECT_EQ(out.requests.at(c.page).size(), c.after) << c.before << " on page " << c.page;
        ASSERT_EQ(out.notes.size(), 1u);
        EXPECT_EQ(out.notes[0], (Note{c.page, note}));
    }
}

TEST(Inspect, Areas) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Box = std::array<float, 4>;
    // For glyph edges the left side is the cell's edge less five times the distance to its first
    // glyph, held between 0.01 and 0.06. Glyph 32800 lies 0.0005 past 0.5, so the pad is 0.01;
    // 34000 lies 0.0188 past it, so 0.06. It goes no further than halfway to the glyph before:
    // 32000 is 0.48829, giving 0.494144. The right side is halfway from the last glyph, 36000 or
    // 0.549325, to the next edge 0.75.
    const struct {
        const char* what;
        Cell cell;
        std::optional<Box> box;  // none: no request, only the note
        std::uint32_t mode;
    } cases[] = {
        {"without boundaries", of(Kind::digits, "1Z"), Box{0.498f, 0.230625f, 0.748f, 0.269375f}, 1},
        {"with boundaries", bounded(of(Kind::digits, "1Z")), Box{0.5f, 0.230625f, 0.75f, 0.269375f}, 1},
        {"a left edge of -0.0 with boundaries", left_edges(bounded(of(Kind::digits, "1Z")), {-0.0f, -0.0f, 0.75f}),
         Box{0.0f, 0.230625f, 0.75f, 0.269375f}, 1},
        {"glyph edges, pad at its lower limit",
         of(Hint{.kind = Kind::amount}, "12", {9000, 12000, 15000, 32800, 36000, 50000}),
         Box{0.49f, 0.230625f, 0.6496624f, 0.269375f}, 6},
        {"glyph edges, pad at its upper limit",
         of(Hint{.kind = Kind::amount}, "12", {9000, 12000, 15000, 34000, 36000, 50000}),
         Box{0.44f, 0.230625f, 0.6496624f, 0.269375f}, 6},
        {"glyph edges, halfway to the glyph before",
         of(Hint{.kind = Kind::amount}, "12", {9000, 12000, 32000, 34000, 36000, 50000}),
         Box{0.49414435f, 0.230625f, 0.6496624f, 0.269375f}, 6},
        {"glyph edges with boundaries: the plain box", bounded(of(Kind::amount, "12")),
         Box{0.5f, 0.230625f, 0.75f, 0.269375f}, 6},
        {"no left edge", left_edges(of(Kind::digits, "1Z"), {0.125f}), {}, 0},
        {"left edge at the right of the page", left_edges(of(Kind::digits, "1Z"), {0.125f, 1.0f, 1.0f}), {}, 0},
        {"left edge left of the page", left_edges(of(Kind::digits, "1Z"), {0.0f, -0.01f, 0.75f}), {}, 0},
        {"left edge not a number", left_edges(of(Kind::digits, "1Z"), {0.125f, nan, 0.75f}), {}, 0},
        {"row centre beyond the page, no box to key", at_y(of(Kind::digits, "1Z"), inf), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = inspect(c.cell);
        const std::vector<Request> requests = all_requests(out);
        ASSERT_EQ(requests.size(), c.box ? 1u : 0u);
        if (!c.box) {
            ASSERT_EQ(out.notes.size(), 1u);
            // Each case without a box uses the same digits cell "1Z", so one text serves them all.
            EXPECT_EQ(out.notes[0].second, "1行目「数量」　数字 と不一致　1Z");
            continue;
        }
        const auto& area = requests[0].area;
        for (std::size_t i = 0; i < 4; ++i) {
            // Compared exactly, not nearly: the box is part of the hashed key, where the last
            // digit counts.
            EXPECT_EQ(area.bounds[i], (*c.box)[i]) << "bound " << i;
            // -0.0 compares equal to 0.0, so the sign needs a check of its own.
            EXPECT_FALSE(std::signbit(area.bounds[i])) << "bound " << i;
        }
        EXPECT_EQ(area.mode, c.mode);
        EXPECT_EQ(area.skew, 1200);
    }
}

// Glyph 33095 lies 0.004997 past the left edge 0.5; five times that is a pad of 0.024987, hence
// 0.475013. With no next cell the right side is the page's edge less 0.002.
TEST(Inspect, AreaOfTheLastColumn) {
    // A figure in the last column keeps its reach to the page's right edge.
    Cell cell{.line = ocr_row({"A-1", "12"}, {0.125f, 0.5f}, {9000, 12000, 15000, 33095, 36000}),
              .hint = Hint{.kind = Kind::amount}};
    const std::vector<Request> requests = all_requests(inspect(cell));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].area.bounds, (std::array<float, 4>{0.47501343f, 0.230625f, 0.998f, 0.269375f}));
}

// A lone changed character is described without a position, several by their places counted from
// 1. "1O" to "100" differs in length, so no places are named, and "O1" to "Q1" is no swap of 0 and
// O, so only the general hint remains.
TEST(OvalDescription, Cases) {
    const struct {
        const char* cell;
        const char* candidate;
        const char* description;
    } cases[] = {
        {"0", "O", "英大文字のOに変更"},
        {"O", "0", "数字の0に変更"},
        {"×", "○", "丸印の○に変更"},
        {"1O", "100", "文字数と0・Oを確認"},
        {"0O1", "O01", "1文字目を英大文字のOに、2文字目を数字の0に"},
        {"0b", "ob", "1文字目を英小文字のoに"},
        {"O1", "Q1", "0・Oを確認"},
    };
    for (const auto& c : cases) EXPECT_EQ(oval_description(c.cell, c.candidate), c.description) << c.cell;
}
