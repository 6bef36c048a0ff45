#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <atomic>
#include <vector>

#include "platform/process.hpp"

namespace brisnel::platform {
namespace {

namespace fs = std::filesystem;

Command shell(const std::string& script) {
    Command c;
    c.program = "/bin/sh";
    c.args = {"-c", script};
    return c;
}

Output run_ok(const Command& c, std::string_view input = {}) {
    auto r = run(c, input);
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().joined());
    return r ? *r : Output{};
}

TEST(Process, CollectsBothStreamsAndTheExitCode) {
    auto out = run_ok(shell("printf out; printf err >&2; exit 3"));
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
    Command c;
    c.program = "/bin/cat";
    auto out = run_ok(c, input);
    EXPECT_TRUE(out.status.success());
    EXPECT_EQ(out.out.size(), input.size());
    EXPECT_TRUE(out.out == input);
    EXPECT_FALSE(out.write_error);
}

TEST(Process, NullInputAndDiscardedError) {
    Command c = shell("cat; echo gone >&2; echo done");
    c.input = Stream::Null;
    c.error = Stream::Null;
    auto out = run_ok(c);
    EXPECT_EQ(out.out, "done\n");
    EXPECT_EQ(out.err, "");
}

TEST(Process, WorkingDirectoryAndRemovedVariable) {
    ::setenv("BRISNEL_PROCESS_GONE", "1", 1);
    ::setenv("BRISNEL_PROCESS_KEPT", "2", 1);
    Command c = shell("pwd; env | grep '^BRISNEL_PROCESS_' | sort");
    c.directory = "/usr";
    c.remove_env = "BRISNEL_PROCESS_GONE";
    auto out = run_ok(c);
    EXPECT_EQ(out.out, "/usr\nBRISNEL_PROCESS_KEPT=2\n");
}

TEST(Process, SignalEndIsReportedAsSignal) {
    auto out = run_ok(shell("kill -9 $$"));
    EXPECT_TRUE(out.status.signaled);
    EXPECT_EQ(out.status.text(), "signal: 9");
}

TEST(Process, ProgramThatCannotStartIsAnError) {
    Command missing;
    missing.program = "/nonexistent/brisnel-nothing";
    EXPECT_FALSE(run(missing).has_value());
    Command relative;
    relative.program = "sh";  // never looked up on a search path
    EXPECT_FALSE(run(relative).has_value());
    Command not_exec;
    not_exec.program = "/etc/hostname";
    EXPECT_FALSE(run(not_exec).has_value());
}

// Output beyond the cap is read and thrown away, so the child runs to its end
// instead of blocking on a full pipe or dying of a broken one.
TEST(Process, CapsWhatIsKeptButDrainsToTheEnd) {
    Command c = shell("head -c 3000000 /dev/zero; head -c 500000 /dev/zero >&2; echo end >&2");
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
    auto out = run_ok(shell("exec 0<&-; echo ok"), std::string(4 << 20, 'x'));
    EXPECT_TRUE(out.status.success());
    EXPECT_EQ(out.out, "ok\n");
    EXPECT_TRUE(out.write_error.has_value());
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

std::set<std::string> pipe_targets(const std::string& listing) {
    std::set<std::string> pipes;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        if (line.rfind("pipe:", 0) == 0) pipes.insert(line);
        at = end + 1;
    }
    return pipes;
}

// Children started at the same moment from other threads must not inherit
// each other's pipe ends; the only pipes a child holds beyond its own three
// streams are those this test process itself inherited.
TEST(Process, PipesDoNotLeakIntoConcurrentChildren) {
    std::set<std::string> inherited;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto t = fs::read_symlink(e.path(), ec);
        if (!ec) inherited.insert(t.string());
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (int t = 0; t < 3; ++t)
        spinners.emplace_back([&] {
            // Short-lived children, so that a leaked end can only delay,
            // never hang, the run that owns it.
            Command c = shell("exit 0");
            while (!stop) (void)run(c);
        });
    Command lister = shell("for f in /proc/$$/fd/*; do n=${f##*/}; [ $n -gt 2 ] && readlink $f; done; true");
    for (int i = 0; i < 40; ++i) {
        auto out = run_ok(lister);
        for (const auto& p : pipe_targets(out.out)) EXPECT_TRUE(inherited.count(p)) << p;
    }
    stop = true;
    for (auto& t : spinners) t.join();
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

// Children that never end on their own: busy in a sleep, stopped by a
// signal, or gone quiet with their streams closed. Each is killed once its
// limit has passed, and what it wrote before stays.
TEST(ProcessTimeLimit, ChildThatOutlivesItsLimitIsKilled) {
    const char* scripts[] = {
        "echo early; sleep 30",
        "echo early; kill -STOP $$; echo never",
        "echo early; exec >&- 2>&-; sleep 30",
    };
    for (const char* script : scripts) {
        for (bool group : {false, true}) {
            Command c = shell(script);
            c.own_group = group;
            auto [out, took] = run_timed(c, milliseconds(300));
            EXPECT_TRUE(out.timed_out) << script;
            EXPECT_TRUE(out.status.signaled) << script;
            EXPECT_EQ(out.status.signal, SIGKILL) << script;
            EXPECT_EQ(out.out, "early\n") << script;
            EXPECT_GE(took.count(), 300) << script;
            EXPECT_LT(took.count(), 5000) << script;
        }
    }
}

TEST(ProcessTimeLimit, ChildWithinItsLimitIsNotTouched) {
    auto [out, took] = run_timed(shell("printf ok; exit 4"), milliseconds(20'000));
    EXPECT_FALSE(out.timed_out);
    EXPECT_EQ(out.status.text(), "exit code: 4");
    EXPECT_EQ(out.out, "ok");
    EXPECT_LT(took.count(), 5000);
}

// Whether a process is gone: no longer there, or a zombie waiting for a
// parent that is not this test.
bool ended(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

bool ends_soon(const std::string& pid) {
    for (int i = 0; i < 200 && !ended(pid); ++i) ::usleep(10'000);
    return ended(pid);
}

// A child of its own group takes the processes it started with it; one in
// this process's group goes alone.
TEST(ProcessTimeLimit, OwnGroupEndsWithEverythingItStarted) {
    for (bool group : {true, false}) {
        Command c = shell("sleep 30 >/dev/null 2>&1 & echo $!; wait");
        c.own_group = group;
        auto [out, took] = run_timed(c, milliseconds(300));
        ASSERT_TRUE(out.timed_out);
        const std::string grandchild = out.out.substr(0, out.out.find('\n'));
        ASSERT_FALSE(grandchild.empty());
        EXPECT_EQ(ends_soon(grandchild), group) << grandchild;
        if (!group) ::kill(std::stoi(grandchild), SIGKILL);
    }
}

}  // namespace
}  // namespace brisnel::platform
