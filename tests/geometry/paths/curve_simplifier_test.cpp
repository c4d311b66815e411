#include "geometry/paths/curve_simplifier.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "shapely_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using marlo::test::AskShapely;
using marlo::test::HasCheckingPython;

/// The node kinds of the path after its start: 'L' for a line end, 'C' for a cubic (its three
/// nodes as one letter).
std::string Shape(const CZM_TalvoPath& path)
{
    std::string kinds;
    const auto& nodes = path.Nodes();
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i]->IsControlPoint()) {
            kinds += 'C';
            i += 2;
        } else {
            kinds += 'L';
        }
    }
    return kinds;
}

std::vector<CZM_PointD> SineWave(int count, double amplitude, double length)
{
    std::vector<CZM_PointD> points;
    for (int i = 0; i < count; ++i) {
        const double x = length * i / (count - 1);
        points.push_back({x, amplitude * std::sin(x / length * 2.0 * std::numbers::pi)});
    }
    return points;
}

}  // namespace

TEST(CurveSimplifierTest, ShortAndStraightInputsGiveLines)
{
    CZM_CurveSimplifier simplifier;
    EXPECT_EQ(simplifier.Simplify(std::vector<CZM_PointD> {{1, 1}}, 0.2), nullptr);
    const std::vector<CZM_PointD> pair {{0, 0}, {10, 5}};
    const auto line = simplifier.Simplify(pair, 0.2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Shape(*line), "L");
    EXPECT_EQ(line->GetLastNode()->Point(), (CZM_PointD {10, 5}));

    // Any straight run: every cubic candidate is flat within 0.01 of its chord.
    std::vector<CZM_PointD> straight;
    for (int i = 0; i <= 300; ++i) {
        straight.push_back({i * 0.5, i * 0.25});
    }
    const auto lines = simplifier.Simplify(straight, 0.2);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(Shape(*lines).find('C'), std::string::npos) << Shape(*lines);
    EXPECT_EQ(lines->GetLastNode()->Point(), straight.back());
    EXPECT_FALSE(lines->IsClosed());

    // Points that all coincide are one point: zero tangents, a line.
    const std::vector<CZM_PointD> still(6, CZM_PointD {3, 3});
    EXPECT_EQ(Shape(*simplifier.Simplify(still, 0.2)).find('C'), std::string::npos);
}

TEST(CurveSimplifierTest, ThreePointsBendIntoOneCubicAlongTheirLegs)
{
    CZM_CurveSimplifier simplifier;
    const std::vector<CZM_PointD> points {{0, 0}, {6, 9}, {12, 0}};
    const auto path = simplifier.Simplify(points, 0.2);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(Shape(*path), "C");
    EXPECT_EQ(path->GetNode(1)->Point(), (CZM_PointD {2, 3}));
    EXPECT_EQ(path->GetNode(2)->Point(), (CZM_PointD {10, 3}));
    EXPECT_EQ(path->GetNode(3)->Point(), (CZM_PointD {12, 0}));
}

TEST(CurveSimplifierTest, SmoothCurveBecomesFewCubicsCloseToEveryPoint)
{
    if (!HasCheckingPython()) {
        GTEST_SKIP() << "no checking Python";
    }
    const std::vector<CZM_PointD> wave = SineWave(400, 40.0, 200.0);
    CZM_CurveSimplifier simplifier;
    for (const double threshold : {0.2, 1.0}) {
        const auto path = simplifier.Simplify(wave, threshold);
        ASSERT_NE(path, nullptr);
        const std::string shape = Shape(*path);
        EXPECT_LT(shape.size(), 40U) << threshold;
        EXPECT_NE(shape.find('C'), std::string::npos);
        EXPECT_EQ(path->GetLastNode()->Point(), wave.back());

        // Segments share their ends: each starts on the last node of the one before, so the
        // flattened result is one continuous polyline; Shapely measures every input point's
        // distance from it.
        const auto flat = path->CopyFlattened(0.05, 1.0, false);
        std::vector<CZM_PointD> outline;
        for (const auto& node : flat->Nodes()) {
            outline.push_back(node->Point());
        }
        const auto answers = AskShapely({}, {outline}, wave);
        ASSERT_TRUE(answers.has_value());
        double worst = 0.0;
        for (const double d : answers->distance) {
            worst = std::max(worst, d);
        }
        EXPECT_LT(worst, threshold) << "threshold " << threshold;
    }
}

TEST(CurveSimplifierTest, ShortRunsAreJudgedPerUnitLengthAndLongRunsBySum)
{
    // A sawtooth with small teeth: the same deviations pass the weighted estimate per unit of
    // length at 20 points and fail the plain sum of squares at 21.
    std::vector<CZM_PointD> saw;
    for (int i = 0; i < 21; ++i) {
        saw.push_back({i * 10.0, (i % 2) * 0.6});
    }
    CZM_CurveSimplifier simplifier;
    simplifier.SetRun(saw, 0);
    CZM_FittingTables tables;
    CZM_SimplifierFit fit;
    EXPECT_TRUE(simplifier.ExtendFit(20, tables, 1.0, fit));
    EXPECT_EQ(fit.end, saw[19]);
    EXPECT_FALSE(simplifier.ExtendFit(21, tables, 1.0, fit));
    EXPECT_TRUE(simplifier.ExtendFit(20, tables, 1.0, fit)) << "a shorter candidate after a longer one";
    EXPECT_TRUE(simplifier.AttemptFit(20, 1.0, fit));
    EXPECT_FALSE(simplifier.AttemptFit(21, 1.0, fit));
}

TEST(CurveSimplifierTest, NewtonStepMovesTowardsTheNearestPoint)
{
    const CZM_PointD a {0, 0};
    const CZM_PointD c1 {10, 0};
    const CZM_PointD c2 {20, 0};
    const CZM_PointD d {30, 0};
    // On a straight, evenly parameterised cubic the point at x = 12 sits at u = 0.4.
    EXPECT_NEAR(CZM_CurveSimplifier::RefineParameter({12, 3}, a, c1, c2, d, 0.3), 0.4, 1e-9);
    CZM_SimplifierFit fit {{30, 0}, {}, {}};
    const std::vector<CZM_PointD> points {{0, 0}, {15, 0}, {30, 0}};
    const std::vector<double> t {0.0, 0.5, 1.0};
    EXPECT_FALSE(CZM_CurveSimplifier::FitTangents(a, fit, points, t)) << "one interior point is singular";
    EXPECT_EQ(fit.start, (CZM_PointD {}));
}
