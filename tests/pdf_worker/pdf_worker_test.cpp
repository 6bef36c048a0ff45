/*
 * Tests the reading of PDF pages in a child process from both ends, with this one program playing
 * both parts. Started with --pdf-worker as its first argument, main passes over the test
 * framework, and worker_main either acts out the fake named in BRISNEL_FAKE_WORKER or does the
 * real page reading. The tests start that child through read or run_worker and steer it with
 * environment variables held by Env objects, so an Env must be alive before the call it is meant
 * for. Answers for the fakes are written beforehand to a temporary folder the tests share.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/integer.hpp"
#include "core/json.hpp"
#include "pdf/client.hpp"
#include "pdf/engine.hpp"
#include "pdf/preview.hpp"
#include "pdf/render.hpp"
#include "pdf/stamp.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "sample_page.hpp"
#include "self.hpp"
#include "support/env.hpp"
#include "support/system.hpp"
#include "support/temp_dir.hpp"
#include "workers/page.hpp"

namespace fs = std::filesystem;
using namespace brisnel;
using namespace brisnel::pdf;
using namespace brisnel::pdf::testing_support;
using brisnel::workers::text_layer_skips;

namespace {

const fs::path kFixtures = BRISNEL_PDF_FIXTURES;
// Page 0 is the plain page; pages 1 to 5 show the same content turned or cropped.
const fs::path kTurned = BRISNEL_TURNED_PDF;
const fs::path kSamples = BRISNEL_SAMPLES;

using Env = brisnel::testing::ScopedEnv;

// A success gives a fixed text, so a test that compares it with an expected message fails with
// something readable.
std::string error_of(const Result<Page>& r) { return r ? std::string("(no error)") : r.error().message; }

// The whole standard-error text of a worker that failed with one sentence
// and no causes.
std::string report(const std::string& sentence) { return "Error: " + sentence + "\n"; }

// The static is made at the first call and lives until the program exits. The worker role never
// calls this, so a child makes no folder of its own.
const fs::path& temp_dir() {
    static const brisnel::testing::TempDir dir("brisnel-pdf-worker");
    return dir.path();
}

// The stream is a temporary, closed at the end of its statement, so the bytes are in the file
// before a child is started to read it. A file of the same name is replaced; answer.bin is reused
// that way.
fs::path write_file(const std::string& name, const std::string& bytes) {
    fs::path p = temp_dir() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// Least significant byte first, whatever the machine's own order: 50 becomes the bytes 32 00 00 00
// in hexadecimal.
std::string le32(std::uint32_t n) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return s;
}

// Runs this test program as a worker and returns everything it did.
platform::Output run_worker(const std::vector<std::string>& args) {
    // Unlike read, this hands back exit status, standard output and standard error separately, so
    // a test can check that a refused page left nothing on standard output. A failed start is
    // recorded as a test failure and gives an empty Output.
    auto c = command();
    EXPECT_TRUE(c.has_value());
    c->args = args;
    auto out = platform::run(*c);
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().joined());
    return out ? *out : platform::Output{};
}

// ------------------------------------------------------------------ stamp

// The file's modification time set through the C++ library: to the
// nanosecond on Linux, to the second on Windows, whose C runtime sets
// whole seconds only.
void set_modified(const fs::path& file, std::chrono::sys_time<std::chrono::nanoseconds> when) {
    // The file clock may count from another epoch than 1970, so the system time has to be
    // converted before it is set.
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(when));
}

TEST(Stamp, LengthAndTimeOfARegularFileThroughALink) {
    using namespace std::chrono;
    const std::uint32_t nanoseconds = brisnel::testing::kWindows ? 0 : 123456789;
    fs::path file = write_file("stamped.bin", std::string(1234, 'a'));
    set_modified(file, sys_time<seconds>(seconds(1700000000)) + std::chrono::nanoseconds(nanoseconds));
    // Wine makes no links for Windows programs: the file itself there.
    fs::path link = temp_dir() / "stamped.link";
    // Removing a link that is not there is no error, but create_symlink would throw over one left
    // from an earlier round.
    fs::remove(link);
    if (brisnel::testing::kWindows) link = file;
    else fs::create_symlink(file, link);
    auto s = stamp(link);
    ASSERT_TRUE(s.has_value());
    // 1234 is the length of the target. The link itself would report the length of the path it
    // holds.
    EXPECT_EQ(s->length, 1234u);
    // The time is a count of nanoseconds since 1970: 1700000000 seconds and 123456789 nanoseconds
    // give 1700000000123456789.
    EXPECT_TRUE(s->modified == static_cast<u128>(1700000000) * 1000000000u + nanoseconds);
}

TEST(Stamp, TimeBefore1970GivesZero) {
    if (brisnel::testing::kWindows) GTEST_SKIP() << "the C runtime of Windows sets no time before 1970";
    fs::path file = write_file("old.bin", "x");
    // One day before 1970 plus 5 nanoseconds. The system keeps this as second -86400 with a
    // fraction of 5, so code that dropped only the negative seconds would give 5 here, not 0.
    set_modified(file, std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(-86400'000'000'000 + 5)));
    auto s = stamp(file);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->modified == 0);
}

TEST(Stamp, DirectoryAndMissingFile) {
    auto dir = stamp(temp_dir());
    ASSERT_FALSE(dir.has_value());
    EXPECT_EQ(dir.error().message, "PDFまたは画像ファイルを選択してください");
    auto missing = stamp(temp_dir() / "missing.pdf");
    ASSERT_FALSE(missing.has_value());
    // 2 is the number for a file not found on both Linux and Windows. Only this part is compared,
    // since the system's wording around it can differ.
    EXPECT_NE(missing.error().message.find("os error 2"), std::string::npos);
}

// ------------------------------------------------------- sizes and deskew

TEST(RenderSize, PreviewAndOcrSizes) {
    // The expected previews follow the smaller of 1500/width and 2400/height: 595x842 takes
    // 1500/595, which makes 842 into 2122.7, rounded to 2123, while 100x1000 takes 2.4 and gives
    // 240x2400. The OCR picture of 595x842 is three times the page, 1785x2526; larger pages are
    // held within 3300 by 3500, so 2000x500 is scaled by 1.65 to 3300x825.
    struct Case {
        float w, h;
        RenderSize preview, ocr;
    } cases[] = {
        {595, 842, {1500, 2123}, {1785, 2526}},
        {1000, 100, {1500, 150}, {3000, 300}},
        {100, 1000, {240, 2400}, {350, 3500}},
        {2000, 500, {1500, 375}, {3300, 825}},
        // Extreme shapes keep their short side at one pixel.
        {14400, 1, {1500, 1}, {3300, 1}},
        {1, 14400, {1, 2400}, {1, 3500}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preview_size(c.w, c.h), c.preview) << c.w << "x" << c.h;
        EXPECT_EQ(ocr_size(c.w, c.h), c.ocr) << c.w << "x" << c.h;
    }
}

// An odd width has a true middle column, 100 for a width of 201, and the turning test relies on
// it. Filling with 255 makes the picture white and opaque; the line changes three colour bytes and
// leaves the fourth, the opacity, alone. The skew travels in the single row, which is where
// align_preview finds it.
Page picture_page(std::uint32_t w, std::uint32_t h, std::int32_t skew) {
    Page p;
    p.size = {w, h};
    p.pixels.assign(static_cast<std::size_t>(w) * h * 4, 255);
    // A black vertical line through the middle column.
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * w + w / 2) * 4];
        px[0] = px[1] = px[2] = 0;
    }
    Row r;
    r.skew = skew;
    p.rows.push_back(r);
    return p;
}

TEST(AlignPreview, LeavesZeroAndOutOfRangeSkewsAndTinyPicturesAlone) {
    // The skew is a slope in millionths, so 52501 is about 3 degrees; with either sign it must
    // leave the pixels untouched.
    for (std::int32_t skew : {0, 52501, -52501}) {
        Page p = picture_page(201, 201, skew);
        auto before = p.pixels;
        align_preview(p);
        EXPECT_EQ(p.pixels, before) << skew;
    }
    Page thin = picture_page(1, 50, 10000);
    auto before = thin.pixels;
    align_preview(thin);
    EXPECT_EQ(thin.pixels, before);
    Page no_rows = picture_page(201, 201, 10000);
    // Without a row there is no skew to read, although the picture itself could be turned.
    no_rows.rows.clear();
    before = no_rows.pixels;
    align_preview(no_rows);
    EXPECT_EQ(no_rows.pixels, before);
}

TEST(AlignPreview, TurnsBySkewWithWhiteCorners) {
    Page p = picture_page(201, 201, 10000);  // about 0.573 degrees
    align_preview(p);
    // Reads the first colour byte only. That is enough, since the picture holds nothing but black,
    // white and blends of the two.
    auto at = [&](int x, int y) { return p.pixels[(static_cast<std::size_t>(y) * 201 + x) * 4]; };
    // Each output pixel samples cx + dx cos - dy sin: one pixel left of the
    // middle near the top and one right of it near the bottom.
    EXPECT_LT(at(99, 1), 128);
    // With the centre at 100, the point (101, 1) has dx 1 and dy -99, and the sine is about 0.01,
    // so its source column is 100 + 1 + 0.99 = 101.99: white, well off the line. The point (99, 1)
    // lands on 99.99, practically on the black column.
    EXPECT_EQ(at(101, 1), 255);
    EXPECT_LT(at(101, 199), 128);
    EXPECT_EQ(at(99, 199), 255);
    // The centre is its own source, so the black there is exact and not blended.
    EXPECT_EQ(at(100, 100), 0);
    // A corner whose source falls outside the picture stays opaque white.
    const std::uint8_t* corner = &p.pixels[(200 * 201 + 0) * 4];
    // For column 0, row 200, dx is -100 and dy is 100: the source column is about 100 - 100 - 1 =
    // -1, left of the picture.
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[3], 255);
    EXPECT_EQ(p.size, (std::pair<std::uint64_t, std::uint64_t>{201, 201}));
}

TEST(TextLayer, SkippedCharacters) {
    // Control characters, white space of several scripts, and values that are no character: the
    // surrogates D800 to DFFF, and 110000, one past the last code point.
    for (unsigned code : {0x0u, 0x9u, 0xAu, 0xDu, 0x1Fu, 0x20u, 0x7Fu, 0x85u, 0x9Fu, 0xA0u, 0x1680u, 0x2000u,
                          0x200Au, 0x2028u, 0x2029u, 0x202Fu, 0x205Fu, 0x3000u, 0xD800u, 0xDFFFu, 0x110000u})
        EXPECT_TRUE(text_layer_skips(code)) << std::hex << code;
    // Several of these sit right beside a skipped one and guard the edges of the ranges: 21 after
    // the space, 7E before 7F, A1 after A0, 200B after 200A, 3001 after 3000.
    for (unsigned code : {0x21u, 0x7Eu, 0xA1u, 0xA5u, 0x200Bu, 0x25B3u, 0x3001u, 0x4E00u, 0xFFE5u, 0x1F600u})
        EXPECT_FALSE(text_layer_skips(code)) << std::hex << code;
}

// --------------------------------------------- the client against fakes

struct FakeCase {
    const char* name;
    std::string answer;  // standard output of a child that exits 0
    bool text_only;
    // Null where the wording comes from the JSON reading; the message then only has to name the
    // missing key, rows.
    const char* message;
};

// The default size of 0 by 0 is the one a text-only answer must carry. The source pair holds
// invented numbers, which tests can recognise in the result.
std::string text_json(std::uint64_t w = 0, std::uint64_t h = 0) {
    return "{\"count\":1,\"source\":[1,2],\"size\":[" + std::to_string(w) + "," + std::to_string(h) +
           "],\"rows\":[]}";
}

// An answer is the JSON's length in four bytes, the JSON, then the picture. Despite its name,
// pixels counts bytes, four to a pixel: a 3 by 2 picture needs 24. The filler 7f lets a test
// recognise the picture's last byte.
std::string answer(const std::string& json, std::size_t pixels = 0) {
    return le32(static_cast<std::uint32_t>(json.size())) + json + std::string(pixels, '\x7f');
}

TEST(Read, RefusesFaultyAnswersWithTheirOwnMessage) {
    // Trailing spaces keep the JSON valid, so its length of 16,000,001 bytes, one above the limit,
    // is the only thing wrong with it.
    const std::string padded_over = text_json() + std::string(16'000'001 - text_json().size(), ' ');
    // Each case breaks one rule. The default JSON is 49 bytes long, so a stated length of 50
    // reaches one byte past the end. The cases of width 1801 and height 2401 carry just as many
    // bytes as their size calls for, so it is the limit that refuses them and not a wrong byte
    // count.
    FakeCase cases[] = {
        {"three bytes", "abc", true, "failed to fill whole buffer"},
        {"length beyond the answer", le32(50) + text_json(), true, "応答サイズが不正です"},
        {"length above the limit", answer(padded_over), true, "応答サイズが不正です"},
        {"rows only with one more byte", answer(text_json()) + "x", true, "不正な文字応答"},
        {"rows only with a size", answer(text_json(1, 1)) + std::string(4, '\0'), true, "不正な文字応答"},
        {"width 1801", answer(text_json(1801, 1), 1801 * 4), false, "画像サイズが不正です"},
        {"height 2401", answer(text_json(1, 2401), 2401 * 4), false, "画像サイズが不正です"},
        {"size 0", answer(text_json(0, 0)), false, "画像サイズが不正です"},
        {"pixels one byte short", answer(text_json(3, 2), 3 * 2 * 4 - 1), false, "画像サイズが不正です"},
        {"pixels one byte long", answer(text_json(3, 2), 3 * 2 * 4 + 1), false, "画像サイズが不正です"},
        {"missing key", answer("{\"count\":1,\"source\":[1,2],\"size\":[0,0]}"), true, nullptr},
    };
    for (const auto& c : cases) {
        fs::path file = write_file("answer.bin", c.answer);
        Env fake("BRISNEL_FAKE_WORKER", "answer:" + file.string());
        // The fields are document, page, rows, text only and OCR, in that order. The fake never
        // opens doc.pdf, so no such file is needed.
        auto r = read({"doc.pdf", 0, true, c.text_only, false});
        ASSERT_FALSE(r.has_value()) << c.name;
        if (c.message) EXPECT_EQ(r.error().message, c.message) << c.name;
        else EXPECT_NE(r.error().message.find("rows"), std::string::npos) << c.name << ": " << r.error().message;
    }
}

// An answer within the size cap whose one row holds 7.9 million zeros
// would take over a gigabyte to read; it is refused before that.
TEST(Read, AnswerHoldingMoreThanAPageIsRefused) {
    // Grows by two bytes a turn from 1 to 15,799,001, which makes 7,899,501 zeros and leaves room
    // below 16,000,000 for the rest of the JSON.
    std::string zeros = "0";
    zeros.reserve(15'800'000);
    while (zeros.size() < 15'799'000) zeros += ",0";
    const std::string json = R"({"count":1,"source":[1,2],"size":[0,0],"rows":[{"centers":[)" + zeros +
                             R"(],"y":0.5,"height":0.1,"cells":["a"]}]})";
    // A longer JSON would be refused for its length, and the test would never reach the check on
    // the amount of content.
    ASSERT_LT(json.size(), 16'000'000u);
    Env fake("BRISNEL_FAKE_WORKER", "answer:" + write_file("answer.bin", answer(json)).string());
    auto r = read({"doc.pdf", 0, true, true, false});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "読取結果が1ページに収まる量を超えています");
}

TEST(Read, AcceptsAnswersAtTheLimits) {
    {
        // Padded to exactly 16,000,000 bytes, the longest JSON accepted; one byte more is among
        // the refused cases above.
        std::string json = text_json();
        json += std::string(16'000'000 - json.size(), ' ');
        Env fake("BRISNEL_FAKE_WORKER", "answer:" + write_file("answer.bin", answer(json)).string());
        auto r = read({"doc.pdf", 0, true, true, false});
        ASSERT_TRUE(r.has_value()) << error_of(r);
        EXPECT_TRUE(r->pixels.empty());
    }
    {
        // The largest picture allowed: 1800 x 2400 x 4 is 17,280,000 bytes.
        std::string bytes = answer(text_json(1800, 2400), 1800 * 2400 * 4);
        Env fake("BRISNEL_FAKE_WORKER", "answer:" + write_file("answer.bin", bytes).string());
        auto r = read({"doc.pdf", 0, false, false, false});
        ASSERT_TRUE(r.has_value()) << error_of(r);
        EXPECT_EQ(r->pixels.size(), 1800u * 2400 * 4);
        EXPECT_EQ(r->pixels.back(), 0x7f);
        // This is the number the fake wrote in its JSON: the client takes the source from the
        // answer.
        EXPECT_EQ(r->source.length, 1u);
    }
}

// A worker that writes far more than any answer can hold: memory stays
// bounded, the child runs to its end, and the check it fails still speaks.
TEST(Read, OversizedOutputIsCappedAndStillJudged) {
    // A full picture with 20,000,000 bytes too many. What is kept under the cap must still be
    // longer than the size calls for; cut to the exact length, the answer would pass as a good
    // one.
    std::string bytes = answer(text_json(1800, 2400), 1800 * 2400 * 4) + std::string(20'000'000, '\0');
    Env fake("BRISNEL_FAKE_WORKER", "answer:" + write_file("answer.bin", bytes).string());
    auto r = read({"doc.pdf", 0, true, false, false});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "画像サイズが不正です");
    auto text = read({"doc.pdf", 0, true, true, false});
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().message, "不正な文字応答");

    // Sets the same variable as fake, which is still in scope; the later value holds for the read
    // that follows.
    Env flood("BRISNEL_FAKE_WORKER", "flood-stderr");
    auto err = read({"doc.pdf", 0, true, false, false});
    ASSERT_FALSE(err.has_value());
    // The child writes 3,145,735 bytes, far above the cap. They are plain ASCII, so turning the
    // kept bytes into text cannot change their number.
    EXPECT_EQ(err.error().message.size(), kErrorCap);
    EXPECT_EQ(err.error().message.rfind("Error: ", 0), 0u);
}

TEST(Read, FailedWorkerGivesItsStandardErrorOrTheAbortMessage) {
    {
        // This child dies without a word on standard error, so the client has to supply the
        // message itself.
        Env fake("BRISNEL_FAKE_WORKER", "kill");
        auto r = read({"doc.pdf", 0, true, false, false});
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, "原稿の処理が中断されました");
    }
    {
        // A complete answer is discarded when the status is not 0.
        Env fake("BRISNEL_FAKE_WORKER", "fail");
        Env text("BRISNEL_FAKE_STDERR", "Error: 壊れました\n\nCaused by:\n    \xff\xfe\n");
        auto r = read({"doc.pdf", 0, true, true, false});
        ASSERT_FALSE(r.has_value());
        // The bytes FF and FE can occur nowhere in UTF-8. Each is replaced by U+FFFD, written EF
        // BF BD, so the message is valid text; everything else passes unchanged, line breaks
        // included.
        EXPECT_EQ(r.error().message, "Error: 壊れました\n\nCaused by:\n    \xEF\xBF\xBD\xEF\xBF\xBD\n");
    }
}

// A worker that never ends, busy or stopped, is killed at the time limit.
TEST(Read, WorkerThatOutlivesItsLimitIsKilled) {
    // A sleeping child could still be ended by an ordinary request, but a stopped one does not run
    // to act on it, so both are tried.
    for (const char* mode : {"sleep", "stop"}) {
        Env fake("BRISNEL_FAKE_WORKER", mode);
        const auto start = std::chrono::steady_clock::now();
        auto r = read({"doc.pdf", 0, true, false, false}, std::chrono::milliseconds(300));
        ASSERT_FALSE(r.has_value()) << mode;
        EXPECT_EQ(r.error().message, "原稿の処理が時間内に終わりませんでした") << mode;
        // The sleeping fake would take 30 seconds, so 5 prove that the client did not wait for it,
        // with ample room over the 300 milliseconds on a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << mode;
    }
}

TEST(Read, ArgumentsInOrder) {
    // This fake writes its arguments to standard error and fails, which brings them back as the
    // error message. The space and the Japanese characters in the path show that it arrives as one
    // argument, unaltered.
    Env fake("BRISNEL_FAKE_WORKER", "args");
    auto r = read({platform::path_from_utf8("/data/請求書 1.pdf"), 12, true, true, true});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "--pdf-worker|/data/請求書 1.pdf|12|--text-only|--ocr|stdin:0");
    // Turning rows off becomes --image-only; the OCR flag is passed on even then.
    auto image = read({"a.pdf", 0, false, false, true});
    ASSERT_FALSE(image.has_value());
    EXPECT_EQ(image.error().message, "--pdf-worker|a.pdf|0|--image-only|--ocr|stdin:0");
}

// ------------------------------------------------------ the real worker

TEST(Worker, SampleStatementRowsAndPreview) {
    struct {
        const char* name;
        std::uint16_t page;
    } pages[] = {{"music.pdf", 0}, {"music.pdf", 2}, {"monthly.pdf", 0}, {"monthly.pdf", 1}};
    for (const auto& p : pages) {
        // Names the page in failures reported from inside expect_sample_page, which would
        // otherwise not tell which turn of the loop they belong to.
        SCOPED_TRACE(std::string(p.name) + " page " + std::to_string(p.page));
        const fs::path pdf = kSamples / p.name;
        ASSERT_TRUE(fs::exists(pdf)) << pdf;
        auto r = read({pdf, p.page, true, false, false});
        ASSERT_TRUE(r.has_value()) << error_of(r);
        expect_sample_page(*r, pdf, p.page);
    }
}

TEST(Worker, PreviewSizesFollowThePage) {
    const fs::path pdf = kFixtures / "sizes.pdf";
    // The same three results as in the size table above, here taken from a real file through the
    // whole worker.
    const std::pair<std::uint64_t, std::uint64_t> sizes[] = {{1500, 150}, {240, 2400}, {1500, 2123}};
    for (std::uint16_t i = 0; i < 3; ++i) {
        auto r = read({pdf, i, true, false, false});
        ASSERT_TRUE(r.has_value()) << error_of(r);
        EXPECT_EQ(r->size, sizes[i]) << "page " << i;
        EXPECT_EQ(r->pixels.size(), sizes[i].first * sizes[i].second * 4);
        EXPECT_EQ(r->count, 3);
    }
}

// Character boxes are in user space; rows are measured on the page as
// displayed, whatever /Rotate and crop box lead there.
TEST(Worker, TurnedAndCroppedPagesGiveThePlainPagesRows) {
    auto plain = read({kTurned, 0, true, true, false});
    ASSERT_TRUE(plain.has_value()) << error_of(plain);
    ASSERT_EQ(plain->rows.size(), 5u);
    EXPECT_EQ(plain->rows[2].cells, (std::vector<std::string>{"ボールペン", "12", "¥1,440"}));
    EXPECT_EQ(plain->rows[3].cells, (std::vector<std::string>{"ノート A5", "30", "△4,500"}));
    for (std::uint16_t i = 1; i < 6; ++i) {
        auto turned = read({kTurned, i, true, true, false});
        ASSERT_TRUE(turned.has_value()) << error_of(turned);
        // Asserted, not just expected, because the loop below uses one index for both lists; the
        // same goes for x and centers.
        ASSERT_EQ(turned->rows.size(), plain->rows.size()) << "page " << i;
        for (std::size_t k = 0; k < plain->rows.size(); ++k) {
            const Row &a = plain->rows[k], &b = turned->rows[k];
            EXPECT_EQ(b.cells, a.cells) << "page " << i << " row " << k;
            ASSERT_EQ(b.x.size(), a.x.size());
            for (std::size_t c = 0; c < a.x.size(); ++c) EXPECT_NEAR(b.x[c], a.x[c], 1e-4) << "page " << i;
            ASSERT_EQ(b.centers.size(), a.centers.size());
            for (std::size_t c = 0; c < a.centers.size(); ++c)
                EXPECT_NEAR(b.centers[c], a.centers[c], 8) << "page " << i;
            // Position and height are compared as well as the cells: text could come out right
            // even if the boxes were measured in the unturned page.
            EXPECT_NEAR(b.y, a.y, 1e-4) << "page " << i << " row " << k;
            EXPECT_NEAR(b.height, a.height, 1e-4) << "page " << i << " row " << k;
        }
    }
}

TEST(Worker, PasswordsAndBrokenFiles) {
    // An owner password only restricts what may be done with a PDF, so the file opens without one.
    // A user password is needed to open it at all.
    auto owner = read({kFixtures / "owner-password.pdf", 0, true, true, false});
    ASSERT_TRUE(owner.has_value()) << error_of(owner);
    EXPECT_FALSE(owner->rows.empty());
    EXPECT_EQ(owner->rows[0].cells, (std::vector<std::string>{"御請求書"}));

    auto user = read({kFixtures / "user-password.pdf", 0, true, true, false});
    ASSERT_FALSE(user.has_value());
    EXPECT_EQ(user.error().message,
              "Error: PDFを開けません。破損やパスワード保護を確認してください\n\nCaused by:\n"
              "    password required or incorrect password\n");
    for (const char* name : {"truncated.pdf", "not-a-pdf.pdf"}) {
        auto r = read({kFixtures / name, 0, true, false, false});
        ASSERT_FALSE(r.has_value()) << name;
        // Searching backwards from position 0 can match only at the start, so 0 means the message
        // begins with this text. The cut at 60 counts bytes and falls inside a three-byte
        // character, which does not matter to a comparison by bytes. The cause that follows is
        // left open.
        EXPECT_EQ(r.error().message.rfind(report("PDFを開けません。破損やパスワード保護を確認してください").substr(0, 60), 0),
                  0u)
            << name << ": " << r.error().message;
    }
}

TEST(Worker, FormFieldsAreDrawn) {
    json::Value expect = load_json(kFixtures / "form.json");
    const json::Value& page0 = member(expect, "pages")->items.at(0);
    const json::Value& field = *member(page0, "field");
    auto r = read({kFixtures / "form.pdf", 0, false, false, false});
    ASSERT_TRUE(r.has_value()) << error_of(r);
    // Pixels per point: the preview of this page is 1500 pixels wide.
    const double scale = 1500.0 / number(page0, "width");
    // Just inside the field's left edge, below its text.
    const auto x = static_cast<std::size_t>((number(field, "left") + 4) * scale);
    // PDF measures upwards from the bottom of the page, the picture downwards from its top, hence
    // the subtraction. With a height of 842 and a bottom edge at 700, the row lies 842 - 700 - 3 =
    // 139 points down, 3 points inside the field.
    const auto y = static_cast<std::size_t>((number(page0, "height") - number(field, "bottom") - 3) * scale);
    const std::uint8_t* px = &r->pixels[(y * r->size.first + x) * 4];
    const auto& fill = member(field, "fill")->items;
    // The small tolerance allows for rounding of the colour on its way to the picture.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(px[k], *json::as_f64(fill[k]), 4) << "channel " << k;
    EXPECT_EQ(px[3], 255);
}

TEST(Worker, CharacterLimitCountsWhiteSpace) {
    auto at_limit = read({kFixtures / "chars-100000.pdf", 0, true, true, false});
    ASSERT_TRUE(at_limit.has_value()) << error_of(at_limit);
    EXPECT_FALSE(at_limit->rows.empty());
    // Run directly and not through read, so that the exit code and the empty standard output can
    // be seen as well as the message.
    auto over = run_worker({"--pdf-worker", (kFixtures / "chars-100001.pdf").string(), "0", "--text-only"});
    EXPECT_EQ(over.status.code, 1);
    EXPECT_EQ(over.err, report("ページ内の文字数が試作上限を超えています"));
    EXPECT_EQ(over.out, "");
}

TEST(Worker, TextOnlyAndImageOnly) {
    const fs::path pdf = kFixtures / "text.pdf";
    auto text = read({pdf, 0, true, true, false});
    ASSERT_TRUE(text.has_value()) << error_of(text);
    // The client refuses a text-only answer with any other size or with bytes after the JSON.
    EXPECT_EQ(text->size, (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
    EXPECT_TRUE(text->pixels.empty());
    EXPECT_EQ(text->rows.size(), 7u);
    EXPECT_EQ(text->rows[4].cells, (std::vector<std::string>{"ボールペン", "12", "1,440"}));
    EXPECT_EQ(text->count, 4);

    // Neither rows nor OCR: the OCR module is not needed for this.
    auto image = read({pdf, 0, false, false, true});
    ASSERT_TRUE(image.has_value()) << error_of(image);
    EXPECT_TRUE(image->rows.empty());
    EXPECT_EQ(image->size, (std::pair<std::uint64_t, std::uint64_t>{1500, 2123}));
}

TEST(Worker, PagesThatNeedRecognition) {
    const fs::path pdf = kFixtures / "text.pdf";
    // A blank page and a page of spaces only go to the OCR engine, which
    // finds nothing on them.
    for (std::uint16_t page : {2, 3}) {
        auto blank = read({pdf, page, true, true, false});
        ASSERT_TRUE(blank.has_value()) << error_of(blank);
        EXPECT_TRUE(blank->rows.empty()) << page;
    }
    // Forced OCR reads the text page from its picture.
    auto forced = read({pdf, 0, true, true, true});
    ASSERT_TRUE(forced.has_value()) << error_of(forced);
    ASSERT_FALSE(forced->rows.empty());
    std::string all;
    for (const auto& row : forced->rows) {
        EXPECT_TRUE(row.ocr);
        // The skew belongs to the page as a whole, so the rows must agree on it.
        EXPECT_EQ(row.skew, forced->rows[0].skew);
        for (const auto& cell : row.cells) all += cell + "|";
    }
    // The bar after each cell keeps a match from running across two cells: the amount has to stand
    // whole in one.
    EXPECT_NE(all.find("1,440"), std::string::npos) << all;
}

// Pages of the most extreme shape a PDF allows keep a preview of one pixel
// on their short side and are read, rows and all, also through the OCR image.
TEST(Worker, ExtremeShapesAreReadWithTheirPreview) {
    struct {
        const char* file;
        std::pair<std::uint64_t, std::uint64_t> size;
        const char* cell;
    } cases[] = {
        {"extreme-wide.pdf", {1500, 1}, "WIDE 14400"},
        {"extreme-tall.pdf", {1, 2400}, "T"},
    };
    for (const auto& c : cases) {
        auto page = read({kFixtures / c.file, 0, true, false, false});
        ASSERT_TRUE(page.has_value()) << c.file << ": " << error_of(page);
        EXPECT_EQ(page->size, c.size) << c.file;
        EXPECT_EQ(page->pixels.size(), c.size.first * c.size.second * 4) << c.file;
        ASSERT_EQ(page->rows.size(), 1u) << c.file;
        EXPECT_EQ(page->rows[0].cells, std::vector<std::string>{c.cell}) << c.file;
        // Only success is asked for here. On a picture 3300 by 1 or 1 by 3500 pixels there is
        // nothing legible to compare.
        auto forced = read({kFixtures / c.file, 0, true, true, true});
        EXPECT_TRUE(forced.has_value()) << c.file << ": " << error_of(forced);
    }
}

// A page tree that lists itself among its kids: the failure names the page
// and what went wrong with it.
TEST(Worker, PageTreeThatHoldsItselfSaysWhy) {
    EXPECT_EQ(error_of(read({kFixtures / "looped-tree.pdf", 0, true, false, false})),
              report("page 0 could not be loaded: page not found or content error"));
    // A library that gives no reason for pages, as PDFium does.
    Env library("BRISNEL_PDFIUM", std::string(BRISNEL_TOUCH_PDFIUM));
    // The file and the fault stay the same; with no error code to go by, the worker has to word
    // the reason itself.
    Env silent("BRISNEL_TEST_NO_ERROR_CODE", "1");
    EXPECT_EQ(error_of(read({kFixtures / "looped-tree.pdf", 0, true, false, false})),
              report("page 0 could not be loaded: the page tree does not lead to a readable page"));
}

TEST(Worker, RefusedPathsAndPages) {
    // Pages count from 0, so in a document of 4 pages index 4 is the first one out of range.
    auto beyond = read({kFixtures / "text.pdf", 4, true, false, false});
    EXPECT_EQ(error_of(beyond), report("page index 4 is out of range: the document has 4 pages"));
    EXPECT_EQ(error_of(read({temp_dir(), 0, true, false, false})),
              report("PDFまたは画像ファイルを選択してください"));
    // Image documents go to image reading before PDFium is loaded.
    Env broken("BRISNEL_PDFIUM", "/nonexistent/pdfium.so");
    // The ending in capitals must count as an image too. Had the file been taken for a PDF, the
    // error would be about loading the library named above, which does not exist.
    std::ofstream(temp_dir() / "scan.JPG") << "not a picture";
    EXPECT_TRUE(error_of(read({temp_dir() / "scan.JPG", 0, true, false, false}))
                    .starts_with("Error: 画像を開けません。各辺10,000px以内のPNG・JPEGを選択してください\n\nCaused by:"));
    // The page number is judged before the picture is opened: the file is still no picture, yet
    // the complaint is about the page.
    EXPECT_EQ(error_of(read({temp_dir() / "scan.JPG", 1, true, false, false})), report("画像は1ページです"));
}

TEST(Worker, PageSizeMustBePositiveAndFinite) {
    Env library("BRISNEL_PDFIUM", std::string(BRISNEL_TOUCH_PDFIUM));
    // A comparison with nan is false, so a check that only asked whether the width is 0 or less
    // would let nan through, and inf as well.
    for (const char* width : {"0", "-1", "nan", "inf"}) {
        Env forced("BRISNEL_TEST_WIDTH", width);
        EXPECT_EQ(error_of(read({kFixtures / "text.pdf", 0, true, false, false})), report("ページサイズが不正です"))
            << width;
    }
    // An ordinary width through the same library is accepted, so the refusals above come from the
    // number and not from the library.
    Env fine("BRISNEL_TEST_WIDTH", "595");
    EXPECT_TRUE(read({kFixtures / "text.pdf", 0, true, true, false}).has_value());
}

TEST(Worker, LoadsPdfiumFromTheNamedFileOnly) {
    const std::string load = "Error: PDFium を読み込めません。ライブラリの配置と版を確認してください\n\nCaused by:\n    ";
    {
        // pdfium.so lies beside this program, yet is not tried.
        Env named("BRISNEL_PDFIUM", (temp_dir() / "missing-pdfium.so").string());
        auto r = read({kFixtures / "text.pdf", 0, true, true, false});
        EXPECT_EQ(error_of(r).rfind(load, 0), 0u) << error_of(r);
    }
    {
        // A bare name would leave the choice of file to the system's library search, so it is
        // refused with a reason of its own.
        Env bare("BRISNEL_PDFIUM", "pdfium.so");
        auto r = read({kFixtures / "text.pdf", 0, true, true, false});
        EXPECT_EQ(error_of(r), load + "BRISNEL_PDFIUM は絶対パスで指定してください: pdfium.so\n");
    }
    {
        // A library that lacks the functions.
        Env wrong("BRISNEL_PDFIUM", brisnel::testing::kWindows ? "C:/windows/system32/kernel32.dll"
                                                               : "/lib/x86_64-linux-gnu/libz.so.1");
        // An ordinary system library loads without trouble, so the failure has to come from
        // looking up a function and names the one that is missing.
        auto r = read({kFixtures / "text.pdf", 0, true, true, false});
        EXPECT_NE(error_of(r).find("function FPDF_InitLibrary not found"), std::string::npos) << error_of(r);
    }
}

TEST(Worker, FileChangedWhileReading) {
    fs::path copy = temp_dir() / "changing.pdf";
    // The library rewrites the file during the read, so the test works on a copy and the fixture
    // stays as it is. Overwriting lets the test run again in the same folder.
    fs::copy_file(kFixtures / "text.pdf", copy, fs::copy_options::overwrite_existing);
    Env library("BRISNEL_PDFIUM", std::string(BRISNEL_TOUCH_PDFIUM));
    Env target("BRISNEL_TEST_REWRITE", copy.string());
    auto out = run_worker({"--pdf-worker", copy.string(), "0"});
    EXPECT_EQ(out.status.code, 1);
    EXPECT_EQ(out.err, report("読取中にファイルが変更されました"));
    // The change can only be noticed once the page has been read, so the worker must hold its
    // answer back until then.
    EXPECT_EQ(out.out, "");
    // Through the same library, an unchanged read succeeds.
    Env quiet("BRISNEL_TEST_REWRITE", std::nullopt);
    auto r = read({copy, 0, true, false, false});
    EXPECT_TRUE(r.has_value()) << error_of(r);
}

// The column worker's rendering, in this process: the page worker's OCR
// image sizes, and PDFium's own reasons without a sentence of ours.
TEST(RenderForOcr, SizesAndFailures) {
    auto wide = render_for_ocr(kFixtures / "sizes.pdf", 0);
    ASSERT_TRUE(wide.has_value()) << wide.error().joined();
    // The size the table above gives for a page of 1000 by 100.
    EXPECT_EQ(wide->width, 3000u);
    EXPECT_EQ(wide->height, 300u);
    EXPECT_EQ(wide->pixels.size(), 3000u * 300 * 4);
    auto a4 = render_for_ocr(kFixtures / "text.pdf", 0);
    ASSERT_TRUE(a4.has_value()) << a4.error().joined();
    EXPECT_EQ(a4->width, 1785u);
    EXPECT_EQ(a4->height, 2526u);
    auto locked = render_for_ocr(kFixtures / "user-password.pdf", 0);
    ASSERT_FALSE(locked.has_value());
    EXPECT_EQ(locked.error(), Error("password required or incorrect password"));
    auto beyond = render_for_ocr(kFixtures / "text.pdf", 9);
    ASSERT_FALSE(beyond.has_value());
    // The page worker gives the same sentence after "Error: "; here it comes bare, as no report is
    // made of it.
    EXPECT_EQ(beyond.error().message, "page index 9 is out of range: the document has 4 pages");
}


// ------------------------------------------------ this program as worker

// What the main program does in its worker role, and the fakes.
int worker_main(int argc, char** argv) {
    const std::vector<std::string> args = platform::arguments(argc, argv);
    // Looked at before the arguments are checked, so a fake answers whatever command line read has
    // built.
    if (auto fake = platform::env("BRISNEL_FAKE_WORKER")) {
        const std::string& mode = *fake;
        if (mode.rfind("answer:", 0) == 0) {
            // "answer:" is 7 characters long; the rest is the path. Binary mode matters on
            // Windows, where text mode would alter line ends and so the length the answer states.
            std::ifstream in(platform::path_from_utf8(mode.substr(7)), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            return platform::write_standard_output(bytes.str()) ? 0 : 2;
        }
        if (mode == "kill") brisnel::testing::kill_self();
        // If the sleep runs out or a stopped child is set going again, no later mode matches and
        // the child ends with 3, so it cannot pass for a success.
        if (mode == "sleep") std::this_thread::sleep_for(std::chrono::seconds(30));
        if (mode == "stop") brisnel::testing::stop_self();
        if (mode == "fail") {
            (void)platform::write_standard_output(answer(text_json()));
            (void)platform::write_standard_error(platform::env("BRISNEL_FAKE_STDERR").value_or(""));
            return 1;
        }
        if (mode == "flood-stderr") {
            (void)platform::write_standard_error("Error: " + std::string(3 << 20, 'e'));
            return 1;
        }
        if (mode == "args") {
            std::string s;
            for (const auto& a : args) s += a + "|";
            // Standard input is the null device: end of file at once.
            char probe;
            // One byte is enough to tell the cases apart: 0 means the end of input, 1 that
            // something was there to read.
            auto got = platform::read_standard_input(&probe, 1);
            s += "stdin:" + (got ? std::to_string(*got) : std::string("error"));
            (void)platform::write_standard_error(s);
            return 1;
        }
        // Also reached by a mode that is not known, so a misspelt one shows as a failed worker.
        return 3;
    }
    // The report on standard error is what read hands to its caller as the message; status 1 makes
    // the client discard standard output.
    auto failed = [](const Error& e) {
        (void)platform::write_standard_error(e.report());
        return 1;
    };
    // args[0] is --pdf-worker itself, args[1] the document, args[2] the page; flags follow from
    // args[3] on.
    if (args.size() < 2) return failed(Error("原稿が必要です"));
    auto index = parse_int<std::uint16_t>(args.size() > 2 ? args[2] : "");
    if (!index) return failed(index.error());
    bool rows = true, text_only = false, ocr = false;
    // Flags may come in any order or repeatedly, and an unknown one is passed over in silence.
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--image-only") rows = false;
        if (args[i] == "--text-only") text_only = true;
        if (args[i] == "--ocr") ocr = true;
    }
    auto done = brisnel::workers::page_worker({platform::path_from_utf8(args[1]), *index, rows, text_only, ocr});
    return done ? 0 : failed(done.error());
}

}  // namespace

int main(int argc, char** argv) {
    // Decided before the test framework is initialised: the worker's answer goes through standard
    // output, and any line the framework printed there would spoil the length at its start.
    if (argc > 1 && std::strcmp(argv[1], "--pdf-worker") == 0) return worker_main(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
