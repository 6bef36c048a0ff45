#pragma once
// The system the tests were built for, for the few tests whose expectation
// differs there or that need a tool it has not. The build says it
// (tests/CMakeLists.txt), so both branches are compiled everywhere.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace brisnel::testing {

inline constexpr bool kWindows = BRISNEL_TESTS_FOR_WINDOWS;

// A time limit for a child that is meant to outlive it, long enough for the
// child to have started and recorded itself first: under Wine a program
// takes tenths of a second to start, seconds when many start at once.
inline std::chrono::milliseconds limit_after_start(std::chrono::milliseconds here) {
    return kWindows ? std::chrono::milliseconds(5000) : here;
}

// A system error as the platform layer words it: the POSIX text exactly,
// or on Windows the system's own words (in the language of its
// installation) ending in the Win32 code.
inline void expect_system_error(const std::string& message, const std::string& posix, unsigned windows_code) {
    if (kWindows) {
        EXPECT_TRUE(message.ends_with(" (os error " + std::to_string(windows_code) + ")")) << message;
        EXPECT_GT(message.size(), std::string(" (os error )").size() + 1) << message;
    } else {
        EXPECT_EQ(message, posix);
    }
}

}  // namespace brisnel::testing
