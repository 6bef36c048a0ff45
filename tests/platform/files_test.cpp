/*
 * Runs read_regular_file against paths in a temporary folder and checks its three outcomes. A
 * regular file gives its bytes, cut at the limit without an error; a path of another kind gives
 * the sentence the caller passed in; a missing file gives a fixed sentence with the system's text
 * as its one cause.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/platform.hpp"
#include "special_file.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::platform {
namespace {

constexpr const char* kNotRegular = "ファイルを指定してください";

TEST(RegularFile, ReadsUpToTheLimit) {
    testing::TempDir dir;
    const auto path = dir.path() / "a.txt";
    std::ofstream(path, std::ios::binary) << std::string(70000, 'x') << "end";
    EXPECT_EQ(read_regular_file(path, 1 << 20, kNotRegular).value().size(), 70003u);
    // A limit inside the second chunk of reading.
    EXPECT_EQ(read_regular_file(path, 70001, kNotRegular).value(), std::string(70000, 'x') + "e");
    // A limit of zero is still a success with no bytes, not an error.
    EXPECT_EQ(read_regular_file(path, 0, kNotRegular).value(), "");
}

TEST(RegularFile, RefusesWhatIsNoRegularFileAtOnce) {
    testing::TempDir dir;
    const auto fifo = brisnel::testing::special_file(dir.path(), "pipe.csv");
    ASSERT_FALSE(fifo.empty());
    const auto start = std::chrono::steady_clock::now();
    for (const auto& path : {fifo, dir.path()}) {
        auto bytes = read_regular_file(path, 100, kNotRegular);
        ASSERT_FALSE(bytes) << path;
        EXPECT_EQ(bytes.error(), Error(kNotRegular));
    }
    // On POSIX systems, opening a FIFO for reading normally waits for a writer, so the elapsed
    // time shows the refusal came without that wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(RegularFile, MissingFileCarriesTheSystemsText) {
    testing::TempDir dir;
    auto bytes = read_regular_file(dir.path() / "none.csv", 100, kNotRegular);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().message, "ファイルを開けません");
    ASSERT_EQ(bytes.error().causes.size(), 1u);
    EXPECT_NE(bytes.error().causes[0].find("(os error 2)"), std::string::npos);
}

}  // namespace
}  // namespace brisnel::platform
