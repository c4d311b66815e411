/*
 * Checks that shapes added to a path list in a single call, and quadratics added to a path under
 * construction, come out as the expected anchors and cubic handles. The shape tests read nodes
 * back through `At` and `Shape`, where A marks an anchor and c a handle, then check closure, links
 * and bounds. A recording owner counts how often the list reports changed bounds. The last two
 * tests turn a DXF-style bulge into an arc and compare the result with hand-worked values and with
 * the Python library ezdxf.
 */
#include "../paths/path_fixtures.h"
#include "editing_fixtures.h"
#include "geometry/editing/bulge_arc.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using marlo::test::At;
using marlo::test::LinksValid;
using marlo::test::RecordingOwner;
using marlo::test::Shape;

namespace {

// Handle length of a cubic quarter circle as a fraction of its radius, 4/3 * (sqrt(2) - 1). A
// radius of 5 gives handles about 2.76 long.
constexpr double kK = 0.5522847498;

// Compares side by side with a tolerance, because curve extremes are computed from roots and need
// not hit whole numbers exactly.
void ExpectBoundsNear(const CZM_Bounds& actual, const CZM_Bounds& expected, double tolerance)
{
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

}  // namespace

TEST(ShapeBuildersTest, RectangleIsOneClosedPathOfFiveAnchors)
{
    RecordingOwner owner;
    CZM_TalvoPathList list(&owner);
    list.AddRectangle({0, 0, 10, 5});
    ASSERT_EQ(list.GetPathCount(), 1);
    const CZM_TalvoPath& path = *list.GetPath(0);
    EXPECT_EQ(Shape(path), "AAAAA");
    EXPECT_TRUE(path.IsClosed());
    EXPECT_EQ(At(path, 2), CZM_PointD(10, 5));
    EXPECT_TRUE(LinksValid(path));
    EXPECT_EQ(list.GetHullBounds(), (CZM_Bounds {0, 0, 10, 5}));
    EXPECT_EQ(list.GetTightBounds(), (CZM_Bounds {0, 0, 10, 5}));
    // The builder leaves nothing under construction, so a later LineTo cannot extend the rectangle
    // by accident.
    EXPECT_EQ(list.GetEditPath(), nullptr);
    // One call for the whole shape, not one for each of its nodes.
    EXPECT_EQ(owner.boundsCalls, 1);
}

TEST(ShapeBuildersTest, CirclesAndEllipses)
{
    CZM_TalvoPathList list;
    list.AddEllipse({0, 0, 10, 20});  // the width sets the radius; the height only the centre
    list.AddEllipseInRect({0, 0, 10, 20});
    ASSERT_EQ(list.GetPathCount(), 2);
    const CZM_TalvoPath& circle = *list.GetPath(0);
    const CZM_TalvoPath& ellipse = *list.GetPath(1);
    for (const CZM_TalvoPath* path : {&circle, &ellipse}) {
        // A start anchor plus two handles and an anchor for each of four quarters makes 13 nodes.
        // The last anchor already lies on the start, so closing has nothing to add.
        EXPECT_EQ(Shape(*path), "AccAccAccAccA") << "closing adds no node";
        EXPECT_TRUE(path->IsClosed());
        EXPECT_TRUE(LinksValid(*path));
    }
    // The box {0, 0, 10, 20} gives radius 10 / 2 = 5 and centre (5, 10). The outline starts at the
    // leftmost point (0, 10) and runs first towards smaller y, reaching (5, 5) at node 3. Its box
    // is therefore 5 to 15 in y, not 0 to 20.
    EXPECT_EQ(At(circle, 0), CZM_PointD(0, 10));
    EXPECT_EQ(At(circle, 1), CZM_PointD(0, 10 - 5 * kK));
    EXPECT_EQ(At(circle, 3), CZM_PointD(5, 5));
    ExpectBoundsNear(circle.ComputeTightBounds(), {0, 5, 10, 15}, 1e-9);
    // Here each axis has its own radius, 5 across and 10 down, so the vertical handle scales with
    // 10 and the horizontal one with 5.
    EXPECT_EQ(At(ellipse, 1), CZM_PointD(0, 10 - 10 * kK));
    EXPECT_EQ(At(ellipse, 2), CZM_PointD(5 - 5 * kK, 0));
    ExpectBoundsNear(ellipse.ComputeTightBounds(), {0, 0, 10, 20}, 1e-9);

    // Appending to a bare path yields the same nodes as the list's circle, compared exactly, but
    // leaves closing to the caller.
    CZM_TalvoPath appended;
    appended.AppendCircle({0, 0, 10, 20});
    EXPECT_FALSE(appended.IsClosed());
    ASSERT_EQ(appended.GetNodeCount(), circle.GetNodeCount());
    for (int i = 0; i < circle.GetNodeCount(); ++i) {
        EXPECT_EQ(At(appended, i), At(circle, i));
    }
}

TEST(ShapeBuildersTest, RoundedRectangleLimitsItsRadiusToTheSides)
{
    CZM_TalvoPathList list;
    list.AddRoundedRectangle({0, 0, 10, 4}, 100);  // rx = 5, ry = 2: straight edges of length 0
    const CZM_TalvoPath& path = *list.GetPath(0);
    // Four corners of four nodes each. Where an edge has no length, the end of one corner and the
    // start of the next stay as two anchors on the same spot, as nodes 3 and 4 at (5, 0) show.
    EXPECT_EQ(Shape(path), "AccAAccAAccAAccA") << "the last corner ends on the start";
    EXPECT_TRUE(path.IsClosed());
    EXPECT_EQ(At(path, 0), CZM_PointD(0, 2));
    EXPECT_EQ(At(path, 1), CZM_PointD(0, 2 - 2 * kK));
    EXPECT_EQ(At(path, 2), CZM_PointD(5 - 5 * kK, 0));
    EXPECT_EQ(At(path, 3), CZM_PointD(5, 0));
    EXPECT_EQ(At(path, 4), CZM_PointD(5, 0));
    ExpectBoundsNear(list.GetTightBounds(), {0, 0, 10, 4}, 1e-9);

    list.AddRoundedRectangle({0, 0, 100, 50}, 10);
    const CZM_TalvoPath& roomy = *list.GetPath(1);
    // With room to spare the radius stays 10. The top edge ends at 100 - 10 = 90, and the right
    // edge ends at 50 - 10 = 40.
    EXPECT_EQ(At(roomy, 4), CZM_PointD(90, 0));
    EXPECT_EQ(At(roomy, 8), CZM_PointD(100, 40));
    EXPECT_TRUE(LinksValid(roomy));
}

TEST(ShapeBuildersTest, ABuilderFirstFinishesThePathUnderConstruction)
{
    struct Case {
        const char* what;
        // Whether the last LineTo returns to the start at (0, 0) or stops at (20, 0).
        bool endsMeet;
        bool inRect;  // AddEllipseInRect always closes the previous path
        bool closed;
    };
    // A rectangle closes the pending path only if its ends coincide; otherwise it is finished and
    // stays open. The third case has the same gap but is followed by an ellipse, and there the
    // path must come out closed.
    for (const Case& c : {Case {"ends meet", true, false, true}, Case {"ends apart", false, false, false},
                          Case {"ends apart, before an ellipse", false, true, true}}) {
        RecordingOwner owner;
        CZM_TalvoPathList list(&owner);
        list.MoveTo(0, 0, CZM_PathEnd::AsIs);
        list.LineTo(50, 0);
        list.LineTo(50, 50);
        list.LineTo(c.endsMeet ? 0 : 20, 0);
        if (c.inRect) {
            list.AddEllipseInRect({100, 100, 120, 110});
        } else {
            list.AddRectangle({100, 100, 120, 110});
        }
        ASSERT_EQ(list.GetPathCount(), 2) << c.what;
        EXPECT_EQ(list.GetPath(0)->IsClosed(), c.closed) << c.what;
        EXPECT_TRUE(LinksValid(*list.GetPath(0))) << c.what;
        // A rectangle alone accounts for one call, as the first test shows; the pending path
        // accounts for the other.
        EXPECT_EQ(owner.boundsCalls, 2) << c.what;
        // The pending path reaches only x = 50, so 120 proves that the new shape is counted in the
        // list's bounds.
        EXPECT_NEAR(list.GetHullBounds().right, 120, 1e-9) << c.what;
    }
}

TEST(ShapeBuildersTest, QuadraticsBecomeTheEqualCubic)
{
    CZM_TalvoPathList list;
    // Without a MoveTo there is no start point to raise the quadratic from, so both calls must
    // leave the list unchanged.
    list.QuadTo(5, 5, 10, 0);  // nothing under construction
    list.QuadToFromLast(5, 5, 10, 0);
    EXPECT_EQ(list.GetPathCount(), 0);
    EXPECT_EQ(list.GetEditPath(), nullptr);

    list.MoveTo(0, 0, CZM_PathEnd::AsIs);
    list.QuadTo(30, 60, 60, 0);
    list.QuadToFromLast(90, 60, 120, 0);
    const CZM_TalvoPath& path = *list.GetEditPath();
    ASSERT_EQ(Shape(path), "AccAccA");
    // Each cubic handle lies two thirds of the way from an end to the quadratic's control point: 0
    // + 2/3 * 30 = 20 and 0 + 2/3 * 60 = 40. From the other end, 60 + 2/3 * (30 - 60) = 40.
    EXPECT_EQ(At(path, 1), CZM_PointD(20, 40));
    EXPECT_EQ(At(path, 2), CZM_PointD(40, 40));
    // The second curve starts where the first ended, at x = 60, so its handles are at 60 + 2/3 *
    // 30 = 80 and 120 - 2/3 * 30 = 100.
    EXPECT_NEAR(At(path, 4).x, 80, 1e-12);
    EXPECT_NEAR(At(path, 5).x, 100, 1e-12);
    EXPECT_NEAR(At(path, 5).y, 40, 1e-12);
    // The quadratic's top is at y = 30, which the tight box must find.
    EXPECT_NEAR(path.ComputeTightBounds().bottom, 30, 1e-9);
}

TEST(BulgeToArcTest, HalfCircleAndDegenerateBulges)
{
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. The chord of
    // length 2 is then the diameter, with its midpoint (1, 0) as the centre.
    const auto half = BulgeToArc(1.0, 0, 0, 2, 0);
    ASSERT_TRUE(half.has_value());
    EXPECT_DOUBLE_EQ(half->radius, 1.0);
    EXPECT_NEAR(half->centre.x, 1.0, 1e-12);
    EXPECT_NEAR(half->centre.y, 0.0, 1e-12);
    EXPECT_NEAR(half->middle.x, 1.0, 1e-12);
    // Only the distance from the chord is checked here; the next test fixes the side.
    EXPECT_NEAR(std::fabs(half->middle.y), 1.0, 1e-12);
    EXPECT_FALSE(half->clockwise);

    // No arc: the caller draws a line.
    EXPECT_FALSE(BulgeToArc(0.0, 0, 0, 2, 0).has_value());
    // Equal end points leave no chord to build an arc on.
    EXPECT_FALSE(BulgeToArc(0.5, 3, 4, 3, 4).has_value());
    EXPECT_FALSE(BulgeToArc(std::nan(""), 0, 0, 2, 0).has_value());
}

TEST(BulgeToArcTest, CentresAndRadiiMatchEzdxf)
{
    if (!marlo::test::HasProgram("/usr/bin/python3")) {
        GTEST_SKIP() << "no checking Python";
    }
    struct Bulge {
        double b, x1, y1, x2, y2;
    };
    const Bulge cases[] = {
        {1.0, 0, 0, 2, 0},    {-1.0, 0, 0, 2, 0}, {0.5, 0, 0, 2, 0},     {-0.5, 3, 1, -2, 7},
        {0.25, 10, 10, 4, 2}, {2.5, -1, 5, 6, 5}, {-0.05, 0, 0, 100, 1}, {0.8, 5, -3, 5, 9},
        {-3.0, 2, 2, -4, -6}, {0.1, 0, 10, 0, 0},
    };
    std::ostringstream script;
    // Seventeen significant digits carry a double through text unchanged, so Python works on the
    // same inputs.
    script.precision(17);
    script << "import ezdxf.math as m\n";
    // The script prints one line per bulge, and the loop below reads the answers back in this same
    // order.
    for (const Bulge& c : cases) {
        script << "c, a, e, r = m.bulge_to_arc((" << c.x1 << "," << c.y1 << "), (" << c.x2 << "," << c.y2
               << "), " << c.b << ")\n"
               << "print(repr(c.x), repr(c.y), repr(r))\n";
    }
    std::string output;
    ASSERT_EQ(marlo::test::RunProgram({"/usr/bin/python3", "-c", script.str()}, &output), 0) << output;
    std::istringstream answers(output);
    for (const Bulge& c : cases) {
        double cx = 0, cy = 0, r = 0;
        ASSERT_TRUE(answers >> cx >> cy >> r) << output;
        const auto arc = BulgeToArc(c.b, c.x1, c.y1, c.x2, c.y2);
        ASSERT_TRUE(arc.has_value());
        EXPECT_NEAR(arc->centre.x, cx, 1e-9) << c.b;
        EXPECT_NEAR(arc->centre.y, cy, 1e-9) << c.b;
        // Only the size of the radius is compared, whatever its sign.
        EXPECT_NEAR(std::fabs(arc->radius), r, 1e-9) << c.b;
        EXPECT_EQ(arc->clockwise, c.b < 0);
        // The middle of the arc lies on the circle, on the arc's side of the chord.
        EXPECT_NEAR(std::hypot(arc->middle.x - cx, arc->middle.y - cy), r, 1e-9) << c.b;
        // Cross product of the chord with the vector from its start to the arc's middle; negative
        // means right of the chord with y up. For bulge 1 from (0, 0) to (2, 0) the middle must be
        // (1, -1), which gives 2 * -1 = -2.
        const double side = (c.x2 - c.x1) * (arc->middle.y - c.y1) - (c.y2 - c.y1) * (arc->middle.x - c.x1);
        EXPECT_EQ(side<0, c.b> 0) << "a positive bulge lies right of the chord, y up: " << c.b;
    }
}
