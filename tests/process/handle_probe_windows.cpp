// Says whether a handle value of its parent names, in this process, the
// file the parent opened under it:
//   process_handle_probe HANDLE PATH
// prints "inherited" or "not inherited".

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const auto value = static_cast<std::uintptr_t>(std::wcstoull(argv[1], nullptr, 10));
    HANDLE handle = reinterpret_cast<HANDLE>(value);
    wchar_t seen[MAX_PATH * 2] = {};
    wchar_t expected[MAX_PATH * 2] = {};
    DWORD flags = 0;
    bool same = false;
    if (::GetHandleInformation(handle, &flags) &&
        ::GetFinalPathNameByHandleW(handle, seen, MAX_PATH * 2, FILE_NAME_NORMALIZED) > 0) {
        HANDLE file = ::CreateFileW(argv[2], FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            if (::GetFinalPathNameByHandleW(file, expected, MAX_PATH * 2, FILE_NAME_NORMALIZED) > 0)
                same = std::wcscmp(seen, expected) == 0;
            ::CloseHandle(file);
        }
    }
    std::fputs(same ? "inherited" : "not inherited", stdout);
    return 0;
}
