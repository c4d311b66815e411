// What the canvas draws, checked by the pixels of its composed view.
#include "canvas_fixture.h"

#include "canvas/view/cut_preview.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "objects/operations/clipping_fixtures.h"
#include "support/temp_dir.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <span>
#include <vector>

namespace {

using canvas_test::CanvasFixture;
using canvas_test::IsReddish;

const QColor kGround(255, 248, 219);
const QColor kMatBody(195, 218, 234);
const QColor kMajorGrid(114, 162, 197);
const QColor kWhite(255, 255, 255);

TEST(CanvasRender, DefaultMatShowsGroundBodyCuttingAreaAndGrid)
{
    CanvasFixture f;
    ThePreferences().showGrid = true;
    ThePreferences().gridDistance = 6.0;
    ThePreferences().gridSubdivisions = 6;
    f.canvas.Redraw(1);
    EXPECT_EQ(f.PixelAt(30, 300), kGround);
    EXPECT_EQ(f.PixelAt(50, 300), kMatBody);
    EXPECT_EQ(f.PixelAt(136, 136), kWhite);  // half an inch into the cutting area
    EXPECT_EQ(f.PixelAt(88 + 6 * 96, 136), kMajorGrid);
    EXPECT_EQ(f.PixelAt(88 + 96, 136), kMatBody);  // the minor lines share the mat's colour
}

TEST(CanvasRender, GridFollowsItsSettings)
{
    CanvasFixture f;
    ThePreferences().showGrid = true;
    ThePreferences().gridDistance = 6.0;
    ThePreferences().gridSubdivisions = 0;  // major lines only
    f.canvas.Redraw(1);
    EXPECT_EQ(f.PixelAt(88 + 6 * 96, 136), kMajorGrid);
    EXPECT_EQ(f.PixelAt(88 + 96, 136), kWhite);

    for (const double distance : {0.0, -2.0}) {
        ThePreferences().gridDistance = distance;
        f.canvas.Redraw(1);
        EXPECT_EQ(f.PixelAt(88 + 6 * 96, 136), kWhite) << distance;
    }
    ThePreferences().gridDistance = 6.0;
    ThePreferences().showGrid = false;
    f.canvas.Redraw(1);
    EXPECT_EQ(f.PixelAt(88 + 6 * 96, 136), kWhite);
}

TEST(CanvasRender, ObjectsAppearWhereTheyLieAndFollowTheScroll)
{
    CanvasFixture f;
    f.AddRect(1, 1, 3, 3);
    f.canvas.Redraw(0);
    const QPoint inside = f.ViewPoint(2, 2);
    EXPECT_TRUE(IsReddish(f.PixelAt(inside.x(), inside.y())));
    EXPECT_FALSE(IsReddish(f.PixelAt(f.ViewPoint(4, 4).x(), f.ViewPoint(4, 4).y())));

    f.canvas.SetScrollPosition(96, 96);  // scrolling repaints at once
    const QPoint scrolled = f.ViewPoint(1.1, 1.1);
    EXPECT_EQ(scrolled, QPoint(88 + 9, 88 + 9));
    EXPECT_TRUE(IsReddish(f.PixelAt(scrolled.x(), scrolled.y())));
    EXPECT_FALSE(IsReddish(f.PixelAt(inside.x() + 96, inside.y() + 96)));
}

TEST(CanvasRender, HiddenObjectsAndObjectsOutOfViewAreNotDrawn)
{
    CanvasFixture f;
    CZM_TalvoObject* hidden = f.AddRect(1, 1, 3, 3);
    hidden->SetVisible(false);
    f.AddRect(30, 30, 31, 31);  // far outside the view
    f.canvas.Redraw(0);
    const QPoint inside = f.ViewPoint(2, 2);
    EXPECT_FALSE(IsReddish(f.PixelAt(inside.x(), inside.y())));
}

TEST(CanvasRender, OverlayListCHidesTheSelectedObjects)
{
    CanvasFixture f;
    CZM_TalvoObject* selected = f.AddRect(1, 1, 3, 3);
    f.AddRect(4, 1, 6, 3);
    f.Page().GetSelection().Add(selected, false, true);
    selected->SetSelected(true, true);
    f.canvas.AddOverlayObject(canvas_test::MakeRect(1, 4, 3, 5, 0xFFFF0000), CZM_OverlayList::C);
    f.canvas.Redraw(0);
    // Probes halfway between the grid's inch lines.
    const QPoint a = f.ViewPoint(2.5, 2.5);
    const QPoint b = f.ViewPoint(5.5, 2.5);
    const QPoint overlay = f.ViewPoint(2.5, 4.5);
    EXPECT_FALSE(IsReddish(f.PixelAt(a.x(), a.y())));
    EXPECT_TRUE(IsReddish(f.PixelAt(b.x(), b.y())));
    EXPECT_NE(f.PixelAt(overlay.x(), overlay.y()), kWhite);

    f.canvas.ClearOverlayObjects();
    f.canvas.Redraw(0);
    EXPECT_TRUE(IsReddish(f.PixelAt(a.x(), a.y())));
    EXPECT_EQ(f.PixelAt(overlay.x(), overlay.y()), kWhite);
}

TEST(CanvasRender, ReleasedOverlayObjectsGoBackToTheCaller)
{
    CanvasFixture f;
    f.canvas.AddOverlayObject(canvas_test::MakeRect(0, 0, 1, 1, 0xFF00FF00), CZM_OverlayList::A);
    f.canvas.AddOverlayObject(canvas_test::MakeRect(0, 0, 1, 1, 0xFF00FF00), CZM_OverlayList::B);
    f.canvas.AddOverlayObject(nullptr, CZM_OverlayList::C);
    EXPECT_EQ(f.canvas.ReleaseOverlayObjects().size(), 2u);
    EXPECT_TRUE(f.canvas.ReleaseOverlayObjects().empty());
}

TEST(CanvasRender, WithoutAPageTheViewKeepsItsPicture)
{
    CanvasFixture f;
    f.AddRect(1, 1, 3, 3);
    f.canvas.Redraw(0);
    f.workspace.GetDocument()->SetCurrentPage(nullptr);
    f.canvas.DrawDocument(f.canvas.GetObjectsLayer(), 255);
    const QPoint inside = f.ViewPoint(2, 2);
    EXPECT_TRUE(IsReddish(f.PixelAt(inside.x(), inside.y())));
}

TEST(CanvasRulers, TicksFollowTheDocumentUnits)
{
    CanvasFixture f;
    f.canvas.Redraw(0);
    // Inches: a unit mark every 96 pixels from the origin, quarter ticks between.
    EXPECT_EQ(f.PixelAt(88 + 96, 15), QColor(Qt::black));
    EXPECT_EQ(f.PixelAt(88 + 24, 17), QColor(Qt::black));
    EXPECT_EQ(f.PixelAt(95, 17), kWhite);

    // Millimetres: five ticks a centimetre below zoom 2, ten from zoom 2.
    f.workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    f.canvas.Redraw(0);
    EXPECT_EQ(f.PixelAt(95, 17), QColor(Qt::black));  // int(88 + 37.8 / 5)
    EXPECT_EQ(f.PixelAt(88 + 24, 17), kWhite);

    // Hidden rulers leave the view to the mat.
    f.canvas.SetRulersVisible(false, true);
    f.canvas.Redraw(0);
    EXPECT_EQ(f.PixelAt(95, 17), kGround);
}

TEST(CanvasCaret, BlinksOnOneTimerAndDrawsAtTheZoomedPosition)
{
    CanvasFixture f;
    f.canvas.SetBlinkTimer(true);
    f.canvas.SetBlinkTimer(true);
    EXPECT_TRUE(f.canvas.IsBlinking());
    EXPECT_TRUE(f.canvas.IsCaretVisible());

    f.canvas.SetZoom(2.0);
    ASSERT_EQ(f.canvas.GetOriginX(), 140);
    f.canvas.SetRubberBandRect(96, 0, 96, 96);
    QImage image(800, 600, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        f.canvas.BlitWithTextCaret(painter);
    }
    EXPECT_EQ(QColor(image.pixel(332, 140 + 48)), QColor(Qt::black));  // 96 x 2 + 140
    EXPECT_FALSE(f.canvas.IsCaretVisible());  // shown once, hidden on the next tick

    f.canvas.SetBlinkTimer(false);
    EXPECT_FALSE(f.canvas.IsBlinking());
    EXPECT_FALSE(f.canvas.IsCaretVisible());
}

TEST(CanvasCaret, RubberBandDirtyAreaIsTheSameInEveryDirection)
{
    CanvasFixture f;
    f.canvas.SetRubberBandRect(10, 20, 110, 220);
    const ZM_RECT forward = f.canvas.GetOverlayDirtyRect();
    f.canvas.SetRubberBandRect(110, 220, 10, 20);
    EXPECT_EQ(f.canvas.GetOverlayDirtyRect(), forward);
    EXPECT_EQ(forward, (ZM_RECT {2, 12, 118, 228}));
}

}  // namespace

namespace {

/// A 24-inch mat with twenty rectangles along its diagonal, drawn.
void DrawDiagonalOfRects(canvas_test::CanvasFixture& f)
{
    f.canvas.SetMatSize(24.0, 24.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
    for (int i = 0; i < 20; ++i) {
        f.AddRect(0.3 + i * 0.9, 0.2 + i * 0.6, 1.0 + i * 0.9, 0.9 + i * 0.6, 0xFF000000 | (i * 12));
    }
    f.canvas.Redraw(1);
}

TEST(CanvasRender, ScrollingDrawsWhatAFullRepaintDraws)
{
    canvas_test::CanvasFixture f;
    DrawDiagonalOfRects(f);
    const struct {
        int x;
        int y;
    } steps[] = {{37, 23}, {37 + 30, 23}, {60, 0}, {0, 0}, {500, 400}, {480, 420}};
    for (const auto& step : steps) {
        f.canvas.SetScrollPosition(step.x, step.y);
        const QImage scrolled = f.canvas.CopyViewImage();
        f.canvas.Redraw(1);
        EXPECT_EQ(scrolled, f.canvas.CopyViewImage()) << step.x << ", " << step.y;
    }
}

TEST(CanvasRender, AZoomStepDrawsWhatAFullRepaintAtTheNewZoomDraws)
{
    canvas_test::CanvasFixture f;
    DrawDiagonalOfRects(f);
    const struct {
        double zoom;
        double x;
        double y;
    } steps[] = {{1.25, 12, 12}, {1.0, 12, 12}, {2.7, 3.5, 17}, {0.4, 20, 1}, {1.1, 0, 0}};
    for (const auto& step : steps) {
        f.canvas.ZoomAtPoint(step.zoom, step.x, step.y);
        const QImage zoomed = f.canvas.CopyViewImage();
        f.canvas.Redraw(1);
        EXPECT_EQ(zoomed, f.canvas.CopyViewImage()) << step.zoom;
    }
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    (void)f.canvas.ZoomToRect({4 * k, 2 * k, 9 * k, 5 * k});
    const QImage framed = f.canvas.CopyViewImage();
    f.canvas.Redraw(1);
    EXPECT_EQ(framed, f.canvas.CopyViewImage());
}

}  // namespace

namespace {

TEST(CanvasRender, PreviewImageFitsTheThumbnailBox)
{
    canvas_test::CanvasFixture f;
    marlo::test::TempDir dir;
    f.canvas.ShowPagePreview();  // the picture comes from the background snapshot
    const std::filesystem::path file = dir / "preview.png";
    ASSERT_TRUE(f.canvas.CreatePreviewImage(file));
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 240);  // 800 x 600 keeps its aspect
    EXPECT_EQ(picture.height(), 180);
    EXPECT_FALSE(f.canvas.CreatePreviewImage(dir / "missing" / "preview.png"));
}

}  // namespace

namespace {

TEST(CanvasRender, CircleGuidesGrowWithTheMat)
{
    canvas_test::CanvasFixture f;
    ThePreferences().showGrid = false;
    ThePreferences().showMatCircleGuides = true;
    const auto ringAt = [&f](double side, double radius) {
        f.canvas.SetMatSize(side, side, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        const int x = 88 + static_cast<int>(side * 96 / 2);
        const int y = 88 + static_cast<int>(side * 96 / 2 - radius * 96);
        // The ring is one pixel wide and may fall on the pixel above or below.
        return f.PixelAt(x, y) != QColor(255, 255, 255) || f.PixelAt(x, y - 1) != QColor(255, 255, 255);
    };
    EXPECT_TRUE(ringAt(3.0, 1.0));  // below four inches: only the one-inch circle
    EXPECT_FALSE(ringAt(3.0, 0.5));
    EXPECT_TRUE(ringAt(5.0, 2.0));
    EXPECT_TRUE(ringAt(5.0, 1.5));  // and the half-inch circles between
    EXPECT_FALSE(ringAt(5.0, 1.75));
}

}  // namespace

TEST(CanvasRender, AClipChildHidesWhatLiesOutsideIt)
{
    // A group clipped to a one-inch square: the big rectangle after the clip shows only inside.
    class ClipShape : public CZM_TalvoObjectShape {
    public:
        ClipShape() { SetKind(CZM_ObjectKind::ClipChild); }
    };
    CanvasFixture f;
    auto clip = std::make_unique<ClipShape>();
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    clip->GetPathList().AddRectangle({2 * k, 2 * k, 3 * k, 3 * k});
    clip->SetFillType(CZM_FillType::None);
    clip->SetStrokeType(CZM_StrokeType::None);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(std::move(clip));
    group->AddChild(canvas_test::MakeRect(1, 1, 5, 5, 0xFF0000FF));
    (void)f.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    f.canvas.Redraw(0);
    const QPoint inside = f.ViewPoint(2.5, 2.5);
    const QPoint outside = f.ViewPoint(4, 4);
    EXPECT_TRUE(IsReddish(f.PixelAt(inside.x(), inside.y())));
    EXPECT_FALSE(IsReddish(f.PixelAt(outside.x(), outside.y())));
}

TEST(CanvasRender, ATranslucentGroupIsLaidOnTheMatOnce)
{
    // Two red squares overlapping in a group at opacity 0.5, each faded as the canvas fades
    // fills: the group is laid down once over both, so the overlap is lighter than one half-
    // transparent square over another would make it.
    CanvasFixture f;
    ThePreferences().showGrid = false;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(canvas_test::MakeRect(1, 1, 3, 3, 0xFF0000FF));
    group->AddChild(canvas_test::MakeRect(2, 2, 4, 4, 0xFF0000FF));
    ASSERT_TRUE(group->SetOpacity(0.5));
    (void)f.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    f.canvas.Redraw(0);
    const QPoint alone = f.ViewPoint(1.5, 1.5);
    const QPoint overlap = f.ViewPoint(2.5, 2.5);
    const double faded = CZM_TalvoObject::GetFadedAlpha();
    const double both = 1.0 - (1.0 - faded) * (1.0 - faded);
    EXPECT_NEAR(f.PixelAt(alone.x(), alone.y()).green(), 255.0 * (1.0 - 0.5 * faded), 3);
    EXPECT_NEAR(f.PixelAt(overlap.x(), overlap.y()).green(), 255.0 * (1.0 - 0.5 * both), 3);
    EXPECT_EQ(f.PixelAt(overlap.x(), overlap.y()).red(), 255);
}

TEST(CanvasRender, AMixedGroupMixesWithTheMatAndTheObjectsBeneathAsTheyShow)
{
    // A white square in difference mode, half over a blue object and half over the bare cutting
    // area, each faded as the canvas fades fills: it turns what it covers to its opposite, yellow
    // over the object, black over the white mat.
    CanvasFixture f;
    ThePreferences().showGrid = false;
    f.AddRect(1, 1, 3, 4, 0xFFFF0000);
    auto mixed = std::make_unique<CZM_TalvoObjectGroup>();
    mixed->AddChild(canvas_test::MakeRect(2, 2, 4, 3, 0xFFFFFFFF));
    mixed->SetBlendMode(CZM_BlendMode::Difference);
    (void)f.Page().AddLayer(std::move(mixed), CZM_LayerFlags::None, nullptr);
    for (const bool outlines : {false, true}) {
        ThePreferences().outlinesOnly = outlines;
        f.canvas.Redraw(1);
        const QPoint overObject = f.ViewPoint(2.5, 2.5);
        const QPoint overMat = f.ViewPoint(3.5, 2.5);
        if (!outlines) {
            const double faded = CZM_TalvoObject::GetFadedAlpha();
            const auto mixed
                = [faded](double beneath) { return (1 - faded) * beneath + faded * (255 - beneath); };
            const double lightBlue = (1 - faded) * 255;
            const QColor object = f.PixelAt(overObject.x(), overObject.y());
            EXPECT_NEAR(object.red(), mixed(lightBlue), 3);
            EXPECT_NEAR(object.green(), mixed(lightBlue), 3);
            EXPECT_NEAR(object.blue(), mixed(255), 3);
            const QColor mat = f.PixelAt(overMat.x(), overMat.y());
            EXPECT_NEAR(mat.red(), mixed(255), 3);
            EXPECT_NEAR(mat.blue(), mixed(255), 3);
        } else {
            EXPECT_EQ(f.PixelAt(overMat.x(), overMat.y()), kWhite) << "outlines are shown unmixed";
        }
    }
}

namespace {

/// A circle of radius r about (cx, cy), inches, translucent and stroked.
std::unique_ptr<CZM_TalvoObjectShape> MakeCircle(double cx, double cy, double r, std::uint32_t fill,
                                                 double strokeWidth)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = marlo::test::MakeCircle(cx * k, cy * k, r * k);
    shape->RestoreBoundsFromPaths();
    shape->SetFillColor(fill);
    shape->SetStrokeColor(0xFF000000);
    (void)shape->SetStrokeWidth(strokeWidth);
    (void)shape->SetFillAlpha(0.7);
    return shape;
}

/// Circles of random places, sizes and colours in [-0.5, reach] inches, each stroke width in turn.
struct Circles {
    unsigned seed;
    int count;
    double reach;
    double largest;
    std::array<double, 4> widths;
};

void AddCircles(CanvasFixture& f, const Circles& circles)
{
    std::mt19937 random(circles.seed);
    std::uniform_real_distribution<double> place(-0.5, circles.reach);
    std::uniform_real_distribution<double> size(0.02, circles.largest);
    for (int i = 0; i < circles.count; ++i) {
        (void)f.Page().AddLayer(MakeCircle(place(random), place(random), size(random),
                                           0xFF000000 | static_cast<std::uint32_t>(random() & 0xFFFFFF),
                                           circles.widths[i % 4]),
                                CZM_LayerFlags::None, nullptr);
    }
}

/// The objects layer's bytes, drawn on one thread or split into bands on several.
std::vector<std::uint8_t> DrawnWith(CanvasFixture& f, int threads)
{
    f.canvas.SetDrawThreads(threads);
    f.canvas.Redraw(0);
    const std::span<std::uint8_t> pixels = f.canvas.GetObjectsLayer().GetPixels();
    return {pixels.begin(), pixels.end()};
}

}  // namespace

namespace {

/// At the zoom and scroll, the drawing on eight and on three threads is the one-thread drawing,
/// byte for byte.
void ExpectThreadsGiveTheOneThreadPixelsAt(CanvasFixture& f, double zoom, int scrollX, int scrollY)
{
    f.canvas.SetZoom(zoom);
    f.canvas.SetScrollPosition(scrollX, scrollY);
    const std::vector<std::uint8_t> alone = DrawnWith(f, 1);
    EXPECT_TRUE(alone == DrawnWith(f, CZM_TalvoControlMatUI::kMaxDrawThreads));
    EXPECT_TRUE(alone == DrawnWith(f, 3));
}

}  // namespace

TEST(CanvasRender, ADrawingSplitIntoBandsOnThreadsGivesTheOneThreadPixels)
{
    CanvasFixture f;
    AddCircles(f, {7, 300, 8.0, 1.5, {0.0, 0.5, 1.5, 7.0}});
    // A translucent group laid over the others, across the bands.
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(canvas_test::MakeRect(0.5, 0.5, 7.5, 1.2, 0xFF20C040));
    group->AddChild(MakeCircle(4, 3, 2.5, 0xFFC02040, 3.0));
    ASSERT_TRUE(group->SetOpacity(0.5));
    (void)f.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    // A group mixed into the circles and the mat beneath it, across the bands, and an isolated
    // group whose member mixes only with the member before it.
    auto mixed = std::make_unique<CZM_TalvoObjectGroup>();
    mixed->AddChild(MakeCircle(3, 4, 3.0, 0xFF30C0F0, 1.5));
    mixed->SetBlendMode(CZM_BlendMode::Difference);
    (void)f.Page().AddLayer(std::move(mixed), CZM_LayerFlags::None, nullptr);
    auto isolated = std::make_unique<CZM_TalvoObjectGroup>();
    isolated->AddChild(canvas_test::MakeRect(5, 1, 7, 6, 0xFF2080F0));
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    inner->AddChild(MakeCircle(6, 3.5, 1.5, 0xFFF04080, 0.5));
    inner->SetBlendMode(CZM_BlendMode::Hue);
    isolated->AddChild(std::move(inner));
    isolated->SetIsolated(true);
    (void)f.Page().AddLayer(std::move(isolated), CZM_LayerFlags::None, nullptr);

    // Zooms and scrolls that put the bands' edges at every phase of the objects' edges.
    const std::pair<double, int> views[] = {{1.0, 0}, {1.37, 13}, {0.61, 0}, {2.9, 301}};
    for (const auto& [zoom, scroll] : views) {
        SCOPED_TRACE(zoom);
        ExpectThreadsGiveTheOneThreadPixelsAt(f, zoom, scroll, scroll / 2);
        // A scroll draws only the strips it brings into view, in bands as well.
        f.canvas.SetDrawThreads(1);
        f.canvas.SetScrollPosition(scroll + 37, scroll / 2);
        const std::span<std::uint8_t> strips = f.canvas.GetObjectsLayer().GetPixels();
        const std::vector<std::uint8_t> scrolledAlone(strips.begin(), strips.end());
        f.canvas.SetScrollPosition(scroll, scroll / 2);
        f.canvas.SetDrawThreads(CZM_TalvoControlMatUI::kMaxDrawThreads);
        f.canvas.Redraw(0);
        f.canvas.SetScrollPosition(scroll + 37, scroll / 2);
        const std::span<std::uint8_t> banded = f.canvas.GetObjectsLayer().GetPixels();
        EXPECT_TRUE(scrolledAlone == std::vector<std::uint8_t>(banded.begin(), banded.end()));
    }
}

/// A closed shape through the points (inches), stroked with the width (1/96 inch) and the limit.
std::unique_ptr<CZM_TalvoObjectShape> MakePolygon(std::span<const CZM_PointD> points, std::uint32_t fill,
                                                  double strokeWidth, double miter, double alpha)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(points[0].x * k, points[0].y * k, CZM_PathEnd::AsIs);
    for (const CZM_PointD& point : points.subspan(1))
        paths.LineTo(point.x * k, point.y * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RestoreBoundsFromPaths();
    shape->SetFillColor(fill);
    shape->SetStrokeColor(0xFF000000 | (~fill & 0xFFFFFF));
    (void)shape->SetStrokeWidth(strokeWidth);
    (void)shape->SetStrokeMiter(miter);
    (void)shape->SetFillAlpha(alpha);
    return shape;
}

namespace {

/// At each zoom and scroll (the scroll across, a third of it down), the drawing on eight and on
/// three threads is the one-thread drawing, byte for byte.
void ExpectThreadsGiveTheOneThreadPixels(CanvasFixture& f, std::span<const std::pair<double, int>> views)
{
    for (const auto& [zoom, scroll] : views) {
        SCOPED_TRACE(zoom);
        ExpectThreadsGiveTheOneThreadPixelsAt(f, zoom, scroll, scroll / 3);
    }
}

}  // namespace

TEST(CanvasRender, BandsKeepEachShapeOfManyWhereverItsStrokePaints)
{
    // Enough shapes for the bands to keep each by where it reaches: rectangles, shapes of level
    // and upright sides that turn back on themselves under a limit that would let a mitre reach
    // far, and thin slanted spikes whose mitres do reach far, all with strokes from none to
    // thick, opaque and translucent, strewn across the bands' edges.
    CanvasFixture f;
    std::mt19937 random(23);
    std::uniform_real_distribution<double> place(-0.3, 7.5);
    std::uniform_real_distribution<double> size(0.01, 0.3);
    const std::array<double, 5> widths {0.0, 0.5, 3.0, 12.0, 30.0};
    const std::array<double, 4> limits {1.0, 1.42, 10.0, 1000.0};
    const auto colour = [&random] { return 0xFF000000 | static_cast<std::uint32_t>(random() & 0xFFFFFF); };
    for (int i = 0; i < 700; ++i) {
        const double x = place(random);
        const double y = place(random) * 0.75;
        const double w = size(random);
        const double h = size(random);
        std::vector<CZM_PointD> points;
        switch (i % 7) {
        case 5:  // level and upright, turning back along its top
            points = {{x, y}, {x + w, y}, {x + w / 2, y}, {x + w / 2, y + h}, {x, y + h}};
            break;
        case 6:  // a slanted spike
            points = {{x, y}, {x + w, y + h / 8}, {x, y + h / 4}};
            break;
        default:
            points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            break;
        }
        (void)f.Page().AddLayer(MakePolygon(points, colour(), widths[i % widths.size()],
                                            limits[(i / 5) % limits.size()], i % 3 == 0 ? 0.6 : 1.0),
                                CZM_LayerFlags::None, nullptr);
    }
    const std::pair<double, int> views[] = {{1.0, 0}, {0.43, 0}, {2.3, 211}};
    ExpectThreadsGiveTheOneThreadPixels(f, views);
    // Thicker strokes move no box: the drawing after them keeps each shape by its new reach.
    (void)DrawnWith(f, CZM_TalvoControlMatUI::kMaxDrawThreads);
    for (const auto& shape : f.Page().GetRoot().Children())
        (void)shape->SetStrokeWidth(45.0);
    EXPECT_TRUE(DrawnWith(f, 1) == DrawnWith(f, CZM_TalvoControlMatUI::kMaxDrawThreads));
}

TEST(CanvasRender, ALowStripOfGroupsAcrossTheViewIsDrawnInColumnsAsOnOneThread)
{
    // An imported document's pages: plain groups of many small curved shapes side by side, in a
    // strip a few rows high across the whole view, where bands of rows would each be a row or
    // two and columns are drawn instead. Among them a translucent group, laid as a layer by every
    // column, shapes of the strip that overlap, and a few large ones across the columns' edges.
    CanvasFixture f;
    std::mt19937 random(41);
    std::uniform_real_distribution<double> across(0.0, 7.4);
    std::uniform_real_distribution<double> down(0.0, 0.12);
    std::uniform_real_distribution<double> size(0.005, 0.03);
    const auto colour = [&random] { return 0xFF000000 | static_cast<std::uint32_t>(random() & 0xFFFFFF); };
    const std::array<double, 4> widths {0.0, 0.5, 1.5, 4.0};
    // The last two pages lie in a layer folder, as an import places them.
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    for (int page = 0; page < 4; ++page) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 300; ++i) {
            group->AddChild(
                MakeCircle(across(random), 1.0 + down(random), size(random), colour(), widths[i % 4]));
        }
        if (page < 2) {
            (void)f.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
        } else {
            folder->AddChild(std::move(group));
        }
    }
    (void)f.Page().AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr);
    auto translucent = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 40; ++i) {
        translucent->AddChild(MakeCircle(across(random), 1.0 + down(random), 0.05, colour(), 1.0));
    }
    ASSERT_TRUE(translucent->SetOpacity(0.5));
    (void)f.Page().AddLayer(std::move(translucent), CZM_LayerFlags::None, nullptr);
    for (int i = 0; i < 8; ++i) {
        (void)f.Page().AddLayer(MakeCircle(0.45 + i * 0.9, 1.06, 0.2, colour(), 3.0), CZM_LayerFlags::None,
                                nullptr);
    }
    const std::pair<double, int> views[] = {{1.0, 0}, {0.43, 0}, {2.3, 211}, {1.61, 37}};
    ExpectThreadsGiveTheOneThreadPixels(f, views);
}

// A whole drawing on many threads lists the members of a page in one group in its place and keeps
// that listing while nothing changes; each change below must list the page again, or the drawing
// after it shows the group as it was listed: hidden, its members drawn anyway; translucent, drawn
// as opaque members; out of the outline view, taken apart as the outline view took it.
TEST(CanvasRender, AChangeOfAGroupListedInItsPlaceIsDrawnAsOnOneThread)
{
    CanvasFixture f;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(0.2, 7.6);
    std::uniform_real_distribution<double> down(0.2, 5.8);
    auto owned = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 600; ++i) {
        owned->AddChild(
            MakeCircle(across(random), down(random), 0.15, 0xFF000000 | (i * 2654435761U >> 8), 1.0));
    }
    CZM_TalvoObjectGroup& group = *owned;
    (void)f.Page().AddLayer(std::move(owned), CZM_LayerFlags::None, nullptr);
    (void)f.Page().AddLayer(canvas_test::MakeRect(3.0, 2.0, 5.0, 4.0, 0xFF2080F0), CZM_LayerFlags::None,
                            nullptr);
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"as it is", [] {}},
        {"the group hidden", [&] { group.SetVisible(false); }},
        {"the group shown again", [&] { group.SetVisible(true); }},
        {"the outline view shown", [] { ThePreferences().outlinesOnly = true; }},
        {"the group translucent in the outline view", [&] { ASSERT_TRUE(group.SetOpacity(0.5)); }},
        {"the outline view left", [] { ThePreferences().outlinesOnly = false; }},
        {"the group opaque again", [&] { ASSERT_TRUE(group.SetOpacity(1.0)); }},
        {"a member added", [&] { group.AddChild(MakeCircle(4.0, 3.0, 1.0, 0xFFC02040, 4.0)); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        const std::vector<std::uint8_t> threads = DrawnWith(f, CZM_TalvoControlMatUI::kMaxDrawThreads);
        EXPECT_TRUE(threads == DrawnWith(f, 1));
    }
}

TEST(CanvasRender, AWholeDrawingCostsItsWorkOnEveryThreadThatDrewIt)
{
    // The cost a move of everything is judged by counts the drawing threads' bands beside the
    // calling thread's: split over many threads, the drawing costs about what it does on one,
    // where the calling thread's part alone would be a fraction of it.
    CanvasFixture f;
    AddCircles(f, {5, 4000, 12.5, 0.4, {0.0, 0.5, 1.5, 3.0}});
    const auto cost = [&f](int threads) {
        f.canvas.SetDrawThreads(threads);
        std::array<double, 3> costs {};
        for (double& each : costs) {
            f.canvas.Redraw(0);
            each = f.canvas.MovedPictureLine().Last();
        }
        std::sort(costs.begin(), costs.end());
        return costs[1];
    };
    const double alone = cost(1);
    ASSERT_GT(alone, 0.0);
    EXPECT_GT(cost(CZM_TalvoControlMatUI::kMaxDrawThreads), 0.5 * alone);
}

TEST(CanvasRender, APageLargerThanTheViewDrawsAsItsWholeUnculledPicture)
{
    // Circles over the whole mat, thick strokes among them, seen zoomed in and scrolled: only a
    // few lie in view and many cross its edges or the bands' edges. The canvas, which leaves out
    // what lies off screen, must give the picture of every object painted over the mat.
    CanvasFixture f;
    AddCircles(f, {11, 600, 12.5, 0.6, {0.0, 1.5, 7.0, 20.0}});
    const auto unculled = [&f] {
        const CZM_DrawContext& layer = f.canvas.GetObjectsLayer();
        CZM_DrawContext whole;
        EXPECT_TRUE(
            whole.Create(layer.GetWidth(), layer.GetHeight(), layer.GetKind(), layer.GetDeviceScale()));
        f.canvas.GetMatLayer().PaintOnto(0, 0, whole);
        whole.Save();
        f.canvas.ApplyViewTransform(whole);
        f.Page().GetRoot().Draw(whole, CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Faded, 0,
                                0);
        whole.Restore();
        const std::span<std::uint8_t> pixels = whole.GetPixels();
        return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
    };
    f.canvas.SetZoom(3.1);
    // The middle of the mat, and its bottom-right corner with the ground beyond it.
    const std::pair<int, int> scrolls[] = {{1500, 1300}, {3290, 3010}};
    for (const auto& [x, y] : scrolls) {
        f.canvas.SetScrollPosition(x, y);
        for (const int threads : {1, CZM_TalvoControlMatUI::kMaxDrawThreads}) {
            SCOPED_TRACE(testing::Message() << x << ", " << threads << " threads");
            EXPECT_TRUE(unculled() == DrawnWith(f, threads));
        }
    }
}

TEST(CanvasRender, TheMatPaintedInBandsOnThreadsIsTheOneThreadMat)
{
    // Every part of the mat crosses the bands' edges somewhere: its rounded corners, the grid and
    // its subdivisions, the circle guides, the scale's ticks and numbers, the label of a named
    // style and the feed arrow; at the fitted zoom, zoomed in and scrolled to the mat's far corner.
    canvas_test::PreferenceGuard preferences;
    ThePreferences().showMatCircleGuides = true;
    ThePreferences().gridSubdivisions = 4;
    CanvasFixture f;
    f.AddRect(1, 1, 5, 3);
    const auto drawnWith = [&f](int threads) {
        f.canvas.SetDrawThreads(threads);
        f.canvas.Redraw(1);
        // The mat layer's own pixels, copied onto a clear surface of its kind.
        const CZM_DrawContext& layer = f.canvas.GetMatLayer();
        CZM_DrawContext mat;
        EXPECT_TRUE(mat.Create(layer.GetWidth(), layer.GetHeight(), layer.GetKind(), layer.GetDeviceScale()));
        layer.PaintOnto(0, 0, mat);
        const std::span<std::uint8_t> matPixels = mat.GetPixels();
        const std::span<std::uint8_t> objects = f.canvas.GetObjectsLayer().GetPixels();
        std::vector<std::uint8_t> bytes(matPixels.begin(), matPixels.end());
        bytes.insert(bytes.end(), objects.begin(), objects.end());
        return bytes;
    };
    const double fitted = f.canvas.ZoomToFitMat();
    const std::tuple<int, double, int> views[] = {{0, fitted, 0}, {1, 2.3, 0}, {10, 1.7, 5000}};
    for (const auto& [family, zoom, scroll] : views) {
        SCOPED_TRACE(testing::Message() << "family " << family << ", zoom " << zoom);
        f.workspace.GetDocument()->SetCutterFamily(family);
        f.canvas.SetZoom(zoom);
        f.canvas.SetScrollPosition(scroll, scroll);
        const std::vector<std::uint8_t> alone = drawnWith(1);
        EXPECT_TRUE(alone == drawnWith(CZM_TalvoControlMatUI::kMaxDrawThreads));
        EXPECT_TRUE(alone == drawnWith(3));
    }
}
