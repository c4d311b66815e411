#include "objects/text/font_kerning.h"

#include "objects/text/font.h"
#include "objects/text/free_type_library.h"
#include "objects/text/system_font_face.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::TempDir;

}  // namespace

TEST(FontKerning, PairsAndClassPairsComeFromEachFormOfTheTables)
{
    // The test font kerns "AB" by -80 and "a" before "A" or "B" by +40 through a pair and a class
    // pair, reached directly or through extension lookups; the older table kerns only "AB", by
    // -60. Pairs it does not name, and a glyph it does not hold, are not kerned.
    struct Case {
        std::string kind;
        int ab, aA, aB, ba, aa;
    };
    const Case cases[] = {
        {"gpos", -80, 40, 40, 0, 0},
        {"extension", -80, 40, 40, 0, 0},
        {"kern", -60, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const auto path
            = MakeTestFont(dir.path(), "kerned" + c.kind + ".ttf", "Marlo Kerned", "Regular", c.kind);
        ASSERT_FALSE(path.empty()) << c.kind;
        CZM_TalvoFont font;
        ASSERT_TRUE(font.SetFromFile(path)) << c.kind;
        const auto locked = LockFreeType();
        FT_FaceRec_* face = font.GetFace(nullptr);
        ASSERT_NE(face, nullptr);
        const CZM_FontKerning kerning(face);
        EXPECT_EQ(kerning.HasKerning(), !c.kind.empty()) << c.kind;
        const auto between = [&](char left, char right) {
            return kerning.Between(FT_Get_Char_Index(face, static_cast<unsigned char>(left)),
                                   FT_Get_Char_Index(face, static_cast<unsigned char>(right)));
        };
        EXPECT_EQ(between('A', 'B'), c.ab) << c.kind;
        EXPECT_EQ(between('a', 'A'), c.aA) << c.kind;
        EXPECT_EQ(between('a', 'B'), c.aB) << c.kind;
        EXPECT_EQ(between('B', 'A'), c.ba) << c.kind;
        EXPECT_EQ(between('a', 'a'), c.aa) << c.kind;
        EXPECT_EQ(between('A', 'z'), 0) << c.kind << ": a character the font lacks";
    }
}

namespace {

/// The run advances of the contextual test font, whichever form its rules take.
void ExpectContextualKerning(const CZM_FontKerning& kerning, FT_FaceRec_* face, const std::string& kind)
{
    const struct {
        const char* text;
        std::vector<int> advances;
    } cases[] = {
        {"AB", {-80, 0}},         {"BAB", {0, -180, 0}}, {"BBAB", {0, 0, -180, 0}},
        {"BaAB", {0, 0, -80, 0}}, {"aaa", {150, 0, 0}},  {"aaaa", {150, 150, 0, 0}},
        {"aa", {0, 0}},           {"BAa", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> glyphs;
        for (const char* p = c.text; *p != 0; ++p) {
            glyphs.push_back(FT_Get_Char_Index(face, static_cast<unsigned char>(*p)));
        }
        EXPECT_EQ(kerning.Along(glyphs), c.advances) << kind << ": " << c.text;
    }
    EXPECT_EQ(kerning.Between(FT_Get_Char_Index(face, 'A'), FT_Get_Char_Index(face, 'B')), -80) << kind;
}

}  // namespace

TEST(FontKerning, ContextualAdjustmentsKernAPairOnlyAmongItsNeighbours)
{
    // The test font kerns "AB" by -80 everywhere and by 100 more after a "B", through a chained
    // contextual lookup that calls a pair lookup; and widens an "a" by 150 before two more, through
    // one that calls a single adjustment. Its rules name their glyphs by coverage tables, by
    // glyphs and by classes.
    TempDir dir;
    for (const std::string kind : {"context", "context1", "context2"}) {
        const auto path = MakeTestFont(dir.path(), kind + ".ttf", "Marlo Context", "Regular", kind);
        ASSERT_FALSE(path.empty()) << kind;
        CZM_TalvoFont font;
        ASSERT_TRUE(font.SetFromFile(path)) << kind;
        const auto locked = LockFreeType();
        FT_FaceRec_* face = font.GetFace(nullptr);
        ASSERT_NE(face, nullptr);
        const CZM_FontKerning kerning(face);
        ASSERT_TRUE(kerning.HasKerning()) << kind;
        ExpectContextualKerning(kerning, face, kind);
    }
}

TEST(FontKerning, AnInstalledFontKernsItsWellKnownPairs)
{
    // The faces text is set in: "AV" and "To" stand closer than their advances, "HH" does not.
    CZM_TalvoFont font;
    font.SetSystemFont("LiberationSans");
    const CZM_SystemFontFace* face = font.GetSystemFace();
    ASSERT_NE(face, nullptr);
    EXPECT_LT(face->GetKerning('A', 'V'), 0);
    EXPECT_LT(face->GetKerning('T', 'o'), 0);
    EXPECT_EQ(face->GetKerning('H', 'H'), 0);
}

TEST(FontKerning, ARuleThatCallsItsOwnLookupAgainEndsAndThePairsStillKern)
{
    // Forty calls of itself at each of eight levels would be 40^8 lookups for each letter: the run
    // must end, and the font's plain pair after it still kern "AB".
    TempDir dir;
    const auto path = MakeTestFont(dir.path(), "selfcall.ttf", "Marlo Loop", "Regular", "selfcall");
    ASSERT_FALSE(path.empty());
    CZM_TalvoFont font;
    ASSERT_TRUE(font.SetFromFile(path));
    const auto locked = LockFreeType();
    FT_FaceRec_* face = font.GetFace(nullptr);
    ASSERT_NE(face, nullptr);
    const CZM_FontKerning kerning(face);
    ASSERT_TRUE(kerning.HasKerning());
    std::vector<std::uint32_t> glyphs;
    for (const char c : std::string_view("ABaABAB"))
        glyphs.push_back(FT_Get_Char_Index(face, static_cast<unsigned char>(c)));
    EXPECT_EQ(kerning.Along(glyphs), (std::vector<int> {-80, 0, 0, -80, 0, -80, 0}));
}
