// Views kept across zoom steps: a step back to a view a step left shows the picture kept of it,
// the pixels a fresh drawing gives, and anything drawn differently in between has the page drawn
// again.
#include "canvas_fixture.h"

#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "projectfile/undo/undo_manager_talvo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>

namespace {

/// A mark on a pixel of the objects layer under the rulers, where the view never shows it: any
/// drawing of the layer paints the page there again, a kept picture of the layer keeps the mark.
constexpr std::array<std::uint8_t, 4> kMark {7, 201, 13, 255};

std::uint8_t* MarkedPixel(CZM_DrawContext& layer)
{
    layer.Flush();
    return layer.GetPixels().data() + 2 * layer.GetStride() + 2 * 4;
}

struct KeptViewsFixture : canvas_test::CanvasFixture {
    KeptViewsFixture()
    {
        canvas.SetMatSize(24.0, 24.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        for (int i = 0; i < 20; ++i) {
            squares[i] = AddRect(0.3 + i * 0.9, 0.2 + i * 0.6, 1.0 + i * 0.9, 0.9 + i * 0.6,
                                 0xFF000000 | static_cast<std::uint32_t>(i * 12));
        }
        ZoomOut();
    }
    void Mark()
    {
        CZM_DrawContext& layer = canvas.GetObjectsLayer();
        std::copy(kMark.begin(), kMark.end(), MarkedPixel(layer));
        layer.MarkDirty();
    }
    bool Marked() { return std::equal(kMark.begin(), kMark.end(), MarkedPixel(canvas.GetObjectsLayer())); }
    void ZoomIn() { canvas.ZoomAtPoint(1.5, 6.0, 5.0); }
    void ZoomOut() { canvas.ZoomAtPoint(1.0, 6.0, 5.0); }
    /// What the view shows now, and whether a whole drawing of it now shows the same.
    void ExpectAsDrawnAfresh(const char* step)
    {
        const QImage shown = canvas.CopyViewImage();
        canvas.Redraw(1);
        EXPECT_TRUE(shown == canvas.CopyViewImage()) << step;
    }
    std::array<CZM_TalvoObject*, 20> squares {};
};

TEST(CanvasKeptViews, AZoomStepBackShowsTheViewItLeftAsAFreshDrawingShowsIt)
{
    KeptViewsFixture f;
    f.Mark();
    f.ZoomIn();
    EXPECT_FALSE(f.Marked()) << "a new zoom is drawn";
    f.Mark();
    f.ZoomOut();
    EXPECT_TRUE(f.Marked()) << "the view left is shown as it was kept";
    f.ExpectAsDrawnAfresh("out");
    f.Mark();
    f.ZoomIn();
    EXPECT_TRUE(f.Marked()) << "and the view left by the step back";
    f.ExpectAsDrawnAfresh("in again");
    // A scroll that lands on a view kept shows it too: a step out elsewhere, one in elsewhere, and
    // a scroll back to where the view was at that zoom.
    const int x = f.canvas.GetScrollX();
    const int y = f.canvas.GetScrollY();
    f.Mark();
    f.canvas.ZoomAtPoint(1.0, 9.0, 9.0);
    f.canvas.ZoomAtPoint(1.5, 14.0, 11.0);
    f.canvas.OnScrollTo(x, y);
    EXPECT_TRUE(f.Marked()) << "scrolled back";
    f.ExpectAsDrawnAfresh("scrolled back");
    // However many zooms are left, a few views are kept.
    for (const double zoom : {0.6, 0.7, 0.8, 0.9, 1.1, 1.2}) {
        f.canvas.ZoomAtPoint(zoom, 6.0, 5.0);
    }
    EXPECT_EQ(f.canvas.KeptViewCount(), 4U);
}

// The canvas draws the next view into the surfaces of a view let go, which still show it: a page
// shown scaled first at a step takes its stand-in from the view the step leaves, and the sharp
// drawing that replaces it covers what the surfaces showed.
TEST(CanvasKeptViews, AStepOntoSurfacesOfAViewLetGoShowsNothingOfThatView)
{
    KeptViewsFixture f;
    // Four views kept, the most there may be: the next step hands the canvas those of the view at
    // 0.6, left longest ago.
    for (const double zoom : {0.6, 0.7, 0.8, 0.9, 1.1}) {
        f.canvas.ZoomAtPoint(zoom, 6.0, 5.0);
    }
    ASSERT_EQ(f.canvas.KeptViewCount(), 4U);
    f.canvas.SetStandInThreshold(0.0);
    f.canvas.SetSharpWholeWithin(0.0);
    f.canvas.ZoomAtPoint(1.101, 6.0, 5.0);
    ASSERT_TRUE(f.canvas.IsSharpening());
    const QImage standIn = f.canvas.CopyViewImage();
    f.canvas.FinishSharpening();
    const QImage sharp = f.canvas.CopyViewImage();
    f.ExpectAsDrawnAfresh("sharp");
    // The stand-in is the view at 1.1 scaled by a thousandth: only the squares' edges may differ.
    ASSERT_EQ(standIn.size(), sharp.size());
    int apart = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        for (int x = 0; x < sharp.width(); ++x) {
            const QRgb a = standIn.pixel(x, y);
            const QRgb b = sharp.pixel(x, y);
            apart += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                               std::abs(qBlue(a) - qBlue(b))})
                > 48;
        }
    }
    EXPECT_LT(apart, sharp.width() * sharp.height() / 100);
}

TEST(CanvasKeptViews, AChangeBetweenTheStepsHasTheStepBackDrawAfresh)
{
    const struct {
        const char* name;
        std::function<void(KeptViewsFixture&)> before;
        std::function<void(KeptViewsFixture&)> between;
        bool kept = false;
    } cases[] = {
        {"nothing", {}, [](KeptViewsFixture&) {}, true},
        {"an object's fill changed before the step, the view not yet drawn for it",
         [](KeptViewsFixture& f) { f.squares[4]->SetFillColor(0xFF30E0E0); }, [](KeptViewsFixture&) {}},
        {"an object's fill",
         {},
         [](KeptViewsFixture& f) {
             f.squares[4]->SetFillColor(0xFF30E0E0);
             f.canvas.RedrawArea(f.squares[4]->GetHullBox());
         }},
        {"a nudge",
         {},
         [](KeptViewsFixture& f) {
             f.Page().GetSelection().Add(f.squares[5], false, false);
             f.canvas.NudgeSelection(1);
         }},
        {"an undo",
         [](KeptViewsFixture& f) {
             f.Page().GetSelection().Add(f.squares[5], false, false);
             f.canvas.NudgeSelection(3);
             f.canvas.Redraw(0);
         },
         [](KeptViewsFixture& f) {
             ASSERT_TRUE(f.workspace.GetUndoManager()->Undo());
             f.canvas.Redraw(0);
         }},
        {"the outline view",
         {},
         [](KeptViewsFixture& f) {
             ThePreferences().outlinesOnly = true;
             f.canvas.Redraw(0);
         }},
        {"the mat's look",
         {},
         [](KeptViewsFixture& f) {
             f.workspace.GetDocument()->SetCutterFamily(1);
             f.canvas.Redraw(1);
         }},
        {"the view's size", {}, [](KeptViewsFixture& f) { f.canvas.GetWidget()->resize(760, 560); }},
    };
    for (const auto& each : cases) {
        KeptViewsFixture f;
        if (each.before) {
            each.before(f);
        }
        f.Mark();
        f.ZoomIn();
        each.between(f);
        f.ZoomOut();
        EXPECT_EQ(f.Marked(), each.kept) << each.name;
        f.ExpectAsDrawnAfresh(each.name);
    }
}

}  // namespace
