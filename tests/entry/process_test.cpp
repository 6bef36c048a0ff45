// The brisnel process itself: what a failing role writes on standard error,
// byte for byte, and its exit status.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child.hpp"

namespace brisnel::test {
namespace {

using namespace std::chrono_literals;

struct Outcome {
    std::optional<int> status;
    std::string out, err;
};

Outcome run(std::vector<std::string> args, const std::set<std::string>& unset = {}) {
    args.insert(args.begin(), BRISNEL_EXE);
    Child child(args, unset);
    Outcome o;
    o.status = child.wait(30s);
    o.out = child.out;
    o.err = child.err;
    return o;
}

TEST(ProcessTest, WorkerCommandLineFailuresEndWithTheirSentenceAndStatusOne) {
    struct Case {
        std::vector<std::string> args;
        const char* stderr_text;
    } cases[] = {
        {{"--pdf-worker"}, "Error: 原稿が必要です\n"},
        {{"--pdf-worker", "x.pdf"}, "Error: cannot parse integer from empty string\n"},
        {{"--pdf-worker", "x.pdf", "-1"}, "Error: invalid digit found in string\n"},
        {{"--pdf-worker", "x.pdf", "3a"}, "Error: invalid digit found in string\n"},
        {{"--pdf-worker", "x.pdf", "65536", "--ocr"}, "Error: number too large to fit in target type\n"},
        {{"--column-worker"}, "Error: cannot parse integer from empty string\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 1) << c.args.back();
        EXPECT_EQ(o.err, c.stderr_text) << c.args.back();
        EXPECT_EQ(o.out, "") << c.args.back();
    }
}

// Without a display the window cannot be created: the toolkit's own text
// follows "Error: ". A first argument that only resembles a worker option
// takes the same road, since it is a document path of the window.
TEST(ProcessTest, WindowWithoutDisplayFailsWithTheToolkitText) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--PDF-worker", "x.pdf", "0"}}) {
        const Outcome o = run(args, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(o.status, 1);
        ASSERT_GT(o.err.size(), 8u);
        EXPECT_EQ(o.err.substr(0, 7), "Error: ");
        EXPECT_NE(o.err.find("DISPLAY"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.back(), '\n');
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
}

}  // namespace
}  // namespace brisnel::test
