/*
 * Tests the second reading of page areas from both ends: decode_columns on raw answer text, and
 * check(), which passes the work to a worker process that runs a fake engine. The fixture gives
 * each test its own copy of a picture. A test scripts the engine with answer() or hang(), calls
 * check() with a stamp of the picture, then looks at the result or at the files the engine left in
 * dir. main() is part of this path too: started with --column-worker, the binary does the worker's
 * job and runs no tests.
 */
#include "pdf/ocr/check.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/integer.hpp"
#include "fake_engine.hpp"
#include "pdf/stamp.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "support/system.hpp"
#include "workers/column.hpp"

using namespace brisnel::pdf::ocr;
using brisnel::workers::decode_columns;
namespace fs = std::filesystem;

namespace {

// Full width and top half of the page, without a skew. On the 3 x 2 picture this is a box of 3 x 1
// pixels.
Area whole(std::uint32_t mode = 0) { return Area{{0.0f, 0.0f, 1.0f, 0.5f}, mode, std::nullopt}; }

class ColumnWorker : public FakeEngineTest {
protected:
    // The base class goes first because dir is needed for the copy. The picture is copied since a
    // test appends to it, which would otherwise change the shared fixture.
    void SetUp() override {
        FakeEngineTest::SetUp();
        page = dir / "page.png";
        fs::copy_file(fs::path(IMAGE_DIR) / "plain.png", page);
    }
    // Takes a new stamp at each call, so a test that needs the state before a change must keep the
    // result in a variable.
    brisnel::pdf::Stamp known() { return *brisnel::pdf::stamp(page); }
    fs::path page;
};

}  // namespace

// Two areas need exactly four lines. The carriage return is dropped, the last line needs no
// newline, a reading may have empty text, and only the first space separates number from text, so
// "77 a b" keeps "a b".
TEST(DecodeColumns, TwoLinesPerAreaAndNothingLeft) {
    auto two = decode_columns("90 1,234\r\n0 \n77 a b\n5 x", 2);
    ASSERT_TRUE(two) << two.error().joined();
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0][0], (Reading{90, "1,234"}));
    EXPECT_EQ((*two)[0][1], (Reading{0, ""}));
    EXPECT_EQ((*two)[1][0], (Reading{77, "a b"}));
    struct Case {
        const char* output;
        const char* message;
    };
    // Each output is decoded for one area, which needs two lines. Too few lines and too many give
    // different messages, and a blank third line already counts as too many. The number has to fit
    // in 0 to 255.
    const Case cases[] = {
        {"90 a\n", "再読取結果が不正です"},
        {"90 a\n80\n", "再読取結果が不正です"},
        {"256 a\n80 b\n", "number too large to fit in target type"},
        {"x a\n80 b\n", "invalid digit found in string"},
        {"90 a\n80 b\n\n", "同梱のOCRプログラムをご使用ください"},
        {"90 a\n80 b\n1 c\n", "同梱のOCRプログラムをご使用ください"},
    };
    for (const auto& c : cases) {
        auto r = decode_columns(c.output, 1);
        ASSERT_FALSE(r) << c.output;
        EXPECT_EQ(r.error().message, c.message) << c.output;
    }
}

TEST_F(ColumnWorker, AnswersTwoReadingsPerArea) {
    answer("90 1,234\n80 1,284\n");
    auto r = check(page, 0, known(), {whole()});
    ASSERT_TRUE(r) << r.error().joined();
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0][0], (Reading{90, "1,234"}));
    EXPECT_EQ((*r)[0][1], (Reading{80, "1,284"}));
    EXPECT_EQ(slurp(dir / "args"), "--columns\n");
    // The 3 x 2 picture: its areas are rounded onto its pixels.
    const std::string request = slurp(dir / "request");
    // Width and height take 8 bytes, the grey pixels 3 x 2 = 6, the area count 4, and the one area
    // 20.
    ASSERT_EQ(request.size(), 8u + 6u + 4u + 20u);
    std::uint32_t box[5];
    // The area starts at 8 + 6 + 4 = 18, which is not aligned for a 32-bit read, hence the copy.
    // Its right edge is 1.0 x 3 = 3 and its bottom 0.5 x 2 = 1.
    std::memcpy(box, request.data() + 18, sizeof box);
    EXPECT_EQ(box[2], 3u);
    EXPECT_EQ(box[3], 1u);

    // 256 areas is the largest request accepted; 257 is refused in the next test.
    std::string many;
    for (int i = 0; i < 256; ++i) many += "1 a\n2 b\n";
    answer(many);
    auto full = check(page, 0, known(), std::vector<Area>(256, whole()));
    ASSERT_TRUE(full) << full.error().joined();
    EXPECT_EQ(full->size(), 256u);
}

TEST_F(ColumnWorker, WorkerFailuresComeBackAfterTheSentence) {
    struct Case {
        std::vector<Area> areas;
        std::uint16_t page;
        std::string answer;
        std::string message;
    };
    // The worker's own error text follows the client's sentence, whether the request, the page
    // number or the engine's answer was at fault. Pages count from 0, so page 1 of a picture is
    // already out of range.
    const Case cases[] = {
        {{}, 0, "", "列の再読取に失敗しました。Error: 再読取範囲の件数が不正です\n"},
        {std::vector<Area>(257, whole()), 0, "", "列の再読取に失敗しました。Error: 再読取範囲の件数が不正です\n"},
        {{whole()}, 1, "", "列の再読取に失敗しました。Error: 画像は1ページです\n"},
        {{whole()}, 0, "90 a\n80 b\n\n", "列の再読取に失敗しました。Error: 同梱のOCRプログラムをご使用ください\n"},
        {{whole()}, 0, "256 a\n80 b\n",
         "列の再読取に失敗しました。Error: number too large to fit in target type\n"},
    };
    for (const auto& c : cases) {
        answer(c.answer);
        auto r = check(page, c.page, known(), c.areas);
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error().message, c.message);
    }
}

TEST_F(ColumnWorker, StampsBracketTheWholeExchange) {
    answer("90 a\n80 b\n");
    // The stamp must be taken before the append, so that it no longer matches when check()
    // compares it. The missing args file then shows that the engine was not started.
    const auto before = known();
    std::ofstream(page, std::ios::app) << "x";
    auto early = check(page, 0, before, {whole()});
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().message, "再読取前に原稿が変更されました");
    EXPECT_FALSE(fs::exists(dir / "args"));

    // The engine itself touches the document while it runs.
    std::ofstream(dir / "touch", std::ios::binary) << brisnel::platform::path_to_utf8(page);
    // known() runs after the append, so the stamp matches at the start and only the change made
    // during the run can be noticed.
    auto during = check(page, 0, known(), {whole()});
    ASSERT_FALSE(during);
    EXPECT_EQ(during.error().message, "再読取中に原稿が変更されました");
}

TEST_F(ColumnWorker, OverlongRequestIsCutAndRefused) {
    // A request beyond 131,072 bytes reads as cut off.
    std::vector<Area> areas(2000, Area{{0.123456f, 0.234567f, 0.345678f, 0.456789f}, 1, -800});
    auto r = check(page, 0, known(), areas);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("列の再読取に失敗しました。Error: EOF while parsing")) << r.error().message;
}

// A worker whose engine hangs is killed at the client's time limit, and its
// engine with it, since the engine runs in the worker's process group.
TEST_F(ColumnWorker, WorkerThatOutlivesItsLimitIsKilledWithItsEngine) {
    for (const char* command : {"sleep", "stop"}) {
        hang(command);
        const auto limit = brisnel::testing::limit_after_start(std::chrono::milliseconds(500));
        auto r = check(page, 0, known(), {whole()}, limit);
        ASSERT_FALSE(r) << command;
        EXPECT_EQ(r.error().message, "列の再読取が時間内に終わりませんでした") << command;
        EXPECT_TRUE(engine_ended()) << command;
    }
}

int main(int argc, char** argv) {
    // This must come before InitGoogleTest, as a worker process has to do its one job and exit
    // with its status.
    if (argc > 1 && std::strcmp(argv[1], "--column-worker") == 0) {
        const std::vector<std::string> args = brisnel::platform::arguments(argc, argv);
        // Here args[1] is the path and args[2] the page, one place lower than in argv. A missing
        // page becomes an empty string, which parse_int turns into an error.
        auto page = brisnel::parse_int<std::uint16_t>(args.size() > 2 ? args[2] : "");
        brisnel::Status s =
            page ? brisnel::workers::column_worker(brisnel::platform::path_from_utf8(args.size() > 1 ? args[1] : ""), *page)
                 : brisnel::Status(std::unexpected(page.error()));
        if (!s) {
            (void)brisnel::platform::write_standard_error(s.error().report());
            return 1;
        }
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
