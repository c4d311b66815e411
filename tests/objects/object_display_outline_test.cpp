/*
 * Checks which outlines of a framed square the node and outline searches can reach, once under
 * blackout and once when locked. Each test builds its own frame, sets one state on it and then
 * queries it. Node searches take internal units, 96 to the inch, while the hit tests take their
 * point in inches.
 */
#include "geometry/paths/path.h"
#include "geometry/paths/path_hit.h"
#include "geometry/paths/path_node.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

/// A square of two inches with a square hole of one inch in its middle.
std::unique_ptr<CZM_TalvoObjectShape> Frame()
{
    auto frame = MakeRect(0, 0, 2 * k, 2 * k);
    CZM_TalvoPathList& paths = frame->GetPathList();
    // The hole runs the same way round as the outer square, so its direction does not mark it as a
    // hole.
    paths.MoveTo(0.5 * k, 0.5 * k, CZM_PathEnd::AsIs);
    paths.LineTo(1.5 * k, 0.5 * k);
    paths.LineTo(1.5 * k, 1.5 * k);
    paths.LineTo(0.5 * k, 1.5 * k);
    paths.EndPath(CZM_PathEnd::Close);
    return frame;
}

TEST(DisplayOutline, ABlackoutHidesTheHoleFromTheNodeTools)
{
    for (const bool blackout : {false, true}) {
        SCOPED_TRACE(blackout);
        auto frame = Frame();
        if (blackout)
            frame->SetStyle(CZM_ObjectStyle::Blackout);
        double distance = 0.0;
        // A corner of the hole, then a point on its edge.
        EXPECT_EQ(frame->FindDisplayNode(0.5 * k, 0.5 * k, CZM_NodeSearch::Plain, &distance) != nullptr,
                  !blackout);
        EXPECT_EQ(frame->FindDisplayNodeRecord(0.5 * k, 0.5 * k, CZM_NodeSearch::Plain) != nullptr,
                  !blackout);
        CZM_TalvoPathHit hit;
        // This is the middle of the hole's top edge. The outer square is half an inch away, or 48
        // units, so it cannot supply the hit.
        EXPECT_EQ(frame->HitTestDisplaySegment(1.0, 0.5, hit, 2.0, CZM_HitTest::Plain), blackout ? 0 : 1);
        EXPECT_EQ(frame->HitTestDisplayOutline(1.0, 0.51, &hit, 2.0, &distance), blackout ? 0 : 1);
        // The rectangle takes in the hole's corners at 0.5 and 1.5 inches but not the outer ones
        // at 0 and 2.
        std::vector<CZM_TalvoPathNode*> nodes;
        (void)frame->CollectDisplayNodesInRect(0.4 * k, 0.4 * k, 1.6 * k, 1.6 * k, nodes);
        EXPECT_EQ(nodes.empty(), blackout);
        // The outer square stays within reach either way.
        EXPECT_EQ(frame->HitTestDisplayOutline(1.0, 0.01, &hit, 2.0, &distance), 1);
        // The distance comes back in internal units: 0.01 inch times 96 is 0.96.
        EXPECT_NEAR(distance, 0.96, 1e-6);
    }
}

TEST(DisplayOutline, ALockedObjectOffersNoNodeToGrabButStillListsItsNodes)
{
    auto frame = Frame();
    frame->SetLocked(true);
    double distance = 0.0;
    CZM_TalvoPathHit hit;
    // An outer corner lies exactly here, so only the lock can make the search fail.
    EXPECT_EQ(frame->FindDisplayNode(0, 0, CZM_NodeSearch::Plain, &distance), nullptr);
    EXPECT_EQ(frame->HitTestDisplayOutline(1.0, 0.0, &hit, 2.0, &distance), 0);
    std::vector<CZM_TalvoPathNode*> nodes;
    EXPECT_GT(frame->CollectDisplayNodesInRect(-1, -1, 2 * k + 1, 2 * k + 1, nodes), 0);
}

}  // namespace
