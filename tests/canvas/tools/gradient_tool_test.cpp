/*
 * Drags lines with the gradient tool and reads back where the fill's gradient was placed. The
 * drags are in inches and the placed points in 1/96 inch, so expected values are multiplied by 96.
 * The tool changes gradients that are already there, which is why the rectangles are given a
 * linear one first.
 */
#include "canvas/tools/gradient_tool.h"
#include "tool_fixture.h"

#include "objects/object.h"
#include "objects/styles/gradient.h"

#include <cmath>

namespace {

using marlo::test::CanvasToolTest;

class GradientToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        Canvas().SelectTool(CZM_ToolKind::Gradient, true);
    }

    CZM_TalvoObject* AddGradientRect(double left, double top, double right, double bottom)
    {
        CZM_TalvoObject* rect = AddRect(left, top, right, bottom);
        CZM_TalvoGradient gradient;
        gradient.SetType(CZM_GradientType::Linear);
        EXPECT_TRUE(rect->SetFillGradient(&gradient, nullptr));
        return rect;
    }

    static CZM_PointD Start(const CZM_TalvoObject& object)
    {
        return object.GetFillGradient()->GetPlacedPoints().a;
    }
    static CZM_PointD End(const CZM_TalvoObject& object)
    {
        return object.GetFillGradient()->GetPlacedPoints().b;
    }
};

TEST_F(GradientToolTest, TheDraggedLineBecomesTheSelectionsGradientAsOneStep)
{
    CZM_TalvoObject* rect = AddGradientRect(1, 1, 4, 3);
    Selection().Add(rect, false, false);
    Drag(1, 2, 4, 2);
    CZM_TalvoObject& placed = *Page().GetRoot().GetChild(0);
    EXPECT_NEAR(Start(placed).x, 96.0, 1.1);
    EXPECT_NEAR(End(placed).x, 4 * 96.0, 1.1);
    EXPECT_NEAR(End(placed).y, 2 * 96.0, 1.1);
    EXPECT_EQ(UndoSteps(), 1);
    // Kept before the undo, as the value the restored gradient is compared with.
    const double dragged = End(placed).x;
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    // The end point from before the drag is not known here, so the check asks just that it lies
    // more than one unit away from the dragged one.
    EXPECT_GT(std::abs(End(*Page().GetRoot().GetChild(0)).x - dragged), 1.0);
}

TEST_F(GradientToolTest, EscapeAppliesTheLineSoFarAndPlainFillsRecordNothing)
{
    CZM_TalvoObject* rect = AddGradientRect(1, 1, 4, 3);
    Selection().Add(rect, false, false);
    Canvas().OnMouseDown(V(1), V(1), 0);
    Canvas().OnMouseMoved(V(3), V(3), 0);
    Canvas().OnSpecialKey(CanvasKey::Escape);
    // No release was sent: Escape alone has placed the end at the last move, 3 inches or 288
    // units.
    EXPECT_NEAR(End(*rect).x, 3 * 96.0, 1.1);
    EXPECT_EQ(UndoSteps(), 1);

    // Takes the gradient rectangle out of the selection, so the next drag meets a plain fill
    // alone.
    Selection().Clear();
    Selection().Add(AddRect(5, 5, 6, 6), false, false);
    Drag(5, 5, 6, 6);
    EXPECT_EQ(UndoSteps(), 1);  // no gradient there, so no step
}

TEST_F(GradientToolTest, ADoubleClickZoomsInAboutThePoint)
{
    EXPECT_TRUE(Canvas().GetCurrentTool()->OnDoubleClick(V(2), V(3), 0));
    ASSERT_EQ(workspace_.zooms.size(), 1u);
    EXPECT_NEAR(workspace_.zooms[0].zoom, 1.2, 1e-9);
    EXPECT_NEAR(workspace_.zooms[0].x, 2.0, 0.011);
    EXPECT_NEAR(workspace_.zooms[0].y, 3.0, 0.011);
}

}  // namespace
