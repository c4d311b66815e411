/*
 * Drives the pen operations on single paths and on a list that holds the path being drawn, and
 * checks the nodes they leave. Once a segment has been added, the last cubic is a rubber band
 * behind the cursor node: moves shift its end, adding a segment starts the next band, and a commit
 * settles the segment before the cursor and may close the path. Closing or ending the drawing
 * clears the list's edit path, though the path itself stays in the list. Scripted cases fix exact
 * positions, and a long random run checks the links after each step.
 */
#include "../paths/path_fixtures.h"
#include "editing_fixtures.h"

#include <gtest/gtest.h>

#include <random>

using marlo::test::At;
using marlo::test::LinksValid;
using marlo::test::RecordingOwner;
using marlo::test::Shape;
using marlo::test::Square;

namespace {

/// A click at (x, y) without a drag, as the canvas sends it: the rubber band's end moves to the
/// click and becomes the cursor, a new band starts, and the release commits. True when that
/// closed and finished the path.
bool Click(CZM_TalvoPathList& list, double x, double y, bool tryClose = false)
{
    list.PenMoveEnd(x, y, false);
    list.PenAddSegment(x, y, false);
    return list.PenCommit(CZM_PenCloseMode::Straighten, tryClose);
}

}  // namespace

TEST(PenTest, BeginThenMoveTheRubberBandEnd)
{
    CZM_TalvoPath path;
    path.BeginPenPath(0, 0);
    ASSERT_EQ(Shape(path), "AccA");
    EXPECT_EQ(path.GetCursorNode(), path.GetLastNode());
    EXPECT_TRUE(path.GetCursorNode()->selected);
    EXPECT_EQ(path.GetFirstNode()->kind, CZM_NodeKind::Symmetric);

    // The end takes its incoming handle along while the first two nodes stay, so the curve runs
    // straight from (0, 0) to (10, 0).
    path.PenMoveEnd(10, 0, false);
    EXPECT_EQ(At(path, 0), CZM_PointD(0, 0));
    EXPECT_EQ(At(path, 1), CZM_PointD(0, 0));
    EXPECT_EQ(At(path, 2), CZM_PointD(10, 0));
    EXPECT_EQ(At(path, 3), CZM_PointD(10, 0));
    EXPECT_EQ(path.GetNode(3)->OriginalPoint(), CZM_PointD(10, 0));
}

TEST(PenTest, ASymmetricCursorContinuesItsIncomingHandle)
{
    CZM_TalvoPath path;
    path.StartAt(0, 0);
    path.PenCurveTo(2, 0, 15, 0, 20, 0);  // the incoming handle lies 5 units left of (20, 0)
    path.SetCursorNode(path.GetLastNode());
    path.PenAddSegment(40, 10, false);
    ASSERT_EQ(Shape(path), "AccAccA");
    EXPECT_EQ(At(path, 4), CZM_PointD(25, 0));
    EXPECT_EQ(At(path, 5), CZM_PointD(40, 10));
    EXPECT_EQ(path.GetNode(6)->kind, CZM_NodeKind::Symmetric);

    // With commit the band after the cursor goes, the cursor becomes a cusp, and the new band
    // starts from the last node without mirroring.
    path.SetCursorNode(path.GetNode(3));
    // The old band's three nodes go and the new one brings three, so the shape is unchanged. Node
    // 4 lands on the given point, where mirroring would have put it at (25, 0).
    path.PenAddSegment(50, 50, true);
    EXPECT_EQ(Shape(path), "AccAccA");
    EXPECT_EQ(path.GetNode(3)->kind, CZM_NodeKind::Cusp);
    EXPECT_EQ(At(path, 4), CZM_PointD(50, 50));
    EXPECT_EQ(path.GetCursorNode(), path.GetNode(3));
    EXPECT_TRUE(LinksValid(path));
}

TEST(PenTest, AScriptedDrawingClosesNearItsStartOnly)
{
    struct Case {
        double offset;  // of the last click from the start, on both axes
        bool closes;
    };
    // The offsets lie on either side of the closing limit. Both axes shift at once, so the
    // straight distances are about 12.7 and 15.6.
    for (const Case& c : {Case {9.0, true}, Case {11.0, false}}) {
        RecordingOwner owner;
        CZM_TalvoPathList list(&owner);
        CZM_TalvoPath* path = list.BeginPenPath(100, 100);
        Click(list, 100, 100);
        Click(list, 300, 100);
        Click(list, 300, 300);
        EXPECT_EQ(Click(list, 100 + c.offset, 100 + c.offset, true), c.closes) << c.offset;
        EXPECT_EQ(list.GetEditPath() == nullptr, c.closes);
        EXPECT_EQ(path->IsClosed(), c.closes);
        EXPECT_TRUE(LinksValid(*path)) << c.offset;
        EXPECT_EQ(list.GetPathCount(), 1);
        EXPECT_GT(owner.boundsCalls, 0);
        if (c.closes) {
            EXPECT_EQ(path->GetCursorNode(), nullptr);
            // The last click landed at (109, 109); closing moves that node onto the start.
            EXPECT_EQ(path->GetLastNode()->Point(), CZM_PointD(100, 100)) << "the ends rejoin";
        }
    }
}

TEST(PenTest, CommitStraightensOnlyACurveWhoseHandlesBothLieOnTheirAnchors)
{
    struct Case {
        const char* what;
        CZM_PointD handle1;  // relative to the segment start (0, 0)
        CZM_PointD handle2;  // relative to the cursor (50, 0)
        bool straightened;
    };
    // Offsets of 0.5 still count as lying on the anchor. The other two cases each have a handle
    // that is close on one axis only, which isn't enough: both handles must be near on both axes.
    const Case cases[] = {
        {"both on their anchors", {0.5, -0.5}, {-0.5, 0.5}, true},
        {"first handle pulled along y", {0.5, 20}, {0, 0}, false},
        {"second handle pulled along x", {0, 0}, {-20, 0.5}, false},
    };
    for (const Case& c : cases) {
        CZM_TalvoPath path;
        path.StartAt(-50, 0);
        path.LineTo(0, 0);
        path.PenCurveTo(c.handle1.x, c.handle1.y, 50 + c.handle2.x, c.handle2.y, 50, 0);
        CZM_TalvoPathNode* cursor = path.GetLastNode();
        path.SetCursorNode(cursor);
        path.PenAddSegment(80, 0, false);  // the rubber band
        // The commit returns the cursor, the same node as before even when the two handles in
        // front of it have been removed. The band behind it stays in both shapes.
        ASSERT_EQ(path.PenCommit(CZM_PenCloseMode::Straighten, false), cursor);
        EXPECT_EQ(Shape(path), c.straightened ? "AAAccA" : "AAccAccA") << c.what;
        EXPECT_TRUE(LinksValid(path)) << c.what;
    }

    CZM_TalvoPath kept;
    kept.StartAt(-50, 0);
    kept.LineTo(0, 0);
    // Both handles lie exactly on their anchors, so Straighten would turn this into a line;
    // KeepCurves has to leave it.
    kept.PenCurveTo(0, 0, 50, 0, 50, 0);
    kept.SetCursorNode(kept.GetLastNode());
    kept.PenAddSegment(80, 0, false);
    kept.PenCommit(CZM_PenCloseMode::KeepCurves, false);
    EXPECT_EQ(Shape(kept), "AAccAccA");
}

TEST(PenTest, PenListBoxesCoverEveryPath)
{
    RecordingOwner owner;
    CZM_TalvoPathList list(&owner);
    list.AddPath(Square(500, 500, 100));
    list.BeginPenPath(0, 0);
    EXPECT_EQ(list.GetHullBounds(), (CZM_Bounds {0, 0, 600, 600}));
    Click(list, 0, 0);
    Click(list, 50, 0);
    EXPECT_EQ(list.GetHullBounds().right, 600);
    list.EndPenPath(CZM_PenEnd::Commit);
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {0, 0, 600, 600}));
    EXPECT_EQ(list.GetEditPath(), nullptr);
}

TEST(PenTest, StartingAnotherPenPathFinishesTheFirst)
{
    CZM_TalvoPathList list;
    CZM_TalvoPath* first = list.BeginPenPath(0, 0);
    Click(list, 0, 0);
    Click(list, 40, 0);
    CZM_TalvoPath* second = list.BeginPenPath(100, 100);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetCursorNode(), nullptr);
    EXPECT_EQ(list.GetEditPath(), second);
    EXPECT_EQ(list.GetPathCount(), 2);
    EXPECT_TRUE(LinksValid(*first));
    EXPECT_EQ(first->GetLastNode()->Point(), CZM_PointD(40, 0)) << "the rubber band is dropped";

    // The second path has had no clicks, just the band it began with; closing it still has to give
    // a sound closed path.
    list.EndPenPath(CZM_PenEnd::Close);
    EXPECT_TRUE(second->IsClosed());
    EXPECT_TRUE(LinksValid(*second));
}

TEST(PenTest, ContinuingFromAFirstNodeReversesThePath)
{
    CZM_TalvoPathList list;
    CZM_TalvoPath* path = list.AddPath(marlo::test::Polyline({{0, 0}, {10, 0}, {20, 5}}));
    // The node is held across the reversal: the same object moves from index 0 to 2 and becomes
    // the cursor.
    CZM_TalvoPathNode* start = path->GetFirstNode();
    ASSERT_TRUE(list.SetEditPathFromNode(start, true));
    EXPECT_EQ(list.GetEditPath(), path);
    EXPECT_EQ(At(*path, 2), CZM_PointD(0, 0)) << "the old start is now the end";
    EXPECT_TRUE(list.IsCursorNode(start));
    EXPECT_EQ(list.GetCursorPoint(), CZM_PointD(0, 0));
    EXPECT_EQ(Shape(*path), "AAAccA") << "a rubber band starts from it";
    EXPECT_TRUE(LinksValid(*path));

    CZM_TalvoPathList other;
    EXPECT_FALSE(other.SetEditPathFromNode(start, false)) << "a path of another list";
    EXPECT_FALSE(other.PenCommit(CZM_PenCloseMode::Straighten, true)) << "nothing being drawn";
    EXPECT_EQ(other.GetCursorPoint(), CZM_PointD(0, 0));
}

TEST(PenTest, CursorMovesAndKindChangesCarryItsHandles)
{
    CZM_TalvoPathList list;
    CZM_TalvoPath* path = list.BeginPenPath(0, 0);
    path->PenCurveTo(10, 0, 20, 10, 30, 10);
    // Beginning gives nodes 0 to 3 at the origin and the curve adds 4 to 6. Node 3 has handles 2
    // and 4, so those move by (5, -5) with it and 5 stays.
    path->SetCursorNode(path->GetNode(3));  // between the two cubics
    list.MoveCursorBy(5, -5);
    EXPECT_EQ(At(*path, 2), CZM_PointD(5, -5));
    EXPECT_EQ(At(*path, 3), CZM_PointD(5, -5));
    EXPECT_EQ(At(*path, 4), CZM_PointD(15, -5));
    EXPECT_EQ(At(*path, 5), CZM_PointD(20, 10)) << "only the cursor's own handles";
    list.SetCursorNodeKind(CZM_NodeKind::Corner);
    EXPECT_EQ(path->GetNode(3)->kind, CZM_NodeKind::Corner);
    EXPECT_EQ(At(*path, 4), CZM_PointD(5, -5));

    // Drops nodes 0 to 2, so the cursor at (5, -5) becomes the first node and must lose its link
    // to the removed handle.
    list.PenRemoveFirstSegment();
    EXPECT_EQ(Shape(*path), "AccA");
    EXPECT_EQ(path->GetFirstNode()->prev, nullptr);
}

TEST(PenTest, ResumeTheLastCurveAndPutItBack)
{
    CZM_TalvoPathList list;
    auto source = marlo::test::Polyline({{0, 0}, {10, 0}});
    source->CurveTo(12, 5, 18, 5, 20, 0);
    CZM_TalvoPath* path = list.AddPath(std::move(source));

    CZM_PointD c1, c2, end;
    // The curve is taken off the path and handed out through the three points, which leaves (10,
    // 0) as the cursor for ResumeWithCurve to continue from.
    ASSERT_TRUE(list.ResumeLastCurve(c1, c2, end));
    EXPECT_EQ(c1, CZM_PointD(12, 5));
    EXPECT_EQ(c2, CZM_PointD(18, 5));
    EXPECT_EQ(end, CZM_PointD(20, 0));
    EXPECT_EQ(Shape(*path), "AA");
    EXPECT_TRUE(list.IsCursorNode(path->GetLastNode()));

    ASSERT_TRUE(list.ResumeWithCurve(c1, c2, end));
    EXPECT_EQ(Shape(*path), "AAccA");
    EXPECT_EQ(At(*path, 4), CZM_PointD(20, 0));
    EXPECT_TRUE(LinksValid(*path));

    CZM_TalvoPathList lines;
    lines.AddPath(marlo::test::Polyline({{0, 0}, {10, 0}}));
    EXPECT_FALSE(lines.ResumeLastCurve(c1, c2, end)) << "it ends with a line";
    CZM_TalvoPathList empty;
    EXPECT_FALSE(empty.ResumeWithCurve(c1, c2, end));
}

TEST(PenTest, RandomPenSessionsKeepPathsSound)
{
    // A fixed seed, so a failing session and step come up again on the next run.
    std::mt19937 random(7);
    const auto coordinate = [&random] { return static_cast<double>(random() % 400); };
    int closed = 0;
    for (int session = 0; session < 200; ++session) {
        CZM_TalvoPathList list;
        list.BeginPenPath(coordinate(), coordinate());
        // A commit that closes the path clears the edit path and ends the session early.
        for (int step = 0; step < 30 && list.GetEditPath() != nullptr; ++step) {
            const double x = coordinate();
            const double y = coordinate();
            switch (random() % 7) {
            case 0:
            case 1:
                list.PenMoveEnd(x, y, random() % 2 == 0);
                break;
            case 2:
                list.PenAddSegment(x, y, random() % 4 == 0);
                break;
            case 3:
                closed += list.PenCommit(static_cast<CZM_PenCloseMode>(random() % 2), true) ? 1 : 0;
                break;
            case 4:
                list.MoveCursorBy(x / 40 - 5, y / 40 - 5);
                break;
            case 5:
                list.SetCursorNodeKind(static_cast<CZM_NodeKind>(random() % 4));
                break;
            default:
                // Back near the start, where a commit closes the path.
                const CZM_PointD start = list.GetPath(0)->GetFirstNode()->OriginalPoint();
                // An offset of 3 on each axis is well inside the 9 that closes a path in the
                // scripted test.
                list.PenMoveEnd(start.x + 3, start.y - 3, false);
                list.PenAddSegment(start.x + 3, start.y - 3, false);
                break;
            }
            ASSERT_TRUE(LinksValid(*list.GetPath(0))) << "session " << session << " step " << step;
        }
        // Also runs when the session has already closed its path, so ending with nothing being
        // drawn has to be harmless.
        list.EndPenPath(random() % 2 == 0 ? CZM_PenEnd::Commit : CZM_PenEnd::Close);
        EXPECT_EQ(list.GetEditPath(), nullptr);
        ASSERT_TRUE(LinksValid(*list.GetPath(0))) << "session " << session;
    }
    // Without enough closings the closed-path rules in LinksValid would hardly be tried.
    EXPECT_GT(closed, 20) << "the sessions must close paths by clicking near the start";
}
