#include "geometry/polygon/engine_path.h"

#include "foundation/progress/work_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

std::vector<EngineCommandKind> Kinds(const EnginePath& path)
{
    std::vector<EngineCommandKind> kinds;
    for (const EnginePathCommand& command : path.Commands())
        kinds.push_back(command.kind);
    return kinds;
}

using K = EngineCommandKind;

// A quarter circle of radius r about the origin from (r, 0) to (0, r), with the usual 0.5523 handles.
void QuarterCircle(EnginePath& path, double r)
{
    const double k = 0.5522847498 * r;
    path.MoveTo(r, 0.0);
    path.CubicTo(0.0, r, 0.0, 3.0 * k, -3.0 * k, 0.0);
}

// Distance from the point to the circle of radius r about the origin.
double OffCircle(CZM_PointD p, double r)
{
    return std::fabs(std::hypot(p.x, p.y) - r);
}

}  // namespace

TEST(EnginePathTest, BuildingStartsSubpathsAndRefusesAStrayClose)
{
    EnginePath path;
    EXPECT_EQ(path.LineTo(1.0, 2.0), 0);  // no subpath yet: a move
    path.Reset();
    path.CubicTo(5.0, 6.0, 1.0, 1.0, 1.0, 1.0);
    ASSERT_EQ(Kinds(path), (std::vector {K::Move}));
    EXPECT_EQ(path.Commands()[0].end, CZM_PointD(5.0, 6.0));

    path.Reset();
    path.MoveTo(0.0, 0.0);
    path.MoveTo(1.0, 0.0);
    EXPECT_EQ(path.LastMoveIndex(), 1);
    path.LineTo(2.0, 0.0);
    EXPECT_EQ(path.Close(), 3);
    EXPECT_EQ(path.Close(), -1);
    EXPECT_EQ(Kinds(path), (std::vector {K::Move, K::Move, K::Line, K::Close}));
}

TEST(EnginePathTest, RepeatedPolylinePointsAreDroppedUnlessTheyStartASubpath)
{
    EnginePath path;
    path.SetBackReferences(true);
    EXPECT_EQ(path.AddPolylinePoint(1.0, 1.0, 0, 0.0, true), 0);
    EXPECT_EQ(path.AddPolylinePoint(1.0, 1.0, 1, 1.0, false), -1);
    EXPECT_EQ(path.AddPolylinePoint(1.0, 1.0, 2, 0.0, true), 1);
    EXPECT_EQ(path.Polyline()[1].sourceCommand, 2);
    path.SetBackReferences(false);  // a change of layout empties the polyline
    EXPECT_TRUE(path.Polyline().empty());
    path.AddPolylinePoint(3.0, 3.0, 7, 0.5, true);
    EXPECT_EQ(path.Polyline()[0].sourceCommand, -1);
}

TEST(EnginePathTest, FlattenedCubicStaysWithinToleranceWithBackReferences)
{
    EnginePath path;
    QuarterCircle(path, 100.0);
    path.Flatten(0.05);
    const auto polyline = path.Polyline();
    ASSERT_GT(polyline.size(), 8u);
    EXPECT_TRUE(path.HasBackReferences());
    double lastParameter = 0.0;
    for (std::size_t i = 1; i + 1 < polyline.size(); ++i) {
        // Chord midpoints stay near the arc: the derivative test bounds the control-point offsets.
        const CZM_PointD middle = (polyline[i].point + polyline[i - 1].point) * 0.5;
        EXPECT_LT(OffCircle(middle, 100.0), 0.05);
        EXPECT_EQ(polyline[i].sourceCommand, 1);
        EXPECT_GT(polyline[i].parameter, lastParameter);
        lastParameter = polyline[i].parameter;
    }
    EXPECT_EQ(polyline.back().parameter, 1.0);
    EXPECT_FALSE(path.IsSubpathOpen());
}

TEST(EnginePathTest, PlainFlattenRecordsEndIndicesAndLeavesOpenSubpathsOpen)
{
    EnginePath path;
    path.MoveTo(0.0, 0.0);
    path.LineTo(10.0, 0.0);
    path.LineTo(10.0, 0.0);  // repeat: takes the previous index
    path.LineTo(0.0, 0.0);
    path.Close();  // start equals current: nothing added
    path.MoveTo(50.0, 50.0);
    path.LineTo(60.0, 50.0);  // open subpath
    path.FlattenPlain(0.1);
    std::vector<int> indices;
    for (const EnginePathCommand& command : path.Commands())
        indices.push_back(command.polylineIndex);
    EXPECT_EQ(indices, (std::vector {0, 1, 1, 2, 2, 3, 4}));
    ASSERT_EQ(path.Polyline().size(), 5u);
    EXPECT_TRUE(path.Polyline()[3].isMove);
    EXPECT_EQ(path.Polyline()[4].point, CZM_PointD(60.0, 50.0));
}

TEST(EnginePathTest, EvenFlattenCutsStraightRunsAtFourTolerances)
{
    struct Case {
        double length;
        std::size_t points;  // including both ends
    };
    // step = 4 x 0.5 = 2: a line of 2 x step gets one middle point, 5 gets points at 2 and 4.
    for (const Case& c : {Case {4.0, 3}, Case {5.0, 4}, Case {1.0, 2}}) {
        EnginePath path;
        path.MoveTo(0.0, 0.0);
        path.LineTo(c.length, 0.0);
        path.FlattenEven(0.5);
        EXPECT_EQ(path.Polyline().size(), c.points) << c.length;
    }

    // A straight cubic gets no interior point in the plain flattener, however long, but is cut by
    // the even one.
    EnginePath straight;
    straight.MoveTo(0.0, 0.0);
    straight.CubicTo(90.0, 0.0, 90.0, 0.0, 90.0, 0.0);
    straight.FlattenPlain(0.5);
    EXPECT_EQ(straight.Polyline().size(), 2u);
    straight.FlattenEven(0.5);
    const auto even = straight.Polyline();
    ASSERT_GT(even.size(), 45u);
    for (std::size_t i = 1; i < even.size(); ++i)
        EXPECT_LE(even[i].point.x - even[i - 1].point.x, 2.0 + 1e-9);
}

TEST(EnginePathTest, ClosedLoopCubicIsJudgedByItsDerivatives)
{
    EnginePath tiny;
    tiny.MoveTo(5.0, 5.0);
    tiny.CubicTo(5.0, 5.0, 0.1, 0.0, 0.1, 0.0);  // |d|^2 = 0.01 < 0.5: flat
    tiny.FlattenPlain(0.5);
    EXPECT_EQ(tiny.Polyline().size(), 1u);

    EnginePath loop;
    loop.MoveTo(5.0, 5.0);
    loop.CubicTo(5.0, 5.0, 30.0, 30.0, 30.0, -30.0);
    loop.FlattenPlain(0.5);
    EXPECT_GT(loop.Polyline().size(), 4u);
}

TEST(EnginePathTest, FittingSmallRuns)
{
    EnginePath path;
    path.AddPolylinePoint(0.0, 0.0, -1, 0.0, true);
    path.AddPolylinePoint(10.0, 0.0, -1, 0.0, false);
    path.AddPolylinePoint(10.0, 10.0, -1, 0.0, false);
    path.AddPolylinePoint(20.0, 20.0, -1, 0.0, true);  // a lone move point gives no command
    path.FitCurvesToPolyline(0.001);
    ASSERT_EQ(Kinds(path), (std::vector {K::Move, K::Cubic}));
    // Three points always fit; the derivatives are the two chords.
    EXPECT_EQ(path.Commands()[1].startDerivative, CZM_PointD(10.0, 0.0));
    EXPECT_EQ(path.Commands()[1].endDerivative, CZM_PointD(0.0, 10.0));

    EnginePath two;
    two.AddPolylinePoint(0.0, 0.0, -1, 0.0, true);
    two.AddPolylinePoint(3.0, 4.0, -1, 0.0, false);
    two.FitCurvesToPolyline(0.1);
    EXPECT_EQ(Kinds(two), (std::vector {K::Move, K::Line}));

    // Nearly identical points fit no cubic of four or more points; three points still always fit,
    // and the ends meet, so the run closes.
    EnginePath dust;
    dust.AddPolylinePoint(0.0, 0.0, -1, 0.0, true);
    for (int i = 1; i <= 3; ++i)
        dust.AddPolylinePoint(i * 1e-6, 0.0, -1, 0.0, false);
    dust.FitCurvesToPolyline(0.1);
    EXPECT_EQ(Kinds(dust), (std::vector {K::Move, K::Cubic, K::Line, K::Close}));
}

TEST(EnginePathTest, ClosedOutlineEndsWithACloseOpenOneDoesNot)
{
    for (const double miss : {0.0, 5e-6, 2e-5}) {
        EnginePath path;
        path.MoveTo(0.0, 0.0);
        path.LineTo(100.0, 0.0);
        path.LineTo(100.0, 100.0);
        path.LineTo(miss, 0.0);
        path.FlattenEven(0.25);
        path.FitCurvesToPolyline(0.25);
        EXPECT_EQ(path.Commands().back().kind == K::Close, miss < 1e-5) << miss;
    }
}

TEST(EnginePathTest, LongStraightEdgeFitsAsOneCubic)
{
    // A 12-inch edge in 1/96 units at tolerance 0.01 is over 28,000 points after even flattening.
    EnginePath path;
    path.MoveTo(0.0, 0.0);
    path.LineTo(1152.0, 384.0);
    path.FlattenEven(0.01);
    ASSERT_GT(path.Polyline().size(), 28000u);
    path.FitCurvesToPolyline(0.01);
    ASSERT_EQ(Kinds(path), (std::vector {K::Move, K::Cubic}));
    const EnginePathCommand& cubic = path.Commands()[1];
    EXPECT_NEAR(cubic.startDerivative.x, 1152.0, 1e-6);
    EXPECT_NEAR(cubic.endDerivative.y, 384.0, 1e-6);
}

TEST(EnginePathTest, AVastGentleArcFitsInRunsOfBoundedLengthAndStopsAtTheLimit)
{
    // Sixty thousand points of an arc too wide to curve visibly, yet not straight: one cubic
    // follows all of them, and growing that run point by point, each step refitting it whole,
    // once took minutes. Runs of bounded length bound that work.
    const auto arc = [](int points) {
        EnginePath path;
        const double r = 1e7;
        for (int i = 0; i < points; ++i) {
            const double a = i / r;
            path.AddPolylinePoint(r * std::sin(a), r - r * std::cos(a), -1, 0.0, i == 0);
        }
        return path;
    };
    EnginePath path = arc(60000);
    ASSERT_TRUE(path.FitCurvesToPolyline(0.04));
    ASSERT_GT(path.Commands().size(), 1u);
    EXPECT_EQ(path.Commands().back().end, path.Polyline().back().point);
    // Each command ends on a point of the polyline, past the previous command's end.
    std::size_t at = 0;
    std::size_t longest = 0;
    for (const EnginePathCommand& command : path.Commands().subspan(1)) {
        const std::size_t from = at;
        while (at + 1 < path.Polyline().size() && path.Polyline()[at].point != command.end)
            ++at;
        ASSERT_EQ(path.Polyline()[at].point, command.end);
        longest = std::max(longest, at - from);
    }
    EXPECT_EQ(at, path.Polyline().size() - 1);
    EXPECT_LE(longest, EnginePath::kMaxRunSteps + 1);

    // Enough points that the fit looks at the limit before it ends.
    EnginePath stopped = arc(2000000);
    const CZM_WorkLimit outOfTime {std::chrono::milliseconds(0)};
    EXPECT_FALSE(stopped.FitCurvesToPolyline(0.04, &outOfTime));
}

TEST(EnginePathTest, RefittedCircleStaysInToleranceWithFewCubics)
{
    const double r = 96.0;
    const double tolerance = 0.05;
    EnginePath circle;
    circle.MoveTo(r, 0.0);
    for (int i = 1; i <= 720; ++i) {
        const double a = i * std::numbers::pi / 360.0;
        circle.LineTo(r * std::cos(a), r * std::sin(a));
    }
    circle.Close();
    circle.FlattenEven(tolerance);
    circle.FitCurvesToPolyline(tolerance);
    int cubics = 0;
    CZM_PointD start;
    for (const EnginePathCommand& command : circle.Commands()) {
        if (command.kind == K::Cubic) {
            ++cubics;
            const CZM_PointD c[4] = {start, start + command.startDerivative * (1.0 / 3.0),
                                     command.end - command.endDerivative * (1.0 / 3.0), command.end};
            for (int k = 1; k < 16; ++k) {
                const double t = k / 16.0;
                const double u = 1.0 - t;
                const CZM_PointD p = c[0] * (u * u * u) + c[1] * (3 * t * u * u) + c[2] * (3 * t * t * u)
                    + c[3] * (t * t * t);
                EXPECT_LT(OffCircle(p, r), 2.0 * tolerance);
            }
        }
        if (command.kind != K::Close)
            start = command.end;
    }
    EXPECT_GE(cubics, 2);
    EXPECT_LE(cubics, 24);
    EXPECT_EQ(circle.Commands().back().kind, K::Close);
}

TEST(EnginePathTest, FittingSkipsStraightRunsWithoutChangingTheResult)
{
    // A rounded rectangle: long straight sides (where the fitter skips ahead) between quarter arcs.
    EnginePath shape;
    shape.MoveTo(20.0, 0.0);
    shape.LineTo(180.0, 0.0);
    shape.CubicTo(200.0, 20.0, 33.0, 0.0, 0.0, 33.0);
    shape.LineTo(200.0, 80.0);
    shape.CubicTo(180.0, 100.0, 0.0, 33.0, -33.0, 0.0);
    shape.LineTo(20.0, 100.0);
    shape.CubicTo(0.0, 80.0, -33.0, 0.0, 0.0, -33.0);
    shape.LineTo(0.0, 20.0);
    shape.CubicTo(20.0, 0.0, 0.0, -33.0, 33.0, 0.0);
    shape.Close();
    shape.FlattenEven(0.05);

    // The plain greedy fit, one added point per attempt.
    std::vector<CZM_PointD> p;
    for (const EnginePolylinePoint& point : shape.Polyline())
        p.push_back(point.point);
    std::vector<std::pair<CZM_PointD, CZM_PointD>> expected;  // end, start derivative
    for (std::size_t s = 0; s + 1 < p.size();) {
        std::size_t e = s + 1;
        EngineCubicFit fit {};
        while (e + 1 < p.size()) {
            const auto attempt = EnginePath::AttemptCubicFit(0.05, std::span(p).subspan(s, e - s + 2), fit);
            if (!attempt)
                break;
            fit = *attempt;
            ++e;
        }
        expected.emplace_back(p[e], e - s >= 2 ? fit.startDerivative : CZM_PointD());
        s = e;
    }

    shape.FitCurvesToPolyline(0.05);
    std::vector<std::pair<CZM_PointD, CZM_PointD>> fitted;
    for (const EnginePathCommand& command : shape.Commands())
        if (command.kind == K::Line || command.kind == K::Cubic)
            fitted.emplace_back(command.end,
                                command.kind == K::Cubic ? command.startDerivative : CZM_PointD());
    EXPECT_EQ(fitted, expected);
    EXPECT_LT(fitted.size(), 40u);
}
