/*
 * Builds highlight boxes with SetRect and reads the cell back edge by edge, as x1, y1, x2, y2. The
 * corners are nodes in the box's own path list, so the tests then turn, rebind, clone and resize
 * boxes to see which nodes the edges follow.
 */
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/text/hilite_box.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Edge = std::array<double, 4>;

Edge LeftEdge(const CZM_TalvoObjectHiliteBox& box)
{
    Edge e {};
    box.GetLeftEdge(e[0], e[1], e[2], e[3]);
    return e;
}

void ExpectEdge(const Edge& actual, const Edge& expected)
{
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

TEST(HiliteBox, SetRectBuildsTheCellWithItsFourEdges)
{
    CZM_TalvoObjectHiliteBox box;
    EXPECT_EQ(box.GetKind(), CZM_ObjectKind::HiliteBox);
    EXPECT_DOUBLE_EQ(box.GetSourceScale(), 0.09375);
    ASSERT_TRUE(box.SetRect(10, 20));
    ASSERT_EQ(box.GetPathList().GetPathCount(), 1);

    // Y grows downward, so the 10 by 20 cell has its bottom edge at y 20. Upright edges run from
    // top to bottom, level ones from left to right.
    Edge e {};
    ExpectEdge(LeftEdge(box), {0, 0, 0, 20});
    box.GetBottomEdge(e[0], e[1], e[2], e[3]);
    ExpectEdge(e, {0, 20, 10, 20});
    box.GetRightEdge(e[0], e[1], e[2], e[3]);
    ExpectEdge(e, {10, 0, 10, 20});
    box.GetTopEdge(e[0], e[1], e[2], e[3]);
    ExpectEdge(e, {0, 0, 10, 0});

    // The corners are transformed with the box: after a quarter turn the left edge lies flat.
    box.Transform(CZM_Matrix::Rotation(90), CZM_TransformFlags::Store);
    const Edge turned = LeftEdge(box);
    // The edge keeps its length of 20 but now runs along x; the absolute value leaves open which
    // way it points.
    EXPECT_NEAR(turned[1], turned[3], 1e-9);
    EXPECT_NEAR(std::abs(turned[2] - turned[0]), 20.0, 1e-9);
}

TEST(HiliteBox, BindCornerNodesNeedsFourNodesAndClonesBindTheirOwnPaths)
{
    CZM_TalvoObjectHiliteBox box;
    ASSERT_TRUE(box.SetRect(4, 8));
    box.GetPathList().MoveTo(100, 100, CZM_PathEnd::CloseIfEndsMeet);
    box.GetPathList().LineTo(110, 100);
    box.GetPathList().LineTo(110, 110);
    box.GetPathList().EndPath(CZM_PathEnd::AsIs);
    // The ends (100, 100) and (110, 110) do not meet, so CloseIfEndsMeet has nothing to close.
    ASSERT_EQ(box.GetPathList().GetPath(1)->GetNodeCount(), 3);
    box.BindCornerNodes();  // three nodes are too few; the cell keeps its corners
    ExpectEdge(LeftEdge(box), {0, 0, 0, 8});

    const auto copy = box.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
    const auto& clone = static_cast<const CZM_TalvoObjectHiliteBox&>(*copy);
    ASSERT_TRUE(clone.HasCorners());
    ExpectEdge(LeftEdge(clone), {0, 0, 0, 8});
    box.SetRect(1, 1);  // the clone's corners are its own nodes
    ExpectEdge(LeftEdge(clone), {0, 0, 0, 8});

    // Without the Geometry flag no path is copied, so the clone has no nodes to bind as corners.
    const auto bare = box.Clone(CZM_CloneFlags::None, CZM_PropertyFlags::None);
    EXPECT_EQ(bare->GetPathList().GetPathCount(), 0);
    EXPECT_FALSE(static_cast<const CZM_TalvoObjectHiliteBox&>(*bare).HasCorners());
}

}  // namespace
