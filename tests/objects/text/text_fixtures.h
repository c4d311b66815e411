// A test font and texts typed from it, for the text object tests.
#pragma once

#include "objects/text/font.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/text_glyph_place.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace marlo::test {

/// The test font of make_test_font.py: 1000 units per em, ascender 800, descender -200; "A"
/// advances 600 units, "B" 700, space 250, "a" 500. A font file's leading is its whole line
/// height (1100 units), so a glyph of size s is 2.1 s inches tall in a line.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetFontFaceCache().Clear();
        path_ = MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(path_.empty());
        ASSERT_TRUE(font_.SetFromFile(path_));
    }

    std::unique_ptr<CZM_TalvoObjectGlyph> Glyph(std::uint16_t code, double size = 1.0,
                                                CZM_GlyphType type = CZM_GlyphType::Horizontal)
    {
        CZM_TalvoGlyphRequest request;
        request.code = code;
        request.font = &font_;
        request.size = size;
        request.type = type;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        EXPECT_TRUE(glyph->BuildFromFont(request));
        return glyph;
    }

    /// Types the characters at the caret ("\n" is a line break).
    void Type(CZM_TalvoObjectGroupText& text, std::string_view characters, double size = 1.0)
    {
        const CZM_GlyphType type = text.GetTextKind() == CZM_TextKind::Vertical ? CZM_GlyphType::Vertical
            : text.GetTextKind() == CZM_TextKind::OnPath                        ? CZM_GlyphType::OnPath
            : text.GetTextKind() == CZM_TextKind::OnArc                         ? CZM_GlyphType::OnArc
                                                                                : CZM_GlyphType::Horizontal;
        for (const char c : characters)
            ASSERT_TRUE(text.InsertGlyph(Glyph(static_cast<std::uint8_t>(c), size, type), nullptr));
    }

    static double X(const CZM_TalvoObjectGlyph& glyph) { return text_place::PlaceX(glyph); }
    static double Y(const CZM_TalvoObjectGlyph& glyph) { return text_place::PlaceY(glyph); }
    /// The baseline of a glyph inside its text, internal units.
    static double Baseline(const CZM_TalvoObjectGlyph& glyph)
    {
        return Y(glyph) + 96.0 * (glyph.GetAscent() + glyph.GetBaselineOffset());
    }

    TempDir dir_;
    std::filesystem::path path_;
    CZM_TalvoFont font_;
};

}  // namespace marlo::test
