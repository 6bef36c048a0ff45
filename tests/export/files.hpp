/*
 * Gives each test a private folder that lives as long as its Folder object, with helpers to write,
 * read and list files in it. Tests compare names() with an exact list to show that no stray file
 * is left. slurp and spit move bytes unchanged.
 */
#pragma once
// A fresh folder per test, and small file helpers.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace brisnel::test {

class Folder {
public:
    Folder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("brisnel-export-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        // The error_code form reports a failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(path_, ec);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const char* name) const { return path_ / name; }
    // Names of everything in the folder, sorted.
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(platform::path_to_utf8(e.path().filename()));
        // Directory order is unspecified, so exact comparisons need the sort.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

inline std::string slurp(const std::filesystem::path& p) {
    // Binary mode keeps CR LF pairs as they are on Windows too.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

}  // namespace brisnel::test
