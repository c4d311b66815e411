// Layout, conversions, scrolling and zoom of the canvas.
#include "canvas_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using canvas_test::CanvasFixture;
using canvas_test::kViewHeight;
using canvas_test::kViewWidth;

// The vertical half of the conversion is checked with its own number, so swapped axes would fail:
// 1.5 inches across is 144 pixels and 2 inches down is 192, each added to the origin at 88.
// Feeding the result back through ViewToDocument shows that the two conversions are inverses.
TEST(CanvasLayout, PutsTheDocumentOriginInsideTheMarginsAndInsets)
{
    CanvasFixture f;
    EXPECT_EQ(f.canvas.GetOriginX(), 88);  // 40 + 36 + 12
    EXPECT_EQ(f.canvas.GetOriginY(), 88);
    double vx = 0;
    double vy = 0;
    f.canvas.DocumentToView(1.5, 2.0, vx, vy);
    EXPECT_DOUBLE_EQ(vx, 88 + 144);
    EXPECT_DOUBLE_EQ(vy, 88 + 192);
    double x = 0;
    double y = 0;
    f.canvas.ViewToDocument(vx, vy, x, y);
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 2.0);
}

// A side reaches the next whole inch once it is 0.05 or more past the last one, so 12.04 stays at
// 12 and 12.05 becomes 13.
TEST(CanvasLayout, RoundsMatSidesUpFromTheFiftiethOfAnInch)
{
    CanvasFixture f;
    const struct {
        double side;
        int whole;
    } cases[] = {{12.0, 12}, {12.04, 12}, {12.05, 13}, {0.5, 1}};
    for (const auto& c : cases) {
        f.canvas.SetMatSize(c.side, 6.0, CZM_MatLayoutFlags::MatHorizontal);
        EXPECT_EQ(f.canvas.GetContentWidth(), c.whole) << c.side;
        // The scrollable image is sized from the rounded side, not the one passed in: 12.04 gives
        // 104 + 12 x 96 = 1256, and 12.05 gives 104 + 13 x 96 = 1352.
        EXPECT_EQ(f.canvas.GetScrollBounds().right, 2 * 12 + 2 * 40 + c.whole * 96) << c.side;
    }
}

TEST(CanvasLayout, VerticalFlagsSwapTheMatSides)
{
    CanvasFixture f;
    f.canvas.SetMatSize(24.0, 12.0, CZM_MatLayoutFlags::MatHorizontal);
    EXPECT_EQ(f.canvas.GetContentWidth(), 24);
    EXPECT_EQ(f.canvas.GetContentHeight(), 12);
    // The arguments are the same as before; the flag alone decides which of them becomes the
    // width.
    f.canvas.SetMatSize(24.0, 12.0, CZM_MatLayoutFlags::MaterialVertical);
    EXPECT_EQ(f.canvas.GetContentWidth(), 12);
    EXPECT_EQ(f.canvas.GetContentHeight(), 24);
    int width = 0;
    int height = 0;
    // Despite its name, this call returns the extent of the image and not an offset: 1152 + 176 =
    // 1328 across and 2304 + 176 = 2480 down.
    f.canvas.GetScrollPosition(width, height);  // the whole scrollable image
    EXPECT_EQ(width, 12 * 96 + 104 + 72);
    EXPECT_EQ(height, 24 * 96 + 104 + 72);
}

TEST(CanvasLayout, HitTestIncludesTheFarContentEdge)
{
    CanvasFixture f;
    double x = 0;
    double y = 0;
    // The corner lies at view point 88 + 12 x 96 = 1240, beyond the 800-pixel view, so the hit
    // test is bounded by the mat's content and not by what is on screen. Pixel 1240 still counts
    // and 1241 does not; on the near side, 87 is one pixel before the origin.
    const QPoint corner = f.ViewPoint(12.0, 12.0);
    EXPECT_TRUE(f.canvas.HitTestDocument(corner.x(), corner.y(), x, y));
    EXPECT_FALSE(f.canvas.HitTestDocument(corner.x() + 1, corner.y(), x, y));
    EXPECT_FALSE(f.canvas.HitTestDocument(87, 100, x, y));
}

TEST(CanvasLayout, UnitFactorFollowsTheDocumentUnits)
{
    CanvasFixture f;
    const struct {
        CZM_DisplayUnits units;
        double factor;
    } cases[] = {{CZM_DisplayUnits::Inches, 1.0},
                 {CZM_DisplayUnits::Millimetres, 25.4},
                 {CZM_DisplayUnits::Centimetres, 2.54}};
    for (const auto& c : cases) {
        // The units are changed on the document alone. The canvas has to answer with the new
        // factor without a layout or redraw in between.
        f.workspace.GetDocument()->SetUnits(c.units);
        EXPECT_DOUBLE_EQ(f.canvas.GetUnitFactor(), c.factor);
    }
}

// The range is the image less the view, 1328 - 800 = 528 across and 1328 - 600 = 728 down, and
// each axis is clamped on its own.
TEST(CanvasScrolling, ClampsToTheImageAndNeverGoesNegative)
{
    CanvasFixture f;
    int rangeX = 0;
    int rangeY = 0;
    f.canvas.GetScrollRange(rangeX, rangeY);
    EXPECT_EQ(rangeX, 12 * 96 + 104 + 72 - kViewWidth);
    EXPECT_EQ(rangeY, 12 * 96 + 104 + 72 - kViewHeight);

    f.canvas.SetScrollPosition(-50, 100000);
    EXPECT_EQ(f.canvas.GetScrollX(), 0);
    EXPECT_EQ(f.canvas.GetScrollY(), rangeY);

    // A view larger than the whole image scrolls nowhere.
    f.canvas.SetMatSize(2.0, 2.0, CZM_MatLayoutFlags::MatHorizontal);
    // A two-inch mat makes an image of 192 + 176 = 368 pixels, less than either side of the view,
    // so the range must stop at zero and not turn negative.
    f.canvas.SetScrollPosition(300, 300);
    EXPECT_EQ(f.canvas.GetScrollX(), 0);
    EXPECT_EQ(f.canvas.GetScrollY(), 0);
}

TEST(CanvasScrolling, ScrolledConversionsAndVisibility)
{
    CanvasFixture f;
    f.canvas.SetScrollPosition(96, 48);
    double vx = 0;
    double vy = 0;
    f.canvas.DocumentToView(1.0, 1.0, vx, vy);
    EXPECT_DOUBLE_EQ(vx, 88);
    EXPECT_DOUBLE_EQ(vy, 136);
    double x = 0;
    double y = 0;
    // The view's corner is document point (8 / 96, -40 / 96), above the mat, yet it counts as
    // visible: the check is against the view's edges, not the mat's.
    f.canvas.ViewToDocument(0, 0, x, y);
    EXPECT_TRUE(f.canvas.IsDocumentPointVisible(x, y));  // the border counts
    EXPECT_FALSE(f.canvas.IsDocumentPointVisible(x - 0.01, y));
    EXPECT_TRUE(f.canvas.IsDocumentPointVisible(5, 5));
    // 11.9 inches lies at 88 + 1142.4 - 96 = 1134.4, past the right edge at 800.
    EXPECT_FALSE(f.canvas.IsDocumentPointVisible(11.9, 1));
}

// The 40 and 12 pixel insets double with the zoom while the 36 stays fixed. The scroll must be
// worked out from the new origin: centring (6, 6) gives 140 + 1152 - 400 = 892 across and 992
// down.
TEST(CanvasZoom, ZoomAtPointCentresThePointWithTheNewInsets)
{
    CanvasFixture f;
    f.canvas.ZoomAtPoint(2.0, 0, 0);
    EXPECT_EQ(f.canvas.GetOriginX(), 140);  // 80 + 36 + 24
    EXPECT_EQ(f.canvas.GetScrollX(), 0);  // max(0, 140 - 400)
    f.canvas.ZoomAtPoint(2.0, 6, 6);
    EXPECT_EQ(f.canvas.GetScrollX(), 140 + 6 * 192 - kViewWidth / 2);
    EXPECT_EQ(f.canvas.GetScrollY(), 140 + 6 * 192 - kViewHeight / 2);
}

TEST(CanvasZoom, AZoomBeforeARepaintLaysOutAndScrollsAsAZoomAndLeavesTheDrawingToTheRepaint)
{
    // The middle of the mat, a far corner whose scroll the range holds back, and the origin.
    for (const auto& [x, y] : {std::pair {6.0, 6.0}, std::pair {12.0, 12.0}, std::pair {0.0, 0.0}}) {
        CanvasFixture drawn;
        CanvasFixture later;
        for (CanvasFixture* f : {&drawn, &later})
            (void)f->AddRect(5, 5, 7, 7);
        drawn.canvas.ZoomAtPoint(2.0, x, y);
        later.canvas.ZoomAtPointBeforeRepaint(2.0, x, y);
        EXPECT_EQ(later.canvas.GetZoom(), drawn.canvas.GetZoom());
        EXPECT_EQ(later.canvas.GetOriginX(), drawn.canvas.GetOriginX());
        EXPECT_EQ(later.canvas.GetScrollX(), drawn.canvas.GetScrollX()) << x;
        EXPECT_EQ(later.canvas.GetScrollY(), drawn.canvas.GetScrollY()) << y;
        EXPECT_TRUE(drawn.canvas.ObjectsLayerShowsPage());
        // The deferred zoom leaves the objects layer out of date, and the next repaint has to
        // bring it up to date. Zoom, origin and scroll are already final here.
        EXPECT_FALSE(later.canvas.ObjectsLayerShowsPage());
        // Both canvases get the same repaint, so the images can differ only if the deferred zoom
        // left some state behind.
        for (CanvasFixture* f : {&drawn, &later})
            f->canvas.ApplyLayout(CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        EXPECT_EQ(later.canvas.CopyViewImage(), drawn.canvas.CopyViewImage()) << x;
    }
}

// The fit leaves nothing to scroll and is the largest zoom that does: the height decides it for
// a square mat and a tall one, the width for a wide one.
TEST(CanvasZoom, FitMatIsOnlyAnAnswerAndLeavesNothingToScroll)
{
    for (const auto& [width, height] :
         {std::pair {12.0, 12.0}, std::pair {24.0, 12.0}, std::pair {12.0, 24.0}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        CanvasFixture f;
        f.canvas.SetMatSize(width, height, CZM_MatLayoutFlags::MatHorizontal);
        f.canvas.SetZoom(1.5);
        f.canvas.SetZoom(1.0);
        const double fit = f.canvas.ZoomToFitMat();
        // ZoomToFitMat only returns the zoom; the caller has to apply it, unlike ZoomToRect, which
        // sets it.
        EXPECT_DOUBLE_EQ(f.canvas.GetZoom(), 1.0);
        // Starting from -1 means a zero below was really written by the call.
        int rangeX = -1;
        int rangeY = -1;
        f.canvas.SetZoom(fit);
        f.canvas.GetScrollRange(rangeX, rangeY);
        EXPECT_EQ(rangeX, 0);
        EXPECT_EQ(rangeY, 0);
        // Two percent more must already overflow on the deciding side, which shows that the fit is
        // not merely small enough.
        f.canvas.SetZoom(fit * 1.02);
        f.canvas.GetScrollRange(rangeX, rangeY);
        EXPECT_GT(width > height ? rangeX : rangeY, 0);
    }
}

// The rectangle is in units of 1/96 inch. The smaller ratio wins, so that all of it shows: 800 /
// 192 = 4.17 against 600 / 96 = 6.25. The chosen zoom is also stored in the document.
TEST(CanvasZoom, ZoomToRectFitsAndStaysWithinTheLimits)
{
    CanvasFixture f;
    // Two inches wide, one high: the width decides.
    const double zoom = f.canvas.ZoomToRect({96, 96, 288, 192});
    EXPECT_DOUBLE_EQ(zoom, kViewWidth / 192.0);
    EXPECT_DOUBLE_EQ(f.workspace.GetDocument()->GetZoom(), zoom);

    // An empty rectangle would ask for an infinite zoom.
    const double limited = f.canvas.ZoomToRect({96, 96, 96, 96});
    EXPECT_TRUE(std::isfinite(limited));
    EXPECT_LE(limited, CZM_TalvoControlMatUI::kMaxZoom);
    EXPECT_DOUBLE_EQ(f.canvas.GetZoom(), limited);
    const double line = f.canvas.ZoomToRect({0, 96, 0, 192});  // no width: the height decides
    EXPECT_DOUBLE_EQ(line, kViewHeight / 96.0);
}

// While the whole mat fits, positions are fractions of the mat: its middle, and a quarter of the
// way in for new objects. Once it outgrows the view they are the same fractions of the view,
// converted to document inches.
TEST(CanvasZoom, PositionsForNewObjectsLieOnTheVisibleMat)
{
    CanvasFixture f;
    f.canvas.SetMatSize(4.0, 4.0, CZM_MatLayoutFlags::MatHorizontal);  // the mat fits the view
    double x = 0;
    double y = 0;
    f.canvas.GetVisibleMatCenter(x, y);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
    f.canvas.GetNewObjectPosition(x, y);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(y, 1.0);

    f.canvas.SetMatSize(48.0, 48.0, CZM_MatLayoutFlags::MatHorizontal);  // larger than the view
    f.canvas.GetVisibleMatCenter(x, y);
    // Half the view is pixel 400, and (400 - 88) / 96 = 3.25 inches. The fraction is taken from
    // the view's edge, not from where the mat begins.
    EXPECT_DOUBLE_EQ(x, (kViewWidth / 2 - 88) / 96.0);
    f.canvas.GetNewObjectPosition(x, y);
    EXPECT_DOUBLE_EQ(x, (kViewWidth / 4 - 88) / 96.0);
    EXPECT_DOUBLE_EQ(y, (kViewHeight / 4 - 88) / 96.0);
}

}  // namespace

namespace {

TEST(CanvasLayout, ResizingRemakesTheSurfacesAtTheNewSize)
{
    canvas_test::CanvasFixture f;
    // The size is changed through the widget, so the canvas has to pick it up from there and
    // remake what depends on it.
    f.canvas.GetWidget()->resize(500, 400);
    EXPECT_EQ(f.canvas.GetViewWidth(), 500);
    EXPECT_EQ(f.canvas.GetViewHeight(), 400);
    EXPECT_EQ(f.canvas.GetComposedView().GetWidth(), 500);
    EXPECT_EQ(f.canvas.GetVerticalRulerRect().bottom, 400);
    EXPECT_EQ(f.canvas.CopyViewImage().size(), QSize(500, 400));
}

TEST(CanvasLayout, TheTopRulerReachesTheRightEdgeAfterTheViewGrows)
{
    canvas_test::CanvasFixture f;
    f.canvas.GetWidget()->resize(1200, 600);
    const QImage image = f.canvas.CopyViewImage();
    const int rw = f.canvas.GetRulerWidth();
    int x = 1199;
    // A dark tick may stand at the last column, so the probe steps left to a white one. It stops
    // at 1160, well inside the strip gained beyond the old 800 pixels; if no white is found by
    // then, the check below fails.
    while (x > 1160 && QColor(image.pixel(x, rw - 2)) != QColor(Qt::white)) {
        --x;  // past a tick
    }
    EXPECT_EQ(QColor(image.pixel(x, rw - 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(x, rw - 1)), QColor(Qt::black)) << "the ruler's bottom line";
}

TEST(CanvasLayout, OrientationSwapsMatAndMaterialTogether)
{
    canvas_test::CanvasFixture f;
    f.canvas.SetMaterialSize(10.0, 4.0, CZM_MatLayoutFlags::MatHorizontal);
    f.canvas.SetMatSize(24.0, 12.0, CZM_MatLayoutFlags::MatHorizontal);
    // No sizes are passed: the canvas turns the stored ones, and the material flag turns the mat
    // as well.
    f.canvas.SetOrientation(CZM_MatLayoutFlags::MaterialVertical | CZM_MatLayoutFlags::Repaint);
    EXPECT_EQ(f.canvas.GetMatExtent().x, 12.0);
    EXPECT_EQ(f.canvas.GetMatExtent().y, 24.0);
    EXPECT_EQ(f.canvas.GetMaterialExtent().x, 4.0);
    EXPECT_EQ(f.canvas.GetMaterialExtent().y, 10.0);
}

}  // namespace
