/*
 * Checks how a preview scales objects into its pane, which objects it takes, and how its rendered
 * surface reaches the screen. Object boxes are in units of 96 to the inch, document positions are
 * in inches, and the view turns both into pixels. The fixture attaches a preview to a plain
 * widget; tests then set objects and read either the view's numbers or the pixels of its drawing
 * context. The last test drives the view directly, without a window, to check the tiles.
 */
#include "objects/object_fixtures.h"
#include "ui/dialogs/dialog.h"
#include "ui/views/talvo_control_object_preview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

/// A rectangle whose boxes say where it is, in internal units.
std::unique_ptr<CZM_TalvoObjectShape> Placed(double left, double top, double right, double bottom)
{
    // Both boxes get the same rectangle, so the expected sizes follow from the four numbers alone.
    auto shape = MakeRect(left, top, right, bottom);
    shape->SetBoxes({left, top, right, bottom}, {left, top, right, bottom});
    return shape;
}

class ObjectPreviewTest : public ::testing::Test {
protected:
    void Attach(int width, int height)
    {
        ASSERT_TRUE(window.CreateWindow(0, 0, 400, 300, WindowFlag::ShowNow, nullptr));
        auto* pane = new QWidget(window.GetWindowRef());
        pane->setGeometry(0, 0, width, height);
        pane->show();
        // The pane must be handed over before OnAttach, with its size already set, since the
        // preview is fitted to that size.
        ASSERT_TRUE(preview.SetControlRef(pane));
        ASSERT_TRUE(preview.OnAttach());
    }
    std::uint32_t Pixel(int x, int y)
    {
        CZM_DrawContext& context = preview.Context();
        // Drawing still pending has to reach the pixel memory before it is read.
        context.Flush();
        const std::uint8_t* row
            = context.GetPixels().data() + std::size_t(y) * std::size_t(context.GetStride());
        // A pixel takes four bytes, and the third becomes the lowest byte of the result: bytes
        // 0x10, 0x20, 0x30 give 0x102030. Rows are stepped by the stride, not by width times four.
        return std::uint32_t(row[x * 4 + 2]) | (std::uint32_t(row[x * 4 + 1]) << 8)
            | (std::uint32_t(row[x * 4]) << 16);
    }

    CZM_Dialog window;
    CZM_TalvoControlObjectPreview preview;
};

TEST_F(ObjectPreviewTest, OneObjectFitsTheInsetRectangleCentred)
{
    Attach(220, 120);
    auto shape = Placed(0, 0, 192, 96);  // 2 x 1 inches
    const std::vector<CZM_TalvoObject*> objects {shape.get()};
    ASSERT_TRUE(preview.SetObjects(&objects, 0));
    // An inset of 11 pixels on each side leaves 198 by 98. Height is the tighter limit: 98 / 96
    // gives a width of 192 * 98 / 96 = 196, and the 2 pixels left over are split. The origin
    // therefore lands at 11 + 1 = 12 across and 11 + 0 = 11 down.
    EXPECT_EQ(preview.View().MarginX(), 1) << "196 of 198 pixels wide: one pixel either side";
    EXPECT_EQ(preview.View().MarginY(), 0);
    EXPECT_NEAR(preview.View().Zoom() * 192, 196, 1e-9);
    int px = 0;
    int py = 0;
    preview.View().DocumentToPixel(0, 0, px, py);
    EXPECT_EQ(px, 12);
    EXPECT_EQ(py, 11);
    double x = 0;
    double y = 0;
    preview.View().DocumentToPixel(1.5, 0.75, px, py);
    preview.View().PixelToDocument(px, py, x, y);
    // Pixels are whole numbers, so the way back may be off by a fraction of a pixel; one pixel is
    // 1/98 inch here.
    EXPECT_NEAR(x, 1.5, 1.0 / 96);
    EXPECT_NEAR(y, 0.75, 1.0 / 96);
    double width = 0;
    double height = 0;
    preview.GetObjectsSize(width, height);
    EXPECT_DOUBLE_EQ(width, 2.0);
    EXPECT_DOUBLE_EQ(height, 1.0);
}

TEST_F(ObjectPreviewTest, HiddenGroupsAreLeftOutAndTheSceneStartsAfreshEachTime)
{
    Attach(40, 40);
    auto visible = MakeGroup();
    visible->AddChild(Placed(0, 0, 10, 10));
    visible->AddChild(Placed(20, 0, 30, 10));
    auto hidden = MakeGroup();
    hidden->AddChild(Placed(0, 0, 5, 5));
    hidden->SetVisible(false);
    const std::vector<CZM_TalvoObject*> objects {visible.get(), hidden.get()};
    preview.SetObjects(&objects, 0);
    // Set a second time on purpose: a scene that added to the old one would hold four objects.
    preview.SetObjects(&objects, 0);
    EXPECT_EQ(preview.View().Objects().size(), 2u) << "the visible group's two leaves, once";

    const std::vector<CZM_TalvoObject*> none;
    preview.SetObjects(&none, 0);
    EXPECT_TRUE(preview.View().Objects().empty());
    EXPECT_EQ(Pixel(16, 5), 0xEEEEEEu) << "grid lines at 16 and 32";
    EXPECT_EQ(Pixel(32, 5), 0xEEEEEEu);
    EXPECT_EQ(Pixel(24, 5), 0xFFFFFFu);
}

/// A preview that draws a guide line across the copied picture, as the pointer-following ones do.
class GuidedPreview final : public CZM_TalvoControlObjectPreview {
public:
    void DrawBackgroundLayer(QPainter& painter) override
    {
        // The base copies the rendered surface first; called after the line, it would paint over
        // it.
        CZM_TalvoControlObjectPreview::DrawBackgroundLayer(painter);
        painter.setPen(QColor(255, 0, 0));
        painter.drawLine(0, 20, Width() - 1, 20);
    }
};

TEST(ObjectPreviewPaint, PaintingCopiesTheRenderedSurfaceAndSubclassesDrawOverIt)
{
    CZM_Dialog window;
    ASSERT_TRUE(window.CreateWindow(0, 0, 400, 300, WindowFlag::ShowNow, nullptr));
    auto* pane = new QWidget(window.GetWindowRef());
    pane->setGeometry(0, 0, 40, 40);
    pane->show();
    GuidedPreview preview;
    ASSERT_TRUE(preview.SetControlRef(pane));
    ASSERT_TRUE(preview.OnAttach());
    const std::vector<CZM_TalvoObject*> none;
    preview.SetObjects(&none, 0);

    const QImage shown = pane->grab().toImage();
    EXPECT_EQ(shown.pixelColor(16, 5), QColor(0xEE, 0xEE, 0xEE)) << "the grid of the surface";
    EXPECT_EQ(shown.pixelColor(24, 5), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(24, 20), QColor(255, 0, 0)) << "the subclass's line over it";
}

TEST(PreviewView, TilesSpanTheFitAndOverlapLinesStayInside)
{
    CZM_PreviewTiling tiling;
    tiling.tiles = {{0, 0, 96, 96, true}, {96, 0, 192, 96, false}};
    tiling.columnOverlapOn = true;
    tiling.columnOverlap = 0.25;
    CZM_PreviewView view;
    view.SetTiling(&tiling);
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(200, 100, CZM_SurfaceKind::Rgb24Screen));
    context.PaintColor(0xFFFFFF);
    view.Draw(context, {0, 0, 200, 100}, CZM_DrawFlags::None, 0, 0);
    // Two tiles of 96 side by side make 192 by 96, and both 200 / 192 and 100 / 96 give the same
    // zoom, so the tiles fill the surface exactly.
    EXPECT_NEAR(view.Zoom() * 192, 200, 1e-9) << "the tiles give the extent";
    view.DrawTiles(context);
    context.Flush();
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* row
            = context.GetPixels().data() + std::size_t(y) * std::size_t(context.GetStride());
        return std::uint32_t(row[x * 4 + 2]) | (std::uint32_t(row[x * 4 + 1]) << 8)
            | (std::uint32_t(row[x * 4]) << 16);
    };
    // The tiles meet at pixel 100, so 150 and 50 are the middles of the inactive and the active
    // tile, away from their edges.
    EXPECT_NE(pixel(150, 50), 0xFFFFFFu) << "the inactive tile is shaded";
    EXPECT_EQ(pixel(50, 50), 0xFFFFFFu);
}

}  // namespace
