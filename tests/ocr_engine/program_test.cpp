// The brisnel-ocr program driven through its standard input, as the workers
// drive it: exit codes, partial answers and page recognition.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "requests.hpp"
#include "support/links.hpp"

namespace fs = std::filesystem;

namespace {

using namespace ocr_requests;

struct Outcome {
    int code = -1;
    std::string out;
};

class Engine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("brisnel-ocr-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_);
        const fs::path data = BRISNEL_TESSDATA;
        auto folder = [&](const char* name, bool jpn, bool eng) {
            fs::path dir = root_ / name;
            fs::create_directories(dir);
            if (jpn) brisnel::testing::link_or_copy(data / "jpn.traineddata", dir / "jpn.traineddata");
            if (eng) brisnel::testing::link_or_copy(data / "eng.traineddata", dir / "eng.traineddata");
            return dir;
        };
        folder("both", true, true);
        folder("eng-only", false, true);
        folder("jpn-only", true, false);
        fs::path corrupt = folder("corrupt-jpn", false, true);
        std::ofstream(corrupt / "jpn.traineddata") << "not recognition data";
        folder("none", false, false);
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // Runs the engine in the named data folder with the request on its
    // standard input; standard error is discarded, as the workers do.
    static Outcome run(const std::string& request, std::vector<std::string> args = {}, const char* folder = "both") {
        brisnel::platform::Command command;
        command.program = brisnel::platform::path_from_utf8(BRISNEL_OCR_PROGRAM);
        command.args = std::move(args);
        command.directory = root_ / folder;
        command.remove_env = "TESSDATA_PREFIX";
        command.error = brisnel::platform::Stream::Null;
        auto done = brisnel::platform::run(command, request);
        EXPECT_TRUE(done) << (done ? "" : done.error().joined());
        if (!done) return {};
        Outcome outcome;
        // A death by signal shows as a code no exit gives.
        outcome.code = done->status.signaled ? 1000 + done->status.signal : done->status.code;
        outcome.out = std::move(done->out);
        return outcome;
    }

    static inline fs::path root_;
};

const std::string two_empty_lines = "0 \n0 \n";

TEST_F(Engine, HeaderSizesAreCheckedBeforeAnythingElse) {
    struct Case {
        std::uint32_t width, height;
        int code;
    };
    // Column mode with a given skew and one empty area answers without the
    // recogniser, so the size check is seen on its own.
    for (const Case& c : {Case{1, 1, 0}, Case{10'000, 2'000, 0}, Case{10'000, 2'001, 1}, Case{0, 5, 1},
                          Case{5, 0, 1}, Case{10'001, 1, 1}, Case{1, 10'001, 1}}) {
        std::string request = c.code == 0 ? white(c.width, c.height) + areas({{0, 0, 0, 0, 0}})
                                          : header(c.width, c.height) + std::string(64, '\xff');
        Outcome got = run(request, {"--columns", "0"});
        EXPECT_EQ(got.code, c.code) << c.width << "x" << c.height;
        EXPECT_EQ(got.out, c.code == 0 ? two_empty_lines : "") << c.width << "x" << c.height;
    }
    EXPECT_EQ(run(header(4, 4).substr(0, 7)).code, 1);
    EXPECT_EQ(run("").code, 1);
}

TEST_F(Engine, OnePixelTooFewEndsWithCodeTwoAndWritesNothing) {
    std::string request = white(20, 10);
    request.pop_back();
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--columns", "0"}}) {
        Outcome got = run(request, args);
        EXPECT_EQ(got.code, 2);
        EXPECT_EQ(got.out, "");
    }
}

TEST_F(Engine, SkewArgumentLimits) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const std::string request = white(300, 200) + areas({{0, 0, 300, 200, 0}});
    for (const Case& c : {
             Case{{"--columns", "52500"}, 0},
             Case{{"--columns", "-52500"}, 0},
             Case{{"--columns", "52501"}, 6},
             Case{{"--columns", "-52501"}, 6},
             Case{{"--columns", "abc"}, 0},
             Case{{"--columns", " +120junk"}, 0},
             // These wrap to 0 or into range in a plain 32-bit reading.
             Case{{"--columns", "4294967296"}, 6},
             Case{{"--columns", "2147483648"}, 6},
             Case{{"--columns", "-99999999999999999999"}, 6},
             // Two further arguments: the skew is estimated, never read.
             Case{{"--columns", "52501", "x"}, 0},
             Case{{"--columns"}, 0},
         }) {
        Outcome got = run(request, c.args);
        EXPECT_EQ(got.code, c.code) << c.args.back();
        EXPECT_EQ(got.out, c.code == 0 ? two_empty_lines : "") << c.args.back();
    }
}

TEST_F(Engine, AreaCountAndRecordsAreCheckedAfterTheImage) {
    const std::string image = white(40, 30);
    struct Case {
        std::string block;
        int code;
        std::string out;
    };
    std::string many = u32(256);
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        many += u32(0) + u32(0) + u32(40) + u32(30) + u32(i % 9);
        expected += two_empty_lines;
    }
    const Case cases[] = {
        {"", 6, ""},
        {u32(0), 6, ""},
        {u32(257) + std::string(257 * 20, '\0'), 6, ""},
        {u32(2) + std::string(39, '\0'), 6, ""},
        {many + "ignored trailing bytes", 0, expected},
        // A bad record ends the run there; earlier areas stay answered.
        {areas({{0, 0, 40, 30, 0}, {0, 0, 41, 30, 0}, {0, 0, 1, 1, 0}}), 6, two_empty_lines},
        {areas({{0, 0, 40, 30, 0}, {0, 0, 4, 4, 8}, {5, 0, 4, 4, 0}}), 6, two_empty_lines + two_empty_lines},
        {areas({{0, 0, 40, 30, 9}}), 6, ""},
        {areas({{0, 0, 40, 30, 3}, {0, 30, 40, 31, 3}}), 6, two_empty_lines},
    };
    for (const Case& c : cases) {
        Outcome got = run(image + c.block, {"--columns", "0"});
        EXPECT_EQ(got.code, c.code) << c.block.size();
        EXPECT_EQ(got.out, c.out) << c.block.size();
    }
}

TEST_F(Engine, InkedAreaWithoutRecognitionDataEndsWithCodeThree) {
    // The column recogniser starts at the first area that needs it; without
    // its data the run ends there, after the earlier answers.
    std::string image = white(60, 40);
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 30; ++x) image[8 + y * 60 + x] = 0;
    Outcome got = run(image + areas({{0, 0, 10, 10, 1}, {0, 0, 60, 40, 1}, {0, 0, 5, 5, 0}}), {"--columns", "0"},
                      "none");
    EXPECT_EQ(got.code, 3);
    EXPECT_EQ(got.out, two_empty_lines);
}

TEST_F(Engine, OnlyTheExactWordSelectsColumnMode) {
    // Pixels and nothing more: column mode misses its area count, page mode
    // reads the blank page and ignores its arguments.
    const std::string request = white(64, 48);
    EXPECT_EQ(run(request, {"--columns", "0"}).code, 6);
    for (std::vector<std::string> args : {std::vector<std::string>{"--COLUMNS", "0"}, {"--columns=0"}, {"-c"}}) {
        Outcome got = run(request, args);
        EXPECT_EQ(got.code, 0) << args[0];
        EXPECT_EQ(got.out, "") << args[0];
    }
}

TEST_F(Engine, ABlankPageAnswersNothingAndEndsWithZero) {
    Outcome got = run(white(320, 160) + "trailing bytes are ignored");
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, "");
}

struct SymbolLine {
    int left, top, right, bottom, confidence;
    std::string text;
};

std::vector<SymbolLine> symbol_lines(const std::string& out) {
    std::vector<SymbolLine> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        SymbolLine s{};
        int used = 0;
        if (std::sscanf(line.c_str(), "%d %d %d %d %d %n", &s.left, &s.top, &s.right, &s.bottom, &s.confidence,
                        &used) != 5) {
            ADD_FAILURE() << "not a symbol line: " << line;
            continue;
        }
        s.text = line.substr(static_cast<std::size_t>(used));
        lines.push_back(s);
    }
    return lines;
}

// The rendered statement as a request: header and pixels.
std::string statement_request(const std::string& name) {
    brisnel::ocr_engine::Image page = brisnel::ocr_fixtures::load_page(name);
    return header(page.width, page.height) + std::string(page.pixels.begin(), page.pixels.end());
}

TEST_F(Engine, AStatementIsReadRowByRowAfterItsSkewLine) {
    struct Case {
        const char* page;
        int skew_sign;
    };
    for (const Case& c : {Case{"statement", 0}, Case{"statement_rot_m10000", -1}, Case{"statement_rot_p25000", 1}}) {
        SCOPED_TRACE(c.page);
        Outcome got = run(statement_request(c.page));
        ASSERT_EQ(got.code, 0);

        std::string symbols = got.out;
        if (c.skew_sign != 0) {
            // The applied skew comes first, then the symbols of the deskewed page.
            int skew = 0;
            ASSERT_EQ(std::sscanf(got.out.c_str(), "skew %d\n", &skew), 1) << got.out;
            EXPECT_EQ(skew > 0 ? 1 : -1, c.skew_sign);
            symbols = got.out.substr(got.out.find('\n') + 1);
        }

        // Symbols of one text line share its top and bottom, and the lines
        // come top to bottom.
        std::vector<std::string> rows;
        int row_top = -1;
        for (const SymbolLine& s : symbol_lines(symbols)) {
            EXPECT_GE(s.confidence, 0);
            EXPECT_LE(s.confidence, 100);
            EXPECT_LT(s.left, s.right);
            EXPECT_LT(s.top, s.bottom);
            if (s.top != row_top) {
                EXPECT_GT(s.top, row_top);
                rows.emplace_back();
                row_top = s.top;
            }
            rows.back() += s.text;
        }
        auto row_of = [&](const std::string& text) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
            return -1;
        };
        const int addressee = row_of("株式会社ブリスネル御中");
        const int heading = row_of("品名数量単価金額");
        const int line = row_of("クリアファイル200");
        EXPECT_GE(addressee, 1) << got.out;
        EXPECT_EQ(heading, addressee + 1) << got.out;
        EXPECT_EQ(line, heading + 3) << got.out;
    }
}

TEST_F(Engine, PageModeNeedsBothRecognitionDataFiles) {
    for (const char* folder : {"eng-only", "jpn-only", "corrupt-jpn", "none"}) {
        Outcome got = run(white(64, 48), {}, folder);
        EXPECT_EQ(got.code, 3) << folder;
        EXPECT_EQ(got.out, "") << folder;
    }
    // The skew line is written before the recogniser starts, and stays.
    Outcome got = run(statement_request("statement_rot_p25000"), {}, "eng-only");
    EXPECT_EQ(got.code, 3);
    EXPECT_EQ(got.out.rfind("skew ", 0), 0u) << got.out;
    EXPECT_EQ(got.out.find('\n'), got.out.size() - 1) << got.out;
}

}  // namespace
