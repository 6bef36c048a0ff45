#pragma once
// The system's file dialogs: choosing files to open and a file to save to.
// The shell asks through `Dialogs`, so its views can be driven by a fake.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace brisnel::platform {

// One named file-type filter: "PDF・画像" with pdf, png, jpg and jpeg.
// Extensions are given without their dot; letter case does not matter.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
    bool operator==(const FileFilter&) const = default;
};

inline constexpr const char* kNoDialogMessage = "ファイル選択の画面を表示できません";

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Asks for one or more existing files; none when the user cancels.
    virtual Result<std::vector<std::filesystem::path>> open_files(const FileFilter& filter) = 0;
    // Asks for the file to save to, proposing `file_name`; none when the
    // user cancels. The path is returned as chosen; nothing is replaced or
    // confirmed here.
    virtual Result<std::optional<std::filesystem::path>> save_file(const FileFilter& filter,
                                                                   const std::string& file_name) = 0;
};

// The desktop's own dialogs: GTK 3 on Linux (through the desktop portal
// where there is one), the shell's IFileOpenDialog and IFileSaveDialog on
// Windows. Each call is modal and blocks the calling thread until the user
// answers; call them from the interface thread only. The toolkit (GTK, or
// COM) is set up on the first call, never before; when it cannot be (no
// display), every call fails with kNoDialogMessage.
Dialogs& native_dialogs();

// A stand-in for tests: hands out the answers it is given, in order, and
// keeps every request.
class FakeDialogs final : public Dialogs {
public:
    struct Request {
        bool save = false;
        FileFilter filter;
        std::string file_name;  // save requests only
    };

    Result<std::vector<std::filesystem::path>> open_files(const FileFilter& filter) override;
    Result<std::optional<std::filesystem::path>> save_file(const FileFilter& filter,
                                                           const std::string& file_name) override;

    // Answers, taken front first; with none left the user is taken to cancel.
    std::vector<Result<std::vector<std::filesystem::path>>> open_answers;
    std::vector<Result<std::optional<std::filesystem::path>>> save_answers;
    std::vector<Request> requests;
};

}  // namespace brisnel::platform
