/*
 * Checks a text class and the free functions around it: reading numbers, formatting, editing in
 * place, comparing, converting between UTF-8 and wide text, and cutting to a byte limit. Each test
 * builds its own values, so none depends on another's text. Expected results are spelled as bytes
 * where encoding matters, which keeps them independent of the source file's encoding.
 */
#include "foundation/strings/string.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(StringTest, NumbersReadWithBaseZeroThroughTheRecordAndBaseTenFreely)
{
    struct Case {
        const char* text;
        int viaRecord;
        int viaFree;
    };
    // Base zero takes the base from the prefix: "010" is octal 8 and "0x1A" is 16 + 10 = 26. Base
    // ten reads the 0 of "0x1A" and stops at the x.
    for (const Case& c : {Case {"010", 8, 10}, Case {"0x1A", 26, 0}, Case {"  42abc", 42, 42},
                          Case {"", 0, 0}, Case {"-7", -7, -7}, Case {"word", 0, 0}}) {
        EXPECT_EQ(CZM_String(c.text).ToInt(), c.viaRecord) << c.text;
        EXPECT_EQ(TextToInt(c.text), c.viaFree) << c.text;
    }
}

TEST(StringTest, RealsIgnoreTheUserLocale)
{
    // German numbers use a decimal comma, so a reader that followed this locale would stop at the
    // point in "0.5" and give 0.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(CZM_String(" 0.5 rest").ToDouble(), 0.5);
    EXPECT_DOUBLE_EQ(TextToDouble("+2.25"), 2.25);
    EXPECT_DOUBLE_EQ(TextToDouble("none"), 0.0);
    std::setlocale(LC_NUMERIC, old != nullptr ? "C" : "C");
}

TEST(StringTest, FormatKeepsLongTextsWhole)
{
    CZM_String text;
    const std::string long_part(5000, 'x');
    ASSERT_TRUE(text.Format("%s-%d", long_part.c_str(), 7));
    EXPECT_EQ(text.str(), long_part + "-7");
}

TEST(StringTest, AppendingOwnTextIsSafe)
{
    CZM_String text("abc");
    // The source points into the text's own buffer, which growing may move or overwrite before the
    // copy is done.
    text.AppendText(text.GetText() + 1);
    EXPECT_EQ(text.str(), "abcbc");
}

TEST(StringTest, NullSourcesFollowTheirRules)
{
    CZM_String text("keep");
    EXPECT_FALSE(text.Assign(nullptr));
    EXPECT_EQ(text.str(), "keep");
    // Both calls report false for null, but Assign keeps the old text while this one empties it.
    EXPECT_FALSE(text.SetTextOrClear(nullptr));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(text.IsEqualText(nullptr, true));
}

TEST(StringTest, EditsInPlace)
{
    // The space, "~", 0x7F and both bytes of the two-byte letter become one mark each, so the
    // length stays 8; "}" is the highest character kept here.
    CZM_String name("a b~\x7f\xc3\xa9}");
    name.ReplaceControlChars('_');
    EXPECT_EQ(name.str(), "a_b____}");

    CZM_String mixed("\t MiXed \xc3\x89 \r\n");
    mixed.Trim();
    EXPECT_EQ(mixed.str(), "MiXed \xc3\x89");
    mixed.ToLower();
    // Lowering leaves the accented capital's bytes alone; its small form would end in 0xA9.
    EXPECT_EQ(mixed.str(), "mixed \xc3\x89");

    CZM_String blank(" \t\n");
    blank.Trim();
    EXPECT_TRUE(blank.IsEmpty());
}

TEST(StringTest, ComparesWithOrWithoutCase)
{
    EXPECT_TRUE(CZM_String("Mat").IsEqual(CZM_String("mAT"), false));
    EXPECT_FALSE(CZM_String("Mat").IsEqual(CZM_String("mAT"), true));
}

TEST(StringTest, WideTextBecomesUtf8WhateverTheLocale)
{
    // The expected literal is split because a hex escape would otherwise take the following "e" as
    // another digit.
    EXPECT_EQ(CZM_String(L"Gr\u00fc\u00dfe \u65e5\u672c").str(),
              "Gr\xc3\xbc\xc3\x9f"
              "e \xe6\x97\xa5\xe6\x9c\xac");
    // U+1F600 comes out as the surrogate pair D83D, DE00 even where wchar_t could hold it in one
    // unit.
    EXPECT_EQ(CZM_String("\xc3\xa9\xf0\x9f\x98\x80").ToWString(), (std::wstring {L'\u00e9', 0xD83D, 0xDE00}));
    EXPECT_TRUE(CZM_String("\xff").ToWString().empty());
}

TEST(StringTest, InvalidUtf8IsReplaced)
{
    EXPECT_EQ(CZM_String("ok \xc3\xa9").CopyValidUtf8(), "ok \xc3\xa9");
    EXPECT_EQ(CZM_String("a\xffz").CopyValidUtf8(), "a\xef\xbf\xbdz");
}

TEST(TruncateUtf8Test, CutsOnlyBetweenCharacters)
{
    struct Case {
        std::string_view text;
        std::size_t limit;
        std::string_view kept;
    };
    // "é" is two bytes, "€" three.
    for (const Case& c : {Case {"abc", 5, "abc"}, Case {"abcdef", 3, "abc"}, Case {"a\xC3\xA9", 2, "a"},
                          Case {"a\xE2\x82\xAC", 3, "a"}, Case {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"}}) {
        // The limit counts bytes: at 3, "a" plus the three-byte sign would be split, so the cut
        // falls back to 1.
        EXPECT_EQ(TruncateUtf8(c.text, c.limit), c.kept) << c.text << " at " << c.limit;
    }
}
