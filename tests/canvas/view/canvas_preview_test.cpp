// The cut preview and the page preview.
#include "canvas_fixture.h"

#include "canvas/view/cut_preview.h"
#include "document/selection/selection.h"

#include <gtest/gtest.h>

namespace {

using canvas_test::CanvasFixture;
using canvas_test::IsReddish;

const QColor kWhite(255, 255, 255);
const QColor kMajorGrid(114, 162, 197);

class FakeJob final : public CZM_CutPreviewJob {
public:
    std::span<CZM_TalvoObject* const> GetObjects() const override { return objects; }
    CZM_ObjectList CollectObjectsToCut() const override { return objects; }
    CZM_ObjectList objects;
};

/// A pixel on the left edge of a one-inch square whose top-left corner is (x, y) inches, where
/// the preview draws its outline.
QPoint LeftEdge(CanvasFixture& f, double x, double y)
{
    const QPoint corner = f.ViewPoint(x, y + 0.5);
    return corner;
}

bool Drawn(CanvasFixture& f, QPoint at)
{
    // The outline is one pixel wide and may fall on either side of the exact edge.
    for (int dx = -1; dx <= 1; ++dx) {
        if (f.PixelAt(at.x() + dx, at.y()) != kWhite) {
            return true;
        }
    }
    return false;
}

TEST(CanvasPreview, ShowsOnlyTheCutTypesTheSettingsAsk)
{
    CanvasFixture f;
    CZM_TalvoObject* cut = f.AddRect(1, 1, 2, 2);
    CZM_TalvoObject* keyed = f.AddRect(3, 1, 4, 2);
    CZM_TalvoObject* drawn = f.AddRect(5, 1, 6, 2);
    cut->SetCutDrawType(CZM_CutDrawType::Cut);
    keyed->SetCutDrawType(CZM_CutDrawType::ColorLayerKeyCut);
    drawn->SetCutDrawType(CZM_CutDrawType::Draw);
    FakeJob job;
    job.objects = {cut, keyed, drawn};

    CZM_Preferences& preferences = ThePreferences();
    preferences.showPreviewCut = false;
    preferences.showPreviewDraw = false;
    preferences.showPreviewScore = false;
    preferences.showPreviewPrint = false;
    f.canvas.ShowCutJobPreview(&job, nullptr, 0);
    EXPECT_TRUE(f.canvas.IsPreviewShown());
    EXPECT_FALSE(Drawn(f, LeftEdge(f, 1, 1)));
    EXPECT_TRUE(Drawn(f, LeftEdge(f, 3, 1)));  // types beyond print-and-cut always show
    EXPECT_FALSE(Drawn(f, LeftEdge(f, 5, 1)));

    preferences.showPreviewPrint = true;  // print shows the plain cut lines too
    f.canvas.Redraw(0);  // a redraw repeats the preview, not the page
    EXPECT_TRUE(Drawn(f, LeftEdge(f, 1, 1)));
    EXPECT_FALSE(Drawn(f, LeftEdge(f, 5, 1)));
    EXPECT_FALSE(IsReddish(f.PixelAt(f.ViewPoint(1.5, 1.5).x(), f.ViewPoint(1.5, 1.5).y())));

    f.canvas.EndCutPreview();
    EXPECT_FALSE(f.canvas.IsPreviewShown());
    EXPECT_TRUE(IsReddish(f.PixelAt(f.ViewPoint(1.5, 1.5).x(), f.ViewPoint(1.5, 1.5).y())));
}

TEST(CanvasPreview, NeverShowsTheGridAndKeepsItsSettings)
{
    CanvasFixture f;
    ThePreferences().showGrid = true;
    ThePreferences().showMatCircleGuides = true;
    ThePreferences().gridDistance = 6.0;
    FakeJob job;
    f.canvas.ShowCutJobPreview(&job, nullptr, 0);
    EXPECT_EQ(f.PixelAt(88 + 6 * 96, 136), kWhite);
    EXPECT_TRUE(ThePreferences().showGrid);
    EXPECT_TRUE(ThePreferences().showMatCircleGuides);
    f.canvas.EndCutPreview();
    EXPECT_EQ(f.PixelAt(88 + 6 * 96, 136), kMajorGrid);
}

TEST(CanvasPreview, PagePreviewShowsTheMatAndBadgeButNoObjects)
{
    CanvasFixture f;
    f.AddRect(1, 1, 3, 3);
    f.canvas.ShowPagePreview();
    EXPECT_FALSE(f.canvas.IsPreviewShown());
    EXPECT_FALSE(IsReddish(f.PixelAt(f.ViewPoint(2.5, 2.5).x(), f.ViewPoint(2.5, 2.5).y())));
    // The badge's red swatch in the bottom-right corner.
    EXPECT_TRUE(IsReddish(f.PixelAt(canvas_test::kViewWidth - 80, canvas_test::kViewHeight - 52)));
}

TEST(CanvasPreview, ChoosingAToolEndsThePreview)
{
    CanvasFixture f;
    FakeJob job;
    f.canvas.ShowCutJobPreview(&job, nullptr, 0);
    f.canvas.SelectTool(CZM_ToolKind::Arrow, true);
    EXPECT_FALSE(f.canvas.IsPreviewShown());
}

}  // namespace
