#pragma once
// A fresh private folder for one test, removed with everything in it when
// the test ends.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brisnel::testing {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "brisnel-test") {
        // A name no one holds yet, taken by the creating call itself, as
        // mkdtemp does; the folder is then its owner's alone.
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::mt19937_64 generator{std::random_device{}()};
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = prefix + "-";
            for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
            std::error_code ec;
            if (std::filesystem::create_directory(base / name, ec)) {
                path_ = base / name;
                std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, ec);
                return;
            }
            if (ec) throw std::runtime_error("temporary folder: " + ec.message());
        }
        throw std::runtime_error("temporary folder: no free name");
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace brisnel::testing
