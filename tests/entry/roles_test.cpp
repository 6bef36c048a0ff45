/*
 * Checks how a list of arguments becomes one of three roles: a PDF worker, a column worker or the
 * window. Each table of arguments goes through parse(), and the test compares the role held in the
 * result or the exact error. The first argument picks the role, and the chosen worker reads the
 * rest by its own rules. Without an exact worker switch in first place, the whole list becomes
 * paths for the window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/roles.hpp"

namespace brisnel::main {
namespace {

Result<Role> parse(std::vector<std::string> args) { return parse_command_line(args); }

// The index may carry one plus sign and leading zeros, so "+3" gives 3 and "007" gives 7; 65535 is
// the largest accepted. Unknown flags after it are ignored, and repeats change nothing.
TEST(RolesTest, PdfWorkerTakesPathIndexAndFlagsAnywhereAfterIt) {
    struct Case {
        std::vector<std::string> args;
        // The last three values follow the flags: the first is true unless --image-only is given,
        // the second is set by --text-only and the third by --ocr.
        PdfWorkerRole role;
    } cases[] = {
        {{"--pdf-worker", "a.pdf", "0"}, {"a.pdf", 0, true, false, false}},
        {{"--pdf-worker", "a.pdf", "+3"}, {"a.pdf", 3, true, false, false}},
        {{"--pdf-worker", "a.pdf", "65535"}, {"a.pdf", 65535, true, false, false}},
        {{"--pdf-worker", "a.pdf", "007"}, {"a.pdf", 7, true, false, false}},
        {{"--pdf-worker", "a.pdf", "2", "--image-only"}, {"a.pdf", 2, false, false, false}},
        {{"--pdf-worker", "a.pdf", "2", "--ocr", "--text-only"}, {"a.pdf", 2, true, true, true}},
        {{"--pdf-worker", "a.pdf", "2", "--text-only", "--what", "--ocr"}, {"a.pdf", 2, true, true, true}},
        {{"--pdf-worker", "a.pdf", "2", "--ocr", "--ocr", "--OCR", "--text-only=1"}, {"a.pdf", 2, true, false, true}},
        // The flags are looked for only after the index.
        {{"--pdf-worker", "--ocr", "1"}, {"--ocr", 1, true, false, false}},
    };
    for (const auto& c : cases) {
        auto role = parse(c.args);
        // args[2] relies on each case having at least three arguments.
        ASSERT_TRUE(role) << c.args[2] << ": " << role.error().message;
        ASSERT_TRUE(std::holds_alternative<PdfWorkerRole>(*role));
        EXPECT_EQ(std::get<PdfWorkerRole>(*role), c.role) << c.args.back();
    }
}

TEST(RolesTest, ColumnWorkerTakesPathAndIndex) {
    // The trailing --ocr has no place in this role and does not make parsing fail.
    auto role = parse({"--column-worker", "/tmp/b.pdf", "+12", "--ocr"});
    ASSERT_TRUE(role);
    EXPECT_EQ(std::get<ColumnWorkerRole>(*role), (ColumnWorkerRole{"/tmp/b.pdf", 12}));
}

// A missing index is treated like an empty one. A missing path is reported for the PDF worker, but
// the column worker fails on the index instead. "-0" fails on its sign, not its value.
TEST(RolesTest, WorkerCommandLinesThatFail) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--pdf-worker"}, "原稿が必要です"},
        {{"--pdf-worker", "x.pdf"}, "cannot parse integer from empty string"},
        {{"--pdf-worker", "x.pdf", ""}, "cannot parse integer from empty string"},
        {{"--pdf-worker", "x.pdf", "-1"}, "invalid digit found in string"},
        {{"--pdf-worker", "x.pdf", "-0"}, "invalid digit found in string"},
        {{"--pdf-worker", "x.pdf", "3a"}, "invalid digit found in string"},
        {{"--pdf-worker", "x.pdf", " 3"}, "invalid digit found in string"},
        {{"--pdf-worker", "x.pdf", "+"}, "invalid digit found in string"},
        {{"--pdf-worker", "x.pdf", "++3"}, "invalid digit found in string"},
        {{"--pdf-worker", "x.pdf", "\xff"}, "invalid digit found in string"},
        {{"--pdf-worker", "x.pdf", "65536"}, "number too large to fit in target type"},
        {{"--pdf-worker", "x.pdf", "99999999999999999999"}, "number too large to fit in target type"},
        {{"--column-worker"}, "cannot parse integer from empty string"},
        {{"--column-worker", "x.pdf"}, "cannot parse integer from empty string"},
        {{"--column-worker", "x.pdf", "-5"}, "invalid digit found in string"},
    };
    for (const auto& c : cases) {
        auto role = parse(c.args);
        ASSERT_FALSE(role) << c.args.back();
        EXPECT_EQ(role.error(), Error(c.message)) << c.args.back();
    }
}

// The switch has to match in full: other letter case, an added "=1", a trailing space or an extra
// letter makes it a path. An empty list still succeeds, with no paths.
TEST(RolesTest, AnythingElseOpensTheWindowWithEveryArgumentAsAPath) {
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{}},
        {{"a.pdf", "b.png"}},
        {{"--PDF-worker", "x.pdf", "0"}},
        {{"--pdf-worker=1", "x.pdf"}},
        {{"--pdf-worker ", "x.pdf"}},
        {{"--column-workers"}},
        {{"x.pdf", "--pdf-worker", "x.pdf", "0"}},
    };
    for (const auto& c : cases) {
        auto role = parse(c.args);
        ASSERT_TRUE(role);
        ASSERT_TRUE(std::holds_alternative<WindowRole>(*role));
        std::vector<std::filesystem::path> paths(c.args.begin(), c.args.end());
        EXPECT_EQ(std::get<WindowRole>(*role).paths, paths);
    }
}

}  // namespace
}  // namespace brisnel::main
