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

// The table maps no sequence to U+FFFD, so the strict decoder must refuse
// exactly what the lenient one replaces, and agree on everything else.
TEST(Cp932, StrictDecoderRefusesWhatTheLenientOneReplaces) {
    const auto compare = [](const std::string& bytes) {
        const std::string lenient = cp932::decode(bytes);
        const auto strict = cp932::decode_strict(bytes);
        if (lenient.find("\uFFFD") != std::string::npos) ASSERT_FALSE(strict) << lenient;
        else ASSERT_EQ(strict, lenient);
    };
    for (unsigned x = 0; x < 256; ++x) {
        compare(std::string(1, static_cast<char>(x)));
        for (unsigned y = 0; y < 256; ++y) compare(std::string{static_cast<char>(x), static_cast<char>(y)});
    }
    EXPECT_EQ(cp932::decode_strict("\x8B\xE0\x8A\x7A,\x90\x94\x97\xCA"), "金額,数量");
    EXPECT_FALSE(cp932::decode_strict("a\x81"));      // a lead byte at the end
    EXPECT_FALSE(cp932::decode_strict("\x81\x20" "A"));  // a lead byte before ASCII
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
