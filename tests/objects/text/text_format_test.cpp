#include "objects/groups/object_group.h"
#include "objects/text/object_glyph.h"
#include "objects/text/text_format.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::TempDir;

// A text as the format sees one: an object of the text kind that reports its layout.
class FakeText : public CZM_TalvoObjectGroup, public CZM_TalvoTextLayoutSettings {
public:
    FakeText(CZM_TextJustification justification, double spacing)
        : justification_(justification)
        , spacing_(spacing)
    {
        // The kind and the layout interface together make this pass for a text; the plain group
        // used further down has neither.
        SetKind(CZM_ObjectKind::Text);
    }
    CZM_TextJustification GetJustification() const override { return justification_; }
    double GetLineSpacing() const override { return spacing_; }

private:
    CZM_TextJustification justification_;
    double spacing_;
};

class TextFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(font_.SetFromFile(MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test")));
    }

    // Builds an "A" in the given font, or the fixture's font when none is given. The parent takes
    // ownership and the format gets only the pointer, so the parent has to outlive the next
    // derive.
    CZM_TalvoObjectGlyph* AddGlyph(CZM_TalvoObject& parent, double size, const CZM_TalvoFont* font = nullptr)
    {
        CZM_TalvoGlyphRequest request;
        request.code = 'A';
        request.font = font != nullptr ? font : &font_;
        request.size = size;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        EXPECT_TRUE(glyph->BuildFromFont(request));
        auto* added = static_cast<CZM_TalvoObjectGlyph*>(parent.AddChild(std::move(glyph)));
        format_.AddGlyph(added);
        return added;
    }

    TempDir dir_;
    CZM_TalvoFont font_;
    CZM_TalvoTextFormat format_;
};

TEST_F(TextFormatTest, StartsFromTheDefaultFontAndRefusesSizesNotAboveZero)
{
    CZM_TalvoTextFormat fresh;
    EXPECT_EQ(fresh.GetKind(), FontKind::System);
    EXPECT_EQ(std::string_view(fresh.GetName()), "Liberation Sans");
    EXPECT_EQ(fresh.GetSize(), 1.0);
    EXPECT_EQ(fresh.GetTracking(), 1.0);
    EXPECT_EQ(fresh.GetWidth(), 1.0);
    // A refused size or width leaves the old value standing, as the two checks after these calls
    // show.
    EXPECT_FALSE(fresh.SetSize(0.0));
    EXPECT_FALSE(fresh.SetWidth(-1.0));
    EXPECT_EQ(fresh.GetSize(), 1.0);
    EXPECT_EQ(fresh.GetWidth(), 1.0);

    ASSERT_TRUE(fresh.SetSize(2.5));
    fresh.SetJustification(CZM_TextJustification::Right);
    CZM_TalvoTextFormat copy;
    copy.CopyFrom(fresh);
    EXPECT_EQ(copy.GetSize(), 2.5);
    EXPECT_EQ(copy.GetJustification(), CZM_TextJustification::Right);
    EXPECT_TRUE(copy.IsSame(fresh));
}

TEST_F(TextFormatTest, DerivingTakesTheFirstGlyphAndMarksWhatOthersDisagreeOn)
{
    // The first glyph has size 0.5 in a centred text. The second, at 1.0, marks the size; the
    // third, in the right-aligned text, marks the justification. Both texts report spacing 0.25,
    // so that stays unmarked.
    FakeText centred(CZM_TextJustification::Centre, 0.25);
    FakeText right(CZM_TextJustification::Right, 0.25);
    AddGlyph(centred, 0.5);
    AddGlyph(centred, 1.0);
    AddGlyph(right, 0.5);
    format_.DeriveFromGlyphs();

    EXPECT_EQ(format_.GetSize(), 0.5);
    EXPECT_EQ(std::string_view(format_.GetName()), "Marlo Test Regular");
    EXPECT_EQ(format_.GetJustification(), CZM_TextJustification::Centre);
    EXPECT_EQ(format_.GetLineSpacing(), 0.25);
    EXPECT_TRUE(format_.IsMixed(CZM_TextFormatValue::Size));
    EXPECT_TRUE(format_.IsMixed(CZM_TextFormatValue::Justification));
    for (const auto value : {CZM_TextFormatValue::Font, CZM_TextFormatValue::LineSpacing,
                             CZM_TextFormatValue::Tracking, CZM_TextFormatValue::Width})
        EXPECT_FALSE(format_.IsMixed(value)) << static_cast<int>(value);

    // Another font marks the font; an empty list keeps every value and clears every flag.
    CZM_TalvoFont other;
    other.SetSystemFont("DejaVuSans");
    AddGlyph(centred, 0.5, &other);
    format_.DeriveFromGlyphs();
    EXPECT_TRUE(format_.IsMixed(CZM_TextFormatValue::Font));
    format_.ClearGlyphs();
    format_.DeriveFromGlyphs();
    EXPECT_FALSE(format_.IsMixed(CZM_TextFormatValue::Font));
    EXPECT_FALSE(format_.IsMixed(CZM_TextFormatValue::Size));
    EXPECT_EQ(format_.GetSize(), 0.5);
}

TEST_F(TextFormatTest, GlyphsOutsideTextsLeaveJustificationAndLineSpacingAlone)
{
    format_.SetJustification(CZM_TextJustification::Full);
    format_.SetLineSpacing(0.75);
    // The first glyph sits in a plain group with no layout to report, so the preset Full and 0.75
    // survive. The second glyph sits in a text, and that difference alone marks both values as
    // mixed.
    CZM_TalvoObjectGroup group;
    FakeText text(CZM_TextJustification::Left, 0.1);
    AddGlyph(group, 1.0);
    AddGlyph(text, 1.0);
    format_.DeriveFromGlyphs();
    EXPECT_EQ(format_.GetJustification(), CZM_TextJustification::Full);
    EXPECT_EQ(format_.GetLineSpacing(), 0.75);
    EXPECT_TRUE(format_.IsMixed(CZM_TextFormatValue::Justification));
    EXPECT_TRUE(format_.IsMixed(CZM_TextFormatValue::LineSpacing));
}

}  // namespace
