/*
 * Checks decimal parsing at the limits of several integer widths, expecting either the value or
 * the exact message of the failure.
 */
#include "core/integer.hpp"

#include <gtest/gtest.h>

using brisnel::parse_int;

TEST(ParseInt, UnsignedSixteenBit) {
    struct Case {
        const char* text;
        int value;  // -1: error
        const char* message;
    };
    // An unsigned type takes a leading plus but no minus, not even in "-0". The last text exceeds
    // 64 bits as well, so a number of any length must still be reported as too large.
    const Case cases[] = {
        {"0", 0, nullptr},
        {"+3", 3, nullptr},
        {"65535", 65535, nullptr},
        {"007", 7, nullptr},
        {"", -1, "cannot parse integer from empty string"},
        {"+", -1, "invalid digit found in string"},
        {"-", -1, "invalid digit found in string"},
        {"-1", -1, "invalid digit found in string"},
        {"-0", -1, "invalid digit found in string"},
        {"3a", -1, "invalid digit found in string"},
        {" 3", -1, "invalid digit found in string"},
        {"++3", -1, "invalid digit found in string"},
        {"65536", -1, "number too large to fit in target type"},
        {"9999999999999999999999", -1, "number too large to fit in target type"},
    };
    for (const auto& c : cases) {
        auto r = parse_int<std::uint16_t>(c.text);
        if (c.value >= 0) {
            ASSERT_TRUE(r) << c.text;
            EXPECT_EQ(*r, c.value) << c.text;
        } else {
            // ASSERT ends the test here, so error() is not read from a parse that succeeded.
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error().message, c.message) << c.text;
        }
    }
}

// Each limit is paired with the number one beyond it, and the message tells on which side the
// range was left.
TEST(ParseInt, SignedBounds) {
    EXPECT_EQ(*parse_int<std::int32_t>("-2147483648"), INT32_MIN);
    EXPECT_EQ(*parse_int<std::int32_t>("2147483647"), INT32_MAX);
    EXPECT_EQ(parse_int<std::int32_t>("-2147483649").error().message, "number too small to fit in target type");
    EXPECT_EQ(parse_int<std::int32_t>("2147483648").error().message, "number too large to fit in target type");
    EXPECT_EQ(*parse_int<std::uint8_t>("255"), 255);
    EXPECT_EQ(parse_int<std::uint8_t>("256").error().message, "number too large to fit in target type");
}
