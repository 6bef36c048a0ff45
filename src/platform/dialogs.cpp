// The stand-in dialogs of the tests, the same on every system.

#include <utility>

#include "platform/dialogs.hpp"

namespace brisnel::platform {

// The request is recorded before an answer is looked for, so a cancelled dialog leaves one too.
Result<std::vector<std::filesystem::path>> FakeDialogs::open_files(const FileFilter& filter) {
    requests.push_back(Request{false, filter, {}});
    if (open_answers.empty()) return std::vector<std::filesystem::path>{};
    // Moved out before erase destroys the front element; an answer holding an error is returned
    // just the same.
    auto answer = std::move(open_answers.front());
    open_answers.erase(open_answers.begin());
    return answer;
}

Result<std::optional<std::filesystem::path>> FakeDialogs::save_file(const FileFilter& filter,
                                                                    const std::string& file_name) {
    // Open and save requests share one list, which keeps their order across both kinds.
    requests.push_back(Request{true, filter, file_name});
    if (save_answers.empty()) return std::optional<std::filesystem::path>{};
    auto answer = std::move(save_answers.front());
    save_answers.erase(save_answers.begin());
    return answer;
}

}  // namespace brisnel::platform
