/*
 * Checks the arithmetic behind moving, turning and resizing a selection, with plain numbers and no
 * canvas. Resizing takes two stages: the grip's travel first gives a rectangle, which is then
 * adjusted to the snap hits using the same resize data. The remaining functions stand alone: they
 * limit angles, round to a grid, scale by factors, keep a selection at the content and find the
 * grip under a point.
 */
#include "canvas/tools/transform_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

double AngleOf(CZM_PointD v)
{
    // The result lies between -180 and 180, so near the negative x axis the sign of y decides
    // which end comes out.
    return std::atan2(v.y, v.x) * 180.0 / std::numbers::pi;
}

TEST(TransformMath, MovesKeepToFortyFiveDegreeSteps)
{
    // What is left over the lower step decides: 67 leaves 22 and stays at 45, while 68 leaves 23
    // and goes on to 90. Negative angles mirror this.
    struct Case {
        double degrees;
        double expected;
    };
    // 21.8 degrees is a (10, 4) pixel drag: remainder 21 stays on the axis.
    for (const Case& c : {Case {21.8, 0.0}, Case {23.5, 45.0}, Case {-23.5, -45.0}, Case {-22.5, 0.0},
                          Case {67.0, 45.0}, Case {68.0, 90.0}, Case {179.0, 180.0}}) {
        const double r = c.degrees * std::numbers::pi / 180.0;
        const CZM_PointD snapped = ConstrainTo45Degrees(5.0 * std::cos(r), 5.0 * std::sin(r));
        EXPECT_NEAR(AngleOf(snapped), c.expected, 1e-9) << c.degrees;
        EXPECT_NEAR(std::hypot(snapped.x, snapped.y), 5.0, 1e-9);
    }
    // A drag of no length has no direction and must come back as exact zeros.
    const CZM_PointD still = ConstrainTo45Degrees(0.0, 0.0);
    EXPECT_EQ(still.x, 0.0);
    EXPECT_EQ(still.y, 0.0);
}

TEST(TransformMath, AngleStepsMoveTowardZeroAndIgnoreAStepBelowOne)
{
    // 37.9 / 15 is 2.5 steps, cut to 2, which gives 30. The negative angle is cut toward zero as
    // well, so it gives -30 and not -45.
    EXPECT_EQ(ConstrainAngle(37.9, 15.0), 30.0);
    EXPECT_EQ(ConstrainAngle(-37.9, 15.0), -30.0);
    EXPECT_EQ(ConstrainAngle(44.0, 45.0), 0.0);
    // A zero or fractional step would divide by zero: the angle stays free.
    EXPECT_EQ(ConstrainAngle(37.9, 0.0), 37.9);
    EXPECT_EQ(ConstrainAngle(37.9, 0.5), 37.9);
}

TEST(TransformMath, GridRoundingNeedsAPositiveStep)
{
    // 1.3 / 0.25 is 5.2, which rounds to 5 steps or 1.25; 1.38 is 5.52 steps, which rounds to 6 or
    // 1.5.
    EXPECT_DOUBLE_EQ(RoundToStep(1.3, 0.25), 1.25);
    EXPECT_DOUBLE_EQ(RoundToStep(1.38, 0.25), 1.5);
    EXPECT_DOUBLE_EQ(RoundToStep(1.3, 0.0), 1.3);
    EXPECT_DOUBLE_EQ(RoundToStep(1.3, -1.0), 1.3);
}

TEST(TransformMath, GripResizeKeepsTheOppositeEdgesAndProportions)
{
    const CZM_RectD saved {1.0, 1.0, 2.0, 1.0};
    CZM_GripResize r {saved, {2.0, 1.0}, 1.0, 0.0, true, CZM_GripBits::BottomRight};
    CZM_RectD out = ResizeFromGrip(r);
    // The width grows by the travel, 2 + 1 = 3, and the height follows the starting proportions: 3
    // x 1 / 2 = 1.5.
    EXPECT_DOUBLE_EQ(out.w, 3.0);
    EXPECT_DOUBLE_EQ(out.h, 1.5);
    EXPECT_DOUBLE_EQ(out.x, 1.0);
    EXPECT_DOUBLE_EQ(out.y, 1.0);

    // The top-left grip grows toward the top left: the bottom-right corner stays.
    r = {saved, {2.0, 1.0}, 0.5, 0.25, false, CZM_GripBits::TopLeft};
    out = ResizeFromGrip(r);
    // The travel counts as growth here: 0.5 widens 2 to 2.5, and x moves from 1 to 0.5 so that the
    // right edge stays at 3.
    EXPECT_DOUBLE_EQ(out.x + out.w, 3.0);
    EXPECT_DOUBLE_EQ(out.y + out.h, 2.0);
    EXPECT_DOUBLE_EQ(out.w, 2.5);

    // About the centre both sides move: twice the travel, same centre.
    r = {saved, {2.0, 1.0}, 0.5, 0.0, false, CZM_GripBits::Right | CZM_GripBits::AboutCentre};
    out = ResizeFromGrip(r);
    // 2 + 2 x 0.5 = 3, spread evenly around the centre at x = 2.
    EXPECT_DOUBLE_EQ(out.w, 3.0);
    EXPECT_DOUBLE_EQ(out.x + out.w / 2.0, 2.0);
}

TEST(TransformMath, GripResizeNeverGoesBelowTheMinimumOrScalesAFlatSide)
{
    CZM_GripResize r {{0.0, 0.0, 2.0, 1.0}, {2.0, 1.0}, -5.0, 0.0, false, CZM_GripBits::Right};
    // 2 - 5 would give a negative width, so the result stops at the minimum.
    EXPECT_DOUBLE_EQ(ResizeFromGrip(r).w, kMinimumSelectionSize);

    // A vertical line has no width to scale: the right grip leaves it alone.
    r = {{0.0, 0.0, 0.0, 1.0}, {0.0, 1.0}, 1.0, 0.0, false, CZM_GripBits::Right};
    EXPECT_DOUBLE_EQ(ResizeFromGrip(r).w, kMinimumSelectionSize);
}

TEST(TransformMath, SnappedResizeFollowsTheHitAndTheStartProportions)
{
    // Before snapping the rectangle is 3 x 1.5. The hit at 4 sets the width to 4, and the 2 to 1
    // proportions then give a height of 2.
    const CZM_GripResize r {{0.0, 0.0, 2.0, 1.0}, {2.0, 1.0}, 1.0, 0.0, true, CZM_GripBits::BottomRight};
    const CZM_RectD rect = ResizeFromGrip(r);
    CZM_EdgeHits hits;
    hits.right = 4.0;
    hits.bottom = 9.0;  // dropped: the height follows the snapped width
    const CZM_RectD out = SnapResizedRect(rect, r, hits);
    EXPECT_DOUBLE_EQ(out.w, 4.0);
    EXPECT_DOUBLE_EQ(out.h, 2.0);
    EXPECT_DOUBLE_EQ(out.y, 0.0);

    const CZM_GripResize centred {
        {0.0, 0.0, 2.0, 2.0}, {2.0, 2.0}, 0.5, 0.0, false, CZM_GripBits::Right | CZM_GripBits::AboutCentre};
    CZM_EdgeHits right;
    right.right = 3.0;
    // The centre is x = 1. A right edge snapped to 3 lies 2 away from it, so the left edge goes to
    // -1 and the width becomes 4.
    const CZM_RectD mirrored = SnapResizedRect(ResizeFromGrip(centred), centred, right);
    EXPECT_DOUBLE_EQ(mirrored.x, -1.0);
    EXPECT_DOUBLE_EQ(mirrored.w, 4.0);
}

TEST(TransformMath, ScalingByFactorsRoundsToTheGridAndCanStayCentred)
{
    const CZM_RectD saved {1.0, 1.0, 2.0, 1.0};
    CZM_RectD out = ScaleFromFactors(saved, 1.5, 1.5, false, {2.0, 1.0}, CZM_GripBits::BottomRight, 0.0);
    EXPECT_DOUBLE_EQ(out.w, 3.0);
    EXPECT_DOUBLE_EQ(out.h, 1.5);
    // With a grid of 0.5 the sides round one by one: 2.6 goes to 2.5 and 1.3 to 1.5.
    out = ScaleFromFactors(saved, 1.3, 1.3, false, {2.0, 1.0}, CZM_GripBits::BottomRight, 0.5);
    EXPECT_DOUBLE_EQ(out.w, 2.5);
    EXPECT_DOUBLE_EQ(out.h, 1.5);
    // Doubled to 4 x 2 about the centre (2, 1.5), which puts the corner at (0, 0.5).
    out = ScaleFromFactors(saved, 2.0, 2.0, false, {2.0, 1.0},
                           CZM_GripBits::BottomRight | CZM_GripBits::AboutCentre, 0.0);
    EXPECT_DOUBLE_EQ(out.x, 0.0);
    EXPECT_DOUBLE_EQ(out.y, 0.5);
    out = ScaleFromFactors(saved, -1.0, 0.0, false, {2.0, 1.0}, CZM_GripBits::BottomRight, 0.0);
    EXPECT_DOUBLE_EQ(out.w, kMinimumSelectionSize);
}

TEST(TransformMath, ClampKeepsTheSelectionTouchingTheContent)
{
    // A 2 x 1 selection may leave the 12 x 12 content until their edges meet: x stops at -2, where
    // its right edge is at 0, and y at 12.
    const CZM_PointD p = ClampOntoContent(-50.0, 20.0, 2.0, 1.0, 12.0, 12.0);
    EXPECT_DOUBLE_EQ(p.x, -2.0);
    EXPECT_DOUBLE_EQ(p.y, 12.0);
}

TEST(TransformMath, GripZonesInBasicAndAdvancedMode)
{
    // A 100 x 50 frame at (200, 100).
    const CZM_GripMetrics basic {32, 0, 0};
    // Basic grips lie outside the frame and reach 32 pixels: this point is 20 left of and above
    // the corner, and the next is 10 past the right edge at 300.
    std::optional<CZM_GripHit> hit = HitTestGrips(180, 80, 200, 100, 100, 50, basic, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position, CZM_GripPosition::TopLeft);
    hit = HitTestGrips(310, 125, 200, 100, 100, 50, basic, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position, CZM_GripPosition::Right);
    EXPECT_FALSE(HitTestGrips(250, 125, 200, 100, 100, 50, basic, false));

    // Advanced squares are centred on the frame, with an 8-pixel band around them.
    const CZM_GripMetrics advanced {6, -3, 2};
    // A 6-pixel square shifted by -3 spans 197 to 203 around the corner at x = 200, so this point
    // is in the square and not the band.
    hit = HitTestGrips(201, 101, 200, 100, 100, 50, advanced, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position, CZM_GripPosition::TopLeft);
    EXPECT_FALSE(hit->inBand);
    hit = HitTestGrips(192, 93, 200, 100, 100, 50, advanced, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position, CZM_GripPosition::TopLeft);
    EXPECT_TRUE(hit->inBand);
    hit = HitTestGrips(250, 92, 200, 100, 100, 50, advanced, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->position, CZM_GripPosition::Top);
    EXPECT_TRUE(hit->inBand);
    // The last argument switches the band on; without it this point, which was a hit above, finds
    // nothing.
    EXPECT_FALSE(HitTestGrips(192, 93, 200, 100, 100, 50, advanced, false));
    // 20 pixels above the frame is beyond the band too.
    EXPECT_FALSE(HitTestGrips(250, 80, 200, 100, 100, 50, advanced, true));
}

}  // namespace
