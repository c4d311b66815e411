// The curves of DXF entities against points worked out by hand: splines through their basis,
// arcs through their cubics, and polylines' closing bulges.
#include "exchange/cad/dxf_nurbs.h"
#include "exchange/cad/object_importer_dxf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<CZM_PointD> Sample(const CZM_DxfNurbs& curve)
{
    std::vector<CZM_PointD> points;
    for (CZM_DxfNurbsSampler sampler(curve); sampler.HasNext();)
        points.push_back(sampler.Next());
    return points;
}

/// A clamped cubic with one span is the Bezier of its control points.
CZM_DxfNurbs Bezier()
{
    return CZM_DxfNurbs(3, {{0, 0}, {1, 3}, {3, 3}, {4, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
}

TEST(DxfNurbs, AClampedCubicIsTheBezierOfItsControls)
{
    const CZM_DxfNurbs curve = Bezier();
    ASSERT_TRUE(curve.IsValid());
    // At t = 1/4 the Bernstein weights are 27/64, 27/64, 9/64 and 1/64.
    double basis[4];
    curve.BasisFunctions(3, 0.25, basis);
    const double bernstein[4] = {27.0 / 64, 27.0 / 64, 9.0 / 64, 1.0 / 64};
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(basis[j], bernstein[j], 1e-15) << j;

    const std::vector<CZM_PointD> points = Sample(curve);
    ASSERT_EQ(points.size(), 31U) << "thirty steps and the end";
    // From the controls: (x, y) = (3t + 3t² − 2t³, 9t(1 − t)); the middle is (2, 2.25).
    for (const std::size_t index : {0, 7, 15, 22, 30}) {
        const double t = index / 30.0;
        EXPECT_NEAR(points[index].x, 3 * t + 3 * t * t - 2 * t * t * t, 1e-12) << index;
        EXPECT_NEAR(points[index].y, 9 * t * (1 - t), 1e-12) << index;
    }
    EXPECT_NEAR(points[15].y, 2.25, 1e-12);
}

TEST(DxfNurbs, WeightsMakeAnExactCircularArc)
{
    // The quarter circle of radius 1 as a rational quadratic: the corner's weight is cos 45°.
    CZM_DxfNurbs curve(2, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1});
    curve.FillWeights(std::vector {1.0, std::sqrt(0.5), 1.0});
    const std::vector<CZM_PointD> points = Sample(curve);
    ASSERT_EQ(points.size(), 31U);
    for (const CZM_PointD p : points)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
    EXPECT_NEAR(points[15].x, std::sqrt(0.5), 1e-12)
        << "the middle of the parameter is the middle of the arc";

    // A weight the file gets wrong counts as 1: the plain parabola, off the circle.
    curve.FillWeights(std::vector {1.0, 0.0, 1.0});
    EXPECT_NEAR(Sample(curve)[15].x, 0.75, 1e-12);
}

TEST(DxfNurbs, RepeatedKnotsAreSkippedAndBadSplinesRefused)
{
    // Two cubic spans joined at a triple knot: 30 samples each, then the end.
    CZM_DxfNurbs twoSpans(3, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}},
                          {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
    ASSERT_TRUE(twoSpans.IsValid());
    const std::vector<CZM_PointD> points = Sample(twoSpans);
    ASSERT_EQ(points.size(), 61U);
    EXPECT_NEAR(points[30].x, 3.0, 1e-12);
    EXPECT_NEAR(points.back().x, 6.0, 1e-12);

    struct Case {
        unsigned degree;
        std::vector<CZM_PointD> controls;
        std::vector<double> knots;
    };
    for (const Case& c : {Case {0, {{0, 0}}, {0, 1}}, Case {3, {{0, 0}, {1, 1}}, {0, 0, 0, 1, 1, 1}},
                          Case {1, {{0, 0}, {1, 1}}, {0, 1, 0, 1}}, Case {1, {{0, 0}, {1, 1}}, {0, 0, 1}},
                          Case {1, {{0, 0}, {NAN, 1}}, {0, 0, 1, 1}}}) {
        EXPECT_FALSE(CZM_DxfNurbs(c.degree, c.controls, c.knots).IsValid());
    }
}

/// The cubic's point at t = 1/2, which lies on the circle when its handles are right.
CZM_PointD Middle(const CZM_CadOutline& outline, std::size_t cubic)
{
    const std::size_t i = 3 * cubic;
    const auto p = [&](std::size_t k) { return outline.nodes[i + k].point; };
    return {(p(0).x + 3 * p(1).x + 3 * p(2).x + p(3).x) / 8, (p(0).y + 3 * p(1).y + 3 * p(2).y + p(3).y) / 8};
}

TEST(DxfArcs, EveryPieceMeetsTheCircleAtItsEndsAndMiddle)
{
    struct Case {
        double start, end;
        bool counterclockwise;
        int pieces;
        double firstMiddle;  // angle of the first piece's middle
    };
    for (const Case c :
         {Case {0, 0, true, 32, kPi / 32}, Case {0, kPi / 2, true, 8, kPi / 32},
          Case {kPi / 2, 0, false, 8, kPi / 2 - kPi / 32}, Case {1.5 * kPi, 0, true, 8, 1.5 * kPi + kPi / 32},
          Case {0, 1.0, true, 6, 1.0 / 12}}) {
        SCOPED_TRACE(c.start);
        CZM_CadOutline outline;
        ASSERT_TRUE(
            CZM_TalvoObjectImporterDxf::AddArc(outline, {5, -2}, 10, c.start, c.end, c.counterclockwise));
        ASSERT_EQ(outline.nodes.size(), 1U + 3 * c.pieces);
        for (int k = 0; k < c.pieces; ++k) {
            const CZM_PointD m = Middle(outline, k);
            EXPECT_NEAR(std::hypot(m.x - 5, m.y + 2), 10.0, 1e-9) << k;
        }
        const CZM_PointD m = Middle(outline, 0);
        EXPECT_NEAR(m.x, 5 + 10 * std::cos(c.firstMiddle), 1e-9);
        EXPECT_NEAR(m.y, -2 + 10 * std::sin(c.firstMiddle), 1e-9);
    }
    CZM_CadOutline none;
    EXPECT_FALSE(CZM_TalvoObjectImporterDxf::AddArc(none, {0, 0}, 10, 0.5, 0.5, true));
    EXPECT_FALSE(CZM_TalvoObjectImporterDxf::AddArc(none, {0, 0}, 0, 0, 1, true));
    EXPECT_TRUE(none.Empty());

    // A single step of a quarter turn: its middle is on the circle too, which the 0.5523·tan(h)
    // handle misses by a fraction of a percent and badly for wider steps.
    CZM_CadOutline quarter;
    CZM_TalvoObjectImporterDxf::AddArcStep(quarter, {0, 0}, 1, 0, kPi / 2);
    EXPECT_NEAR(std::hypot(Middle(quarter, 0).x, Middle(quarter, 0).y), 1.0, 1e-12);
}

TEST(DxfPolylines, AClosedPolylineClosesAlongItsLastBulge)
{
    // A square whose last side, back to the start, is a half circle bulging outwards.
    const std::vector<CZM_DxfVertex> vertices = {{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 1.0}};
    CZM_CadOutline outline;
    CZM_TalvoObjectImporterDxf::BeginPolyline(outline, vertices.front());
    for (std::size_t i = 1; i < vertices.size(); ++i)
        CZM_TalvoObjectImporterDxf::AddPolylineSegment(outline, vertices[i - 1], vertices[i].point);
    CZM_TalvoObjectImporterDxf::EndPolyline(outline, vertices, true);
    EXPECT_TRUE(outline.closed);
    ASSERT_EQ(outline.nodes.size(), 4U + 6) << "two quarter-turn cubics close it";
    EXPECT_EQ(outline.nodes.back().point, (CZM_PointD {0, 0}));
    // Counter-clockwise from (0, 10) to (0, 0) bulges to the left of the square: x < 0.
    const CZM_PointD turn = outline.nodes[6].point;
    EXPECT_NEAR(turn.x, -5, 1e-9);
    EXPECT_NEAR(turn.y, 5, 1e-9);

    CZM_CadOutline open;
    CZM_TalvoObjectImporterDxf::BeginPolyline(open, vertices.front());
    CZM_TalvoObjectImporterDxf::EndPolyline(open, vertices, false);
    EXPECT_FALSE(open.closed);
    EXPECT_EQ(open.nodes.size(), 1U) << "an open polyline does not come back to its start";
}

}  // namespace
