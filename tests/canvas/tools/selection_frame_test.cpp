#include "tool_fixture.h"

#include "objects/object_shape.h"

#include <QImage>

namespace {

using marlo::test::CanvasToolTest;

class SelectionFrameTest : public CanvasToolTest {
protected:
    QImage Composed()
    {
        Canvas().DrawDocument(Canvas().GetObjectsLayer(), 255);
        Canvas().GetObjectsLayer().PaintOnto(0, 0, Canvas().GetComposedView());
        Canvas().DrawSelection(Canvas().GetComposedView());
        return Canvas().CopyViewImage();
    }

    /// How many pixels of the row from x0 to x1 have the frame's grey.
    static int GreyPixels(const QImage& image, int x0, int x1, int y)
    {
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - 0x88) < 12 && std::abs(qGreen(p) - 0x88) < 12
                && std::abs(qBlue(p) - 0x88) < 12) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(SelectionFrameTest, DottedFrameWithBasicGripPicturesOutsideIt)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    a->SetStrokeColor(0x0000FF);  // red, apart from the frame's grey
    a->SetFillColor(0x0000FF);
    Selection().Add(a, false, false);
    const QImage image = Composed();
    // The top edge: a dotted grey line, half of it drawn.
    const int dots = GreyPixels(image, V(1.2), V(1.8), V(1));
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, V(1.8) - V(1.2));
    // The top-left grip picture's white disc sits outside the corner.
    EXPECT_EQ(image.pixel(V(1) - 32 + 21, V(1) - 32 + 11), qRgb(255, 255, 255));
}

TEST_F(SelectionFrameTest, AdvancedGripsAreSquaresOnTheFrameAndOtherToolsShowNone)
{
    ThePreferences().gripMode = GripMode::Advanced;
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Selection().Add(a, false, false);
    QImage image = Composed();
    EXPECT_EQ(image.pixel(V(3) - 1, V(2) - 1), qRgb(255, 255, 255));  // inside the bottom-right square
    EXPECT_EQ(qRed(image.pixel(V(3) - 3, V(2))), 0);  // its black border

    Canvas().SelectTool(CZM_ToolKind::DrawBezier, true);
    image = Composed();
    EXPECT_NE(image.pixel(V(3) - 1, V(2) - 1), qRgb(255, 255, 255));
    EXPECT_GT(GreyPixels(image, V(1.2), V(1.8), V(1)), 10);  // the frame itself stays
}

TEST_F(SelectionFrameTest, AFlatSelectionStillGetsAFrameAndOverlaysHideIt)
{
    auto line = std::make_unique<CZM_TalvoObjectShape>();
    line->GetPathList().MoveTo(2 * 96.0, 1 * 96.0, CZM_PathEnd::AsIs);
    line->GetPathList().LineTo(2 * 96.0, 3 * 96.0);
    line->GetPathList().EndPath(CZM_PathEnd::AsIs);
    CZM_TalvoObject* added = line.get();
    ASSERT_TRUE(Page().AddLayer(std::move(line), CZM_LayerFlags::NextColor, nullptr));
    Selection().Add(added, false, false);
    QImage image = Composed();
    // 0.05 inch wide: the right side lies about 5 pixels right of the line.
    EXPECT_GT(
        GreyPixels(image, V(2) + 4, V(2) + 5, V(1) + 1) + GreyPixels(image, V(2) + 4, V(2) + 5, V(1) + 3), 0);

    Canvas().AddOverlayObject(std::make_unique<CZM_TalvoObjectShape>(), CZM_OverlayList::A);
    image = Composed();
    EXPECT_EQ(GreyPixels(image, V(1.5), V(2.5), V(1)), 0);
}

TEST_F(SelectionFrameTest, RotationReportsItsAngleAndShiftKeepsToTheStep)
{
    CZM_TalvoObject* a = AddRect(1, 1, 3, 2);
    Selection().Add(a, false, false);
    Selection().SetReferencePoint(2, 1.5);
    Selection().BeginTransform();
    Canvas().RotateSelectionTo(0, -10, 1);  // straight up from the pivot: 90 degrees
    ASSERT_FALSE(workspace_.statusTexts.empty());
    EXPECT_EQ(workspace_.statusTexts.back(), "Rotate (270.00)");
    const CZM_Bounds& box = a->GetTightBox();
    EXPECT_NEAR((box.bottom - box.top) / 96.0, 2.0, 1e-6);
    Selection().EndTransform();
}

}  // namespace
