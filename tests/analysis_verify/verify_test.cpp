// One page of amounts re-read through the real column worker and engine.

#include <gtest/gtest.h>

#include "amounts.hpp"
#include "analysis/hints/verify.hpp"
#include "pdf/stamp.hpp"

namespace brisnel::analysis::hints {
namespace {

TEST(VerifyWithTheColumnWorker, OneCheckPerRequest) {
    std::vector<Request> requests = testing::amount_requests(AMOUNTS_BOXES);
    ASSERT_EQ(requests.size(), 12u);
    // The first cell as if its yen mark had been lost in the first reading.
    ASSERT_EQ(requests[0].text, "¥12,340");
    requests[0].text = "12,340";
    auto stamp = pdf::stamp(AMOUNTS_PDF);
    ASSERT_TRUE(stamp);
    auto checks = verify(column_worker(), AMOUNTS_PDF, *stamp, 0, requests);
    ASSERT_TRUE(checks) << checks.error().joined();
    ASSERT_EQ(checks->size(), requests.size());
    for (const Request& r : requests) ASSERT_TRUE(checks->contains(r.key)) << r.key;
    // Read as printed: the lost mark is offered back or pointed out, and
    // the other cells agree with their readings.
    const Check& lost = checks->at("cell-0");
    EXPECT_TRUE(lost.candidate == "¥12,340" || lost.conflict == "¥12,340（符号・円記号の相違）")
        << lost.candidate.value_or("-") << " / " << lost.conflict.value_or("-");
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const Check& c = checks->at(requests[i].key);
        EXPECT_FALSE(c.candidate || c.conflict) << requests[i].text << ": " << c.conflict.value_or("-");
    }
    // A stamp the file no longer has is refused before any reading.
    auto stale = verify(column_worker(), AMOUNTS_PDF, pdf::Stamp{stamp->length + 1, stamp->modified}, 0, requests);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().message, "再読取前に原稿が変更されました");
}

}  // namespace
}  // namespace brisnel::analysis::hints

int main(int argc, char** argv) {
    if (int role = brisnel::testing::column_worker_role(argc, argv); role >= 0) return role;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
