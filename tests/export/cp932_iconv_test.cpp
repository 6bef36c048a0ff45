// The code page 932 converter against glibc's over every scalar value and
// every one- and two-byte sequence.

#include "export/cp932.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "core/text.hpp"

namespace brisnel::export_ {
namespace {

// glibc's converter for code page 932 (never "SHIFT_JIS", which reads 0x5C
// as the yen sign). None when it refuses the input.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    [[nodiscard]] bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    std::optional<std::string> operator()(std::string_view in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(in.size() * 4 + 16, '\0');
        char* ip = const_cast<char*>(in.data());
        char* op = out.data();
        size_t il = in.size(), ol = out.size();
        if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return std::nullopt;
        if (iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return std::nullopt;
        out.resize(out.size() - ol);
        return out;
    }

private:
    iconv_t cd_;
};

std::string utf8(char32_t c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

// What survives a trip to code page 932 and back, with its bytes.
std::optional<std::string> ours(const std::string& text) {
    std::string bytes;
    if (!cp932::round_trip(text, bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::string> theirs(Iconv& to, Iconv& from, const std::string& text) {
    auto bytes = to(text);
    if (!bytes) return std::nullopt;
    auto back = from(*bytes);
    if (!back || *back != text) return std::nullopt;
    return bytes;
}

TEST(Cp932, EncoderEqualsGlibcOverEveryScalarValue) {
    Iconv to("CP932", "UTF-8"), from("UTF-8", "CP932");
    ASSERT_TRUE(to.ok() && from.ok());
    std::size_t kept = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = utf8(c);
        const auto a = ours(text);
        const auto b = theirs(to, from, text);
        if (c == 0x80) {
            // The standard writes U+0080 as the byte 0x80 and reads it back.
            EXPECT_EQ(a, std::string("\x80"));
            EXPECT_FALSE(b);
        } else if (c >= 0xE000 && c <= 0xE757) {
            // The standard decodes the user-defined area but cannot encode it.
            EXPECT_FALSE(a) << std::hex << static_cast<unsigned>(c);
            EXPECT_TRUE(b) << std::hex << static_cast<unsigned>(c);
        } else {
            ASSERT_EQ(a, b) << "U+" << std::hex << static_cast<unsigned>(c);
        }
        if (a) ++kept;
    }
    // ASCII and U+0080, 63 half-width katakana, the index's distinct characters.
    EXPECT_GT(kept, 7000u);
}

TEST(Cp932, DecoderEqualsGlibcOverEveryOneAndTwoByteSequence) {
    Iconv from("UTF-8", "CP932");
    ASSERT_TRUE(from.ok());
    const auto compare = [&](const std::string& bytes) {
        const std::string a = cp932::decode(bytes);
        const auto b = from(bytes);
        // Only the standard reads 0x80 (outside a trail position) as U+0080.
        const bool lone_0x80 = bytes[0] == '\x80' || (bytes.size() == 2 && bytes[1] == '\x80' &&
                                                       cp932::decode(bytes.substr(0, 1)) != "\uFFFD");
        if (lone_0x80) {
            EXPECT_FALSE(b);
            EXPECT_NE(a.find("\u0080"), std::string::npos);
            return;
        }
        if (b) {
            ASSERT_EQ(a, *b) << std::hex << static_cast<unsigned>(static_cast<unsigned char>(bytes[0]));
        } else {
            ASSERT_NE(a.find("\uFFFD"), std::string::npos)
                << std::hex << static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << " "
                << (bytes.size() > 1 ? static_cast<unsigned>(static_cast<unsigned char>(bytes[1])) : 0u);
        }
    };
    for (unsigned x = 0; x < 256; ++x) {
        compare(std::string(1, static_cast<char>(x)));
        for (unsigned y = 0; y < 256; ++y) compare(std::string{static_cast<char>(x), static_cast<char>(y)});
    }
}

}  // namespace
}  // namespace brisnel::export_
