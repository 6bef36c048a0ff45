#pragma once
// Operating-system specifics. Everything that differs between Windows and
// POSIX systems sits behind these functions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace brisnel::platform {

// The running executable's own file, links resolved.
Result<std::filesystem::path> executable_path();

// The folder of the running executable.
Result<std::filesystem::path> executable_dir();

// The system's text for an errno value, as "… (os error N)".
Error os_error(int code);

// The program's arguments after its name, in UTF-8. POSIX systems hand them
// over as bytes, which are kept as they are; Windows hands them over as
// UTF-16, read from the wide command line rather than from `argv`, whose
// text is in the ANSI code page and loses every character outside it.
std::vector<std::string> arguments(int argc, char** argv);

// An environment variable's value, or none when it is unset. On Windows it
// is read from the wide environment and given in UTF-8.
std::optional<std::string> env(const char* name);

// Sets or removes one variable of this process's environment (UTF-8 on
// Windows), seen by children started afterwards.
Status set_env(const char* name, const std::string& value);
Status unset_env(const char* name);

// A path's text in UTF-8, and the path of a UTF-8 text. On POSIX systems a
// path is bytes and both keep them as they are; on Windows a path is UTF-16
// and text that does not convert (an unpaired surrogate) becomes U+FFFD.
std::string path_to_utf8(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(std::string_view text);

// Fills the bytes from the operating system's random source, which is
// fit for identifiers that must not repeat. Fails only when the system
// has no such source, with the system's text as the cause.
Status random_bytes(std::span<std::uint8_t> out);

// The shared-library file extension of this system, with its dot.
const char* library_extension();

// The extension of an executable file of this system: ".exe" or nothing.
const char* executable_extension();

// A shared library loaded by path; unloaded when dropped.
class Library {
public:
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    ~Library();

    // Loads the file at the path exactly; no search path is consulted when
    // the path is absolute. The error carries the loader's own text.
    static Result<Library> open(const std::filesystem::path& path);

    // The address of an exported symbol, or null.
    [[nodiscard]] void* symbol(const char* name) const;

private:
    void* handle_ = nullptr;
};

// The per-user folder for local application data: LOCALAPPDATA on Windows;
// elsewhere LOCALAPPDATA, then XDG_DATA_HOME, then HOME/.local/share. Only
// an absolute path counts; none usable gives no folder.
std::optional<std::filesystem::path> local_data_dir();

// Creates the folder readable by its owner only; an existing folder is kept
// as it is. The error carries the system's text.
Status make_private_dir(const std::filesystem::path& dir);

// Whether two paths name the same file by their components: the same root
// and the same names in order, where repeated separators and "." inside the
// path make no difference and names compare exactly (letter case included).
// On POSIX systems only "/" separates; "\" is an ordinary character there.
// On Windows both separate, and names still compare exactly.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// The path's last name, when it has one (not a root, "." or "..").
std::optional<std::string> file_name(const std::filesystem::path& path);

// The first `limit` bytes of a regular file (all of them when it is
// shorter). The file is opened without waiting and judged by the opened
// handle, so that a pipe, a device or a folder under the name is refused at
// once with the caller's sentence `not_regular` instead of blocking or
// being read. Open and read errors carry the system's text as their cause.
Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t limit,
                                      std::string_view not_regular);

}  // namespace brisnel::platform
