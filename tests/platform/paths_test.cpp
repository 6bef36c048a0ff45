#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include "support/system.hpp"

namespace brisnel::platform {
namespace {

TEST(Paths, EqualByComponents) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"/a/b.pdf", "/a/b.pdf", true},
        {"/a//b.pdf", "/a/b.pdf", true},
        {"/a/./b.pdf", "/a/b.pdf", true},
        {"a/b/", "a/b", true},
        {"/a/B.pdf", "/a/b.pdf", false},  // letter case counts
        {"a/b.pdf", "/a/b.pdf", false},   // relative against rooted
        {"./b.pdf", "b.pdf", false},      // a leading "." is a component
        {"a/../b.pdf", "b.pdf", false},   // ".." is not resolved
        {"a\\b.pdf", "a/b.pdf", brisnel::testing::kWindows},  // "\" separates on Windows only
    };
    for (const Case& c : cases) EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace brisnel::platform
