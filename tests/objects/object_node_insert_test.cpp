/*
 * Checks how InsertNodeOnSegment adds an anchor to a path, given a click and the two nodes that
 * bound a segment. Clicks go in as inches, while nodes are read back in internal units. One test
 * covers straight edges including the closing one, one compares the halves of a split curve with
 * the original curve, and one passes node pairs that must be refused.
 */
#include "geometry/math/bezier_segment.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cmath>

using marlo::test::MakeRect;

namespace {

// Turns units into the inches a click is given in: a click at 0.25 inch lands at 24 units, so an
// inch is 96.
constexpr double k = CZM_TalvoObject::kUnitsPerInch;

// Looks only at the object's first path. Indices behind an inserted node move up by one, so nodes
// are fetched again after an insertion.
CZM_TalvoPathNode* NodeAt(CZM_TalvoObject& object, int index)
{
    return object.GetPathList().GetPath(0)->GetNode(index);
}

TEST(InsertNodeOnSegment, AStraightSegmentGetsOneAnchorAtTheNearestPoint)
{
    struct Case {
        int from, to;  // node indices of the segment's ends in the rectangle 0,0 - 96,96
        double x, y;  // the click, inches
        double nodeX, nodeY;  // where the new anchor lands, units
        int at;  // its index
    };
    // A closed path ends on a copy of its first node: the last case is its closing segment.
    for (const Case& c : {Case {0, 1, 0.25, -0.1, 24.0, 0.0, 1}, Case {1, 2, 2.0, 0.5, 96.0, 48.0, 2},
                          Case {3, 4, -0.2, 0.75, 0.0, 72.0, 4}}) {
        SCOPED_TRACE(c.from);
        auto square = MakeRect(0, 0, 96, 96);
        const int before = square->GetPathList().GetPath(0)->GetNodeCount();
        // Four corners and the closing copy make five, which is why 3 to 4 is a valid pair.
        ASSERT_EQ(before, 5);
        ASSERT_TRUE(square->InsertNodeOnSegment(c.x, c.y, NodeAt(*square, c.from), NodeAt(*square, c.to)));
        ASSERT_EQ(square->GetPathList().GetPath(0)->GetNodeCount(), before + 1);
        const CZM_TalvoPathNode& added = *NodeAt(*square, c.at);
        EXPECT_NEAR(added.x, c.nodeX, 1e-9) << c.from;
        EXPECT_NEAR(added.y, c.nodeY, 1e-9) << c.from;
        EXPECT_EQ(added.originalX, added.x);
        EXPECT_FALSE(added.IsControlPoint());
    }
}

TEST(InsertNodeOnSegment, ACurveIsSplitWithoutChangingItsShape)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    shape->GetPathList().CurveTo(30, 90, 120, 90, 150, 0);
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    const CZM_TalvoBezierSegment original({0, 0}, {30, 90}, {120, 90}, {150, 0});
    CZM_TalvoPath& path = *shape->GetPathList().GetPath(0);
    ASSERT_TRUE(shape->InsertNodeOnSegment(40.0 / k, 60.0 / k, path.GetNode(0), path.GetNode(3)));
    // Two cubics sharing one anchor need 4 + 4 - 1 = 7 nodes, so the old end moves from index 3 to
    // 6.
    ASSERT_EQ(path.GetNodeCount(), 7);
    const CZM_TalvoBezierSegment first(path.GetNode(0)->Point(), path.GetNode(1)->Point(),
                                       path.GetNode(2)->Point(), path.GetNode(3)->Point());
    const CZM_TalvoBezierSegment second(path.GetNode(3)->Point(), path.GetNode(4)->Point(),
                                        path.GetNode(5)->Point(), path.GetNode(6)->Point());
    EXPECT_FALSE(path.GetNode(3)->IsControlPoint());
    // Every point of the halves lies on the original curve.
    for (const CZM_TalvoBezierSegment* half : {&first, &second}) {
        for (int i = 0; i <= 10; ++i) {
            const CZM_PointD q = half->PointAt(i / 10.0);
            const CZM_PointD on = original.NearestPoint(q);
            EXPECT_LT(std::hypot(on.x - q.x, on.y - q.y), 1e-6);
        }
    }
    // The split point is the curve's point nearest the click.
    const CZM_PointD nearest = original.NearestPoint({40, 60});
    EXPECT_NEAR(path.GetNode(3)->x, nearest.x, 1e-6);
    EXPECT_NEAR(path.GetNode(3)->y, nearest.y, 1e-6);
}

TEST(InsertNodeOnSegment, NodesThatBoundNoSegmentChangeNothing)
{
    auto square = MakeRect(0, 0, 96, 96);
    auto other = MakeRect(200, 0, 296, 96);
    const int before = square->GetPathList().GetPath(0)->GetNodeCount();
    // The click lies right on the top edge, so only the node pair can cause the refusal: a null
    // end, two opposite corners, then a node of another object.
    EXPECT_FALSE(square->InsertNodeOnSegment(0.5, 0.0, NodeAt(*square, 0), nullptr));
    EXPECT_FALSE(square->InsertNodeOnSegment(0.5, 0.0, NodeAt(*square, 0), NodeAt(*square, 2)));
    EXPECT_FALSE(square->InsertNodeOnSegment(0.5, 0.0, NodeAt(*square, 0), NodeAt(*other, 1)));
    EXPECT_EQ(square->GetPathList().GetPath(0)->GetNodeCount(), before);
}

}  // namespace
