// Child processes on Windows: an inheritable handle of this process, which
// any child started with inheritance on would get, stays out of ours; only
// the three standard streams go over.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::platform {
namespace {

// The probe's answer when started by hand with every inheritable handle
// handed over, as CreateProcessW does without a list: its output goes to a
// file.
std::string probe_inheriting_all(const std::wstring& line, const std::filesystem::path& answer) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = ::CreateFileW(answer.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return "no answer file";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = out;
    PROCESS_INFORMATION started{};
    std::wstring text = line;
    const std::wstring program = path_from_utf8(HANDLE_PROBE).native();
    const BOOL ok = ::CreateProcessW(program.c_str(), text.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                     nullptr, &start, &started);
    ::CloseHandle(out);
    if (!ok) return "not started";
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::CloseHandle(started.hProcess);
    ::CloseHandle(started.hThread);
    std::ifstream in(answer);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProcessWindows, OnlyTheStreamsAreInherited) {
    const brisnel::testing::TempDir folder("brisnel-process");
    const std::filesystem::path file = folder.path() / "open.txt";
    std::ofstream(file) << "held open";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inherit, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string value = std::to_string(reinterpret_cast<std::uintptr_t>(held));

    Command probe;
    probe.program = path_from_utf8(HANDLE_PROBE);
    probe.args = {value, path_to_utf8(file)};
    auto out = run(probe);
    ASSERT_TRUE(out) << out.error().joined();
    EXPECT_EQ(out->out, "not inherited");

    // The probe does see the handle when it is handed over.
    const std::wstring line = L"probe " + path_from_utf8(value).native() + L" \"" + file.native() + L"\"";
    EXPECT_EQ(probe_inheriting_all(line, folder.path() / "answer.txt"), "inherited");
    ::CloseHandle(held);
}

}  // namespace
}  // namespace brisnel::platform
