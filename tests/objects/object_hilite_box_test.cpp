/*
 * Checks a box whose four edges are read from the corner nodes of a path in its own path list.
 * SetRect creates that path and binds the corners, transforms move them, and Clear drops them.
 * Paths added straight to the list count only after BindCornerNodes. Clones carry the cell only
 * when geometry is asked for.
 */
#include "objects/object_hilite_box.h"

#include "geometry/paths/path.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Edge = std::array<double, 4>;

// The getter is passed as a member pointer, so one helper reads any of the four edges as x and y
// of the start, then x and y of the end.
Edge Read(const CZM_TalvoObjectHiliteBox& box,
          void (CZM_TalvoObjectHiliteBox::*get)(double&, double&, double&, double&) const)
{
    // Zeroed first, so the reading is defined even if a getter writes nothing.
    Edge e {};
    (box.*get)(e[0], e[1], e[2], e[3]);
    return e;
}

void ExpectEdge(const Edge& actual, const Edge& expected, const char* what)
{
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " coordinate " << i;
}

TEST(ObjectHiliteBox, EdgesOfTheCellFollowItsTransform)
{
    CZM_TalvoObjectHiliteBox box;
    EXPECT_EQ(box.GetKind(), CZM_ObjectKind::HiliteBox);
    EXPECT_DOUBLE_EQ(box.GetSourceScale(), 0.09375);
    box.ResetSourceScale();
    EXPECT_DOUBLE_EQ(box.GetSourceScale(), 0.09375);
    EXPECT_FALSE(box.HasCorners());
    ExpectEdge(Read(box, &CZM_TalvoObjectHiliteBox::GetLeftEdge), {0, 0, 0, 0}, "unset");

    ASSERT_TRUE(box.SetRect(10, 20));
    ASSERT_EQ(box.GetPathList().GetPathCount(), 1);
    EXPECT_TRUE(box.GetPathList().GetPath(0)->IsClosed());
    // Left and right edges read from top to bottom, top and bottom edges from left to right.
    ExpectEdge(Read(box, &CZM_TalvoObjectHiliteBox::GetLeftEdge), {0, 0, 0, 20}, "left");
    ExpectEdge(Read(box, &CZM_TalvoObjectHiliteBox::GetRightEdge), {10, 0, 10, 20}, "right");
    ExpectEdge(Read(box, &CZM_TalvoObjectHiliteBox::GetTopEdge), {0, 0, 10, 0}, "top");
    ExpectEdge(Read(box, &CZM_TalvoObjectHiliteBox::GetBottomEdge), {0, 20, 10, 20}, "bottom");

    // A quarter turn lays the left edge flat.
    box.SetTransform(CZM_Matrix::Rotation(90.0), CZM_TransformFlags::Store);
    // The edge is 20 long and was upright. Once turned, its ends share a y and lie 20 apart in x,
    // and the absolute value leaves the direction of the turn open.
    const Edge left = Read(box, &CZM_TalvoObjectHiliteBox::GetLeftEdge);
    EXPECT_NEAR(left[1], left[3], 1e-9);
    EXPECT_NEAR(std::abs(left[2] - left[0]), 20.0, 1e-9);

    box.Clear();
    EXPECT_FALSE(box.HasCorners());
}

TEST(ObjectHiliteBox, BindsCornersFromTheLastPathWithFourNodes)
{
    CZM_TalvoObjectHiliteBox box;
    ASSERT_TRUE(box.SetRect(10, 20));
    CZM_TalvoPathList& paths = box.GetPathList();
    paths.MoveTo(100, 100, CZM_PathEnd::AsIs);  // three nodes: not a cell
    paths.LineTo(110, 100);
    paths.LineTo(110, 110);
    paths.EndPath(CZM_PathEnd::AsIs);
    // The newest path has three nodes, so binding passes over it and stays with the 10 by 20 cell.
    box.BindCornerNodes();
    ExpectEdge(Read(box, &CZM_TalvoObjectHiliteBox::GetBottomEdge), {0, 20, 10, 20}, "three nodes ignored");

    paths.MoveTo(50, 60, CZM_PathEnd::AsIs);
    paths.LineTo(70, 60);
    paths.LineTo(70, 90);
    paths.LineTo(50, 90);
    paths.EndPath(CZM_PathEnd::Close);
    box.BindCornerNodes();
    // The bottom edge runs from the fourth node to the third, the same order SetRect's cell gives.
    ExpectEdge(Read(box, &CZM_TalvoObjectHiliteBox::GetBottomEdge), {50, 90, 70, 90}, "last cell wins");
}

TEST(ObjectHiliteBox, ClonesCarryTheCellOnlyWithGeometry)
{
    CZM_TalvoObjectHiliteBox box;
    ASSERT_TRUE(box.SetRect(10, 20));
    // Moving before cloning means the copy has to match the moved corners, not the ones SetRect
    // laid.
    box.Translate(1.0, 0.0, CZM_TransformFlags::Store);  // one inch right

    auto full = box.Clone(CZM_CloneFlags::Geometry | CZM_CloneFlags::KeepId, CZM_PropertyFlags::None);
    // The cast succeeds only if the clone keeps the derived type.
    auto* copy = dynamic_cast<CZM_TalvoObjectHiliteBox*>(full.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), box.GetId());
    ASSERT_TRUE(copy->HasCorners());
    ExpectEdge(Read(*copy, &CZM_TalvoObjectHiliteBox::GetTopEdge),
               Read(box, &CZM_TalvoObjectHiliteBox::GetTopEdge), "clone");
    EXPECT_EQ(copy->GetTightBox(), box.GetTightBox());

    auto bare = box.Clone(CZM_CloneFlags::None, CZM_PropertyFlags::None);
    auto* empty = dynamic_cast<CZM_TalvoObjectHiliteBox*>(bare.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->GetId(), box.GetId());
    EXPECT_EQ(empty->GetPathList().GetPathCount(), 0);
    EXPECT_FALSE(empty->HasCorners());
    // The hull box is copied even without geometry, so a filled box does not prove that a clone
    // has paths.
    EXPECT_EQ(empty->GetHullBox(), box.GetHullBox());
}

}  // namespace
