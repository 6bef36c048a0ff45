/*
 * Tests invoke(), which checks a picture and its areas, runs the OCR engine in its folder and
 * returns the engine's text. Without areas the engine reads the whole page; with areas it is
 * started with --columns and the boxes follow the pixels. The fake engine records its arguments,
 * folder, environment and request as files in dir, and takes its orders from other files there,
 * such as code or flood. Each test writes those orders first, calls invoke(), then compares the
 * message or the recorded files.
 */
#include "pdf/ocr/invoke.hpp"

#include "fake_engine.hpp"
#include "support/links.hpp"
#include "support/system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace brisnel::pdf::ocr;
namespace fs = std::filesystem;

namespace {


// Four bytes for each pixel, all 255, so the picture is white and opaque. The cast keeps the
// product from overflowing 32 bits.
std::vector<std::uint8_t> white(std::uint32_t w, std::uint32_t h) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255);
}

Area area(float x0, float y0, float x1, float y1, std::uint32_t mode = 0, std::optional<std::int32_t> skew = {}) {
    return Area{{x0, y0, x1, y1}, mode, skew};
}

}  // namespace

TEST_F(FakeEngineTest, PageModeRunsInTheFolderWithoutArgumentsOrTessdata) {
    answer("skew 10\n");
    std::vector<std::uint8_t> px{255, 255, 255, 0, 0, 0, 0, 255, 10, 20, 30, 255};
    auto out = invoke(px, 3, 1, {});
    ASSERT_TRUE(out) << out.error().joined();
    EXPECT_EQ(*out, "skew 10\n");
    EXPECT_EQ(slurp(dir / "args"), "\n");
    // The path is made canonical because the folder may be reached through a link, while the
    // process reports the resolved path.
    EXPECT_EQ(slurp(dir / "cwd"), brisnel::platform::path_to_utf8(fs::canonical(dir)) + "\n");
    // Tesseract takes its data folder from this variable, so a value inherited from the user could
    // lead it away from the data beside the engine.
    EXPECT_EQ(slurp(dir / "environment").find("TESSDATA_PREFIX"), std::string::npos);
    // Header, then grey bytes: white stays 255, black is 0, (77*10+150*20+29*30)>>8 = 18.
    EXPECT_EQ(slurp(dir / "request"), std::string("\x03\0\0\0\x01\0\0\0\xff\x00\x12", 11));
}

TEST_F(FakeEngineTest, ColumnModeRequestBytes) {
    auto out = invoke(white(2000, 3000), 2000, 3000, {area(0, 0, 1, 0.5f), area(0.25f, 0.5f, 0.25f, 1, 8)});
    ASSERT_TRUE(out) << out.error().joined();
    EXPECT_EQ(slurp(dir / "args"), "--columns\n");
    const std::string request = slurp(dir / "request");
    ASSERT_EQ(request.size(), 8u + 6'000'000u + 4u + 2u * 20u);
    const std::string block = request.substr(8 + 6'000'000);
    // The number of areas, then left, top, right, bottom and mode for each. On 2000 x 3000, 0.25
    // becomes 500 and 0.5 becomes 1500. The second area has no width and is still sent.
    const std::uint32_t expect[] = {2, 0, 0, 2000, 1500, 0, 500, 1500, 500, 3000, 8};
    for (std::size_t i = 0; i < 11; ++i) {
        std::uint32_t v;
        std::memcpy(&v, block.data() + 4 * i, 4);
        EXPECT_EQ(v, expect[i]) << i;
    }
    // The skew belongs to the page, so two areas with the same skew add a single argument.
    auto skewed = invoke(white(10, 10), 10, 10, {area(0, 0, 1, 1, 0, -800), area(0, 0, 1, 1, 0, -800)});
    ASSERT_TRUE(skewed);
    EXPECT_EQ(slurp(dir / "args"), "--columns\n-800\n");
}

TEST_F(FakeEngineTest, InvalidRequestsStartNothing) {
    struct Case {
        std::uint32_t w, h;
        std::size_t bytes;
        std::vector<Area> areas;
        const char* message;
    };
    const std::vector<Area> many(257, area(0, 0, 1, 1));
    // 5000 x 4001 keeps both sides within 10,000 but has 20,005,000 pixels, over the limit of 20
    // million. 15 bytes are one short of 2 x 2 x 4. An absent skew and a skew of 0 count as
    // different. -52501 and mode 9 lie just past their limits.
    const Case cases[] = {
        {10001, 1, 10001 * 4, {}, "OCR画像のサイズが不正です"},
        {5000, 4001, 5000ull * 4001 * 4, {}, "OCR画像のサイズが不正です"},
        {0, 1, 0, {}, "OCR画像のサイズが不正です"},
        {2, 2, 15, {}, "OCR画像のサイズが不正です"},
        {2, 2, 16, many, "再読取の対象が多すぎます"},
        {2, 2, 16, {area(0, 0, 1, 1), area(0, 0, 1, 1, 0, 0)}, "ページ内の傾きが一致しません"},
        {2, 2, 16, {area(0, 0, 1, 1, 0, -52501)}, "傾きが範囲外です"},
        {2, 2, 16, {area(0.5f, 0, 0.4f, 1)}, "再読取範囲が不正です"},
        {2, 2, 16, {area(0, 0, 1, 1.01f)}, "再読取範囲が不正です"},
        {2, 2, 16, {area(NAN, 0, 1, 1)}, "再読取範囲が不正です"},
        {2, 2, 16, {area(0, 0, 1, 1, 9)}, "再読取範囲が不正です"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> px(c.bytes, 255);
        auto out = invoke(px, c.w, c.h, c.areas);
        ASSERT_FALSE(out) << c.message;
        EXPECT_EQ(out.error().message, c.message);
        // No args file means the engine never ran. This holds because no earlier call in the test
        // succeeded, so the accepted request has to stay after the loop.
        EXPECT_FALSE(fs::exists(dir / "args")) << c.message;
    }
    // Everything at its limit at once: 256 areas, equal left and right edges and the largest skew.
    std::vector<Area> edge(256, area(0.5f, 0, 0.5f, 1, 0, 52500));
    EXPECT_TRUE(invoke(white(2, 2), 2, 2, edge));
}

TEST_F(FakeEngineTest, FolderAndDataChecks) {
    fs::remove(dir / "jpn.traineddata");
    // A folder with the right name must not pass for the data file.
    fs::create_directory(dir / "jpn.traineddata");
    auto noj = invoke(white(1, 1), 1, 1, {});
    ASSERT_FALSE(noj);
    EXPECT_EQ(noj.error().message, "ocr フォルダーに日本語・英語の認識データが必要です");
    fs::remove(dir / "jpn.traineddata");
    brisnel::testing::link_or_copy(dir / "eng.traineddata", dir / "jpn.traineddata");
    EXPECT_TRUE(invoke(white(1, 1), 1, 1, {}));

    fs::remove(dir / engine_file());
    auto missing = invoke(white(1, 1), 1, 1, {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "端末内OCRを起動できません。ocr フォルダーを確認してください");

    // The engine file is already gone, yet the missing folder is reported, so the folder is
    // checked first. The underlying cause stays attached to the error.
    ASSERT_TRUE(brisnel::platform::set_env("BRISNEL_OCR_DIR", brisnel::platform::path_to_utf8(dir / "absent")));
    auto absent = invoke(white(1, 1), 1, 1, {});
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error().message, "端末内OCRのフォルダーが見つかりません。ocr フォルダーごと展開してください");
    EXPECT_FALSE(absent.error().causes.empty());
}

TEST_F(FakeEngineTest, ExitStatusAndOutputChecks) {
    // The temporary stream closes at the end of the statement, so the code is on disk before the
    // engine starts.
    std::ofstream(dir / "code") << "3";
    auto three = invoke(white(1, 1), 1, 1, {});
    ASSERT_FALSE(three);
    EXPECT_EQ(three.error().message, "端末内OCRに失敗しました（exit code: 3）。認識データと空きメモリを確認してください");

    // The exit code is set back to 0, since a failed exit would be reported in place of the bad
    // text. The byte 0xff never occurs in valid UTF-8.
    std::ofstream(dir / "code") << "0";
    answer("0 0 1 1 90 \xff\n");
    auto bad = invoke(white(1, 1), 1, 1, {});
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().message.find("utf-8"), std::string::npos);
}

TEST_F(FakeEngineTest, AnEngineEndedBySignalIsSaidSo) {
    if (brisnel::testing::kWindows) GTEST_SKIP() << "Windows ends processes without signals";
    // Truncating keeps the file and its execute permission. The script then kills itself, so there
    // is a signal to report and no exit code.
    std::ofstream(dir / engine_file(), std::ios::trunc) << "#!/bin/sh\nkill -9 $$\n";
    auto killed = invoke(white(1, 1), 1, 1, {});
    ASSERT_FALSE(killed);
    EXPECT_EQ(killed.error().message, "端末内OCRに失敗しました（signal: 9）。認識データと空きメモリを確認してください");
}

TEST_F(FakeEngineTest, AnOverlongAnswerIsRefusedNotCut) {
    // 65 MiB of symbol lines: more than any real page, never read in part.
    std::ofstream(dir / "flood") << "";
    // The answer is made of separate lines, so one cut at a line end would look like a complete
    // page with fewer symbols.
    auto out = invoke(white(1, 1), 1, 1, {});
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().message, "端末内OCRの出力が上限を超えています");
}

// An engine that never ends, busy or stopped, is killed at the time limit.
TEST_F(FakeEngineTest, EngineThatOutlivesItsLimitIsKilled) {
    // A stopped process does not act on an ordinary request to end until it is continued, so
    // "stop" passes only if the engine is killed outright.
    for (const char* command : {"sleep", "stop"}) {
        hang(command);
        const auto limit = brisnel::testing::limit_after_start(std::chrono::milliseconds(300));
        auto r = invoke(white(4, 3), 4, 3, {}, limit);
        ASSERT_FALSE(r) << command;
        EXPECT_EQ(r.error().message, "端末内OCRが時間内に終わりませんでした") << command;
        EXPECT_TRUE(engine_ended()) << command;
    }
}
