// A pinch with a tool that has no use of its own for it zooms the view: each step by its amount
// from the zoom the pinch began at, about the centre of the visible mat, and the tool stays.
#include "tool_fixture.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::CanvasToolTest;

using ZoomGestureToolTest = CanvasToolTest;

TEST_F(ZoomGestureToolTest, EachStepZoomsFromTheStartAboutTheVisibleCentreAndTheToolStays)
{
    for (const CZM_ToolKind kind : {CZM_ToolKind::Zoom, CZM_ToolKind::Crop, CZM_ToolKind::ShapeRect,
                                    CZM_ToolKind::Freehand, CZM_ToolKind::Gradient}) {
        Canvas().SelectTool(kind, true);
        workspace_.zooms.clear();
        const double start = Canvas().GetZoom();
        double x = 0.0;
        double y = 0.0;
        Canvas().GetVisibleMatCenter(x, y);
        EXPECT_TRUE(Canvas().OnMagnifyGestureBegin(V(3.0), V(3.0), 1.0, 0));
        // The fake window records each zoom without applying it.
        EXPECT_TRUE(Canvas().OnMagnifyGesture(V(3.0), V(3.0), 1.5, 0));
        EXPECT_TRUE(Canvas().OnMagnifyGesture(V(1.0), V(1.0), 2.0, 0));
        (void)Canvas().OnMagnifyGestureEnd(V(1.0), V(1.0), 2.0, 0);
        ASSERT_EQ(workspace_.zooms.size(), 2u) << static_cast<int>(kind);
        EXPECT_DOUBLE_EQ(workspace_.zooms[0].zoom, 1.5 * start);
        EXPECT_DOUBLE_EQ(workspace_.zooms[1].zoom, 2.0 * start);
        EXPECT_DOUBLE_EQ(workspace_.zooms[1].x, x);
        EXPECT_DOUBLE_EQ(workspace_.zooms[1].y, y);
        EXPECT_EQ(Canvas().GetCurrentToolKind(), kind);
    }
}

}  // namespace
