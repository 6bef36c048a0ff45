#pragma once
// Processes as the tests handle them on Windows (posix/self.hpp is the
// same for POSIX systems; the build puts one of the two folders on the
// tests' include path).

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace brisnel::testing {

// This process's number, as text.
inline std::string process_id() { return std::to_string(::GetCurrentProcessId()); }

// Stops this process (its one thread) until something kills it.
inline void stop_self() { ::SuspendThread(::GetCurrentThread()); }

// Ends this process at once, without a word, as a kill from outside does.
inline void kill_self() { ::TerminateProcess(::GetCurrentProcess(), 1); }

inline void kill_process(const std::string& pid) {
    if (HANDLE h = ::OpenProcess(PROCESS_TERMINATE, FALSE, std::stoul(pid))) {
        ::TerminateProcess(h, 1);
        ::CloseHandle(h);
    }
}

// Whether the process is gone within two seconds.
inline bool process_ends(const std::string& pid) {
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid));
    if (!h) return true;
    const DWORD waited = ::WaitForSingleObject(h, 2000);
    ::CloseHandle(h);
    return waited == WAIT_OBJECT_0;
}

}  // namespace brisnel::testing
