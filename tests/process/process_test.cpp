// Child processes on every system, against this test program started as its
// own child: "--child MODE" makes it play one of the children below.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "self.hpp"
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
    if (mode == "early-sleep" || mode == "early-stop" || mode == "early-quiet") {
        (void)write_standard_output("early\n");
        if (mode == "early-stop") brisnel::testing::stop_self();
        if (mode == "early-quiet") {
            std::fclose(stdout);
            std::fclose(stderr);
        }
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    if (mode == "exit-4") {
        (void)write_standard_output("ok");
        return 4;
    }
    // Starts a grandchild that sleeps, says its number, and waits.
    if (mode == "grandchild") {
        const fs::path file = path_from_utf8(args.at(2));
        std::thread([file] {
            Command sleeper;
            sleeper.program = *executable_path();
            sleeper.args = {"--child", "numbered-sleep", path_to_utf8(file)};
            (void)run(sleeper);
        }).detach();
        std::string pid;
        for (int i = 0; i < 500 && pid.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(file);
            std::getline(in, pid);
        }
        (void)write_standard_output(pid + "\n");
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
    }
    if (mode == "numbered-sleep") {
        // Written whole under another name, so the reader never sees half.
        const fs::path file = path_from_utf8(args.at(2));
        fs::path part = file;
        part += ".part";
        std::ofstream(part) << brisnel::testing::process_id() << "\n";
        fs::rename(part, file);
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 0;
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

// ------------------------------------------------------------ time limits

using std::chrono::milliseconds;

struct Timed {
    Output out;
    milliseconds took;
};

Timed run_timed(Command c, milliseconds limit) {
    c.time_limit = limit;
    const auto start = std::chrono::steady_clock::now();
    Output out = run_ok(c);
    return {out, std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start)};
}

// Children that never end on their own: busy in a sleep, stopped, or gone
// quiet with their streams closed. Each is killed once its limit has
// passed (by SIGKILL on POSIX systems), and what it wrote before stays.
TEST(ProcessTimeLimit, ChildThatOutlivesItsLimitIsKilled) {
    for (const char* mode : {"early-sleep", "early-stop", "early-quiet"}) {
        for (bool group : {false, true}) {
            Command c = self(mode);
            c.own_group = group;
            const milliseconds limit = brisnel::testing::limit_after_start(milliseconds(300));
            auto [out, took] = run_timed(c, limit);
            EXPECT_TRUE(out.timed_out) << mode;
            EXPECT_FALSE(out.status.success()) << mode;
            if (!brisnel::testing::kWindows) {
                EXPECT_TRUE(out.status.signaled) << mode;
                EXPECT_EQ(out.status.signal, 9) << mode;
            }
            EXPECT_EQ(out.out, "early\n") << mode;
            EXPECT_GE(took, limit) << mode;
            EXPECT_LT(took, limit + milliseconds(4700)) << mode;
        }
    }
}

TEST(ProcessTimeLimit, ChildWithinItsLimitIsNotTouched) {
    auto [out, took] = run_timed(self("exit-4"), milliseconds(20'000));
    EXPECT_FALSE(out.timed_out);
    EXPECT_EQ(out.status.text(), "exit code: 4");
    EXPECT_EQ(out.out, "ok");
    EXPECT_LT(took.count(), 5000);
}

// A child of its own group (a job object on Windows) takes the processes
// it started with it; one in this process's group goes alone.
TEST(ProcessTimeLimit, OwnGroupEndsWithEverythingItStarted) {
    const brisnel::testing::TempDir folder("brisnel-process");
    int round = 0;
    for (bool group : {true, false}) {
        Command c = self("grandchild");
        c.arg(path_to_utf8(folder.path() / ("grandchild-" + std::to_string(round++))));
        c.own_group = group;
        // Time enough for the child to start its grandchild and say so.
        auto [out, took] = run_timed(c, brisnel::testing::limit_after_start(milliseconds(2000)));
        ASSERT_TRUE(out.timed_out);
        const std::string grandchild = out.out.substr(0, out.out.find('\n'));
        ASSERT_FALSE(grandchild.empty());
        EXPECT_EQ(brisnel::testing::process_ends(grandchild), group) << grandchild;
        if (!group) brisnel::testing::kill_process(grandchild);
    }
}

}  // namespace
}  // namespace brisnel::platform

int main(int argc, char** argv) {
    const std::vector<std::string> args = brisnel::platform::arguments(argc, argv);
    if (args.size() >= 2 && args[0] == "--child") return brisnel::platform::child(args);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
