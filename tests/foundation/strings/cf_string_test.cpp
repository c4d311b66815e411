/*
 * Checks how text passes between UTF-8 bytes, the UTF-16 units of CZM_CFString, narrower encodings
 * and fixed buffers. A conversion that cannot be done whole gives a null string, an empty result
 * or false, not part of the text; only the ZM_UniName255 form shortens what is too long. GetLength
 * counts UTF-16 units, whereas the char buffers are measured in bytes.
 */
#include "foundation/strings/cf_string.h"
#include "foundation/strings/string.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <string>

namespace {

// Grüße 日本 😀: two-byte, three-byte and four-byte UTF-8 (the last a UTF-16 pair).
const char* const kMixed = "Gr\xc3\xbc\xc3\x9f"
                           "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80";

TEST(CFStringTest, MadeOnlyFromValidUtf8)
{
    EXPECT_FALSE(CreateCFStringFromUtf8(kMixed).IsNull());
    EXPECT_TRUE(CreateCFStringFromUtf8(nullptr).IsNull());
    // The byte 0xFF occurs nowhere in UTF-8, and the 0xC3 on the next line opens a two-byte
    // sequence that never ends.
    EXPECT_TRUE(CreateCFStringFromUtf8("a\xff").IsNull());
    EXPECT_TRUE(CZM_String("a\xc3").CreateCFString().IsNull());

    CZM_CFString text("old", TextEncoding::Utf8);
    // Any bytes would pass as Latin-1, but this overlong form of a slash is refused as UTF-8 all
    // the same. The failed call also discards the old text, leaving the string null.
    EXPECT_FALSE(text.Assign("\xc0\xaf", TextEncoding::Latin1));
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(text.GetLength(), 0U);
    EXPECT_TRUE(text.ToStdString().empty());
    EXPECT_FALSE(text.CopyUniChars());
}

TEST(CFStringTest, ConvertsNonLatinTextWhole)
{
    const CZM_CFString text = CreateCFStringFromUtf8(kMixed);
    // Five letters, a space, two characters, a space and the pair: 5 + 1 + 2 + 1 + 2 = 11.
    EXPECT_EQ(text.GetLength(), 11U);  // the emoji takes two units
    EXPECT_EQ(text.ToStdString(), kMixed);
    EXPECT_EQ(text.ToUtf8StdString(), kMixed);
    EXPECT_EQ(text.ToWString().size(), 11U);
    // Each wchar_t holds one UTF-16 unit, even where the type is wide enough for a whole
    // character, so index 9 is the first half of the emoji's pair.
    EXPECT_EQ(text.ToWString()[9], static_cast<wchar_t>(0xD83D));
    EXPECT_EQ(text.CopyUniChars()->size(), 11U);

    CZM_String back;
    EXPECT_TRUE(back.AssignCFString(text, TextEncoding::Utf8));
    EXPECT_EQ(back.str(), kMixed);
}

TEST(CFStringTest, NarrowEncodingsRefuseCharactersTheyLack)
{
    struct Case {
        const char* utf8;
        TextEncoding encoding;
        std::string expected;  // empty: no form in that encoding
    };
    for (const Case& c :
         {Case {"caf\xc3\xa9", TextEncoding::Latin1, "caf\xe9"},
          Case {"caf\xc3\xa9", TextEncoding::Ascii, ""}, Case {"plain", TextEncoding::Ascii, "plain"},
          Case {"\xe6\x97\xa5", TextEncoding::Latin1, ""}}) {
        const CZM_CFString text(c.utf8, TextEncoding::Utf8);
        EXPECT_EQ(text.ToStdStringInEncoding(c.encoding), c.expected) << c.utf8;
        CZM_String bytes("before");
        // An empty expected text also means that this call must return false.
        EXPECT_EQ(bytes.AssignCFString(text, c.encoding), !c.expected.empty()) << c.utf8;
    }
}

TEST(CFStringTest, FixedBuffersTakeOnlyWhatFits)
{
    const CZM_CFString text("\xc3\xa9t\xc3\xa9", TextEncoding::Utf8);  // 3 units, 5 bytes
    // Five bytes of text and the closing NUL; the array of 5 below has no room for the NUL and is
    // refused.
    std::array<char, 6> exact {};
    EXPECT_TRUE(text.GetCText(exact));
    EXPECT_EQ(std::string(exact.data()), "\xc3\xa9t\xc3\xa9");
    std::array<char, 5> short_by_one {};
    EXPECT_FALSE(text.GetCText(short_by_one));
    EXPECT_FALSE(CZM_CFString::GetUtf8CText(QString("abc"), std::span<char>(exact.data(), 3)));

    // One length byte and up to 255 bytes of text. The limit counts bytes: 128 times é is only 128
    // units but 256 bytes, one too many.
    std::array<unsigned char, 256> prefixed {};
    EXPECT_TRUE(
        CZM_CFString(std::string(255, 'x').c_str(), TextEncoding::Utf8).GetLengthPrefixedText(prefixed));
    EXPECT_EQ(prefixed[0], 255);
    EXPECT_EQ(prefixed[255], 'x');
    std::string two_byte;
    for (int i = 0; i < 128; ++i) {
        two_byte += "\xc3\xa9";
    }
    EXPECT_FALSE(CZM_CFString(two_byte.c_str(), TextEncoding::Utf8).GetLengthPrefixedText(prefixed));
}

TEST(CFStringTest, UnicodeNamesStopAt255UnitsWithoutSplittingAPair)
{
    ZM_UniName255 name;
    EXPECT_TRUE(CZM_CFString(std::string(300, 'n').c_str(), TextEncoding::Utf8).GetUniName255(name));
    EXPECT_EQ(name.length, 255);
    EXPECT_EQ(name.unicode[254], u'n');

    std::string emoji_at_cut = std::string(254, 'n') + "\xf0\x9f\x98\x80";  // pair at units 254-255
    EXPECT_TRUE(CZM_CFString(emoji_at_cut.c_str(), TextEncoding::Utf8).GetUniName255(name));
    // The text has 256 units; a cut at 255 would keep only the first half of the pair, so the name
    // ends one unit earlier.
    EXPECT_EQ(name.length, 254);

    // Empty text counts as failure, and the length of 254 from the call before is reset to 0.
    EXPECT_FALSE(CZM_CFString("", TextEncoding::Utf8).GetUniName255(name));
    EXPECT_EQ(name.length, 0);
}

TEST(CFStringTest, TrimmedStdStringDropsOuterWhiteSpaceOnly)
{
    EXPECT_EQ(TrimmedStdString(" \t two words \r\n"), "two words");
    EXPECT_EQ(TrimmedStdString("   "), "");
    EXPECT_EQ(TrimmedStdString(nullptr), "");
    EXPECT_EQ(TrimmedStdString("\xc2\xa0x\xc2\xa0"), "\xc2\xa0x\xc2\xa0");  // bytes from 128 are no space
}

}  // namespace
