// The brisnel process itself: what a failing role writes on standard error,
// byte for byte, and its exit status.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "support/env.hpp"
#include "support/system.hpp"

namespace brisnel::test {
namespace {

struct Outcome {
    std::optional<int> status;  // none when the process did not end by exiting
    std::string out, err;
};

// Runs brisnel with the arguments and its standard input on the null
// device; the variables named in `unset` are left out of its environment.
Outcome run(std::vector<std::string> args, const std::set<std::string>& unset = {}) {
    std::vector<std::unique_ptr<brisnel::testing::ScopedEnv>> removed;
    for (const std::string& name : unset)
        removed.push_back(std::make_unique<brisnel::testing::ScopedEnv>(name.c_str(), std::nullopt));
    platform::Command command;
    command.program = platform::path_from_utf8(BRISNEL_EXE);
    command.args = std::move(args);
    command.input = platform::Stream::Null;
    auto done = platform::run(command);
    EXPECT_TRUE(done) << (done ? "" : done.error().joined());
    Outcome o;
    if (!done) return o;
    if (!done->status.signaled) o.status = done->status.code;
    o.out = done->out;
    o.err = done->err;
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
    if (brisnel::testing::kWindows) GTEST_SKIP() << "a Windows desktop has no display variable to take away";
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
