// The trace preview over a 100 x 50 picture in a 200 x 200 view: fitting and zoom steps, the veil
// and the crop shade as rendered, the handle and rectangle drags with their dead zones, and the
// colour pick, including the clicks and cancels that must end a mode.
#include "foundation/images/image.h"
#include "foundation/images/packed_image.h"
#include "imaging/views/talvo_control_trace4_preview.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Preview = CZM_TalvoControlTrace4Preview;

// Answers the preview's questions from plain fields and records what it reports back. CropRect
// hands out a reference, so a drag in the preview edits crop directly and the tests read the
// outcome there.
class FakeOwner : public CZM_TracePreviewOwner {
public:
    const CZM_PackedImage* GetSourceImage() const override { return source; }
    bool IsCropOn() const override { return cropOn; }
    ZM_TraceRect& CropRect() override { return crop; }
    bool ShowNodes() const override { return showNodes; }
    void RequestRefilter() override { ++refilters; }
    void OnColorPicked(std::uint32_t color, bool hovering) override { picks.push_back({color, hovering}); }

    struct Pick {
        std::uint32_t color;
        bool hovering;
    };
    const CZM_PackedImage* source = nullptr;
    bool cropOn = false;
    bool showNodes = false;
    ZM_TraceRect crop {20, 10, 80, 40};
    int refilters = 0;
    std::vector<Pick> picks;
};

class TracePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Picture colours are 0x00BBGGRR but ViewColorAt returns 0x00RRGGBB, so this red reads
        // back as 0xFF0000.
        FillPicture(0x0000FF);  // red
        auto* widget = new QWidget;
        widget->resize(200, 200);
        ASSERT_TRUE(preview.BindOwned(widget));
        ASSERT_TRUE(preview.OnAttach());
    }
    /// The picture, 100 x 50, all of one colour (0x00BBGGRR).
    void FillPicture(std::uint32_t color)
    {
        CZM_Image filled;
        ASSERT_TRUE(filled.Create(100, 50, 24));
        filled.Fill(color);
        ASSERT_TRUE(CZM_ImagePacker().Pack(filled, picture));
    }
    void Show()
    {
        owner.source = &picture;
        ASSERT_TRUE(preview.SetImage(&picture));
        preview.Zoom(Preview::ZoomKind::Fit, 0.1, true);
    }
    /// The view pixel over image pixel (x, y).
    void ToView(double x, double y, int& vx, int& vy) const
    {
        // The zoomed offset is cut toward zero before the origin is added, so a view position can
        // be up to a pixel off the exact one. Negative image coordinates are allowed and land in
        // the margin left of or above the picture.
        int ox = 0;
        int oy = 0;
        preview.GetImageOrigin(ox, oy);
        vx = static_cast<int>(x * preview.GetZoom()) + ox;
        vy = static_cast<int>(y * preview.GetZoom()) + oy;
    }
    /// The rendered colour (0x00RRGGBB) under image pixel (x, y).
    std::uint32_t ViewColorAt(double x, double y)
    {
        int vx = 0;
        int vy = 0;
        // The read below has no bounds check, so the chosen image point must fall inside the
        // rendered view.
        ToView(x, y, vx, vy);
        CZM_DrawContext& view = preview.GetViewSurface();
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, view.GetPixels().data() + vy * view.GetStride() + vx * 4, 4);
        return pixel & 0xFFFFFF;
    }
    // Plays a whole drag in image coordinates: press, one move, release. The single move must be
    // long enough to leave the dead zone, or the drag changes nothing.
    void Drag(double fromX, double fromY, double toX, double toY)
    {
        int x = 0;
        int y = 0;
        ToView(fromX, fromY, x, y);
        preview.OnMouseDown(x, y);
        ToView(toX, toY, x, y);
        preview.OnMouseMoved(x, y);
        preview.OnMouseUp();
    }

    CZM_PackedImage picture;
    FakeOwner owner;
    // Built from owner, so it is declared after it: members are destroyed in reverse order and the
    // preview goes first.
    Preview preview {owner};
};

TEST_F(TracePreviewTest, FitsTheViewAndZoomsOutNoFurtherThanATenth)
{
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.98);  // no picture yet
    int width = 0;
    int height = 0;
    preview.GetContentSize(width, height);
    EXPECT_EQ(width, 0);

    Show();
    // The content is the picture plus 10 image pixels of margin on each side, 120 x 70. Across,
    // 200 / 120 = 1.667 is less than 200 / 70 = 2.857 down, and 0.02 is taken off, giving about
    // 1.647 and a content size of 197 x 115.
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 200.0 / 120.0 - 0.02);  // the width decides
    preview.GetContentSize(width, height);
    EXPECT_EQ(width, static_cast<int>(120 * preview.GetZoom()));
    EXPECT_EQ(height, static_cast<int>(70 * preview.GetZoom()));

    preview.Zoom(Preview::ZoomKind::In, 0.5, false);
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 200.0 / 120.0 + 0.48);
    struct Step {
        double from;
        double expected;
    };
    // From 0.15 a step of 0.1 would give 0.05 and is held at 0.1; from 0.1 it stays put; from 0.55
    // it goes the full way to 0.45.
    for (const Step step : {Step {0.15, 0.1}, Step {0.1, 0.1}, Step {0.55, 0.45}}) {
        while (preview.GetZoom() > step.from + 1e-9)
            preview.Zoom(Preview::ZoomKind::Out, preview.GetZoom() - step.from, false);
        preview.Zoom(Preview::ZoomKind::Out, 0.1, false);
        EXPECT_NEAR(preview.GetZoom(), step.expected, 1e-9) << "from " << step.from;
        // Lifts the zoom above the next case's starting value, because the loop at the top can
        // only bring it down.
        preview.Zoom(Preview::ZoomKind::In, 1.0, false);
    }
}

TEST_F(TracePreviewTest, AViewSmallerThanTheMarginsStillFitsAtAPositiveZoom)
{
    // Four pixels are fewer than the 20 image pixels the two margins take. Only a positive zoom
    // and a surface with some width are asked for, not an exact value.
    preview.GetWidget()->resize(4, 4);
    Show();
    EXPECT_GT(preview.GetZoom(), 0.0);
    EXPECT_GT(preview.GetViewSurface().GetWidth(), 0);
}

TEST_F(TracePreviewTest, TheVeilAndTheCropShadeShowOverThePicture)
{
    Show();
    EXPECT_EQ(ViewColorAt(50, 25), 0xFF0000u);
    EXPECT_EQ(ViewColorAt(-5, 25), 0xFFFFFFu);  // the margin

    // Blend 0 hides the picture under white and 1 shows it unchanged.
    preview.SetBlend(0.0);
    preview.Refresh();
    EXPECT_EQ(ViewColorAt(50, 25), 0xFFFFFFu);

    preview.SetBlend(1.0);
    owner.cropOn = true;
    preview.Refresh();
    EXPECT_EQ(ViewColorAt(50, 25), 0xFF0000u);  // inside the crop
    // This point lies left of the crop, which starts at 20. An even mix of red 0xFF and grey 0x40
    // is about 0x9F, between the two bounds.
    const std::uint32_t shaded = ViewColorAt(5, 25);
    EXPECT_LT(shaded >> 16, 0xC0u);  // red darkened by the grey
    EXPECT_GT(shaded >> 16, 0x60u);
    EXPECT_EQ(shaded & 0xFF, 0x20u);  // half of grey 0x40 over no blue
}

TEST(TracePreviewScrollTest, APressScrollsOnlyOnceItLeavesItsDeadZone)
{
    CZM_Image black;
    ASSERT_TRUE(black.Create(100, 50, 24));
    CZM_PackedImage picture;
    ASSERT_TRUE(CZM_ImagePacker().Pack(black, picture));
    FakeOwner owner;
    owner.source = &picture;
    CZM_ControlScrollView scroll;
    auto* frame = new QWidget;
    frame->resize(200, 200);
    ASSERT_TRUE(scroll.BindOwned(frame));
    Preview preview(owner);
    auto* surface = new QWidget;
    surface->resize(200, 200);
    ASSERT_TRUE(preview.BindOwned(surface));
    preview.SetScrollView(&scroll);
    ASSERT_TRUE(preview.OnAttach());
    ASSERT_TRUE(preview.SetImage(&picture));
    preview.Zoom(Preview::ZoomKind::Fit, 0.1, false);
    // Zoom rises to about 4.647, so the content is some 557 x 325 in a 200 x 200 view and there is
    // room to scroll to (100, 20).
    preview.Zoom(Preview::ZoomKind::In, 3.0, true);  // the picture is now larger than the view
    scroll.ScrollTo(100, 20);

    const auto origin = [&scroll] {
        int x = 0;
        int y = 0;
        scroll.GetOrigin(x, y);
        return std::pair {x, y};
    };
    ASSERT_EQ(origin(), std::pair(100, 20));
    preview.OnMouseDown(100, 100);
    preview.OnMouseMoved(105, 105);  // 5 across, 5 down: still a press
    EXPECT_EQ(origin(), std::pair(100, 20));
    EXPECT_EQ(preview.GetDragState(), Preview::DragState::Pressed);
    // The picture follows the pointer, so the origin moves the opposite way: 10 left and 5 up of
    // the press turns (100, 20) into (110, 25). The distance counts from the press itself, so the
    // dead zone is not lost.
    preview.OnMouseMoved(90, 95);
    EXPECT_EQ(origin(), std::pair(110, 25));
    preview.OnMouseMoved(95, 95);
    EXPECT_EQ(origin(), std::pair(105, 25));
    preview.OnMouseUp();
    EXPECT_EQ(preview.GetDragState(), Preview::DragState::Idle);

    // Zooming keeps the view's corner over the same picture point.
    const double before = preview.GetZoom();
    preview.Zoom(Preview::ZoomKind::Out, 1.0, true);
    // 105 at zoom 4.647 is picture position 22.6, which at 3.647 lies at 82.
    EXPECT_EQ(origin().first, static_cast<int>(105 / before * (before - 1.0)));
    preview.Zoom(Preview::ZoomKind::Fit, 0.1, true);
    EXPECT_EQ(origin(), std::pair(0, 0));
}

TEST_F(TracePreviewTest, TheTracedOutlineLiesOnThePictureAndShowsItsNodesWhenAsked)
{
    // On a white picture, any other colour can only come from the outline or its markers.
    FillPicture(0xFFFFFF);
    Show();
    auto outline = std::make_unique<CZM_TalvoObjectShape>();
    outline->GetPathList().AddRectangle(CZM_Bounds {20, 10, 80, 40});  // image pixels
    ASSERT_TRUE(preview.SetTraceResult(std::move(outline), true));
    EXPECT_NE(ViewColorAt(50, 10), 0xFFFFFFu);  // on the top edge
    EXPECT_EQ(ViewColorAt(50, 25), 0xFFFFFFu);
    // Three image pixels in from both edges is about five view pixels, clear of the line itself.
    EXPECT_EQ(ViewColorAt(23, 13), 0xFFFFFFu);  // inside, beside a corner

    owner.showNodes = true;
    preview.Refresh();
    EXPECT_NE(ViewColorAt(21, 11), 0xFFFFFFu);  // the corner's marker
    EXPECT_EQ(ViewColorAt(50, 25), 0xFFFFFFu);

    ASSERT_TRUE(preview.SetTraceResult(nullptr, true));
    EXPECT_EQ(ViewColorAt(50, 10), 0xFFFFFFu);
}

TEST_F(TracePreviewTest, HandleDragsWaitForRealMovementAndPutTheRectangleInOrder)
{
    Show();
    owner.cropOn = true;

    int x = 0;
    int y = 0;
    // The handle sits halfway down the left edge, between top 10 and bottom 40.
    ToView(20, 25, x, y);  // the left handle
    preview.OnMouseDown(x, y);
    EXPECT_EQ(preview.GetDragState(), Preview::DragState::Left);
    preview.OnMouseMoved(x + 3, y + 3);  // inside the dead zone
    preview.OnMouseUp();
    EXPECT_EQ(owner.crop.left, 20);
    EXPECT_EQ(owner.refilters, 0);

    Drag(20, 25, 90, 25);  // past the right edge
    // The dragged left edge went to about 90 and passed the right one at 80, so the two swap on
    // release. The moved edge gets a tolerance because view positions are whole pixels.
    EXPECT_EQ(owner.crop.left, 80);
    EXPECT_NEAR(owner.crop.right, 90, 1);
    EXPECT_EQ(owner.refilters, 1);
    EXPECT_EQ(preview.GetDragState(), Preview::DragState::Idle);

    Drag(80, 40, 300, 300);  // the bottom-right handle, far outside: clamped to the picture
    EXPECT_EQ(owner.crop.right, 100);
    EXPECT_EQ(owner.crop.bottom, 50);
}

TEST_F(TracePreviewTest, TheRectangleStopsAtTheEdgeKeepingItsSize)
{
    Show();
    owner.cropOn = true;
    // Starts inside the crop, so the whole rectangle moves, by 45 across and -5 down. Left and
    // right would become 65 and 125; the right edge stops at 100 and the width of 60 puts the left
    // at 40.
    Drag(50, 25, 95, 20);
    EXPECT_EQ(owner.crop.right, 100);
    EXPECT_EQ(owner.crop.left, 40);
    EXPECT_EQ(owner.crop.bottom - owner.crop.top, 30);
    EXPECT_EQ(owner.crop.top, 5);  // the vertical move is kept
}

TEST_F(TracePreviewTest, ACancelledDragEndsAndLaterMovesDoNothing)
{
    Show();
    owner.cropOn = true;
    int x = 0;
    int y = 0;
    ToView(20, 25, x, y);
    preview.OnMouseDown(x, y);
    ToView(90, 25, x, y);
    preview.OnMouseMoved(x, y);
    // No release has come yet and the left edge has been pulled past the right, so the cancel has
    // to both end the drag and put the edges in order.
    preview.OnDragCancelled();
    EXPECT_EQ(preview.GetDragState(), Preview::DragState::Idle);
    EXPECT_LT(owner.crop.left, owner.crop.right);  // put in order
    const ZM_TraceRect kept = owner.crop;
    ToView(5, 5, x, y);
    preview.OnMouseMoved(x, y);
    EXPECT_EQ(owner.crop.left, kept.left);
    EXPECT_EQ(owner.crop.top, kept.top);
}

TEST_F(TracePreviewTest, APickReportsHoverAndClickAndAnyClickEndsIt)
{
    Show();
    preview.SetPickMode(1);
    int x = 0;
    int y = 0;
    ToView(10, 10, x, y);
    preview.OnMouseMoved(x, y);
    ToView(-8, 10, x, y);
    preview.OnMouseMoved(x, y);  // over the margin: nothing
    ToView(10, 10, x, y);
    preview.OnMouseDown(x, y);
    // The hover and the click over the picture make two reports; the move over the margin adds
    // none.
    ASSERT_EQ(owner.picks.size(), 2u);
    EXPECT_TRUE(owner.picks[0].hovering);
    EXPECT_FALSE(owner.picks[1].hovering);
    // Same byte order as the picture, red in the low byte, with the top byte set to 0xFF.
    EXPECT_EQ(owner.picks[1].color, 0xFF0000FFu);
    EXPECT_EQ(preview.GetPickMode(), 0);

    preview.SetPickMode(1);
    // A click on the margin has no colour to report, yet it must still leave pick mode, and it
    // must not begin a drag.
    ToView(-8, -8, x, y);
    preview.OnMouseDown(x, y);
    EXPECT_EQ(owner.picks.size(), 2u);
    EXPECT_EQ(preview.GetPickMode(), 0);
    EXPECT_EQ(preview.GetDragState(), Preview::DragState::Idle);
}

}  // namespace
