// Check keys are stored with the outcomes of re-reading, so they must never
// change. The array texts below are written out by hand, their boxes worked
// out in single precision apart from this code, and the 64 hexadecimal
// digits are b3sum's on those texts.

#include <gtest/gtest.h>

#include <string>

#include "analysis/review.hpp"
#include "cells.hpp"
#include "core/hash.hpp"

namespace {

using namespace brisnel;
using namespace brisnel::testing;
using analysis::Area;
using analysis::Check;
using analysis::hints::Kind;
using analysis::hints::number::Policy;

// An amount cell "0" under "commas required, no decimals" between two
// cells, without column boundaries: its box follows its glyph.
Cell amount_zero() {
    Hint hint{.kind = Kind::amount};
    hint.number.grouping = Policy::required;
    hint.number.decimals = 0;
    return Cell{.line = ocr_row({"A-1", "0", "x"}, {0.125f, 0.5f, 0.75f}, {9000, 12000, 15000, 33095, 50000}),
                .hint = hint,
                .column = 1,
                .row = 2,
                .page = 3,
                .header = "分配額"};
}

// A blank digits cell on a page with column boundaries.
Cell digits_blank() {
    return Cell{.line = ocr_row({"名", "", "z"}, {0.0625f, 0.3125f, 0.625f}, {4000, 41000}, 0.3f, 0.02f, -350),
                .hint = Hint{.kind = Kind::digits},
                .column = 1,
                .row = 1,
                .page = 0,
                .header = "数量",
                .bounds = table::Bounds{.top = 10000, .bottom = 30000, .cuts = {20000, 40000}}};
}

// A letters cell "O" at the page's top left corner: both low edges clamp.
Cell letters_oval() {
    return Cell{.line = ocr_row({"O", "b"}, {0.001f, 0.25f}, {100, 16500}, 0.005f, 0.02f, 2500),
                .hint = Hint{.kind = Kind::letters},
                .column = 0,
                .row = 0,
                .page = 1,
                .header = "区分"};
}

// A one-digit pattern cell, marked for review, in the last column of a row
// with skew 0 at the page's bottom.
Cell pattern_digit() {
    pdf::Row line = ocr_row({"ab", "7"}, {0.2f, 0.9f}, {13000, 14000, 59000}, 0.995f, 0.02f, 0);
    line.review = {2};
    return Cell{.line = line,
                .hint = Hint{.kind = Kind::pattern, .pattern = "9"},
                .column = 1,
                .row = 0,
                .page = 2,
                .header = "桁"};
}

constexpr const char* kAmountNumber =
    R"({"kind":"amount","length":0,"pattern":"","verify_all":false,)"
    R"("number":{"grouping":"required","decimals":0,"negative":"any","unit":"optional"}})";

// The amount cell's box after its glyph edges, under the marks step
// (mode 6: the figure itself is not in doubt) and the zero step (mode 5).
const std::string kAmountMarks =
    std::string(R"([3,2,1,"分配額","0",{"bounds":[0.47501343,0.230625,0.6274986,0.269375],"mode":6,"skew":1200},)") +
    kAmountNumber + "]";
const std::string kAmountZero =
    std::string(R"([3,2,1,"分配額","0",{"bounds":[0.47501343,0.230625,0.6274986,0.269375],"mode":5,"skew":1200},)") +
    kAmountNumber + "]";
constexpr const char* kAmountMarksHash = "9021d8a44312d898e3a57ec796427fa8a2f4ea244f329f1cfd79488baa44c3b2";
constexpr const char* kAmountZeroHash = "80b255bbc8130d7febd528944d1c47b9e6d4db7e6298b45c65f16a8d958e1d1c";

struct Golden {
    const char* what;
    Cell cell;
    Area key_area;        // the box the key hashes
    std::string array;    // the text hashed
    const char* hash;     // b3sum of it
    const char* prefix;   // in front of the stored key
    Area request;         // the box sent for re-reading
};

std::vector<Golden> goldens() {
    const std::array<float, 4> amount_box{0.47501343f, 0.230625f, 0.6274986f, 0.269375f};
    const std::array<float, 4> digits_box{0.3125f, 0.2876f, 0.625f, 0.3124f};
    const std::array<float, 4> letters_box{0.0f, 0.0f, 0.248f, 0.0174f};
    const std::array<float, 4> pattern_box{0.898f, 0.98260003f, 0.998f, 1.0f};
    return {
        {"amount cell without adopted checks", amount_zero(), Area{amount_box, 5, 1200}, kAmountZero,
         kAmountZeroHash, "round1-zero1-", Area{amount_box, 5, 1200}},
        {"blank digits cell between the boundaries", digits_blank(), Area{digits_box, 7, -350},
         R"([0,1,1,"数量","",{"bounds":[0.3125,0.2876,0.625,0.3124],"mode":7,"skew":-350},)"
         R"({"kind":"digits","length":0,"pattern":"","verify_all":false}])",
         "3c658cdb7d055fa96fa5d96159f8b11495992006e30046ccc5235cb60a8eb8ba", "round1-zero1-",
         Area{digits_box, 7, -350}},
        {"letters cell", letters_oval(), Area{letters_box, 2, 2500},
         R"([1,0,0,"区分","O",{"bounds":[0.0,0.0,0.248,0.0174],"mode":2,"skew":2500},)"
         R"({"kind":"letters","length":0,"pattern":"","verify_all":false}])",
         "c96a55bdb8caa3d08d075fc1417b32d006ad3fbdefa21d303bdf69905284d1e3", "round1-",
         Area{letters_box, 2, 2500}},
        // The key keeps the kind's mode and leaves "skew" out; the request
        // asks for the one-digit mode and carries the skew 0.
        {"one-digit pattern on a row with skew 0", pattern_digit(), Area{pattern_box, 4, std::nullopt},
         R"([2,0,1,"桁","7",{"bounds":[0.898,0.98260003,0.998,1.0],"mode":4},)"
         R"({"kind":"pattern","length":0,"pattern":"9","verify_all":false}])",
         "838c2b37bfb506809fbdcb79fa79905e593fc9e62984d96582ccce8e5f1f6a6b", "round1-", Area{pattern_box, 1, 0}},
    };
}

}  // namespace

TEST(CheckKey, GoldenKeys) {
    for (const Golden& g : goldens()) {
        SCOPED_TRACE(g.what);
        const Cell& c = g.cell;
        const auto text = analysis::check_key_text(c.page, c.row, c.column, c.header, c.line.cells[c.column],
                                                   g.key_area, c.hint);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, g.array);
        EXPECT_EQ(blake3_hex(g.array), g.hash);

        const Outcome out = inspect(c);
        const std::vector<Request> requests = all_requests(out);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(out.requests.begin()->first, c.page);
        EXPECT_EQ(requests[0].key, std::string(g.prefix) + g.hash);
        EXPECT_EQ(requests[0].area, g.request);
        EXPECT_EQ(requests[0].hint, c.hint);
        EXPECT_EQ(requests[0].text, c.line.cells[c.column]);
    }
}

TEST(CheckKey, AdoptedUnderAnEarlierFormStays) {
    const Cell amount = amount_zero();
    const Area marks_box{{0.47501343f, 0.230625f, 0.6274986f, 0.269375f}, 6, 1200};
    const auto marks = analysis::check_key_text(3, 2, 1, "分配額", "0", marks_box, amount.hint);
    ASSERT_TRUE(marks.has_value());
    EXPECT_EQ(*marks, kAmountMarks);
    EXPECT_EQ(blake3_hex(kAmountMarks), kAmountMarksHash);

    const struct {
        const char* what;
        std::string key;
        Check check;
        const char* text;       // the merged table's text afterwards
        bool request;           // whether the cell is still sent for re-reading
    } cases[] = {
        {"adopted under the marks key", std::string("marks1-") + kAmountMarksHash, Check{"-0", true}, "-0", false},
        {"adopted under the zero key", std::string("zero1-") + kAmountZeroHash, Check{"8", true}, "8", false},
        {"not adopted under the zero key", std::string("zero1-") + kAmountZeroHash, Check{"8", false}, "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Checks checks{{c.key, c.check}};
        const Outcome out = inspect(amount, checks);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(out.sheet.rows[2].cells[1], "0") << "the page keeps its own text";
        const std::vector<Request> requests = all_requests(out);
        ASSERT_EQ(requests.size(), c.request ? 1u : 0u);
        if (c.request) {
            EXPECT_EQ(requests[0].key, std::string("round1-zero1-") + kAmountZeroHash);
            EXPECT_TRUE(out.proposals.empty());
        } else {
            ASSERT_EQ(out.proposals.size(), 1u);
            EXPECT_EQ(out.proposals[0].key, c.key);
            EXPECT_EQ(out.proposals[0].page, 3);
            EXPECT_EQ(out.proposals[0].row, 2u);
        }
    }
}
