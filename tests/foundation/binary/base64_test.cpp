#include "foundation/binary/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Base64Test, EncodesWithPaddingAndNoLineBreaks)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"\xFF\xFE\xFD", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
    }
    // Every byte value in each of the three places of a group.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(Base64Encode(all + all.substr(1) + all.substr(2)).substr(0, 24), "AAECAwQFBgcICQoLDA0ODxAR");
    EXPECT_EQ(AsText(Base64DecodeToVector(Base64Encode(all + all.substr(1) + all.substr(2)))),
              all + all.substr(1) + all.substr(2));
    const std::string long_text = Base64Encode(std::string(1000, 'x'));
    EXPECT_EQ(long_text.size(), 1336u);
    EXPECT_EQ(long_text.find('\n'), std::string::npos);
}

TEST(Base64Test, BothDecodersRoundTripAndSkipWhiteSpace)
{
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 70; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        std::string text = Base64Encode(bytes);
        EXPECT_EQ(Base64DecodeToVector(text), bytes);
        EXPECT_EQ(Base64DecodeToBuffer(text), bytes);
        // Line breaks and blanks inside groups, as wrapped text has them.
        for (std::size_t at = 3; at < text.size(); at += 7) {
            text.insert(at, at % 2 ? "\r\n" : " \t");
        }
        EXPECT_EQ(Base64DecodeToVector(text), bytes) << text;
        EXPECT_EQ(Base64DecodeToBuffer(text), bytes) << text;
    }
}

TEST(Base64Test, TheStrictDecoderStopsAtPaddingTheTolerantOneReadsOn)
{
    EXPECT_EQ(AsText(Base64DecodeToVector("YQ==YWJj")), "a");
    EXPECT_EQ(AsText(Base64DecodeToVector("YWI=YWJj")), "ab");
    EXPECT_EQ(Base64DecodeToBuffer("YQ==YWJj").size(), 4u);  // six characters, 36 bits
    EXPECT_EQ(AsText(Base64DecodeToBuffer("YW")), "a");
    EXPECT_EQ(AsText(Base64DecodeToBuffer("YWJ")), "ab");
    for (const char* nothing : {"", "   \n", "=", "Y"}) {
        EXPECT_TRUE(Base64DecodeToBuffer(nothing).empty()) << nothing;
        EXPECT_TRUE(Base64DecodeToVector(nothing).empty()) << nothing;
    }
}
