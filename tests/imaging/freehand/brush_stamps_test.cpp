/*
 * Follows a freehand stroke from pointer positions to a finished outline. The first tests look at
 * the stamps alone: how far apart they are placed and which moves add one. The later tests feed
 * points to the brush and eraser shapes and compare the position, size and area of what ToShape
 * returns. Tip sizes and shape positions are in inches, while stamps and path nodes are in units
 * of 1/96 inch.
 */
#include "imaging/freehand/brush_stamps.h"
#include "imaging/freehand/object_shape_freehand_brush.h"
#include "imaging/freehand/object_shape_freehand_erase.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kInch = 96.0;

/// Area enclosed by all outlines of the shape, by the even-odd rule of their signed areas.
double Area(const CZM_TalvoObjectShape& shape)
{
    double total = 0.0;
    const CZM_TalvoPathList& paths = shape.GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        // The area formula below holds for straight edges only, so curves are broken into lines
        // first.
        const auto flat = paths.GetPath(i)->CopyFlattened(0.5, 1.0, false);
        const auto& nodes = flat->Nodes();
        double twice = 0.0;
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const CZM_PointD a = nodes[k]->Point();
            // The index wraps so that the last node joins the first. If the path already ends on
            // its starting point, that extra edge has no length and adds 0.
            const CZM_PointD b = nodes[(k + 1) % nodes.size()]->Point();
            twice += a.x * b.y - b.x * a.y;
        }
        total += twice / 2.0;
    }
    // The sign is dropped only after summing, so a hole that runs the opposite way to its outer
    // outline is subtracted. The result is in square path units, not square inches.
    return std::fabs(total);
}

}  // namespace

TEST(BrushStampsTest, StepFollowsTheTipWithAFloor)
{
    CZM_BrushStamps stamps;
    stamps.SetTip(1, 1.0);
    // The step is one twentieth of the tip: 96 / 20 = 4.8. For the 0.01 inch tip below that would
    // be 0.048, so the floor of 0.5 applies.
    EXPECT_DOUBLE_EQ(stamps.Step(), 4.8);
    stamps.AddPoint({0, 0}, std::nullopt);
    stamps.AddPoint({48, 0}, CZM_PointD {0, 0});
    const std::vector<CZM_Bounds> all = stamps.AllStamps();
    // The press, then every 4.8 units from it, then the new point: no gap wider than the step.
    ASSERT_EQ(all.size(), 1U + 10U + 1U);
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_LE(all[i].left - all[i - 1].left, 4.8 + 1e-9);
    }

    stamps.SetTip(0, 0.01);
    EXPECT_DOUBLE_EQ(stamps.Step(), 0.5);
    stamps.SetTip(0, -1.0);
    EXPECT_DOUBLE_EQ(stamps.GetSize(), 0.96) << "a size that is not positive is refused";
}

TEST(BrushStampsTest, SlowMovesStillStampAndStillPointsDoNot)
{
    CZM_BrushStamps stamps;
    stamps.SetTip(0, 0.5);
    stamps.AddPoint({10, 10}, std::nullopt);
    stamps.AddPoint({11, 10}, CZM_PointD {10, 10});
    stamps.AddPoint({11, 10}, CZM_PointD {11, 10});
    // The step for this tip is 2.4, so a move of 1 falls short of it but still stamps its end
    // point. The third call does not move and adds nothing.
    EXPECT_EQ(stamps.GetStampCount(), 2U);
    EXPECT_DOUBLE_EQ(stamps.GetStampBounds().left, 10 - 24.0);
    EXPECT_DOUBLE_EQ(stamps.GetStampBounds().right, 11 + 24.0);
}

TEST(BrushStampsTest, ClickGivesTheTipItself)
{
    struct Case {
        int tip;
        int minNodes;
        int maxNodes;
        double area;
    };
    const double side = 0.5 * kInch;
    // The square must match 48 * 48 = 2304. The round tip is a polygon of straight edges, so its
    // area can differ a little from the circle's 1809.6, which the 3 percent allows for.
    for (const Case& c : {Case {1, 5, 5, side * side}, Case {0, 8, 40, 3.14159265 * side * side / 4.0}}) {
        CZM_TalvoObjectShapeFreehandBrush brush;
        brush.SetTip(c.tip, 0.5);
        brush.AddPoint(2.0, 1.0);
        const auto shape = brush.ToShape();
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->GetPathList().GetPathCount(), 1);
        const CZM_TalvoPath& tip = *shape->GetPathList().GetPath(0);
        EXPECT_TRUE(tip.IsClosed());
        EXPECT_GE(tip.GetNodeCount(), c.minNodes);
        EXPECT_LE(tip.GetNodeCount(), c.maxNodes);
        for (const auto& node : tip.Nodes()) {
            EXPECT_FALSE(node->IsControlPoint()) << "lines only";
        }
        EXPECT_NEAR(shape->GetLeft(), 2.0 - 0.25, 1e-6);
        EXPECT_NEAR(shape->GetTop(), 1.0 - 0.25, 1e-6);
        EXPECT_NEAR(Area(*shape), c.area, c.area * 0.03);
    }
}

TEST(BrushStampsTest, StrokeTracesIntoItsCoveredArea)
{
    // A square tip of 0.25 inch dragged one inch to the right covers a 1.25 x 0.25 inch band.
    CZM_TalvoObjectShapeFreehandErase eraser;
    eraser.SetTip(1, 0.25);
    for (int i = 0; i <= 10; ++i) {
        eraser.AddPoint(1.0 + i * 0.1, 2.0);
    }
    const auto shape = eraser.ToShape();
    ASSERT_NE(shape, nullptr);
    // Positions may be off by two path units, about 0.02 inch, because the outline is traced from
    // the stroke.
    EXPECT_NEAR(shape->GetLeft(), 1.0 - 0.125, 2.0 / kInch);
    EXPECT_NEAR(shape->GetTop(), 2.0 - 0.125, 2.0 / kInch);
    EXPECT_NEAR(shape->GetWidth(), 1.25, 2.0 / kInch);
    EXPECT_NEAR(shape->GetHeight(), 0.25, 2.0 / kInch);
    EXPECT_NEAR(Area(*shape), 1.25 * 0.25 * kInch * kInch, 0.05 * 1.25 * 0.25 * kInch * kInch);

    CZM_TalvoObjectShapeFreehandBrush empty;
    EXPECT_EQ(empty.ToShape(), nullptr);
}
