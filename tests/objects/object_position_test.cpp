#include "object_fixtures.h"
#include "objects/groups/object_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string_view>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

}  // namespace

TEST(ObjectPosition, SetSizeFollowsKeepAspectAndSigns)
{
    struct Case {
        const char* name;
        double width, height;  // of the object, inches
        bool keep;
        double newWidth, newHeight;
        double expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"width decides", 2, 1, true, 4, 1, 4, 2},
        {"height decides", 2, 1, true, 2, 3, 6, 3},
        {"free", 2, 1, false, 4, 3, 4, 3},
        {"zero width keeps", 0, 1, false, 5, 2, 0, 2},
        {"zero request keeps", 2, 1, true, 0, 5, 2, 5},
        {"negative mirrors", 1, 1, false, -2, 3, 2, 3},
    };
    for (const Case& c : cases) {
        auto shape = MakeRect(0, 0, c.width * kInch, c.height * kInch);
        shape->SetKeepAspectRatio(c.keep);
        EXPECT_TRUE(shape->SetSize(c.newWidth, c.newHeight));
        EXPECT_DOUBLE_EQ(shape->GetWidth(), c.expectedWidth) << c.name;
        EXPECT_DOUBLE_EQ(shape->GetHeight(), c.expectedHeight) << c.name;
    }
}

TEST(ObjectPosition, NegativeWidthMirrorsLeftToRight)
{
    auto shape = marlo::test::MakePolygon({{0, 0}, {96, 0}, {0, 96}});
    shape->SetSize(-1, 1);
    // Scaling about the origin: the corner that was at the right now lies at the left.
    const CZM_PointD second = shape->GetPathList().GetPath(0)->GetNode(1)->Point();
    EXPECT_DOUBLE_EQ(second.x, -96);
    EXPECT_EQ(shape->GetMatrix().m[0][0], -1);
}

TEST(ObjectPosition, PositionAndCentreInInches)
{
    auto group = MakeGroup();
    group->AddChild(MakeRect(1 * kInch, 1 * kInch, 2 * kInch, 2 * kInch));
    auto* child = group->AddChild(MakeRect(3 * kInch, 4 * kInch, 5 * kInch, 6 * kInch));
    EXPECT_EQ(child->GetPositionInParent(), (CZM_PointD {2, 3}));
    EXPECT_EQ(child->GetCenter(), (CZM_PointD {4, 5}));

    child->SetPosition(10, 20);
    EXPECT_EQ(child->GetPosition(), (CZM_PointD {10, 20}));
    EXPECT_DOUBLE_EQ(group->GetWidth(), 11);
    child->SetLeft(0);
    EXPECT_EQ(child->GetPosition(), (CZM_PointD {0, 20}));
}

TEST(ObjectPosition, SkewTurnsOnlyTheXAxis)
{
    auto shape = MakeRect(0, 0, kInch, kInch);
    shape->SetRotateType(CZM_RotateType::Skew);
    shape->Rotate(30);
    const CZM_Matrix& m = shape->GetMatrix();
    EXPECT_NEAR(m.m[0][0], std::cos(30 * std::numbers::pi / 180), 1e-12);
    EXPECT_DOUBLE_EQ(m.m[1][1], 1.0);
    EXPECT_DOUBLE_EQ(m.m[0][1], 0.0);
}

// The rotate type and the keep-aspect flag are saved and count (see the style tests); the centre
// a turn goes about is where the next turn starts, no change of the object.
TEST(ObjectPosition, TheRotationCentreIsNotCounted)
{
    CZM_TalvoObject object;
    CZM_TalvoObject::ResetChangeCount();
    object.SetRotationCenter(1, 2);
    EXPECT_EQ(CZM_TalvoObject::GetChangeCount(true), 0);
    EXPECT_EQ(object.GetRotationCenter(), (CZM_PointD {1, 2}));
}

// Few objects are given a name, a rotation centre, a tool or a shape tool's value: each reads
// its default until it is set, and takes its default back.
TEST(ObjectPosition, WhatFewObjectsAreGivenTakesItsDefaultBack)
{
    CZM_TalvoObject object;
    object.SetRotationCenter(-0.0, 0.0);
    EXPECT_TRUE(std::signbit(object.GetRotationCenter().x)) << "kept bit for bit";
    object.SetName("leaf");
    object.SetRotationCenter(3, 4);
    object.SetTool(5);
    object.SetAuxiliaryValue(2);
    EXPECT_EQ(std::string_view(object.GetName()), "leaf");
    EXPECT_EQ(object.GetRotationCenter(), (CZM_PointD {3, 4}));
    EXPECT_EQ(object.GetAuxiliaryValue(), 2);

    object.SetName("");
    object.SetRotationCenter(0, 0);
    object.SetTool(0);
    object.SetAuxiliaryValue(0);
    int tool = -1;
    object.GetTool(tool);
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(std::string_view(object.GetName()), "");
    EXPECT_EQ(object.GetRotationCenter(), (CZM_PointD {0, 0}));
    EXPECT_EQ(object.GetAuxiliaryValue(), 0);
    EXPECT_EQ(object.GetStoredSourceOrigin(), (CZM_PointD {1, 1}));
    EXPECT_EQ(object.GetSourceScale(), 1.0);
}

TEST(ObjectPosition, FlipAboutALine)
{
    auto shape = MakeRect(1 * kInch, 0, 2 * kInch, kInch);
    shape->FlipHorizontal(true, 3);
    EXPECT_DOUBLE_EQ(shape->GetLeft(), 4);
    EXPECT_DOUBLE_EQ(shape->GetWidth(), 1);
    EXPECT_EQ(shape->GetMatrix().m[0][0], -1);
}

TEST(ObjectPosition, CanvasPlacementRotationsDoNotAddUp)
{
    CZM_TalvoObjectCanvas canvas;
    canvas.AddChild(MakeRect(0, 0, kInch, kInch));
    CZM_CanvasSettings placement;
    placement.firstText = CZM_String("mat");
    placement.fifthValue = 7;
    placement.secondNumber = 3;
    placement.secondFlag = true;
    placement.x = 2;
    placement.y = 3;
    placement.width = 4;
    placement.height = 4;
    placement.rotation = 30;
    ASSERT_TRUE(canvas.ApplyPlacement(placement));
    placement.rotation = 45;
    canvas.ApplyPlacement(placement);
    EXPECT_EQ(canvas.GetAppliedRotation(), 45);
    // The canvas keeps every setting it was placed by, and counts each placement.
    EXPECT_EQ(canvas.GetPlacement().firstText.str(), "mat");
    EXPECT_EQ(canvas.GetPlacement().fifthValue, 7);
    EXPECT_EQ(canvas.GetPlacement().secondNumber, 3);
    EXPECT_TRUE(canvas.GetPlacement().secondFlag);
    EXPECT_EQ(canvas.GetPlacement().changeCount, 2);
    // A square turned by 45 degrees is sqrt(2) times as wide as its side.
    EXPECT_NEAR(canvas.GetWidth(), 4 * std::sqrt(2.0), 1e-9);
}
