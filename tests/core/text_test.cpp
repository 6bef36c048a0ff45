#include "core/text.hpp"

#include <gtest/gtest.h>

namespace brisnel {
namespace {

TEST(CoreText, TrimmingAndCharacterPrefix) {
    EXPECT_EQ(trim("  \t取引先A　 "), "取引先A");
    EXPECT_EQ(trim("　 \u3000"), "");
    EXPECT_EQ(trim("a b"), "a b");
    const std::string kanji = "表表表";  // three characters, nine bytes
    EXPECT_EQ(char_prefix(kanji, 2), 6u);
    EXPECT_EQ(char_prefix(kanji, 80), 9u);
}

}  // namespace
}  // namespace brisnel
