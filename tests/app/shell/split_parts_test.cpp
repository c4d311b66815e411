// Path › Split of a shape that shows only by its fill, done as a user does it (node tool, two
// corners clicked, the menu item): the open parts it leaves are cut, so the canvas shows them, in
// the normal view and in the outlines view.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// Whether a pixel within two of the document point leans to the colour (pure red or pure
/// green): a hairline is blended with the mat, whose own colours lean to neither.
bool ShowsNear(EditingWindow& w, const QImage& image, double x, double y, QRgb colour)
{
    const QPoint at = w.At(x, y);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QRgb pixel = image.pixel(at.x() + dx, at.y() + dy);
            const int red = qRed(pixel);
            const int green = qGreen(pixel);
            const int blue = qBlue(pixel);
            const bool leans = qRed(colour) > 0 ? red > green + 40 && red > blue + 40
                                                : green > red + 25 && green > blue + 25;
            if (leans) {
                return true;
            }
        }
    }
    return false;
}

TEST(SplitPartsTest, TheOpenPartsOfASplitFilledShapeShowOnTheCanvasAndInTheOutlines)
{
    EditingWindow w;
    // Off the inch lines of the grid, whose blue would tint a hairline lying along one.
    auto square = RectInches(2.3, 2.3, 4.3, 4.3);
    square->SetFillType(CZM_FillType::Color);
    square->SetFillColor(0x00A000);  // green, packed as blue, green, red
    square->SetStrokeType(CZM_StrokeType::None);
    CZM_TalvoObject* added = square.get();
    ASSERT_TRUE(w.Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
    w.Page().GetSelection().Add(added, false, false);
    w.window.SelectToolById(CZM_ToolKind::ArrowNode);
    w.Click(2.3, 2.3);
    w.Click(4.3, 4.3, Qt::ShiftModifier);
    ASSERT_TRUE(w.Choose(FourCharCodeFromText("mNsp")));
    ASSERT_EQ(w.Page().GetRoot().GetChildCount(), 2);
    w.window.SelectToolById(CZM_ToolKind::Arrow);
    w.Page().GetSelection().Clear();
    w.window.RedrawCanvas(false);
    const QImage shown = w.CanvasView()->grab().toImage();
    // The middle of the top edge and of the left edge, one on each part.
    EXPECT_TRUE(ShowsNear(w, shown, 3.3, 2.3, qRgb(0, 160, 0)));
    EXPECT_TRUE(ShowsNear(w, shown, 2.3, 3.3, qRgb(0, 160, 0)));
    ASSERT_TRUE(w.Choose(FourCharCodeFromText("mDou")));
    const QImage outlines = w.CanvasView()->grab().toImage();
    EXPECT_TRUE(ShowsNear(w, outlines, 3.3, 2.3, qRgb(0, 160, 0)));
    EXPECT_TRUE(ShowsNear(w, outlines, 2.3, 3.3, qRgb(0, 160, 0)));
}

}  // namespace
