// Child processes on every system, against this test program started as its
// own child: "--child MODE" makes it play one of the children below.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "support/system.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::platform {
namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ the children

std::string all_input() {
    std::string in;
    char buffer[65536];
    for (;;) {
        auto got = read_standard_input(buffer, sizeof buffer);
        if (!got || *got == 0) return in;
        in.append(buffer, *got);
    }
}

int child(const std::vector<std::string>& args) {
    const std::string& mode = args.at(1);
    if (mode == "streams") {
        (void)write_standard_output("out");
        (void)write_standard_error("err");
        return 3;
    }
    if (mode == "echo") return write_standard_output(all_input()) ? 0 : 1;
    if (mode == "null") {
        const std::string in = all_input();
        (void)write_standard_error("gone\n");
        return write_standard_output(in + "done\n") ? 0 : 1;
    }
    if (mode == "where") {
        std::string text = path_to_utf8(fs::current_path()) + "\n";
        for (const char* name : {"BRISNEL_PROCESS_GONE", "BRISNEL_PROCESS_KEPT"})
            if (auto v = env(name)) text += std::string(name) + "=" + *v + "\n";
        return write_standard_output(text) ? 0 : 1;
    }
    if (mode == "flood") {
        (void)write_standard_output(std::string(3000000, '\0'));
        (void)write_standard_error(std::string(500000, '\0') + "end\n");
        return 0;
    }
    if (mode == "close-input") {
        std::fclose(stdin);
        return write_standard_output("ok\n") ? 0 : 1;
    }
    if (mode == "arguments") {
        std::string text;
        for (const std::string& a : args) text += "[" + a + "]";
        return write_standard_output(text) ? 0 : 1;
    }
    return 100;
}

// ------------------------------------------------------------- the tests

Command self(const char* mode) {
    Command c;
    c.program = *executable_path();
    c.args = {"--child", mode};
    return c;
}

Output run_ok(const Command& c, std::string_view input = {}) {
    auto r = run(c, input);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().joined());
    return r ? *r : Output{};
}

TEST(Process, CollectsBothStreamsAndTheExitCode) {
    auto out = run_ok(self("streams"));
    EXPECT_EQ(out.out, "out");
    EXPECT_EQ(out.err, "err");
    EXPECT_FALSE(out.status.success());
    EXPECT_EQ(out.status.text(), "exit code: 3");
}

// A child that echoes a large request back fills its output pipe long before
// it has read everything; only writing while draining avoids a deadlock.
TEST(Process, WritesTheInputWhileDrainingTheOutput) {
    std::string input(8 << 20, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 131 % 251);
    auto out = run_ok(self("echo"), input);
    EXPECT_TRUE(out.status.success());
    EXPECT_EQ(out.out.size(), input.size());
    EXPECT_TRUE(out.out == input);
    EXPECT_FALSE(out.write_error);
}

TEST(Process, NullInputAndDiscardedError) {
    Command c = self("null");
    c.input = Stream::Null;
    c.error = Stream::Null;
    auto out = run_ok(c);
    EXPECT_EQ(out.out, "done\n");
    EXPECT_EQ(out.err, "");
}

TEST(Process, WorkingDirectoryAndRemovedVariable) {
    const brisnel::testing::TempDir folder("brisnel-process");
    ASSERT_TRUE(set_env("BRISNEL_PROCESS_GONE", "1"));
    ASSERT_TRUE(set_env("BRISNEL_PROCESS_KEPT", "2"));
    Command c = self("where");
    c.directory = folder.path();
    c.remove_env = "BRISNEL_PROCESS_GONE";
    auto out = run_ok(c);
    EXPECT_EQ(out.out, path_to_utf8(fs::canonical(folder.path())) + "\nBRISNEL_PROCESS_KEPT=2\n");
}

// Each argument arrives as it was given: blanks, quotes, backslashes before
// quotes and at the end (which Windows command lines must escape), empty
// ones, and text beyond ASCII.
TEST(Process, ArgumentsArriveUnchanged) {
    Command c = self("arguments");
    const std::vector<std::string> given = {"plain", "two words", "", "a\"b", "back\\slash", "tail\\",
                                           "\\\\\"quoted\\\\\"", "請求書 1.pdf", "tab\there"};
    c.args.insert(c.args.end(), given.begin(), given.end());
    auto out = run_ok(c);
    std::string expected = "[--child][arguments]";
    for (const std::string& a : given) expected += "[" + a + "]";
    EXPECT_EQ(out.out, expected);
}

TEST(Process, ProgramThatCannotStartIsAnError) {
    const brisnel::testing::TempDir folder("brisnel-process");
    Command missing;
    missing.program = folder.path() / "brisnel-nothing";
    EXPECT_FALSE(run(missing).has_value());
    Command relative;
    relative.program = "brisnel-nothing";  // never looked up on a search path
    EXPECT_FALSE(run(relative).has_value());
    Command not_a_program;
    not_a_program.program = folder.path() / "notes.txt";
    std::ofstream(not_a_program.program) << "not a program\n";
    EXPECT_FALSE(run(not_a_program).has_value());
}

// Output beyond the cap is read and thrown away, so the child runs to its end
// instead of blocking on a full pipe or dying of a broken one.
TEST(Process, CapsWhatIsKeptButDrainsToTheEnd) {
    Command c = self("flood");
    c.output_cap = 1000;
    c.error_cap = 10;
    auto out = run_ok(c);
    EXPECT_TRUE(out.status.success());
    EXPECT_EQ(out.out.size(), 1000u);
    EXPECT_EQ(out.out_total, 3000000u);
    EXPECT_EQ(out.err.size(), 10u);
    EXPECT_EQ(out.err_total, 500004u);
}

TEST(Process, ChildClosingItsInputEarlyGivesAWriteErrorNotADeath) {
    auto out = run_ok(self("close-input"), std::string(4 << 20, 'x'));
    EXPECT_TRUE(out.status.success());
    EXPECT_EQ(out.out, "ok\n");
    EXPECT_TRUE(out.write_error.has_value());
}

}  // namespace
}  // namespace brisnel::platform

int main(int argc, char** argv) {
    const std::vector<std::string> args = brisnel::platform::arguments(argc, argv);
    if (args.size() >= 2 && args[0] == "--child") return brisnel::platform::child(args);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
