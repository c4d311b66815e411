#include "geometry/paths/curve_fitter.h"

#include "geometry/paths/path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<CZM_PointD> Reduced(const std::vector<CZM_PointD>& points, double tolerance)
{
    std::vector<CZM_PointD> out;
    ReducePolylineCopy(points, tolerance, out);
    return out;
}

int CubicCount(const CZM_TalvoPath& path)
{
    return (path.GetNodeCount() - 1) / 3;
}

}  // namespace

TEST(CurveFitterTest, ReductionKeepsOnlyThePointsThatMatter)
{
    // Interior points on the chord go, whatever the tolerance.
    EXPECT_EQ(Reduced({{0, 0}, {1, 1}, {2, 2}, {5, 5}}, 0.0), (std::vector<CZM_PointD> {{0, 0}, {5, 5}}));
    // A vertical chord measures horizontal distances.
    EXPECT_EQ(Reduced({{0, 0}, {0.5, 5}, {0, 10}}, 1.0), (std::vector<CZM_PointD> {{0, 0}, {0, 10}}));
    EXPECT_EQ(Reduced({{0, 0}, {2, 5}, {0, 10}}, 1.0), (std::vector<CZM_PointD> {{0, 0}, {2, 5}, {0, 10}}));
    // The farthest point splits; each half is reduced on its own and the split point kept once.
    EXPECT_EQ(Reduced({{0, 0}, {5, 1}, {10, 10}, {15, 1}, {20, 0}}, 3.0),
              (std::vector<CZM_PointD> {{0, 0}, {10, 10}, {20, 0}}));

    const std::vector<CZM_PointD> points {{0, 0}, {3, 3}};
    const auto kept = ReducePolyline(points, 1.0);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[1], &points[1]) << "references into the input";
}

TEST(CurveFitterTest, TwoPointsGiveOneCubicWithThirdLengthHandles)
{
    const std::vector<CZM_PointD> points {{0, 0}, {30, 0}};
    auto path = FitCurveToPoints(points, 1.0);
    ASSERT_EQ(path->GetNodeCount(), 4);
    EXPECT_EQ(path->GetNode(1)->Point(), CZM_PointD(10, 0));
    EXPECT_EQ(path->GetNode(2)->Point(), CZM_PointD(20, 0));
    EXPECT_EQ(path->GetNode(3)->Point(), CZM_PointD(30, 0));
    EXPECT_EQ(FitCurveToPoints({}, 1.0), nullptr);
    const std::vector<CZM_PointD> one {{4, 4}};
    EXPECT_EQ(FitCurveToPoints(one, 1.0)->GetNodeCount(), 1);
}

TEST(CurveFitterTest, ErrorDecidesHowManyCubics)
{
    std::vector<CZM_PointD> arc;
    for (int i = 0; i <= 20; ++i) {
        const double a = M_PI / 3.0 * i / 20.0;
        arc.push_back({200 * std::cos(a), 200 * std::sin(a)});
    }
    auto loose = FitCurveToPoints(arc, 100.0);
    EXPECT_EQ(CubicCount(*loose), 1) << "a gentle arc within a large error";
    EXPECT_EQ(loose->GetLastNode()->Point(), arc.back());

    auto exact = FitCurveToPoints(arc, 0.0);
    EXPECT_EQ(CubicCount(*exact), 20) << "error 0 accepts no fit: one cubic per neighbouring pair";
    for (std::size_t i = 0; i < arc.size(); ++i) {
        EXPECT_EQ(exact->GetNode(static_cast<std::ptrdiff_t>(3 * i))->Point(), arc[i]);
    }

    // A tight error on a corner splits at the corner with a centre tangent there.
    const std::vector<CZM_PointD> corner {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}};
    auto fitted = FitCurveToPoints(corner, 0.01);
    EXPECT_GE(CubicCount(*fitted), 2);
    EXPECT_EQ(fitted->GetLastNode()->Point(), CZM_PointD(20, 20));
    const CZM_PointD tangent = ComputeCenterTangent(corner, 2);
    EXPECT_NEAR(std::hypot(tangent.x, tangent.y), 1.0, 1e-12);
}

TEST(CurveFitterTest, AJaggedOutlineLongerThanOneFitTakesIsFittedEndToEnd)
{
    // Longer than a range the fitter splits at its worst point, and jagged, so that no cubic fits
    // long stretches: the long ranges are halved, and the cubics still run from point to point of
    // the outline, in order, to its last point.
    std::vector<CZM_PointD> jagged;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 1100000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        jagged.push_back({i * 0.03, 100.0 * std::sin(i / 4000.0) + static_cast<double>(seed >> 24) / 64.0});
    }
    const auto fitted = FitCurveToPoints(jagged, 0.2);
    ASSERT_NE(fitted, nullptr);
    ASSERT_EQ((fitted->GetNodeCount() - 1) % 3, 0);
    std::size_t point = 0;
    for (int end = 0; end < fitted->GetNodeCount(); end += 3) {
        const CZM_PointD p = fitted->GetNode(end)->Point();
        while (point < jagged.size() && jagged[point] != p)
            ++point;
        ASSERT_LT(point, jagged.size()) << "cubic end " << end / 3 << " is no point of the outline, in order";
    }
    EXPECT_EQ(point, jagged.size() - 1);
    EXPECT_GT(CubicCount(*fitted), 10000);
}
