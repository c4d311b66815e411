/*
 * Checks the B-spline functions and the `CZM_BSpline` class built on them: creation, knot vectors,
 * evaluation, knot insertion, resizing and splitting into Bezier pieces. The functions report a
 * `BSplineError` and write to an output record, while the class throws the matching text.
 * Evaluation fills a `DeBoorNet`, which holds the result and is also the input for inserting a
 * knot. Curves are compared by sampling them before and after a change, with an independent de
 * Casteljau evaluation here and with SciPy as a second reference.
 */
#include "geometry/math/bspline.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<float> Knots(const BSplineRecord& spline)
{
    return spline.knots;
}

// Builds a planar spline from a flat list of x, y pairs, so the point count is half the list's
// length. Creation sets up the record and its knots first; the points are then replaced as a whole
// and must keep that count. EXPECT is used because ASSERT cannot return from a function that
// yields a value.
BSplineRecord MakeSpline(unsigned degree, BSplineKnots kind, const std::vector<float>& points)
{
    BSplineRecord spline;
    EXPECT_EQ(BSplineNew(degree, 2, static_cast<unsigned>(points.size() / 2), kind, spline),
              BSplineError::None);
    spline.controlPoints = points;
    return spline;
}

std::vector<float> Evaluate(const BSplineRecord& spline, float u)
{
    DeBoorNet net;
    EXPECT_EQ(BSplineEvaluate(spline, u, net), BSplineError::None) << u;
    const auto result = net.Result();
    // Copies the result into a vector of its own, so that it outlives the local net.
    return {result.begin(), result.end()};
}

/// The point at t of the Bezier piece whose control points start at `first`, by de Casteljau.
std::vector<float> BezierPoint(const BSplineRecord& beziers, unsigned piece, float t)
{
    const unsigned order = beziers.order;
    // Pieces do not share points: each owns `order` points of two floats. For a cubic, piece 1
    // starts at float 1 * 4 * 2 = 8.
    std::vector<float> work(beziers.controlPoints.begin() + piece * order * 2,
                            beziers.controlPoints.begin() + (piece + 1) * order * 2);
    for (unsigned level = order - 1; level > 0; --level) {
        for (unsigned i = 0; i < level; ++i) {
            for (unsigned d = 0; d < 2; ++d) {
                // Blending in place works because i runs upwards: point i + 1 still holds the
                // previous level's value when point i is overwritten.
                work[i * 2 + d] = (1 - t) * work[i * 2 + d] + t * work[(i + 1) * 2 + d];
            }
        }
    }
    return {work[0], work[1]};
}

// Seven control points as x, y pairs, enough for several pieces at each degree tested.
const std::vector<float> kSeven = {0, 0, 3, 7, 6, -2, 10, 4, 12, 12, 15, 1, 20, 5};

}  // namespace

TEST(BSplineTest, CreationChecksItsArgumentsAndErrorsHaveFixedTexts)
{
    BSplineRecord spline;
    // Degree 3 needs at least four control points.
    EXPECT_EQ(BSplineNew(3, 2, 3, BSplineKnots::Clamped, spline), BSplineError::DegreeTooHigh);
    EXPECT_EQ(BSplineNew(1, 0, 5, BSplineKnots::Clamped, spline), BSplineError::DimensionZero);
    // Both the dimension and the degree are wrong here, and the dimension is the one reported.
    EXPECT_EQ(BSplineNew(9, 0, 2, BSplineKnots::Clamped, spline), BSplineError::DimensionZero);
    // A rejected creation leaves the record empty, without half-built knots.
    EXPECT_EQ(spline.knotCount, 0U);
    EXPECT_TRUE(spline.knots.empty());
    EXPECT_EQ(BSplineCopy(spline, spline), BSplineError::InputIsOutput);

    // Only -1 to -7 have a text of their own. Zero, positive codes and values below -7 share the
    // fallback.
    const std::pair<int, const char*> texts[] = {
        {-1, "malloc failed"},
        {-2, "over/underflow detected"},
        {-3, "dim == 0"},
        {-4, "deg >= number of control points"},
        {-5, "spline is undefined at given u"},
        {-6, "s > order"},
        {-7, "input == output"},
        {0, "unknown error"},
        {-8, "unknown error"},
        {3, "unknown error"},
    };
    for (const auto& [code, text] : texts) {
        EXPECT_STREQ(BSplineErrorText(code), text) << code;
    }
    // A constructor has no error code to return, so the class throws with the same text as the
    // function's error.
    try {
        CZM_BSpline bad(3, 2, 3, BSplineKnots::Clamped);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "deg >= number of control points");
    }
}

TEST(BSplineTest, GeneratedKnotVectors)
{
    struct Case {
        BSplineKnots kind;
        unsigned points;
        std::vector<float> knots;
    };
    // Four points of degree 3 need 4 + 3 + 1 = 8 knots. Spread evenly from 0 to 1 they leave seven
    // gaps.
    const float s = 1.0F / 7.0F;
    const Case cases[] = {
        {BSplineKnots::Clamped, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
        {BSplineKnots::Clamped, 5, {0, 0, 0, 0, 0.5F, 1, 1, 1, 1}},
        {static_cast<BSplineKnots>(7), 5, {0, 0, 0, 0, 0.5F, 1, 1, 1, 1}},  // any other kind clamps
        {BSplineKnots::Opened, 4, {0, s, 2 * s, 3 * s, 4 * s, 5 * s, 6 * s, 1}},
    };
    for (const Case& c : cases) {
        BSplineRecord spline;
        ASSERT_EQ(BSplineNew(3, 2, c.points, c.kind, spline), BSplineError::None);
        EXPECT_EQ(spline.order, 4U);
        // One knot per point plus the order. With five points that makes nine: four zeros, four
        // ones and a single inner knot at 0.5.
        EXPECT_EQ(spline.knotCount, c.points + 4);
        ASSERT_EQ(Knots(spline).size(), c.knots.size());
        for (std::size_t i = 0; i < c.knots.size(); ++i) {
            EXPECT_FLOAT_EQ(spline.knots[i], c.knots[i]) << i;
        }
    }
}

TEST(BSplineTest, EvaluationAtTheEndsOfAClampedSpline)
{
    const BSplineRecord spline = MakeSpline(3, BSplineKnots::Clamped, {0, 0, 1, 5, 4, 5, 6, 0, 9, 2});
    DeBoorNet net;
    ASSERT_EQ(BSplineEvaluate(spline, 0.0F, net), BSplineError::None);
    // At u = 0 the knot occurs four times, as often as the order, so the curve passes through a
    // control point and the net holds just that point.
    EXPECT_EQ(net.pointCount, 1U);
    EXPECT_EQ(net.s, 4U);
    EXPECT_EQ(Evaluate(spline, 1.0F), (std::vector<float> {9, 2}));
    EXPECT_EQ(Evaluate(spline, 1.0F + 1e-6F), (std::vector<float> {9, 2})) << "within the tolerance of 1";
    // The tolerance is narrow: 1e-6 past the end still counts as the end, 0.001 does not.
    EXPECT_EQ(BSplineEvaluate(spline, 1.001F, net), BSplineError::Undefined);
    EXPECT_EQ(BSplineEvaluate(spline, -0.001F, net), BSplineError::Undefined);

    ASSERT_EQ(BSplineEvaluate(spline, 0.25F, net), BSplineError::None);
    // The knots are 0, 0, 0, 0, 0.5, 1, 1, 1, 1, so 0.25 lies in the span that starts at index 3.
    // It is no knot itself, hence s = 0, and h = 3 - 0 rounds of blending remain. The net keeps
    // every round: 4 + 3 + 2 + 1 = 10 points.
    EXPECT_EQ(net.k, 3U);
    EXPECT_EQ(net.s, 0U);
    EXPECT_EQ(net.h, 3U);
    EXPECT_EQ(net.pointCount, 10U);
}

TEST(BSplineTest, ToBeziersOfAClampedCubicWithFivePoints)
{
    CZM_BSpline spline(3, 2, 5, BSplineKnots::Clamped);
    const std::vector<float> points = {0, 0, 1, 5, 4, 5, 6, 0, 9, 2};
    std::copy(points.begin(), points.end(), spline.GetControlPoints().begin());
    // ToBeziers converts the spline in place, so the curve to compare with must be copied first.
    const CZM_BSpline original(spline);
    spline.ToBeziers();
    // The inner knot at 0.5 splits the curve into two pieces of four points. Each break is
    // repeated four times, giving 3 * 4 = 12 knots.
    EXPECT_EQ(spline.GetControlPointCount(), 8U);
    EXPECT_EQ(spline.GetKnotCount(), 12U);
    const std::vector<float> knots(spline.GetKnots().begin(), spline.GetKnots().end());
    EXPECT_EQ(knots, (std::vector<float> {0, 0, 0, 0, 0.5F, 0.5F, 0.5F, 0.5F, 1, 1, 1, 1}));
    const auto cp = spline.GetControlPoints();
    EXPECT_EQ(cp[6], cp[8]) << "the first piece ends where the second starts";
    EXPECT_EQ(cp[7], cp[9]);
    for (const float u : {0.1F, 0.3F, 0.5F, 0.8F}) {
        const unsigned piece = u < 0.5F ? 0 : 1;
        // Maps u to the piece's own range from 0 to 1. For example, u = 0.8 falls in piece 1 at t
        // = (0.8 - 0.5) * 2 = 0.6.
        const float t = (u - 0.5F * static_cast<float>(piece)) * 2.0F;
        const std::vector<float> expected = Evaluate(original.Record(), u);
        const std::vector<float> actual = BezierPoint(spline.Record(), piece, t);
        EXPECT_NEAR(actual[0], expected[0], 1e-5) << u;
        EXPECT_NEAR(actual[1], expected[1], 1e-5) << u;
    }
}

TEST(BSplineTest, BezierPiecesMatchScipy)
{
    if (!marlo::test::HasProgram("/usr/bin/python3")) {
        GTEST_SKIP() << "no checking Python";
    }
    struct Case {
        unsigned degree;
        BSplineKnots kind;
    };
    const Case cases[] = {
        {3, BSplineKnots::Clamped}, {3, BSplineKnots::Opened}, {2, BSplineKnots::Clamped},
        {2, BSplineKnots::Opened},  {1, BSplineKnots::Opened}, {5, BSplineKnots::Clamped},
    };
    const std::vector<float> samples = {0.0F, 0.2F, 0.5F, 0.7F, 1.0F};
    for (const Case& c : cases) {
        const BSplineRecord spline = MakeSpline(c.degree, c.kind, kSeven);
        BSplineRecord beziers;
        ASSERT_EQ(BSplineToBeziers(spline, beziers), BSplineError::None);
        ASSERT_EQ(beziers.controlPointCount % beziers.order, 0U);
        std::vector<float> breaks;  // the distinct knots: the pieces' ends
        for (const float knot : beziers.knots) {
            if (breaks.empty() || breaks.back() != knot) {
                breaks.push_back(knot);
            }
        }
        const unsigned pieces = beziers.controlPointCount / beziers.order;
        // Also shows that an opened spline is cut to its valid range. A cubic with seven points
        // has 11 distinct knots, but only those from index 3 to 7 bound the curve, which makes
        // four pieces and five breaks.
        ASSERT_EQ(breaks.size(), pieces + 1U);

        std::ostringstream script;
        // Nine significant digits are enough to restore a float exactly.
        script.precision(9);
        script << "from scipy.interpolate import BSpline\nimport numpy as np\nt=[";
        for (const float knot : spline.knots) {
            script << knot << ',';
        }
        script << "]\nc=np.array([";
        for (const float v : kSeven) {
            script << v << ',';
        }
        // Without extrapolation SciPy yields nan outside the valid range, so a piece lying beyond
        // it fails the test instead of matching an extended curve.
        script << "]).reshape(-1,2)\nb=BSpline(np.array(t,dtype=float),c," << c.degree
               << ",extrapolate=False)\n"
               << "for u in [";
        for (unsigned piece = 0; piece < pieces; ++piece) {
            for (const float t : samples) {
                // Turns the piece's t back into the whole spline's parameter. Python prints its
                // answers in this order, and the loops below must read them in the same one.
                script << breaks[piece] + t * (breaks[piece + 1] - breaks[piece]) << ',';
            }
        }
        script << "]:\n    p=b(u)\n    print(repr(float(p[0])),repr(float(p[1])))\n";
        std::string output;
        ASSERT_EQ(marlo::test::RunProgram({"/usr/bin/python3", "-c", script.str()}, &output), 0) << output;

        std::istringstream answers(output);
        for (unsigned piece = 0; piece < pieces; ++piece) {
            for (const float t : samples) {
                double x = 0, y = 0;
                ASSERT_TRUE(answers >> x >> y) << output;
                const std::vector<float> point = BezierPoint(beziers, piece, t);
                // The tolerance allows for float arithmetic on this side against doubles in SciPy.
                EXPECT_NEAR(point[0], x, 2e-4) << "degree " << c.degree << " piece " << piece << " t " << t;
                EXPECT_NEAR(point[1], y, 2e-4) << "degree " << c.degree << " piece " << piece << " t " << t;
            }
        }
    }
}

TEST(BSplineTest, KnotInsertionKeepsTheCurve)
{
    const BSplineRecord spline = MakeSpline(3, BSplineKnots::Clamped, kSeven);
    DeBoorNet net;
    // The net computed at 0.4 is what the insertion works from, so it must come from this same
    // spline.
    ASSERT_EQ(BSplineEvaluate(spline, 0.4F, net), BSplineError::None);
    BSplineRecord inserted;
    ASSERT_EQ(BSplineInsertKnot(spline, net, 2, inserted), BSplineError::None);
    // Each inserted knot adds one control point: 7 + 2 = 9.
    EXPECT_EQ(inserted.controlPointCount, 9U);
    EXPECT_EQ(std::count(inserted.knots.begin(), inserted.knots.end(), net.u), 2);
    EXPECT_TRUE(std::is_sorted(inserted.knots.begin(), inserted.knots.end()));
    for (const float u : {0.1F, 0.4F, 0.45F, 0.9F}) {
        const std::vector<float> before = Evaluate(spline, u);
        const std::vector<float> after = Evaluate(inserted, u);
        EXPECT_NEAR(before[0], after[0], 1e-4) << u;
        EXPECT_NEAR(before[1], after[1], 1e-4) << u;
    }
    // 0.4 is not yet a knot, so five copies would exceed the order of 4. The record still holds
    // the earlier result, which the failure must clear.
    EXPECT_EQ(BSplineInsertKnot(spline, net, 5, inserted), BSplineError::MultiplicityOverOrder);
    EXPECT_EQ(inserted.knotCount, 0U) << "a failed separate output is left empty";
}

TEST(BSplineTest, ResizeAtEitherEnd)
{
    BSplineRecord spline = MakeSpline(1, BSplineKnots::Opened, {1, 1, 2, 2, 3, 3});
    BSplineRecord out;
    // A positive count adds points at the origin, a negative one removes points. The flag chooses
    // the end of the list: false for the front, true for the back.
    ASSERT_EQ(BSplineResize(spline, 2, false, out), BSplineError::None);
    EXPECT_EQ(out.controlPoints, (std::vector<float> {0, 0, 0, 0, 1, 1, 2, 2, 3, 3}));
    // Two new knots go in front, so the old first knot moves to index 2.
    EXPECT_EQ(out.knots[2], spline.knots[0]);
    ASSERT_EQ(BSplineResize(spline, -1, false, out), BSplineError::None);
    EXPECT_EQ(out.controlPoints, (std::vector<float> {2, 2, 3, 3}));
    EXPECT_EQ(out.knots[0], spline.knots[1]);
    // Input and output may be the same record here, unlike in BSplineCopy. Four points of order 2
    // then need six knots.
    ASSERT_EQ(BSplineResize(spline, 1, true, spline), BSplineError::None);
    EXPECT_EQ(spline.controlPoints, (std::vector<float> {1, 1, 2, 2, 3, 3, 0, 0}));
    EXPECT_EQ(spline.knotCount, 6U);

    // Four points minus three leaves one, too few for degree 1. Removing five would take the count
    // below zero, which is a different error.
    EXPECT_EQ(BSplineResize(spline, -3, true, out), BSplineError::DegreeTooHigh);
    EXPECT_EQ(BSplineResize(spline, -5, true, out), BSplineError::OverUnderflow);
    EXPECT_EQ(BSplineResize(spline, -5, true, spline), BSplineError::OverUnderflow);
    EXPECT_EQ(spline.controlPointCount, 4U) << "a failure in place keeps the spline";
}

TEST(BSplineTest, KnotsReadFromAFileAreChecked)
{
    struct Case {
        const char* what;
        std::vector<float> knots;
    };
    // Comparisons with NaN are false, so a check that only looks for a knot smaller than its
    // predecessor would let it through. The infinite case is in ascending order too and needs its
    // own test.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"decreasing", {0, 0, 0, 0, 0.7F, 0.3F, 1, 1, 1}},
        {"not a number", {0, 0, 0, 0, nan, 1, 1, 1, 1}},
        {"infinite", {0, 0, 0, 0, 0.5F, 1, 1, 1, std::numeric_limits<float>::infinity()}},
    };
    for (const Case& c : cases) {
        // This kind leaves the nine knots for the caller to fill in, which is how unchecked values
        // get into the spline.
        CZM_BSpline spline(3, 2, 5, BSplineKnots::None);
        std::copy(c.knots.begin(), c.knots.end(), spline.GetKnots().begin());
        DeBoorNet net;
        EXPECT_EQ(BSplineEvaluate(spline.Record(), 0.5F, net), BSplineError::Undefined) << c.what;
        EXPECT_THROW(spline.ToBeziers(), std::runtime_error) << c.what;
        // The failed conversion must leave the spline as it was; success would have changed the
        // count.
        EXPECT_EQ(spline.GetControlPointCount(), 5U) << c.what;
    }
}
