/*
 * Implements the platform layer on Win32, the C runtime and the system random generator. Text is
 * UTF-8 on the caller's side and UTF-16 at the wide Win32 calls, so names, values and paths cross
 * through wide() and utf8(). Failures come back as Error values: error() and last_error() turn
 * Win32 codes into text, while os_error() does so for errno values. Calls that report a needed or
 * cut-off length are repeated with a larger buffer until the result fits. Library owns a module
 * handle, and local_data_dir() builds on env().
 */
#include "platform/windows.hpp"

#include <bcrypt.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <system_error>

#include "platform/platform.hpp"

namespace brisnel::platform {

namespace fs = std::filesystem;

namespace windows {

// Converts in two passes, the first to measure and the second to fill. The length is passed
// explicitly, so the view needs no terminating zero and none is counted in the result.
std::wstring wide(std::string_view text) {
    // The system call treats a length of 0 as an error, so empty text is answered before it.
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                              nullptr);
    return out;
}

// FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address through
// the buffer argument, hence the cast of a pointer to a pointer. That block must go back through
// LocalFree once it has been copied. System texts end in a line break, which is trimmed so that
// the number follows on the same line: code 5 gives "Access is denied. (os error 5)" on an English
// system.
Error error(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    char number[32];
    std::snprintf(number, sizeof number, " (os error %lu)", static_cast<unsigned long>(code));
    return Error((text.empty() ? std::string("Windows error") : utf8(text)) + number);
}

// Call this directly after the failing call, since another Win32 call in between may replace the
// thread's error code.
Error last_error() { return error(::GetLastError()); }

}  // namespace windows

// A cut-off name is reported as n equal to the buffer size, so only a smaller n is a complete
// path. The buffer doubles from 260 characters (260, 520, 1040 and so on) up to 33280, the first
// size past the 32768 limit; a name cut off even there is an error.
Result<fs::path> executable_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return fail(Error("実行ファイルの場所が分かりません").caused_by(windows::last_error().message));
        if (n < buffer.size()) {
            buffer.resize(n);
            return fs::path(buffer);
        }
        // Cut off: the name is longer than the buffer.
        if (buffer.size() >= 32768) return fail(Error("実行ファイルの場所が分かりません"));
        buffer.resize(buffer.size() * 2);
    }
}

Result<fs::path> executable_dir() {
    auto exe = executable_path();
    if (!exe) return fail(exe.error());
    return exe->parent_path();
}

// Takes errno values, not Win32 codes: the generic category would give the wrong text for a
// GetLastError() number.
Error os_error(int code) {
    char text[32];
    std::snprintf(text, sizeof text, " (os error %d)", code);
    return Error(std::error_code(code, std::generic_category()).message() + text);
}

// Ignores its parameters and splits the process's own UTF-16 command line instead, because a
// narrow argv is in the ANSI code page and can lose characters. The program name at index 0 is
// left out, and a command line that cannot be split gives an empty list.
std::vector<std::string> arguments(int, char**) {
    int count = 0;
    wchar_t** wide_args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> out;
    if (!wide_args) return out;
    for (int i = 1; i < count; ++i) out.push_back(windows::utf8(wide_args[i]));
    ::LocalFree(wide_args);
    return out;
}

std::optional<std::string> env(const char* name) {
    const std::wstring key = windows::wide(name);
    std::wstring value(256, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
        // Zero is returned both for a missing variable and for one set to empty text. The error
        // code, cleared before the call, tells them apart: not found gives nullopt, otherwise an
        // empty string.
        if (n == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (n < value.size()) {
            value.resize(n);
            return windows::utf8(value);
        }
        // A value of 300 characters returns 301 against the first buffer of 256; the second call
        // then returns 300, which is below 301 and ends the loop. It is a loop because the value
        // may grow between two calls.
        value.resize(n);  // n counts the terminating zero when the buffer is too small
    }
}

// The C runtime keeps a copy of the environment of its own, which getenv
// reads (libraries among them); both are changed together.
Status set_env(const char* name, const std::string& value) {
    const std::wstring key = windows::wide(name), text = windows::wide(value);
    if (!::SetEnvironmentVariableW(key.c_str(), text.c_str())) return fail(windows::last_error());
    // _wputenv takes "NAME=" as a request to remove the variable, so an empty value is not passed
    // to it.
    if (!value.empty()) {
        const std::wstring entry = key + L"=" + text;
        if (::_wputenv(entry.c_str()) != 0) return fail(os_error(errno));
    }
    return {};
}

Status unset_env(const char* name) {
    const std::wstring key = windows::wide(name);
    // A null value deletes the variable. One that does not exist counts as success, so unsetting
    // twice is harmless.
    if (!::SetEnvironmentVariableW(key.c_str(), nullptr) && ::GetLastError() != ERROR_ENVVAR_NOT_FOUND)
        return fail(windows::last_error());
    const std::wstring entry = key + L"=";
    if (::_wputenv(entry.c_str()) != 0) return fail(os_error(errno));
    return {};
}

std::string path_to_utf8(const fs::path& path) { return windows::utf8(path.native()); }

fs::path path_from_utf8(std::string_view text) { return fs::path(windows::wide(text)); }

// Fills the span in pieces of at most 1 GiB: 2.5 GiB takes calls of 1, 1 and 0.5 GiB. An empty
// span succeeds without a call. After a failure the contents must not be used, since earlier
// pieces may already be filled.
Status random_bytes(std::span<std::uint8_t> out) {
    // The system's preferred generator takes at most a ULONG of bytes a call.
    constexpr std::size_t most = 1u << 30;
    while (!out.empty()) {
        const std::size_t n = std::min(out.size(), most);
        const NTSTATUS status =
            ::BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) {
            char text[48];
            std::snprintf(text, sizeof text, "BCryptGenRandom (status 0x%08lx)", static_cast<unsigned long>(status));
            return fail(Error("乱数を取得できません").caused_by(text));
        }
        out = out.subspan(n);
    }
    return {};
}

const char* library_extension() { return ".dll"; }

const char* executable_extension() { return ".exe"; }

Library::Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

Library& Library::operator=(Library&& other) noexcept {
    // Without this test, moving a library onto itself would unload the module whose handle it then
    // keeps.
    if (this != &other) {
        if (handle_) ::FreeLibrary(static_cast<HMODULE>(handle_));
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Library::~Library() {
    if (handle_) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

Result<Library> Library::open(const fs::path& path) {
    // The libraries the file needs are looked for beside it first, and a
    // missing one is an error value here, not a message box.
    DWORD previous = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    // The altered search path is defined for absolute paths, so callers should pass one.
    HMODULE h = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Read before the error mode is restored, as that call could replace the code.
    const DWORD code = ::GetLastError();
    ::SetThreadErrorMode(previous, nullptr);
    if (!h) return fail(windows::error(code));
    Library lib;
    lib.handle_ = h;
    return lib;
}

// Gives null when no library is open or the name is not exported. The address is valid only while
// the module stays loaded, so this object must outlive its use.
void* Library::symbol(const char* name) const {
    if (!handle_) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::optional<fs::path> local_data_dir() {
    auto v = env("LOCALAPPDATA");
    if (!v || v->empty()) return std::nullopt;
    fs::path p = path_from_utf8(*v);
    // A relative value would place the data under whatever the current directory happens to be, so
    // it counts as no folder.
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

}  // namespace brisnel::platform
