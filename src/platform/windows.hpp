#pragma once
// What the Windows side of the platform layer shares: <windows.h> without
// its min and max macros, UTF-8 and UTF-16 texts, and the system's error
// texts. Included by the *_windows.cpp files only.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace brisnel::platform::windows {

// UTF-8 to UTF-16 and back; what does not convert becomes U+FFFD.
std::wstring wide(std::string_view text);
std::string utf8(std::wstring_view text);

// The system's text for a Win32 error code, in the language of the user's
// Windows, as "… (os error N)"; and the same for GetLastError().
Error error(DWORD code);
Error last_error();

}  // namespace brisnel::platform::windows
