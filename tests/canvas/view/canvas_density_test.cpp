// The canvas on a double-density screen. Qt takes the screen's scale when the application starts,
// so the checks run in a child run of this program with every screen scaled by 2; they are
// disabled in the ordinary run, where the screen has a scale of 1.
#include "canvas_fixture.h"

#include "canvas/tools/canvas_tools.h"
#include "ui/resources/icon.h"

#include "document/selection/selection.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using canvas_test::CanvasFixture;
using canvas_test::kViewHeight;
using canvas_test::kViewWidth;

/// Device columns along the row that are neither the first one's colour nor the last one's:
/// the blur of an edge between them.
int BlurredColumns(const QImage& image, int row, int first, int last)
{
    const QRgb outside = image.pixel(first, row);
    const QRgb inside = image.pixel(last, row);
    int blurred = 0;
    for (int x = first; x <= last; ++x) {
        const QRgb pixel = image.pixel(x, row);
        blurred += pixel != outside && pixel != inside ? 1 : 0;
    }
    return blurred;
}

TEST(CanvasDensity, TwiceDenseScreensGetSharpPixelsAndTheSameViewPixels)
{
    setenv("QT_SCALE_FACTOR", "2", 1);
    std::string output;
    const int status = marlo::test::RunProgram(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=CanvasDensityAtTwo.*"},
        &output);
    unsetenv("QT_SCALE_FACTOR");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 3 tests"), std::string::npos) << output;
}

TEST(CanvasDensity, GripPicturesFollowTheDevicePixelRatio)
{
    CanvasFixture f;
    CZM_CanvasTools tools(f.canvas);
    CZM_Icon icon(1);
    ASSERT_TRUE(icon.LoadFromFile("grip_move", 0));
    for (const double scale : {2.0, 1.0, 1.5}) {
        const QImage& picture = tools.GripPicture(icon, scale);
        EXPECT_EQ(picture.devicePixelRatio(), scale);
        EXPECT_EQ(picture.width(), static_cast<int>(std::ceil(32 * scale))) << scale;
        EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(picture.width() / scale, picture.width() / scale));
    }
}

TEST(CanvasDensityAtTwo, DISABLED_ObjectEdgesAreOneDevicePixelSharp)
{
    CanvasFixture f;
    ASSERT_EQ(f.canvas.GetDeviceScale(), 2.0);
    // The left edge a quarter of a view pixel past a whole one: drawn at view resolution and
    // enlarged it would blur over two device pixels; drawn at device resolution, over one.
    f.AddRect(1 + 0.25 / 96, 1, 3, 3)->SetStrokeType(CZM_StrokeType::None);
    f.canvas.Redraw(0);
    const QImage image = f.canvas.CopyViewImage();
    EXPECT_EQ(image.size(), QSize(2 * kViewWidth, 2 * kViewHeight));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    const QPoint edge = f.ViewPoint(1, 2);
    EXPECT_LE(BlurredColumns(image, 2 * edge.y(), 2 * (edge.x() - 6), 2 * (edge.x() + 6)), 1);
}

TEST(CanvasDensityAtTwo, DISABLED_ConversionsAndHitTestsStayInViewPixels)
{
    CanvasFixture f;
    ASSERT_EQ(f.canvas.GetDeviceScale(), 2.0);
    EXPECT_EQ(f.canvas.GetViewWidth(), kViewWidth);
    EXPECT_EQ(f.canvas.GetComposedView().GetWidth(), kViewWidth) << "tools read logical sizes";
    EXPECT_EQ(f.ViewPoint(0, 0), QPoint(88, 88));
    EXPECT_EQ(f.ViewPoint(2, 2), QPoint(88 + 192, 88 + 192));

    f.AddRect(1, 1, 3, 3);
    const QPoint at = f.ViewPoint(2, 2);
    f.canvas.OnMouseDown(at.x(), at.y(), 0);
    f.canvas.OnMouseReleased(at.x(), at.y(), 0);
    EXPECT_EQ(f.Page().GetSelection().GetCount(), 1);
}

TEST(CanvasDensityAtTwo, DISABLED_RulersSpanTheViewAtDeviceResolution)
{
    CanvasFixture f;
    ASSERT_EQ(f.canvas.GetDeviceScale(), 2.0);
    f.canvas.Redraw(1);
    const QImage image = f.canvas.CopyViewImage();
    const int rw = f.canvas.GetRulerWidth();
    // The ruler's bottom line is one view pixel: two black device rows under the white strip,
    // out to the view's right edge.
    int x = 2 * kViewWidth - 1;
    while (x > 2 * kViewWidth - 40 && QColor(image.pixel(x, 2 * rw - 3)) != QColor(Qt::white)) {
        --x;  // past a tick
    }
    EXPECT_EQ(QColor(image.pixel(x, 2 * rw - 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(x, 2 * rw - 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(x, 2 * rw - 1)), QColor(Qt::black));
}

}  // namespace
