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

TEST(CoreText, ScalarValues) {
    // A stray byte keeps one position as U+FFFD.
    EXPECT_EQ(decode_utf8("a表\xFFz"), U"a表\uFFFDz");
    EXPECT_EQ(encode_utf8(U"a表\U0001F600"), "a表\U0001F600");
    EXPECT_EQ(trim(std::u32string_view(U"\u3000 ¥1,200\t")), U"¥1,200");
    EXPECT_EQ(trim(std::u32string_view(U"\u3000 ")), U"");
    EXPECT_TRUE(is_ascii("A-9 /"));
    EXPECT_FALSE(is_ascii("Ａ"));
}

}  // namespace
}  // namespace brisnel
