#include "objects/object.h"

#include "geometry/paths/path.h"

#include "object_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;

namespace {

/// A 96-unit square with a 48-unit square hole.
std::unique_ptr<CZM_TalvoObjectShape> MakeFrame()
{
    auto frame = MakeRect(0, 0, 96, 96);
    CZM_TalvoPathList& paths = frame->GetPathList();
    paths.MoveTo(24, 24, CZM_PathEnd::AsIs);
    paths.LineTo(24, 72);
    paths.LineTo(72, 72);
    paths.LineTo(72, 24);
    paths.EndPath(CZM_PathEnd::Close);
    return frame;
}

TEST(ObjectShadow, RoundedShadowGrowsInFiveUnitStepsWhereTheObjectIsNow)
{
    auto small = MakeRect(0, 0, 96, 96);
    small->SetShadowSize(0.05);  // 0.512 units: not one step
    small->BuildRoundedShadow();
    EXPECT_EQ(small->GetShadowObject(), nullptr);

    auto rect = MakeRect(0, 0, 96, 96);
    rect->Translate(1.0, 0.0, CZM_TransformFlags::Store);  // one inch right: 96..192
    rect->SetShadowSize(1.0);  // 10.24 units: two steps of 5
    rect->BuildRoundedShadow();
    const CZM_TalvoObject* shadow = rect->GetShadowObject();
    ASSERT_NE(shadow, nullptr);
    const CZM_Bounds box = shadow->GetPathList().GetTightBounds();
    EXPECT_NEAR(box.left, 86.0, 0.1);
    EXPECT_NEAR(box.right, 202.0, 0.1);
    EXPECT_NEAR(box.top, -10.0, 0.1);
    EXPECT_NEAR(box.bottom, 106.0, 0.1);
    EXPECT_TRUE(shadow->GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(shadow->GetDecorationOwner(), rect.get());

    // A second call keeps the shadow that is there.
    rect->BuildRoundedShadow();
    EXPECT_EQ(rect->GetShadowObject(), shadow);
}

TEST(ObjectShadow, BlackoutMarksTheInnerPathsOfTheChosenOutline)
{
    auto frame = MakeFrame();
    frame->SetShadowSize(1.0);
    frame->BuildRoundedShadow();
    ASSERT_NE(frame->GetShadowObject(), nullptr);
    const CZM_TalvoPathList& shadow = frame->GetShadowObject()->GetPathList();
    ASSERT_EQ(shadow.GetPathCount(), 2);

    frame->ApplyBlackout(true);
    int innerShadow = 0;
    for (int i = 0; i < shadow.GetPathCount(); ++i)
        innerShadow += shadow.GetPath(i)->GetContainment() == CZM_Containment::Inner;
    EXPECT_EQ(innerShadow, 1);
    EXPECT_NE(frame->GetPathList().GetPath(1)->GetContainment(), CZM_Containment::Inner);

    frame->ApplyBlackout(false);
    EXPECT_EQ(frame->GetPathList().GetPath(1)->GetContainment(), CZM_Containment::Inner);
    EXPECT_EQ(frame->GetPathList().GetPath(0)->GetContainment(), CZM_Containment::Outer);

    auto plain = MakeFrame();
    plain->ApplyBlackout(true);  // no shadow object: nothing to mark
    EXPECT_EQ(plain->GetShadowObject(), nullptr);
    EXPECT_EQ(plain->GetDisplayPathCount(), 2);
}

TEST(ObjectShadow, OwnPathEdits)
{
    auto frame = MakeFrame();
    auto other = MakeRect(0, 0, 10, 10);
    EXPECT_EQ(frame->RemoveOwnPath(nullptr), 0);
    EXPECT_EQ(frame->RemoveOwnPath(other->GetPathList().GetPath(0)), 0);
    EXPECT_EQ(other->GetPathList().GetPathCount(), 1);

    frame->DeleteInnerPaths();
    ASSERT_EQ(frame->GetPathList().GetPathCount(), 1);
    EXPECT_NEAR(frame->GetPathList().GetPath(0)->GetNode(2)->x, 96.0, 1e-9);  // the outer square stays
    EXPECT_EQ(frame->RemoveOwnPath(frame->GetPathList().GetPath(0)), 1);
    EXPECT_EQ(frame->GetDisplayPathCount(), 0);
}

}  // namespace
