#pragma once
// Processes as the tests handle them on POSIX systems. windows/self.hpp
// is the same for Windows; the build puts one of the two folders on the
// tests' include path.

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace brisnel::testing {

// This process's number, as text.
inline std::string process_id() { return std::to_string(::getpid()); }

// Stops this process until something continues or kills it.
inline void stop_self() { ::raise(SIGSTOP); }

// Ends this process at once, without a word, as a kill from outside does.
inline void kill_self() { ::raise(SIGKILL); }

inline void kill_process(const std::string& pid) { ::kill(std::stoi(pid), SIGKILL); }

// Whether the process is gone (no longer there, or a zombie waiting for a
// parent that is not this test) within two seconds.
inline bool process_ends(const std::string& pid) {
    auto ended = [&] {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
    };
    for (int i = 0; i < 200 && !ended(); ++i) ::usleep(10'000);
    return ended();
}

}  // namespace brisnel::testing
