// Child processes on POSIX systems: shell children ended by a signal, the
// ignored SIGPIPE, and pipe ends that stay out of children started at the
// same moment (seen in /proc).

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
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

TEST(Process, SignalEndIsReportedAsSignal) {
    auto out = run_ok(shell("kill -9 $$"));
    EXPECT_TRUE(out.status.signaled);
    EXPECT_EQ(out.status.text(), "signal: 9");
}

TEST(Process, AWriteToAClosedInputLeavesSigpipeIgnored) {
    auto out = run_ok(shell("exec 0<&-; echo ok"), std::string(4 << 20, 'x'));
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

}  // namespace
}  // namespace brisnel::platform
