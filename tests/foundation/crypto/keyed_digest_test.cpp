/*
 * Checks the keyed hash and the key stretching against published vectors, then the random source
 * and the byte comparison. Binary results are turned into hex text so that they compare with the
 * vectors as printed.
 */
#include "foundation/crypto/keyed_digest.h"

#include "foundation/crypto/sealed_payload.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

// The span does not own its bytes; the string literals passed here outlive it.
std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Hex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        constexpr std::string_view kDigits = "0123456789abcdef";
        // High half first: 0x5b becomes "5" and then "b".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

TEST(KeyedDigest, HmacAndKeyStretchingGiveThePublishedBytes)
{
    // RFC 4231, test case 2; RFC 7914, the first PBKDF2-HMAC-SHA-256 vector.
    EXPECT_EQ(Hex(CryptoHmacSha256(Bytes("Jefe"), Bytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    const auto key = CryptoPbkdf2(Bytes("passwd"), Bytes("salt"), 1, 32);
    ASSERT_TRUE(key);
    EXPECT_EQ(Hex(*key), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
}

TEST(KeyedDigest, RandomBytesDifferAndComparisonNeedsEveryByte)
{
    // A set drops duplicates, so a size of 8 means that no two draws were equal.
    std::set<std::vector<std::uint8_t>> drawn;
    for (int i = 0; i < 8; ++i)
        drawn.insert(CryptoRandomBytes(16));
    EXPECT_EQ(drawn.size(), 8U);
    EXPECT_TRUE(CryptoEqualInConstantTime(Bytes("abcd"), Bytes("abcd")));
    EXPECT_FALSE(CryptoEqualInConstantTime(Bytes("abcd"), Bytes("abce")));
    // A matching prefix is not enough; the lengths must agree too.
    EXPECT_FALSE(CryptoEqualInConstantTime(Bytes("abcd"), Bytes("abc")));
}
