#include "objects/text/font_kerning.h"

#include "objects/text/font.h"
#include "objects/text/free_type_library.h"
#include "objects/text/system_font_face.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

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
