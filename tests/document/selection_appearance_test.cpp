#include "document_fixtures.h"

#include "objects/pens/pen_color.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"

#include <gtest/gtest.h>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;

namespace {

struct TwoShapes : PageFixture {
    TwoShapes()
    {
        a = Add(MakeRectInches(0, 0, 1, 1));
        b = Add(MakeRectInches(3, 0, 5, 2));
        selection().Add(a, false, false);
        selection().Add(b, false, false);
    }
    CZM_TalvoSelection& selection() { return page().GetSelection(); }
    CZM_TalvoObject* a;
    CZM_TalvoObject* b;
};

}  // namespace

TEST(SelectionAppearance, EmptySelectionAnswersEmptyAndLeavesTheValue)
{
    PageFixture f;
    CZM_TalvoSelection& selection = f.page().GetSelection();
    double width = 7.0;
    EXPECT_EQ(selection.GetCommonStrokeWidth(width), CZM_QueryAnswer::Empty);
    EXPECT_EQ(width, 7.0);
    const CZM_TalvoGradient stale;
    const CZM_TalvoGradient* gradient = &stale;
    EXPECT_EQ(selection.GetCommonGradient(gradient), CZM_QueryAnswer::Empty);
    EXPECT_EQ(gradient, nullptr);
    EXPECT_TRUE(selection.GetCommonKeepProportions());
}

TEST(SelectionAppearance, ValuesCompareExactlyAndReportTheirMixedCode)
{
    TwoShapes f;
    double width = 0;
    ASSERT_TRUE(f.a->SetStrokeWidth(1.0));
    ASSERT_TRUE(f.b->SetStrokeWidth(1.0));
    EXPECT_EQ(f.selection().GetCommonStrokeWidth(width), CZM_QueryAnswer::Same);
    EXPECT_EQ(width, 1.0);
    ASSERT_TRUE(f.b->SetStrokeWidth(1.0000001));
    EXPECT_EQ(f.selection().GetCommonStrokeWidth(width), CZM_QueryAnswer::Mixed);
    EXPECT_EQ(width, 1.0);  // no mixed code: the first object's value

    f.b->SetCutDrawType(CZM_CutDrawType::Score);
    CZM_CutDrawType cut = CZM_CutDrawType::Cut;
    EXPECT_EQ(f.selection().GetCommonCutDrawType(cut), CZM_QueryAnswer::Mixed);
    EXPECT_EQ(cut, CZM_CutDrawType::Mixed);

    f.a->SetShadowType(CZM_ShadowCorner::Pointed);
    CZM_ShadowCorner corner = CZM_ShadowCorner::Straight;
    EXPECT_EQ(f.selection().GetCommonShadowType(corner), CZM_QueryAnswer::Mixed);
    EXPECT_EQ(corner, kMixedShadowCorner);

    f.selection().SetCutDrawType(CZM_CutDrawType::Draw);
    EXPECT_EQ(f.selection().GetCommonCutDrawType(cut), CZM_QueryAnswer::Same);
    EXPECT_EQ(cut, CZM_CutDrawType::Draw);
}

TEST(SelectionAppearance, AMixedGroupMakesTheSelectionMixed)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0, 0, 1, 1))->SetFillType(CZM_FillType::None);
    group->AddChild(MakeRectInches(2, 0, 3, 1));
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(f.Add(MakeRectInches(5, 5, 6, 6)), false, false);
    selection.Add(f.Add(std::move(group)), false, false);
    CZM_FillType fill = CZM_FillType::Color;
    EXPECT_EQ(selection.GetCommonFillType(fill), CZM_QueryAnswer::Mixed);
    EXPECT_EQ(fill, CZM_FillType::Mixed);

    selection.SetFillType(CZM_FillType::None);
    EXPECT_EQ(selection.GetCommonFillType(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(fill, CZM_FillType::None);
}

TEST(SelectionAppearance, KeepProportionsFlagsADifferenceUntilTheNextFillQuery)
{
    TwoShapes f;
    f.a->SetKeepAspectRatio(true);
    f.b->SetKeepAspectRatio(false);
    EXPECT_TRUE(f.selection().GetCommonKeepProportions());
    EXPECT_TRUE(f.selection().GetValuesDiffer());
    std::uint32_t color = 0;
    (void)f.selection().GetCommonFillColor(color);
    EXPECT_FALSE(f.selection().GetValuesDiffer());

    f.b->SetRotateType(CZM_RotateType::Skew);
    EXPECT_EQ(f.selection().GetCommonRotateType(), kMixedRotateType);
}

TEST(SelectionAppearance, ClipTypeIsAskedOfGroupsOnly)
{
    TwoShapes f;
    CZM_ClipType clip = CZM_ClipType::ClipMask;
    EXPECT_EQ(f.selection().GetCommonClipType(clip), CZM_QueryAnswer::Empty);
    EXPECT_EQ(clip, CZM_ClipType::ClipMask);
}

TEST(SelectionAppearance, OneGradientSpansTheWholeSelection)
{
    TwoShapes f;
    CZM_TalvoGradient gradient;
    f.selection().SetGradient(&gradient);
    const CZM_TalvoGradient* common = nullptr;
    EXPECT_EQ(f.selection().GetCommonGradient(common), CZM_QueryAnswer::Same);
    ASSERT_NE(common, nullptr);
    EXPECT_FALSE(f.a->GetFillGradient()->Differs(*f.b->GetFillGradient()));

    PageFixture plain;
    plain.page().GetSelection().Add(plain.Add(MakeRectInches(0, 0, 1, 1)), false, false);
    plain.page().GetSelection().Add(plain.Add(MakeRectInches(2, 0, 3, 1)), false, false);
    EXPECT_EQ(plain.page().GetSelection().GetCommonGradient(common), CZM_QueryAnswer::Same);
    EXPECT_EQ(common, nullptr);
}

TEST(SelectionAppearance, PatternFillsPassOverObjectsWithoutOne)
{
    CZM_TalvoPatternFill tiles;
    tiles.SetMirrorV(true);
    struct Case {
        bool firstPatterned, secondPatterned;
        CZM_QueryAnswer answer;
        bool found;
    };
    // A patterned object and a plain one agree when the patterned one comes first.
    for (const Case& c :
         {Case {true, false, CZM_QueryAnswer::Same, true}, Case {false, true, CZM_QueryAnswer::Mixed, true},
          Case {false, false, CZM_QueryAnswer::Same, false}}) {
        TwoShapes f;
        if (c.firstPatterned)
            (void)f.a->SetPatternFill(&tiles);
        if (c.secondPatterned)
            (void)f.b->SetPatternFill(&tiles);
        const CZM_TalvoPatternFill* common = nullptr;
        EXPECT_EQ(f.selection().GetCommonPatternFill(common), c.answer)
            << c.firstPatterned << c.secondPatterned;
        EXPECT_EQ(common != nullptr, c.found);
    }
    TwoShapes differing;
    differing.selection().SetPatternFill(&tiles);
    const CZM_TalvoPatternFill* common = nullptr;
    EXPECT_EQ(differing.selection().GetCommonPatternFill(common), CZM_QueryAnswer::Same);
    CZM_TalvoPatternFill turned(tiles);
    turned.SetMirrorV(false);
    (void)differing.b->SetPatternFill(&turned);
    EXPECT_EQ(differing.selection().GetCommonPatternFill(common), CZM_QueryAnswer::Mixed);
}

TEST(SelectionAppearance, PensAgreeOnlyWhenEveryObjectDrawsWithTheSamePen)
{
    CZM_TalvoPenColor red;
    red.SetColorAndName(0xFF0000FF, "Red");
    CZM_TalvoPenColor blue;
    blue.SetColorAndName(0xFFFF0000, "Blue");
    TwoShapes f;
    const CZM_TalvoPenColor* common = nullptr;
    EXPECT_EQ(f.selection().GetCommonPenColor(common), CZM_QueryAnswer::Same) << "no pens agree";
    EXPECT_EQ(common, nullptr);
    f.selection().SetPenColor(&red);
    EXPECT_EQ(f.selection().GetCommonPenColor(common), CZM_QueryAnswer::Same);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetName(), CZM_String("Red"));
    f.b->SetStrokePen(&blue);
    EXPECT_EQ(f.selection().GetCommonPenColor(common), CZM_QueryAnswer::Mixed);
}
