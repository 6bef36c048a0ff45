// The check one re-read cell gets from its two readings, and one page's
// requests re-read through an injected recognition.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analysis/hints/verify.hpp"

namespace brisnel::analysis::hints {
namespace {

using pdf::ocr::Area;
using pdf::ocr::Reading;

// The mode is passed apart from the kind because the two need not agree: a blank digits cell is
// requested with mode 7, although the mode of digits is 1. The box is the same for each request,
// so only mode tells the areas apart.
Request request(Kind kind, std::string text, std::uint32_t mode, std::string key = "k") {
    Hint hint;
    hint.kind = kind;
    return Request{std::move(key), hint, std::move(text), Area{{0.1f, 0.2f, 0.3f, 0.25f}, mode, 0}};
}

// One cell, its two readings and the expected outcome. No row expects both a candidate and a
// conflict, and where both are none the check has nothing to report.
struct Case {
    const char* what;
    Kind kind;
    const char* cell;
    std::uint32_t mode;
    // The order matters for the wording of a conflict: when the first reading is empty, the text
    // of the second is quoted instead.
    Reading first, second;
    std::optional<std::string> candidate, conflict;
};

// Confidence limits appear as pairs of rows. For a blank cell, zeros read at 65 and 70 give the
// candidate 0, while 64 and 70 give only a conflict. In a circle column both readings must be
// exactly ○, so the variant 〇 or a padded one yields nothing. A candidate takes precedence: ム1,200
// read twice as ▲1,200 differs in its marks, yet reports no conflict.
TEST(Evaluate, OneRowPerRule) {
    const auto none = std::nullopt;
    const Case cases[] = {
        {"circle read in a digits column", Kind::digits, "0", 1, {90, "○"}, {90, "0"}, none,
         "丸印の可能性（0・Oを確認）"},
        {"circle column, cell ○", Kind::circle, "○", 8, {90, "○"}, {90, "○"}, none, none},
        {"circle column, cell 〇", Kind::circle, " 〇 ", 8, {90, "○"}, {90, "○"}, none, none},
        {"circle column, cell ◯", Kind::circle, "◯", 8, {90, "○"}, {90, "○"}, none, none},
        {"circle column, both exactly ○", Kind::circle, "x", 8, {90, "○"}, {90, "○"}, "○", none},
        {"circle column, one reading 〇", Kind::circle, "x", 8, {90, "○"}, {90, "〇"}, none, none},
        {"circle column, one reading padded", Kind::circle, "x", 8, {90, "○"}, {90, " ○"}, none, none},
        {"blank, sure zeros", Kind::digits, "", 7, {65, "0"}, {70, "0"}, "0", none},
        {"blank, one unsure zero", Kind::digits, "", 7, {64, "0"}, {70, "0"}, none, "0（空欄と0を照合）"},
        {"blank, second reading only", Kind::digits, "", 7, {90, ""}, {90, "8"}, none, "8（空欄と0を照合）"},
        {"blank, nothing read", Kind::digits, "", 7, {90, ""}, {90, ""}, none, none},
        {"blank, zero refused by the condition", Kind::letters, "", 7, {90, "0"}, {90, "0"}, none,
         "0（空欄と0を照合）"},
        {"mark check, cell filled, no circle", Kind::circle, "x", 8, {90, ""}, {90, "x"}, none,
         "丸印の形を確認できません"},
        {"mark check, cell blank", Kind::circle, " ", 8, {90, ""}, {90, ""}, none, none},
        {"zero cell, one empty reading", Kind::digits, "0", 1, {90, ""}, {90, "6"}, none, "6（0と空欄を照合）"},
        {"zero cell, both empty", Kind::amount, "０", 6, {90, ""}, {90, ""}, none, "判読不能（0と空欄を照合）"},
        {"letter O, empty reading", Kind::letters, "O", 2, {90, "O"}, {90, ""}, none, "Oと0の形を照合"},
        {"amount marks differ in the first", Kind::amount, "1,200", 6, {90, "-1,200"}, {80, "1,200"}, none,
         "-1,200（符号・円記号の相違）"},
        {"amount marks differ in the second", Kind::amount, "1,200", 6, {90, ""}, {80, "¥1,200"}, none,
         "¥1,200（符号・円記号の相違）"},
        {"equal sure readings differ from the cell", Kind::amount, "1,280", 6, {65, "11,280"}, {90, "11,280"},
         none, "11,280"},
        {"equal readings, one unsure", Kind::amount, "1,280", 6, {64, "11,280"}, {90, "11,280"}, none, none},
        {"equal readings, the folded cell", Kind::amount, "１,２８０", 6, {90, "1,280"}, {90, "1,280"}, none,
         none},
        {"0 and O swapped, any", Kind::any, "A0B", 0, {90, "AOB"}, {90, "AOB"}, none,
         "AOB（0とOを照合・桁別指定を確認）"},
        {"0 and O swapped in the second, code", Kind::code, "X-0", 4, {90, ""}, {90, "X-O"}, none,
         "X-O（0とOを照合・桁別指定を確認）"},
        {"candidate drops the marks conflict", Kind::amount, "ム1,200", 6, {90, "▲1,200"}, {90, "▲1,200"},
         "▲1,200", none},
        {"plain candidate", Kind::digits, "12B4", 1, {90, "1284"}, {90, "1284"}, "1284", none},
    };
    for (const Case& c : cases) {
        // The row's description doubles as the key, which also shows that evaluate hands the key
        // back untouched.
        const Request r = request(c.kind, c.cell, c.mode, c.what);
        const auto [key, check] = evaluate(r, c.first, c.second);
        EXPECT_EQ(key, c.what);
        EXPECT_EQ(check.candidate, c.candidate) << c.what;
        EXPECT_EQ(check.conflict, c.conflict) << c.what;
        // A candidate is only a proposal; evaluate does not mark it as taken, even when both
        // readings are sure.
        EXPECT_FALSE(check.taken) << c.what;
    }
}

TEST(Verify, AreasInOrderLaterKeyWinsAndErrorsPassThrough) {
    // The first and last requests share the key a but differ in cell and mode, so their outcomes
    // can be told apart.
    const std::vector<Request> requests{request(Kind::digits, "1", 1, "a"), request(Kind::digits, "2", 7, "b"),
                                        request(Kind::digits, "", 7, "a")};
    std::vector<Area> seen;
    // Stands in for the recognition and records the areas it is given. It must return one pair of
    // readings for each area in the same order, because a pair carries no key of its own.
    const Checker fake = [&](const std::filesystem::path& path, const pdf::Stamp& stamp, std::uint16_t page,
                             const std::vector<Area>& areas) -> Result<pdf::ocr::Readings> {
        // These have to be EXPECT checks, as an ASSERT cannot return from a lambda with a result
        // type.
        EXPECT_EQ(path, "doc.pdf");
        EXPECT_EQ(stamp, (pdf::Stamp{10, 20}));
        EXPECT_EQ(page, 4);
        seen = areas;
        return pdf::ocr::Readings{{Reading{90, "1"}, Reading{90, "1"}},
                                  {Reading{90, "5"}, Reading{90, ""}},
                                  {Reading{90, "0"}, Reading{90, "0"}}};
    };
    auto checks = verify(fake, "doc.pdf", pdf::Stamp{10, 20}, 4, requests);
    ASSERT_TRUE(checks);
    // Guards the index on the next line.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], requests[1].area);
    // Three requests leave two checks because of the shared key.
    ASSERT_EQ(checks->size(), 2u);
    EXPECT_EQ(checks->at("a").candidate, "0");  // the later of the two
    // The cell holds 2, yet the wording is that of a blank cell: the message follows the request's
    // mode 7, not its text.
    EXPECT_EQ(checks->at("b").conflict, "5（空欄と0を照合）");

    // Returns an error instead of readings, so there is nothing to evaluate and the caller must
    // get the failure itself.
    const Checker failing = [](const auto&, const auto&, std::uint16_t, const auto&) -> Result<pdf::ocr::Readings> {
        return fail(Error("再読取前に原稿が変更されました", {"原因"}));
    };
    auto failed = verify(failing, "doc.pdf", pdf::Stamp{}, 0, requests);
    ASSERT_FALSE(failed);
    // The message arrives as the checker gave it, with nothing added around it.
    EXPECT_EQ(failed.error().message, "再読取前に原稿が変更されました");
}

}  // namespace
}  // namespace brisnel::analysis::hints
