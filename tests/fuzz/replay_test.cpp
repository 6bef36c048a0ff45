// Every fuzz harness replays its seed corpus and every reproducer the
// fuzzers have found, so a fault once found stays found.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harnesses.hpp"

namespace brisnel::fuzz {
// Test names and messages show a harness by its name.
void PrintTo(const Harness& harness, std::ostream* out) { *out << harness.name; }
}  // namespace brisnel::fuzz

namespace {

namespace fs = std::filesystem;
using brisnel::fuzz::Harness;

// A folder that does not exist gives an empty list, so a harness without reproducers still passes.
// Names starting with a dot are skipped, as are subfolders. Sorting matters because directory
// order is unspecified, and a replay should run in the same order each time.
std::vector<fs::path> inputs_in(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Replay : public testing::TestWithParam<Harness> {};

TEST_P(Replay, SeedsAndReproducers) {
    const Harness& harness = GetParam();
    const fs::path top = BRISNEL_FUZZ_DIR;
    const auto seeds = inputs_in(top / "corpus" / harness.name);
    // Not fatal, so the reproducers still run when the seeds are missing. Seeds are required,
    // reproducers are not.
    EXPECT_FALSE(seeds.empty()) << harness.name;
    auto inputs = seeds;
    for (const auto& r : inputs_in(top / "reproducers" / harness.name)) inputs.push_back(r);
    for (const auto& file : inputs) {
        SCOPED_TRACE(file.string());
        const auto bytes = bytes_of(file);
        // Returning at all is the pass: a harness that finds a fault aborts the whole test
        // process.
        harness.run(bytes);
    }
}

// GoogleTest allows only letters, digits and underscores in these suffixes, so harness names must
// keep to them.
INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(brisnel::fuzz::kHarnesses),
                         [](const testing::TestParamInfo<Harness>& info) { return std::string(info.param.name); });

}  // namespace
