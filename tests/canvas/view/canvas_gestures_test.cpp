// Touchpad gestures as the platform delivers them: a begin, zoom or rotate steps and an end, sent
// to the canvas's real widget. The distort tool scales its quadrilateral with a pinch and turns
// the selection with a rotation, the arrow tool scales and turns the selection; with nothing
// selected a pinch zooms the view.
#include "../tools/tool_fixture.h"

#include "canvas/tools/canvas_tools.h"
#include "canvas/tools/distort_tool.h"

#include <QCoreApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using marlo::test::CanvasToolTest;

class CanvasGestureTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        square_ = AddRect(2.0, 2.0, 4.0, 4.0);
        Selection().Add(square_, false, false);
        Canvas().SelectTool(CZM_ToolKind::Distort, true);
    }

    CZM_TalvoToolUI_Distort& Tool() { return CZM_CanvasTools::Of(Canvas()).distort; }
    CZM_TalvoObject* Only() { return Page().GetRoot().GetChild(0); }

    /// One event of the platform's sequence at the view point of the document point (3, 3).
    void Send(Qt::NativeGestureType type, double value = 0.0)
    {
        const QPointF at(V(3.0), V(3.0));
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, at, value,
                                  QPointF());
        QCoreApplication::sendEvent(Canvas().GetViewRef(), &event);
    }

    /// A whole gesture: begin, the steps, end.
    void Gesture(Qt::NativeGestureType type, const std::vector<double>& steps)
    {
        Send(Qt::BeginNativeGesture);
        for (const double step : steps) {
            Send(type, step);
        }
        Send(Qt::EndNativeGesture);
    }

    CZM_TalvoObject* square_ = nullptr;
};

TEST_F(CanvasGestureTest, APinchScalesTheQuadrilateralAboutItsCentreWithinTheDistortion)
{
    // Two steps of +25% and +28%: 1.25 x 1.28 = 1.6 times the size, about the centre (3, 3).
    Send(Qt::BeginNativeGesture);
    Send(Qt::ZoomNativeGesture, 0.25);
    Send(Qt::ZoomNativeGesture, 0.28);
    // Pointer motion during the pinch moves no corner.
    Canvas().OnMouseMoved(V(7.0), V(7.0), 0);
    Send(Qt::EndNativeGesture);
    EXPECT_NEAR(Only()->GetLeft(), 1.4, 0.011);
    EXPECT_NEAR(Only()->GetWidth(), 3.2, 0.011);
    EXPECT_NEAR(Only()->GetTop(), 1.4, 0.011);
    EXPECT_NEAR(Tool().GetCorners()[2].x, 4.6, 1e-9);
    EXPECT_EQ(Canvas().GetDragState().mode, 0);
    EXPECT_TRUE(Tool().IsEditOpen()) << "a pinch belongs to the distortion's undo step";

    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Only()->GetWidth(), 2.0, 1e-9);
}

TEST_F(CanvasGestureTest, AStepThatWouldCollapseOrBreakTheQuadrilateralIsSkipped)
{
    Send(Qt::BeginNativeGesture);
    Send(Qt::ZoomNativeGesture, 0.5);  // 1.5 times
    Send(Qt::ZoomNativeGesture, -1.0);  // to nothing: no area to map onto
    Send(Qt::ZoomNativeGesture, std::numeric_limits<double>::quiet_NaN());
    // The same amounts handed to the tool directly.
    for (const double amount : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(Canvas().OnMagnifyGesture(V(3.0), V(3.0), amount, 0));
    }
    Send(Qt::EndNativeGesture);
    EXPECT_TRUE(std::isfinite(Only()->GetLeft()) && std::isfinite(Only()->GetWidth()));
    EXPECT_NEAR(Only()->GetWidth(), 3.0, 0.011) << "the last good step stays";
    EXPECT_TRUE(Tool().IsConvexQuad());
}

TEST_F(CanvasGestureTest, ARotationIsAnUndoStepOfItsOwnAndTheQuadrilateralFollows)
{
    // Widen the square first: that edit is kept as its own step when the rotation begins.
    Drag(4.0, 4.0, 6.0, 4.0);
    ASSERT_TRUE(Tool().IsEditOpen());
    const double width = Only()->GetWidth();
    const double height = Only()->GetHeight();

    Gesture(Qt::RotateNativeGesture, {30.0, 30.0, 30.0});  // a quarter turn
    EXPECT_FALSE(Tool().IsEditOpen());
    EXPECT_EQ(UndoSteps(), 2);
    CZM_TalvoObject& turned = *Only();
    EXPECT_NEAR(turned.GetWidth(), height, 0.02);
    EXPECT_NEAR(turned.GetHeight(), width, 0.02);
    const std::array<CZM_PointD, 4>& corners = Tool().GetCorners();
    EXPECT_NEAR(corners[0].x, turned.GetLeft(), 1e-6) << "the quadrilateral is the turned bounds";
    EXPECT_NEAR(corners[2].y, turned.GetTop() + turned.GetHeight(), 1e-6);

    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Only()->GetWidth(), width, 0.011);
    EXPECT_NEAR(Only()->GetHeight(), height, 0.011);
}

TEST_F(CanvasGestureTest, ARotationThatChangedNothingOrWasCancelledLeavesNoStep)
{
    Gesture(Qt::RotateNativeGesture, {std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(UndoSteps(), 0);

    // A begin that comes before the previous end gives up the unfinished turn.
    Send(Qt::BeginNativeGesture);
    Send(Qt::RotateNativeGesture, 45.0);
    Send(Qt::BeginNativeGesture);
    Send(Qt::EndNativeGesture);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_NEAR(Only()->GetWidth(), 2.0, 1e-6);
    EXPECT_EQ(Canvas().GetDragState().mode, 0);
}

TEST_F(CanvasGestureTest, APinchWithNothingSelectedZoomsTheViewAndTheToolComesBack)
{
    Selection().Clear();
    const double zoom = Canvas().GetZoom();
    Gesture(Qt::ZoomNativeGesture, {0.5});
    ASSERT_EQ(workspace_.zooms.size(), 1U);
    EXPECT_NEAR(workspace_.zooms[0].zoom, zoom * 1.5, 1e-9);
    EXPECT_EQ(Canvas().GetCurrentTool(), &Tool());
    EXPECT_EQ(UndoSteps(), 0);

    // Also when the platform never ended the pinch and a new sequence begins.
    Send(Qt::BeginNativeGesture);
    Send(Qt::ZoomNativeGesture, 0.2);
    Send(Qt::BeginNativeGesture);
    EXPECT_EQ(Canvas().GetCurrentTool(), &Tool());
    Send(Qt::EndNativeGesture);
}

TEST_F(CanvasGestureTest, ASequenceIsOneGestureOfTheKindThatCameFirst)
{
    // A pinch that also turns a little stays a pinch: the selection is not rotated.
    Send(Qt::BeginNativeGesture);
    Send(Qt::ZoomNativeGesture, 0.5);
    Send(Qt::RotateNativeGesture, 20.0);
    Send(Qt::EndNativeGesture);
    EXPECT_NEAR(Only()->GetWidth(), 3.0, 0.011);
    EXPECT_NEAR(Only()->GetHeight(), 3.0, 0.011);
}

TEST_F(CanvasGestureTest, WithTheArrowToolAPinchScalesAndATurnRotatesEachAsOneStep)
{
    Canvas().SelectTool(CZM_ToolKind::Arrow, true);
    Gesture(Qt::ZoomNativeGesture, {0.25, 0.2});  // 1.5 times, about the centre (3, 3)
    EXPECT_NEAR(Only()->GetWidth(), 3.0, 0.011);
    EXPECT_NEAR(Only()->GetLeft(), 1.5, 0.011);
    EXPECT_EQ(UndoSteps(), 1);

    Send(Qt::BeginNativeGesture);
    Send(Qt::RotateNativeGesture, 45.0);
    const double turnedWidth = Only()->GetWidth();
    Send(Qt::EndNativeGesture);
    EXPECT_NEAR(turnedWidth, 3.0 * std::sqrt(2.0), 0.02) << "an eighth of a turn widens the square's bounds";
    EXPECT_EQ(UndoSteps(), 2);

    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Only()->GetWidth(), 3.0, 0.011);
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    EXPECT_NEAR(Only()->GetWidth(), 2.0, 0.011);
}

}  // namespace
