/*
 * Plays presses, moves and key changes to the zoom tools, then reads the zooms recorded by the
 * workspace and the canvas's own zoom. A press that hardly travels counts as a click and only asks
 * the workspace for a zoom, while a wider band changes the canvas's zoom as well. The record grows
 * with each gesture, so the loops empty it before each case.
 */
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/zoom_out_tool.h"
#include "canvas/tools/zoom_tool.h"
#include "tool_fixture.h"

#include "ui/dialogs/dialog.h"

namespace {

using marlo::test::CanvasToolTest;

class ZoomToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        Canvas().SelectTool(CZM_ToolKind::Zoom, true);
    }

    /// Press at (x, y) inches, one move by (dx, dy) view pixels, release.
    void PixelDrag(double x, double y, int dx, int dy, std::uint32_t modifiers = 0)
    {
        Canvas().OnMouseDown(V(x), V(y), modifiers);
        // The offset is added after the inches become pixels, so a drag has exactly the pixel
        // length a case names.
        Canvas().OnMouseMoved(V(x) + dx, V(y) + dy, modifiers);
        Canvas().OnMouseReleased(V(x) + dx, V(y) + dy, modifiers);
    }
};

TEST_F(ZoomToolTest, ASmallDragIsAClickThatZoomsAboutThePressPoint)
{
    struct Case {
        int dx, dy;
        std::uint32_t modifiers;
        double zoom;
    };
    for (const Case& c :
         {Case {0, 0, 0, 1.2}, Case {10, 10, 0, 1.2}, Case {-10, 4, KeyModifier::Option, 0.8}}) {
        workspace_.zooms.clear();
        PixelDrag(2, 3, c.dx, c.dy, c.modifiers);
        ASSERT_EQ(workspace_.zooms.size(), 1u) << c.dx;
        EXPECT_NEAR(workspace_.zooms[0].zoom, c.zoom, 1e-9);
        // One view pixel is 1/96 inch, about 0.0104, so the press point may be off by a pixel.
        EXPECT_NEAR(workspace_.zooms[0].x, 2.0, 0.011);
        EXPECT_NEAR(workspace_.zooms[0].y, 3.0, 0.011);
        // The click left the canvas's zoom alone, so every case multiplies from 1.0.
        EXPECT_DOUBLE_EQ(Canvas().GetZoom(), 1.0);
    }
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(ZoomToolTest, ABandWiderThanTenPixelsZoomsToItself)
{
    PixelDrag(1, 1, 11, 0);
    // 11 pixels of the 1400-pixel view: zoomed in far, about the band's middle.
    EXPECT_GT(Canvas().GetZoom(), 10.0);
    ASSERT_EQ(workspace_.zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(workspace_.zooms[0].zoom, Canvas().GetZoom());
    EXPECT_NEAR(workspace_.zooms[0].x, 1.0 + 5.5 / 96.0, 0.011);
}

TEST_F(ZoomToolTest, EscapeRemovesTheBandWithoutZooming)
{
    Canvas().OnMouseDown(V(1), V(1), 0);
    Canvas().OnMouseMoved(V(4), V(4), 0);
    auto* zoom = static_cast<CZM_TalvoToolUI_Zoom*>(Canvas().GetTool(CZM_ToolKind::Zoom));
    EXPECT_TRUE(zoom->IsBandActive());
    Canvas().OnSpecialKey(CanvasKey::Escape);
    // The release still arrives after Escape and must find no band to zoom to.
    Canvas().OnMouseReleased(V(4), V(4), 0);
    EXPECT_TRUE(workspace_.zooms.empty());
    EXPECT_DOUBLE_EQ(Canvas().GetZoom(), 1.0);
}

TEST_F(ZoomToolTest, SpaceMovesTheBandAndKeepsTheZoomTool)
{
    Canvas().OnMouseDown(V(1), V(1), 0);
    Canvas().OnMouseMoved(V(3), V(2), 0);
    SetSpace(true);
    Canvas().OnMouseMoved(V(4), V(3), 0);
    EXPECT_FALSE(Canvas().OnSpaceKey());  // the band has moved: no hand tool now
    SetSpace(false);
    const CZM_TalvoMatDragState& drag = Canvas().GetDragState();
    // The pointer went from (3, 2) to (4, 3), so the start moves by the same (1, 1), from (1, 1)
    // to (2, 2), and the band keeps its size.
    EXPECT_NEAR(drag.start.x, 2.0, 0.011);
    EXPECT_NEAR(drag.start.y, 2.0, 0.011);
    EXPECT_NEAR(drag.current.x, 4.0, 0.011);
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::Zoom);
    Canvas().OnMouseReleased(V(4), V(3), 0);
}

TEST_F(ZoomToolTest, OptionSwitchesToZoomOutWhichStopsAtTheFloor)
{
    Canvas().OnModifiersChanged(KeyModifier::Option);
    EXPECT_EQ(Canvas().GetCurrentToolKind(), CZM_ToolKind::ZoomOut);

    Canvas().SelectTool(CZM_ToolKind::ZoomOut, true);
    struct Case {
        double from, to;
    };
    // A step multiplies by 0.8: 0.22 would give 0.176 and is held at 0.2, while 0.1, already below
    // the floor, is not raised to it.
    for (const Case& c : {Case {1.0, 0.8}, Case {0.22, 0.2}, Case {0.2, 0.2}, Case {0.1, 0.1}}) {
        Canvas().SetZoom(c.from);
        workspace_.zooms.clear();
        Canvas().OnMouseDown(V(2), V(2), 0);
        Canvas().OnMouseReleased(V(2), V(2), 0);
        ASSERT_EQ(workspace_.zooms.size(), 1u);
        EXPECT_NEAR(workspace_.zooms[0].zoom, c.to, 1e-9) << c.from;
    }
}

}  // namespace
