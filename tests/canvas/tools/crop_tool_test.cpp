#include "canvas/tools/canvas_tools.h"
#include "tool_fixture.h"

#include "ui/dialogs/dialog.h"

namespace {

using marlo::test::CanvasToolTest;

class CropToolTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        Canvas().SelectTool(CZM_ToolKind::Crop, true);
    }

    CZM_TalvoToolUI_Crop& Tool() { return CZM_CanvasTools::Of(Canvas()).crop; }

    void ExpectFrame(double left, double top, double right, double bottom)
    {
        ASSERT_TRUE(Tool().HasFrame());
        constexpr double kPixel = 1.0 / 96.0;
        EXPECT_NEAR(Tool().GetFrame().left, left, kPixel);
        EXPECT_NEAR(Tool().GetFrame().top, top, kPixel);
        EXPECT_NEAR(Tool().GetFrame().right, right, kPixel);
        EXPECT_NEAR(Tool().GetFrame().bottom, bottom, kPixel);
    }

    /// Press and move in view pixels, as a pointer would.
    void DragView(int x0, int y0, int x1, int y1)
    {
        Canvas().OnMouseDown(x0, y0, 0);
        Canvas().OnMouseMoved((x0 + x1) / 2, (y0 + y1) / 2, 0);
        Canvas().OnMouseMoved(x1, y1, 0);
        Canvas().OnMouseReleased(x1, y1, 0);
    }
};

TEST_F(CropToolTest, NewFrameNeedsMoreThanFivePixels)
{
    DragView(V(2.0), V(2.0), V(2.0) + 5, V(2.0) - 5);
    EXPECT_FALSE(Tool().HasFrame());
    Drag(4.0, 4.0, 2.0, 3.0);
    ExpectFrame(2.0, 3.0, 4.0, 4.0);
}

TEST_F(CropToolTest, HandlesResizeAboutTheFixedEdgeAndTheFrameMovesWhole)
{
    Drag(2.0, 2.0, 4.0, 4.0);
    // The bottom-right handle dragged past the top-left corner turns the frame over it; the
    // corner stays put on later steps.
    Canvas().OnMouseDown(V(4.0), V(4.0), 0);
    Canvas().OnMouseMoved(V(1.0), V(1.0), 0);
    ExpectFrame(1.0, 1.0, 2.0, 2.0);
    Canvas().OnMouseMoved(V(0.5), V(1.5), 0);
    Canvas().OnMouseReleased(V(0.5), V(1.5), 0);
    ExpectFrame(0.5, 1.5, 2.0, 2.0);

    // A middle handle moves one edge only.
    Drag(2.0, 1.75, 3.0, 1.0);
    ExpectFrame(0.5, 1.5, 3.0, 2.0);

    // Dragging inside moves the frame and keeps its size exactly.
    const double width = Tool().GetFrame().Width();
    const double height = Tool().GetFrame().Height();
    Drag(1.0, 1.75, 3.0, 4.0);
    EXPECT_DOUBLE_EQ(Tool().GetFrame().Width(), width);
    EXPECT_DOUBLE_EQ(Tool().GetFrame().Height(), height);
    ExpectFrame(2.5, 3.75, 5.0, 4.25);

    // A press outside the frame changes nothing; Escape removes it.
    Drag(8.0, 8.0, 9.0, 9.0);
    ExpectFrame(2.5, 3.75, 5.0, 4.25);
    Canvas().OnEscapeKey();
    EXPECT_FALSE(Tool().HasFrame());
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(CropToolTest, EnterCropsEverythingToTheFrameOnce)
{
    CZM_TalvoObject* crossing = AddRect(1.0, 1.0, 3.0, 3.0);
    AddRect(6.0, 6.0, 7.0, 7.0);
    Drag(2.0, 0.5, 5.0, 5.0);
    Canvas().OnEnterKey();
    EXPECT_FALSE(Tool().HasFrame());
    ASSERT_EQ(Page().GetRoot().GetChildCount(), 1) << "the object outside is gone";
    EXPECT_EQ(Page().GetRoot().GetChild(0), crossing);
    // What is left lies inside the frame.
    EXPECT_NEAR(crossing->GetLeft(), 2.0, 0.02);
    EXPECT_NEAR(crossing->GetTop(), 1.0, 0.02);
    EXPECT_NEAR(crossing->GetWidth(), 1.0, 0.02);
    EXPECT_NEAR(crossing->GetHeight(), 2.0, 0.02);
    EXPECT_EQ(UndoSteps(), 1);
    Canvas().OnReturnKey();
    EXPECT_EQ(UndoSteps(), 1) << "a frame crops once";
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 2);
}

TEST_F(CropToolTest, SelectionOnlyAndNothingToCrop)
{
    CZM_TalvoObject* kept = AddRect(1.0, 1.0, 3.0, 3.0);
    CZM_TalvoObject* cut = AddRect(1.0, 4.0, 3.0, 6.0);
    ThePreferences().cropSelection = true;
    Selection().Add(cut, false, false);
    Drag(2.0, 0.5, 5.0, 7.0);
    Canvas().OnReturnKey();
    EXPECT_NEAR(kept->GetWidth(), 2.0, 1e-9);
    EXPECT_NEAR(cut->GetWidth(), 1.0, 0.02);
    EXPECT_EQ(Selection().GetCount(), 0);
    EXPECT_EQ(UndoSteps(), 1);

    // A frame over empty mat crops nothing and leaves no step.
    ThePreferences().cropSelection = false;
    Drag(8.0, 8.0, 10.0, 10.0);
    Canvas().OnEnterKey();
    EXPECT_EQ(Page().GetRoot().GetChildCount(), 2);
    EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
