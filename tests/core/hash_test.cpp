/*
 * Checks BLAKE3 digests against known values, and hashing in pieces against hashing all at once.
 */
#include "core/hash.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Blake3, KnownDigests) {
    EXPECT_EQ(brisnel::blake3_hex(""), "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
    EXPECT_EQ(brisnel::blake3_hex("abc"), "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
}

TEST(Blake3, IncrementalEqualsWhole) {
    std::string big(1 << 20, 'x');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
    brisnel::Hasher h;
    // 4093 does not divide 1 << 20, so the last piece has only 768 bytes.
    for (std::size_t i = 0; i < big.size(); i += 4093) h.update(std::string_view(big).substr(i, 4093));
    EXPECT_EQ(h.hex(), brisnel::blake3_hex(big));
}
