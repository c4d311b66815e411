#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/text/font_character_map.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/font_manager.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::TempDir;

class CharacterMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetFontFaceCache().Clear();
        const auto path = MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(font_.SetFromFile(path));
    }

    std::vector<std::uint16_t> DistinctCodes(CZM_TalvoFontCharacterMap& map)
    {
        std::vector<std::uint16_t> codes;
        for (std::int32_t i = 0; CZM_TalvoObjectGlyph* glyph = map.GetDistinctGlyph(i); ++i)
            codes.push_back(glyph->GetCode());
        return codes;
    }

    TempDir dir_;
    CZM_TalvoFont font_;
};

TEST_F(CharacterMapTest, DistinctGlyphsSkipBlanksAndRepeatsOfThePreviousOutline)
{
    // The font's own characters: the blank goes; "b" shares "B"'s outline but follows "a";
    // U+1F600 has no 16-bit code and is not listed (never as U+F600, a missing-glyph box).
    ASSERT_TRUE(font_.LoadCharacterSet(nullptr, true));
    CZM_TalvoFontCharacterMap* map = font_.GetCharacterMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(DistinctCodes(*map), (std::vector<std::uint16_t> {'A', 'B', 'a', 'b'}));
    EXPECT_EQ(map->GetSlotCount(), 5);
    EXPECT_EQ(map->GetCount(), 4);
    EXPECT_EQ(std::string_view(map->GetGlyphAt(1)->GetName()), "Marlo Test Regular");
    std::uint32_t fill = 0;
    ASSERT_EQ(map->GetGlyphAt(1)->GetFillColor(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(fill, 0xFF000000u);
    ASSERT_TRUE(font_.LoadCharacterSet(nullptr, false));
    EXPECT_EQ(font_.GetCharacterMap(), map);  // built once

    // Codes 0 to 254: runs of the missing-glyph box collapse to one box each; control codes have
    // no outline at all, so the first box is "!".
    ASSERT_TRUE(font_.ReleaseCharacterSet());
    ASSERT_TRUE(font_.LoadCharacterSet(nullptr, false));
    map = font_.GetCharacterMap();
    EXPECT_EQ(map->GetSlotCount(), 255);
    EXPECT_EQ(DistinctCodes(*map), (std::vector<std::uint16_t> {'!', 'A', 'B', 'C', 'a', 'b', 'c'}));
    EXPECT_EQ(map->GetCount(), 7);
    EXPECT_EQ(map->GetDistinctGlyph(-1), nullptr);
    EXPECT_EQ(map->GetGlyphAt(255), nullptr);
}

TEST_F(CharacterMapTest, FontsWithoutCharactersOrOutlinesGiveNoDistinctGlyphs)
{
    // An installed font that is not there covers nothing: 255 slots, all built for code 0.
    CZM_TalvoFont missing;
    missing.SetSystemFont("Nowhere Sans");
    ASSERT_TRUE(missing.LoadCharacterSet(nullptr, true));
    CZM_TalvoFontCharacterMap* map = missing.GetCharacterMap();
    EXPECT_EQ(map->GetSlotCount(), 255);
    EXPECT_EQ(map->GetCount(), 0);
    for (const std::int32_t i : {0, 100, 254})
        EXPECT_EQ(map->GetGlyphAt(i)->GetCode(), 0);

    // A font file that cannot be read lists the codes 0 to 254 and draws none of them.
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir_ / "junk.ttf", "junk"));
    CZM_TalvoFont junk;
    EXPECT_FALSE(junk.SetFromFile(dir_ / "junk.ttf"));
    ASSERT_TRUE(junk.LoadCharacterSet(nullptr, true));
    map = junk.GetCharacterMap();
    EXPECT_EQ(map->GetSlotCount(), 255);
    EXPECT_EQ(map->GetDistinctGlyph(0), nullptr);
    ASSERT_NE(map->GetGlyphAt(65), nullptr);
    EXPECT_EQ(map->GetGlyphAt(65)->GetCode(), 65);
    EXPECT_EQ(map->GetGlyphAt(65)->GetPathList().GetPathCount(), 0);
    EXPECT_EQ(map->GetCount(), 0);
}

TEST(CharacterMap, LookingPastTheDistinctListBuildsMore)
{
    CZM_TalvoFont font;
    font.SetSystemFont("LiberationSans");
    ASSERT_TRUE(font.LoadCharacterSet(nullptr, true));
    CZM_TalvoFontCharacterMap* map = font.GetCharacterMap();
    ASSERT_NE(map->GetDistinctGlyph(79), nullptr);
    EXPECT_EQ(map->GetDistinctGlyph(0)->GetCode(), '!');
    CZM_TalvoObjectGlyph* far = map->GetDistinctGlyph(150);
    ASSERT_NE(far, nullptr);
    EXPECT_FALSE(far->IsSameOutline(map->GetDistinctGlyph(149)));
}

TEST_F(CharacterMapTest, TextsCountTheFontsOfTheirGlyphs)
{
    CZM_TalvoFont other;
    other.SetSystemFont("DejaVuSans");
    CZM_TalvoObjectGroup text;
    for (const CZM_TalvoFont* font : {&font_, &other, &font_}) {
        CZM_TalvoGlyphRequest request;
        request.code = 'A';
        request.font = font;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        ASSERT_TRUE(glyph->BuildFromFont(request));
        text.AddChild(std::move(glyph));
    }
    CZM_TalvoFontManager manager;
    manager.AddUsedFonts(&text);
    manager.AddUsedFonts(nullptr);
    EXPECT_EQ(manager.GetUseCount("Marlo Test Regular"), 2);
    EXPECT_EQ(manager.GetUseCount("DejaVu Sans"), 1);
    EXPECT_EQ(manager.GetFontCount(FontListKind::InUse), 2);
    manager.ReleaseUsedFonts(&text);
    EXPECT_EQ(manager.GetFontCount(FontListKind::InUse), 0);
}

}  // namespace
