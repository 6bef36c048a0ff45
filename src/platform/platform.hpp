#pragma once
// Operating-system specifics. Everything that differs between Windows and
// POSIX systems sits behind these functions.

#include <filesystem>
#include <optional>
#include <string>

#include "core/error.hpp"

namespace brisnel::platform {

// The running executable's own file, links resolved.
Result<std::filesystem::path> executable_path();

// The folder of the running executable.
Result<std::filesystem::path> executable_dir();

// The system's text for an errno value, as "… (os error N)".
Error os_error(int code);

// An environment variable's value, or none when it is unset.
std::optional<std::string> env(const char* name);

// The shared-library file extension of this system, with its dot.
const char* library_extension();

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

}  // namespace brisnel::platform
