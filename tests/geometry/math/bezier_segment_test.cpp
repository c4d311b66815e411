#include "geometry/math/bezier_segment.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace {

// The checking tools' Python, with fontTools.
constexpr const char* kPython = "/usr/bin/python3";

CZM_TalvoBezierSegment Segment(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                               double y3)
{
    CZM_TalvoBezierSegment segment;
    segment.Set(x0, y0, x1, y1, x2, y2, x3, y3);
    return segment;
}

/// The cubic that traces the quadratic from s through q to e.
CZM_TalvoBezierSegment Elevated(CZM_PointD s, CZM_PointD q, CZM_PointD e)
{
    return {s, s + (q - s) * (2.0 / 3.0), e + (q - e) * (2.0 / 3.0), e};
}

/// Arc length from the start up to t.
double LengthUpTo(const CZM_TalvoBezierSegment& segment, double t)
{
    CZM_TalvoBezierSegment left;
    CZM_TalvoBezierSegment right;
    segment.SplitAt(left, right, t);
    return left.GetLength();
}

}  // namespace

TEST(BezierSegmentTest, StraightSegmentMeasuresItsChord)
{
    CZM_TalvoBezierSegment line = Segment(0, 0, 10, 0, 20, 0, 30, 0);
    EXPECT_NEAR(line.GetLength(), 30.0, 1e-4);
    EXPECT_DOUBLE_EQ(line.length, line.GetLength());
    EXPECT_TRUE(line.IsFlat(0.001));
    EXPECT_FALSE(Segment(0, 0, 10, 5, 20, 0, 30, 0).IsFlat(0.001));
}

TEST(BezierSegmentTest, ParameterAtLengthCountsFromEitherEnd)
{
    // Symmetric, but with uneven speed: t = 0.5 is the middle only by symmetry.
    CZM_TalvoBezierSegment arch = Segment(0, 0, 0, 40, 100, 40, 100, 0);
    const double full = arch.GetLength();
    double t = -1.0;
    ASSERT_TRUE(arch.ParameterAtLength(full / 2.0, t));
    EXPECT_NEAR(t, 0.5, 1e-3);

    // A lopsided curve: a quarter of the length from the end is not a quarter from the start.
    CZM_TalvoBezierSegment lopsided = Segment(0, 0, 5, 0, 10, 0, 100, 60);
    const double length = lopsided.GetLength();
    double forward = 0.0;
    double backward = 0.0;
    ASSERT_TRUE(lopsided.ParameterAtLength(length / 4.0, forward));
    ASSERT_TRUE(lopsided.ParameterAtLength(length / 4.0, backward, true));
    EXPECT_NEAR(LengthUpTo(lopsided, forward), length / 4.0, 0.5);
    EXPECT_NEAR(LengthUpTo(lopsided, 1.0 - backward), length * 3.0 / 4.0, 0.5);
    EXPECT_GT(std::fabs(forward - (1.0 - backward)), 0.05);

    t = 0.25;
    lopsided.length = 0.0;
    EXPECT_FALSE(lopsided.ParameterAtLength(length + 1.0, t));
    EXPECT_EQ(t, 0.25);
    EXPECT_NEAR(lopsided.length, length, 1e-4);
}

TEST(BezierSegmentTest, DegenerateSegmentHasNoLength)
{
    CZM_TalvoBezierSegment dot = Segment(3, 4, 3, 4, 3, 4, 3, 4);
    EXPECT_EQ(dot.GetLength(), 0.0);
    EXPECT_EQ(dot.GetBounds(), (CZM_Bounds {3, 4, 3, 4}));
    double t = 0.7;
    EXPECT_FALSE(dot.ParameterAtLength(0.0, t));
    EXPECT_EQ(t, 0.7);
}

TEST(BezierSegmentTest, SplitsAgreeWithEvaluation)
{
    const CZM_TalvoBezierSegment curve = Segment(0, 0, 10, 40, 60, -20, 80, 10);
    CZM_TalvoBezierSegment left;
    CZM_TalvoBezierSegment right;
    curve.SplitAt(left, right, 0.3);
    CZM_PointD point;
    CZM_PointD derivative;
    curve.PointAndDerivative(0.3, point, derivative);
    EXPECT_NEAR(left.p3.x, point.x, 1e-12);
    EXPECT_NEAR(right.p0.y, point.y, 1e-12);

    CZM_TalvoBezierSegment first;
    CZM_TalvoBezierSegment middle;
    CZM_TalvoBezierSegment last;
    curve.SplitRange(first, middle, last, 0.2, 0.6);
    curve.PointAndDerivative(0.4, point, derivative);
    CZM_PointD middlePoint;
    middle.PointAndDerivative(0.5, middlePoint, derivative);
    EXPECT_NEAR(middlePoint.x, point.x, 1e-9);
    EXPECT_NEAR(middlePoint.y, point.y, 1e-9);
    EXPECT_NEAR(first.p3.x, middle.p0.x, 1e-12);
    EXPECT_NEAR(middle.p3.y, last.p0.y, 1e-12);
}

TEST(BezierSegmentTest, QuadraticRootsInTheUnitRange)
{
    struct Case {
        const char* name;
        double a, b, c;
        std::vector<double> roots;
    };
    const Case cases[] = {
        {"double root once", 1.0, -1.0, 0.25, {0.5}},
        {"two roots, plus-root first", 1.0, -1.0, 0.21, {0.7, 0.3}},
        {"one root outside", 1.0, -2.5, 1.0, {0.5}},
        {"linear", 0.0, 2.0, -1.0, {0.5}},
        {"complex", 1.0, 0.0, 1.0, {}},
        {"nearly linear keeps its true root", 1e-13, 2.0, -1.0, {0.5}},
        {"nearly linear, other sign", -1e-13, -2.0, 1.0, {0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> roots {-5.0};
        EXPECT_EQ(CZM_TalvoBezierSegment::SolveQuadraticInUnitRange(c.a, c.b, c.c, roots),
                  static_cast<int>(c.roots.size()));
        ASSERT_EQ(roots.size(), c.roots.size() + 1) << "roots are appended";
        for (std::size_t i = 0; i < c.roots.size(); ++i) {
            EXPECT_NEAR(roots[i + 1], c.roots[i], 1e-12);
        }
    }
}

TEST(BezierSegmentTest, BoundsFollowTheCurveNotItsControlPoints)
{
    const CZM_Bounds box = Segment(0, 0, 50, 100, 100, 100, 150, 0).GetBounds();
    EXPECT_NEAR(box.bottom, 75.0, 1e-9);
    EXPECT_EQ(box.left, 0.0);
    EXPECT_EQ(box.right, 150.0);
    EXPECT_EQ(box.top, 0.0);
}

namespace {

/// The box found one root at a time: the roots of each axis's derivative as
/// SolveQuadraticInUnitRange lists them, x first, and the point at each as PointAndDerivative
/// gives it, grown in that order.
CZM_Bounds BoundsRootByRoot(const CZM_TalvoBezierSegment& s)
{
    std::vector<double> roots;
    (void)CZM_TalvoBezierSegment::SolveQuadraticInUnitRange(
        3.0 * s.p3.x - 9.0 * s.p2.x + 9.0 * s.p1.x - 3.0 * s.p0.x,
        6.0 * s.p0.x - 12.0 * s.p1.x + 6.0 * s.p2.x, 3.0 * s.p1.x - 3.0 * s.p0.x, roots);
    (void)CZM_TalvoBezierSegment::SolveQuadraticInUnitRange(
        3.0 * s.p3.y - 9.0 * s.p2.y + 9.0 * s.p1.y - 3.0 * s.p0.y,
        6.0 * s.p0.y - 12.0 * s.p1.y + 6.0 * s.p2.y, 3.0 * s.p1.y - 3.0 * s.p0.y, roots);
    CZM_Bounds box = CZM_Bounds::At(s.p0);
    box.Grow(s.p3);
    for (const double t : roots) {
        CZM_PointD point;
        CZM_PointD derivative;
        s.PointAndDerivative(t, point, derivative);
        box.Grow(point);
    }
    return box;
}

std::array<std::uint64_t, 4> Bits(const CZM_Bounds& box)
{
    return {std::bit_cast<std::uint64_t>(box.left), std::bit_cast<std::uint64_t>(box.top),
            std::bit_cast<std::uint64_t>(box.right), std::bit_cast<std::uint64_t>(box.bottom)};
}

}  // namespace

// The box of a cubic is the one its roots give one at a time, to the bit: a page's boxes, saved
// files and the undo of a move rely on every box coming out the same. The cases that take each
// way through the roots, then many cubics of small whole numbers (ties, double roots, controls on
// the ends) and of letters' sizes, with signed zeros, values that are not numbers and infinities.
TEST(BezierSegmentTest, BoundsAreThoseOfTheRootsOneAtATimeToTheBit)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        CZM_TalvoBezierSegment segment;
    } cases[] = {
        {"an arch", Segment(0, 0, 50, 100, 100, 100, 150, 0)},
        {"a straight derivative", Segment(0, 0, 10, 30, 20, 30, 30, 0)},
        {"a double root", Segment(0, 0, 10, 10, 10, 10, 0, 20)},
        {"a control on its start", Segment(5, 5, 5, 40, 60, 80, 90, 10)},
        {"level with its end", Segment(0, 0, 20, 70, 60, 50, 90, 50)},
        {"an S", Segment(0, 0, 100, 0, -50, 100, 50, 100)},
        {"a point", Segment(3, 4, 3, 4, 3, 4, 3, 4)},
        {"signed zeros", Segment(-0.0, 0.0, 0.0, -0.0, -0.0, 0.0, 0.0, -0.0)},
        {"a coordinate not a number", Segment(0, 0, kNaN, 10, 20, 30, 40, 0)},
        {"an infinite control", Segment(0, 0, kInf, 10, 20, -kInf, 40, 0)},
        {"huge", Segment(-1e300, 1e300, 1e300, -1e300, 1e299, 1e300, -1e300, 0)},
        {"tiny", Segment(1e-310, -1e-310, -1e-310, 1e-310, 0, 1e-310, 1e-310, 0)},
    };
    for (const auto& [name, segment] : cases)
        EXPECT_EQ(Bits(segment.GetBounds()), Bits(BoundsRootByRoot(segment))) << name;

    std::mt19937_64 random(20270101);
    std::uniform_int_distribution<int> small(-3, 3);
    std::uniform_real_distribution<double> letter(0.0, 400.0);
    int differing = 0;
    for (int i = 0; i < 200000; ++i) {
        std::array<double, 8> v {};
        for (double& value : v)
            value = i % 2 == 0 ? double(small(random)) : 12000.0 + letter(random);
        if (i % 5 == 0)
            v[2] = v[0];  // a control on the start: a root at 0
        if (i % 7 == 0)
            v[5] = v[7];  // level with the end: a root at or about 1
        if (i % 11 == 0)
            v[i % 8] = -0.0;
        const CZM_TalvoBezierSegment segment({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]});
        if (Bits(segment.GetBounds()) != Bits(BoundsRootByRoot(segment)) && ++differing <= 3)
            ADD_FAILURE() << "cubic " << i << " from (" << v[0] << ", " << v[1] << ")";
    }
    EXPECT_EQ(differing, 0);
}

// Random cubics and, as glyph outlines and SVG "Q" commands deliver them, quadratics raised to
// cubics with their rounding residue; every box must match fontTools.
TEST(BezierSegmentTest, TightBoxesMatchFontTools)
{
    if (!std::filesystem::exists(kPython)) {
        GTEST_SKIP() << kPython << " is not installed";
    }
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> coordinate(-1000, 1000);
    const auto point = [&] { return CZM_PointD(coordinate(random), coordinate(random)); };

    std::vector<CZM_TalvoBezierSegment> segments;
    std::ostringstream input;
    input.precision(17);
    for (int i = 0; i < 1000; ++i) {
        const CZM_PointD p0 = point();
        const CZM_PointD p1 = point();
        const CZM_PointD p2 = point();
        if (i % 2 == 0) {
            const CZM_PointD p3 = point();
            segments.push_back({p0, p1, p2, p3});
            input << "C " << p0.x << ' ' << p0.y << ' ' << p1.x << ' ' << p1.y << ' ' << p2.x << ' ' << p2.y
                  << ' ' << p3.x << ' ' << p3.y << '\n';
        } else {
            segments.push_back(Elevated(p0, p1, p2));
            input << "Q " << p0.x << ' ' << p0.y << ' ' << p1.x << ' ' << p1.y << ' ' << p2.x << ' ' << p2.y
                  << '\n';
        }
    }
    marlo::test::TempDir dir;
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "segments.txt", input.str()));
    std::string output;
    ASSERT_EQ(
        marlo::test::RunProgram({kPython, marlo::test::SourcePath("tests/geometry/math/fonttools_bounds.py"),
                                 (dir / "segments.txt").string()},
                                &output),
        0);

    std::istringstream lines(output);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        CZM_Bounds expected;
        ASSERT_TRUE(lines >> expected.left >> expected.top >> expected.right >> expected.bottom)
            << "line " << i;
        const CZM_Bounds box = segments[i].GetBounds();
        SCOPED_TRACE(i % 2 == 0 ? "cubic" : "quadratic");
        EXPECT_NEAR(box.left, expected.left, 1e-6) << "segment " << i;
        EXPECT_NEAR(box.top, expected.top, 1e-6) << "segment " << i;
        EXPECT_NEAR(box.right, expected.right, 1e-6) << "segment " << i;
        EXPECT_NEAR(box.bottom, expected.bottom, 1e-6) << "segment " << i;
    }
}

TEST(BezierSegmentTest, IntersectsStraightSegmentsIncludingTheirEnds)
{
    const CZM_TalvoBezierSegment arch = Segment(0, 0, 0, 40, 100, 40, 100, 0);
    std::vector<CZM_PointD> points;
    std::vector<double> parameters;

    // A vertical segment through the apex; its x range is a single value and is not tested.
    EXPECT_EQ(arch.IntersectLineSegment({50, -10}, {50, 100}, points, parameters), 1);
    EXPECT_NEAR(points[0].x, 50.0, 1e-9);
    EXPECT_NEAR(points[0].y, 30.0, 1e-9);
    EXPECT_NEAR(parameters[0], 0.5, 1e-9);

    // A horizontal segment that ends exactly on the curve's start still counts; its y range is
    // not tested.
    EXPECT_EQ(arch.IntersectLineSegment({-10, 0}, {0, 0}, points, parameters), 1);
    EXPECT_EQ(parameters[0], 0.0);
    EXPECT_EQ(arch.IntersectLineSegment({60, 10}, {99, 10}, points, parameters), 1);
    EXPECT_GT(points[0].x, 90.0);
    EXPECT_EQ(arch.IntersectLineSegment({0, -5}, {100, -5}, points, parameters), 0);
    EXPECT_TRUE(points.empty());
}

TEST(BezierSegmentTest, NearestPointFindsEndsAndInteriorPoints)
{
    const CZM_TalvoBezierSegment arch = Segment(0, 0, 0, 40, 100, 40, 100, 0);
    double t = -1.0;
    CZM_PointD nearest = arch.NearestPoint({100, -50}, &t);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(nearest, CZM_PointD(100, 0));
    nearest = arch.NearestPoint({0, 0}, &t);
    EXPECT_EQ(t, 0.0);

    nearest = arch.NearestPoint({50, 80}, &t);
    EXPECT_NEAR(t, 0.5, 1e-6);
    EXPECT_NEAR(nearest.y, 30.0, 1e-6);

    // One Newton step moves a rough guess towards the same answer.
    EXPECT_LT(std::fabs(arch.RefineParameter(50, 80, 0.45) - 0.5), 0.05);
}
