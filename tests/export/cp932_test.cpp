// Code page 932 cases: what survives a round trip, and the decoder's
// replacements. (cp932_iconv_test.cpp compares with glibc over every value.)

#include "export/cp932.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brisnel::export_ {
namespace {

// What survives a trip to code page 932 and back, with its bytes.
std::optional<std::string> ours(const std::string& text) {
    std::string bytes;
    if (!cp932::round_trip(text, bytes)) return std::nullopt;
    return bytes;
}

TEST(Cp932, RoundTripCases) {
    struct Case {
        const char* text;
        bool kept;
    };
    const Case cases[] = {
        {"\u00A5", false},         // yen sign: written as 0x5C, read back as a backslash
        {"\u2212", false},         // minus sign: read back as the full-width hyphen-minus
        {"\U0001F600", false},     // emoji: no code at all
        {"\U000E0041", false},     // a tag character
        {"\uFFE5", true},          // full-width yen sign
        {"\uFF0D", true},
        {"ｱｲｳ、カタカナと漢字", true},
        {"ＮＥＣ①髙", true},       // NEC and IBM extensions
        {"\\~", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ours(c.text).has_value(), c.kept) << c.text;
    EXPECT_EQ(ours("\u9AD9"), std::string("\xFB\xFC"));  // the IBM row, not the NEC-selected one
    EXPECT_EQ(cp932::decode("\x81"), "\uFFFD");
    EXPECT_EQ(cp932::decode("\x81\x20" "A"), "\uFFFD A");  // an ASCII trail is read again
    EXPECT_EQ(cp932::decode("\xF0\x40"), "\uE000");
}

}  // namespace
}  // namespace brisnel::export_
