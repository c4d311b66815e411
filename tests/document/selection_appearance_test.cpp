#include "document_fixtures.h"

#include "objects/styles/gradient.h"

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
