#include "objects/text/font.h"
#include "objects/text/font_character_set.h"
#include "objects/text/system_font_face.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::RunFontTools;
using marlo::test::TempDir;

std::vector<std::uint16_t> ParseCodes(const std::string& text)
{
    std::vector<std::uint16_t> codes;
    std::istringstream in(text);
    for (unsigned long code = 0; in >> code;)
        codes.push_back(static_cast<std::uint16_t>(code));
    return codes;
}

// fc-query prints a character set as blank-separated hex codes and ranges ("20-7e a0").
std::vector<std::uint16_t> ParseFcRanges(const std::string& text, std::size_t limit)
{
    std::vector<std::uint16_t> codes;
    std::istringstream in(text);
    for (std::string item; in >> item && codes.size() < limit;) {
        const std::size_t dash = item.find('-');
        const unsigned long first = std::stoul(item.substr(0, dash), nullptr, 16);
        const unsigned long last
            = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1), nullptr, 16);
        for (unsigned long code = first; code <= last && code < 65535 && codes.size() < limit; ++code)
            codes.push_back(static_cast<std::uint16_t>(code));
    }
    return codes;
}

TEST(FontCharacterSet, FileFontListsItsCharacterMapBelow65536)
{
    TempDir dir;
    const auto path = MakeTestFont(dir.path(), "test.ttf", "Marlo Test");
    ASSERT_FALSE(path.empty());
    CZM_TalvoFont font;
    ASSERT_TRUE(font.SetFromFile(path));

    CZM_TalvoFontCharacterSet set;
    const std::int32_t count = set.Load(font);

    const std::vector<std::uint16_t> expected = ParseCodes(
        RunFontTools(path, "print(' '.join(str(c) for c in sorted(font.getBestCmap()) if c <= 0xFFFF))"));
    ASSERT_EQ(expected.size(), 5u) << "U+1F600 has no 16-bit code";
    EXPECT_EQ(set.GetCodes(), expected);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::count(set.GetCodes().begin(), set.GetCodes().end(), 0xF600), 0) << "never wrapped";
    EXPECT_EQ(set.GetCode(-1), 0);
    EXPECT_EQ(set.GetCode(count), 0);
    EXPECT_EQ(std::string_view(set.GetFontName()), "Marlo Test Regular");
}

TEST(FontCharacterSet, UnreadableFontFileListsCodesBelow255AndASecondLoadReplacesTheFirst)
{
    TempDir dir;
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "broken.ttf", "not a font at all"));
    CZM_TalvoFont broken;
    EXPECT_FALSE(broken.SetFromFile(dir / "broken.ttf"));
    ASSERT_TRUE(broken.IsFileFont());

    CZM_TalvoFontCharacterSet set;
    EXPECT_EQ(set.Load(broken), 255);
    ASSERT_EQ(set.GetCount(), 255);
    EXPECT_EQ(set.GetCode(0), 0);
    EXPECT_EQ(set.GetCode(254), 254);
    EXPECT_EQ(set.GetCode(255), 0);

    CZM_TalvoFont good;
    ASSERT_TRUE(good.SetFromFile(MakeTestFont(dir.path(), "good.ttf", "Second")));
    EXPECT_EQ(set.Load(good), 5);
    EXPECT_EQ(set.GetCode(0), 0x20);
    EXPECT_EQ(std::string_view(set.GetFontName()), "Second Regular");
}

TEST(FontCharacterSet, SystemFontMatchesTheSetFontconfigReportsUpToItsGlyphCount)
{
    CZM_TalvoFont font;
    font.SetSystemFont("LiberationSans");
    const CZM_SystemFontFace* face = font.GetSystemFace();
    ASSERT_NE(face, nullptr);

    CZM_TalvoFontCharacterSet set;
    const std::int32_t count = set.Load(font);
    EXPECT_EQ(count, set.GetCount()) << "the codes listed, not the glyphs";
    EXPECT_LE(count, face->GetGlyphCount());

    std::string ranges;
    ASSERT_EQ(marlo::test::RunProgram({"fc-query", "-i", std::to_string(face->GetFaceIndex()), "-f",
                                       "%{charset}", face->GetFilePath().string()},
                                      &ranges),
              0);
    const auto expected = ParseFcRanges(ranges, static_cast<std::size_t>(face->GetGlyphCount()));
    ASSERT_GT(expected.size(), 200u);
    EXPECT_EQ(set.GetCodes(), expected);
}

TEST(FontCharacterSet, SystemFontThatIsNotInstalledListsNothing)
{
    CZM_TalvoFont font;
    font.SetSystemFont("NoSuchFontAnywhere-Regular");
    CZM_TalvoFontCharacterSet set;
    EXPECT_EQ(set.Load(font), 0);
    EXPECT_EQ(set.GetCode(0), 0);
    EXPECT_EQ(std::string_view(set.GetFontName()), "NoSuchFontAnywhere-Regular");
}

}  // namespace
