// Shapes painted in runs give the pixels of the same shapes painted one by one, whatever their
// kind, look, place, zoom and clip, and runs hold alike shapes that lie apart.
#include "objects/draw/coverage_runs.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"

#include "../operations/clipping_fixtures.h"
#include "support/curved_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using marlo::test::MakeCircle;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;
using F = CZM_DrawFlags;

namespace {

constexpr F kFlags = F::Fill | F::Stroke | F::GreyWhenUnstroked | F::Culled;
constexpr int kLookCount = 9;

/// One of a few looks: solid or translucent, filled, stroked or both, mitred (some under a limit
/// that bevels right angles), rounded or bevelled. The first and the last two are opaque.
void SetLook(CZM_TalvoObjectShape& shape, int look)
{
    struct Look {
        std::uint32_t fill, stroke;
        double fillAlpha, strokeAlpha, width, miter;
        CZM_LineJoin join;
        CZM_LineCap cap;
        bool filled, stroked;
    };
    static const Look kLooks[] = {
        {0xFF3366CC, 0xFF000000, 1.0, 1.0, 1.5, 10.0, CZM_LineJoin::Miter, CZM_LineCap::Butt, true, true},
        {0xFF20C040, 0xFF8000A0, 0.5, 0.6, 3.2, 10.0, CZM_LineJoin::Miter, CZM_LineCap::Square, true, true},
        {0xFF0000FF, 0xFF004080, 1.0, 0.7, 0.4, 4.0, CZM_LineJoin::Miter, CZM_LineCap::Butt, false, true},
        {0xFFA0A000, 0xFF000000, 0.4, 1.0, 2.0, 10.0, CZM_LineJoin::Miter, CZM_LineCap::Butt, true, false},
        {0xFF3366CC, 0xFF000000, 1.0, 1.0, 1.5, 1.2, CZM_LineJoin::Miter, CZM_LineCap::Butt, true, true},
        {0xFF3366CC, 0xFF000000, 1.0, 1.0, 1.5, 10.0, CZM_LineJoin::Round, CZM_LineCap::Round, true, true},
        {0xFF3366CC, 0xFF000000, 0.8, 1.0, 2.5, 10.0, CZM_LineJoin::Bevel, CZM_LineCap::Butt, true, true},
        {0xFF2040A0, 0xFF000000, 1.0, 1.0, 1.0, 10.0, CZM_LineJoin::Miter, CZM_LineCap::Butt, true, false},
        {0xFF000000, 0xFF10B0F0, 1.0, 1.0, 0.9, 10.0, CZM_LineJoin::Miter, CZM_LineCap::Square, false, true},
    };
    static_assert(std::size(kLooks) == kLookCount);
    const Look& l = kLooks[look];
    shape.SetFillColor(l.fill);
    shape.SetStrokeColor(l.stroke);
    EXPECT_TRUE(shape.SetFillAlpha(l.fillAlpha));
    EXPECT_TRUE(shape.SetStrokeAlpha(l.strokeAlpha));
    EXPECT_TRUE(shape.SetStrokeWidth(l.width));
    EXPECT_TRUE(shape.SetStrokeMiter(l.miter));
    shape.SetStrokeJoin(l.join);
    shape.SetStrokeCap(l.cap);
    if (!l.filled)
        shape.SetFillType(CZM_FillType::None);
    if (!l.stroked)
        shape.SetStrokeType(CZM_StrokeType::None);
}

/// Random shapes: rectangles and L-shapes of level and upright sides, thin bars, turned squares,
/// triangles and circles, in a grid or strewn so that many overlap, in looks of the few above.
std::vector<std::unique_ptr<CZM_TalvoObjectShape>> MakeShapes(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const bool grid = random() % 2 == 0;
    const bool squaresOnly = random() % 3 == 0;
    const int looks = random() % 3 == 0 ? 1 : kLookCount;
    const int count = 60 + static_cast<int>(random() % 240);
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    for (int i = 0; i < count; ++i) {
        const double s = grid ? 8.3 : 2.0 + unit(random) * 12.0;
        const double x = grid ? (i % 20) * 13.0 + 0.3 : unit(random) * 280.0;
        const double y = grid ? (i / 20) * 12.5 + 0.7 : unit(random) * 190.0;
        std::unique_ptr<CZM_TalvoObjectShape> shape;
        switch (squaresOnly ? 0 : random() % 6) {
        case 0:
            shape = MakeRect(x, y, x + s, y + s * (0.5 + unit(random)));
            break;
        case 1:
            shape = MakePolygon({{x, y},
                                 {x + s, y},
                                 {x + s, y + s / 3},
                                 {x + s / 3, y + s / 3},
                                 {x + s / 3, y + s},
                                 {x, y + s}});
            break;
        case 2:
            shape = MakeRect(x, y, x + s, y + (random() % 2 == 0 ? 0.0 : 0.2));
            break;
        case 3:
            shape = MakePolygon({{x + s / 2, y}, {x + s, y + s / 2}, {x + s / 2, y + s}, {x, y + s / 2}});
            break;
        case 4:
            shape = MakePolygon({{x, y}, {x + s, y + s / 4}, {x + s / 3, y + s}});
            break;
        default:
            shape = MakeCircle(x + s / 2, y + s / 2, s / 2);
            break;
        }
        SetLook(*shape, static_cast<int>(random() % static_cast<unsigned>(looks)));
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

/// The view's transform and clip: a zoom (odd ones among them, one within 1/2000 of 1), a move by
/// parts of a pixel, now and then a band of whole rows, a clip through parts of pixels, a turn or
/// a screen of twice the density.
struct View {
    double zoom, dx, dy;
    int bandTop, bandRows;
    bool unevenClip, turned;
    double deviceScale = 1.0;
};

View MakeView(std::mt19937& random)
{
    static const double kZooms[] = {1.0, 0.37, 0.913, 1.71, 2.3, 3.0, 0.5, 1.0004};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    View view {
        kZooms[random() % std::size(kZooms)], unit(random) * 5.0, unit(random) * 5.0, 0, 0, false, false};
    if (random() % 2 == 0) {
        view.bandTop = static_cast<int>(random() % 150);
        view.bandRows = 10 + static_cast<int>(random() % 60);
    }
    view.unevenClip = random() % 8 == 0;
    view.turned = random() % 10 == 0;
    view.deviceScale = random() % 5 == 0 ? 2.0 : 1.0;
    return view;
}

/// How a drag's picture highlights the selection: each outline a hairline in its layer's colour.
constexpr F kHighlightFlags = F::Stroke | F::Contents | F::Highlight | F::NoRhinestone;
constexpr std::uint32_t kLayerColours[] = {0xFF00C000, 0xFF0000FF, 0xFFFF8000};

/// What the shapes are painted over: white, nothing, or a translucent grey.
enum class Ground { White, Clear, Translucent };

/// The shapes painted with the flags onto the context over the ground; a highlight takes the layer
/// colours in turn.
void PaintOnto(CZM_DrawContext& context, const std::vector<std::unique_ptr<CZM_TalvoObjectShape>>& shapes,
               const View& view, bool inRuns, F flags, Ground ground)
{
    if (ground == Ground::White)
        context.PaintColor(0xFFFFFFFF);
    else if (ground == Ground::Translucent)
        context.FillRectAlpha({0, 0, 300, 200}, 0xFF607080, 0.45);
    context.Save();
    if (view.bandRows > 0)
        context.ClipToRect(0, view.bandTop, 300, view.bandRows);
    if (view.unevenClip)
        context.ClipToRect(10.25, 20.5, 200.0, 150.3);
    context.Translate(view.dx, view.dy);
    if (view.turned)
        context.Rotate(7.0);
    context.Scale(view.zoom, view.zoom);
    context.SetScale(view.zoom);
    {
        std::unique_ptr<CZM_ShapeRuns> runs;
        if (inRuns)
            runs = std::make_unique<CZM_ShapeRuns>(context);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            shapes[i]->Draw(context, flags, 0, kLayerColours[i % std::size(kLayerColours)]);
    }
    context.Restore();
}

/// The same onto a surface of the kind of their own.
std::vector<std::uint8_t> Paint(const std::vector<std::unique_ptr<CZM_TalvoObjectShape>>& shapes,
                                const View& view, CZM_SurfaceKind kind, bool inRuns, F flags = kFlags,
                                Ground ground = Ground::White)
{
    CZM_DrawContext context;
    EXPECT_TRUE(context.Create(300, 200, kind, view.deviceScale));
    PaintOnto(context, shapes, view, inRuns, flags, ground);
    const std::span<const std::uint8_t> pixels = context.GetPixels();
    return {pixels.begin(), pixels.end()};
}

/// The bytes that differ between two paintings onto a surface of the kind: the screen kind without
/// alpha leaves the fourth byte of each pixel unused.
std::size_t DifferingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                           CZM_SurfaceKind kind)
{
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && (kind != CZM_SurfaceKind::Rgb24Screen || i % 4 != 3))
            ++differing;
    }
    return differing;
}

/// How the canvas paints a page: unstroked shapes are not given a grey outline.
constexpr F kPageFlags = F::Fill | F::Stroke | F::Culled;

/// Small shapes of curves, as a page of imported artwork holds them at a fitted zoom: strokes of
/// letters, letters of curves and a line, and circles, of a pixel to a dozen, on a grid whose
/// neighbours share pixels or strewn over each other, some across the surface's edges, half of
/// them filled and not stroked and the others in every look above; now and then one of them too
/// large for the sheet.
std::vector<std::unique_ptr<CZM_TalvoObjectShape>> MakeSmallCurves(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    const bool grid = random() % 2 == 0;
    const double pitch = 0.8 + unit(random) * 3.0;
    const int count = 200 + static_cast<int>(random() % 600);
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    for (int i = 0; i < count; ++i) {
        const double side = random() % 60 == 0 ? 40.0 : (grid ? pitch * 1.3 : 0.6 + unit(random) * 10.0);
        const double x = grid ? (i % 90) * pitch - 2.0 : unit(random) * 310.0 - 5.0;
        const double y = grid ? (i / 90) * pitch + 3.0 : unit(random) * 210.0 - 5.0;
        std::unique_ptr<CZM_TalvoObjectShape> shape;
        switch (random() % 3) {
        case 0:
            shape = MakeCurvedShape(x / kInch, y / kInch, side / kInch);
            break;
        case 1:
            shape = MakeLetterShape(x / kInch, y / kInch, side / kInch, 2 + static_cast<int>(random() % 6),
                                    static_cast<unsigned>(random()));
            break;
        default:
            shape = MakeCircle(x + side / 2, y + side / 2, side / 2);
            break;
        }
        SetLook(*shape, static_cast<int>(random() % kLookCount));
        if (random() % 2 == 0) {
            shape->SetFillType(CZM_FillType::Color);
            EXPECT_TRUE(shape->SetFillAlpha(random() % 8 == 0 ? 0.5 : 1.0));
            shape->SetStrokeType(CZM_StrokeType::None);
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

using MakePage = std::vector<std::unique_ptr<CZM_TalvoObjectShape>> (*)(std::mt19937&);

/// Pages of the maker's shapes, one for each seed, in views of their own, painted with the flags in
/// runs and one by one, give the same bytes: on the screen kinds over white, and on the one with
/// alpha over nothing or a translucent ground in turn.
void ExpectPagesInRunsPaintAsOneByOne(MakePage make, unsigned seeds, F flags)
{
    for (unsigned seed = 0; seed < seeds; ++seed) {
        std::mt19937 random(seed);
        const auto shapes = make(random);
        const View view = MakeView(random);
        const Ground ground = seed % 2 == 0 ? Ground::Clear : Ground::Translucent;
        for (const auto& [kind, under] : {std::pair {CZM_SurfaceKind::Rgb24Screen, Ground::White},
                                          std::pair {CZM_SurfaceKind::Argb32Screen, Ground::White},
                                          std::pair {CZM_SurfaceKind::Argb32Screen, ground}}) {
            const std::vector<std::uint8_t> apart = Paint(shapes, view, kind, false, flags, under);
            const std::vector<std::uint8_t> inRuns = Paint(shapes, view, kind, true, flags, under);
            EXPECT_EQ(DifferingBytes(apart, inRuns, kind), 0U)
                << "seed " << seed << ", zoom " << view.zoom << ", turned " << view.turned << ", band "
                << view.bandTop << " + " << view.bandRows << ", surface kind " << static_cast<int>(kind)
                << ", ground " << static_cast<int>(under);
        }
    }
}

}  // namespace

TEST(ShapeRuns, PagesPaintTheSamePixelsInRunsAsOneByOne)
{
    ExpectPagesInRunsPaintAsOneByOne(MakeShapes, 160, kFlags);
}

TEST(ShapeRuns, HairlineOutlinesPaintTheSamePixelsInRunsAsOneByOne)
{
    // The outline of what lies under the pointer: each shape's own stroke a device pixel wide, in
    // its layer's colour, opaque or not.
    ExpectPagesInRunsPaintAsOneByOne(MakeShapes, 160,
                                     F::Stroke | F::Contents | F::GivenStrokeColor | F::Hairline
                                         | F::GreyWhenUnstroked | F::Culled);
}

TEST(ShapeRuns, SmallCurvedShapesPaintTheSamePixelsOnTheSheetAsOneByOne)
{
    ExpectPagesInRunsPaintAsOneByOne(MakeSmallCurves, 200, kPageFlags);
}

TEST(ShapeRuns, SmallFilledCurvesGatherOnTheSheetAndOthersArePaintedInTheirTurn)
{
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(200, 100, CZM_SurfaceKind::Rgb24Screen));
    context.PaintColor(0xFFFFFFFF);
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    // Filled in an opaque colour and not stroked, or in one of the looks above.
    const auto draw = [&](std::unique_ptr<CZM_TalvoObjectShape> shape, int look) {
        if (look < 0) {
            shape->SetFillColor(0xFF3366CC);
            shape->SetStrokeType(CZM_StrokeType::None);
        } else {
            SetLook(*shape, look);
        }
        shape->Draw(context, kPageFlags, 0, 0);
        shapes.push_back(std::move(shape));
        return context.GatheredShapes();
    };
    {
        const CZM_ShapeRuns runs(context);
        // Overlapping circles: all on the sheet.
        EXPECT_EQ(draw(MakeCircle(10.0, 10.0, 3.0), -1), 1);
        EXPECT_EQ(draw(MakeCircle(12.0, 11.0, 3.0), -1), 2);
        EXPECT_EQ(draw(MakeCircle(14.0, 12.0, 3.0), -1), 3);
        // Stroked, translucent, past the surface's edge or too large: the sheet's shapes are laid
        // and these gathered in the batches, painted before the next shape on the sheet.
        EXPECT_EQ(draw(MakeCircle(16.0, 12.0, 3.0), 0), 1);
        EXPECT_EQ(draw(MakeCircle(20.0, 10.0, 3.0), -1), 1);
        EXPECT_EQ(draw(MakeCircle(24.0, 10.0, 3.0), 3), 1);
        EXPECT_EQ(draw(MakeCircle(28.0, 10.0, 3.0), -1), 1);
        EXPECT_EQ(draw(MakeCircle(1.0, 50.0, 3.0), -1), 1);
        EXPECT_EQ(draw(MakeCircle(40.0, 10.0, 3.0), -1), 1);
        EXPECT_EQ(draw(MakeCircle(100.0, 50.0, 30.0), -1), 1);
        // A polygon holds no curve: the sheet gives it back to cairo.
        EXPECT_EQ(draw(MakePolygon({{60.0, 60.0}, {70.0, 62.0}, {64.0, 70.0}}), -1), 0);
        EXPECT_EQ(draw(MakeCircle(60.0, 64.0, 4.0), -1), 1);
    }
    EXPECT_EQ(context.GatheredShapes(), 0);
    CZM_DrawContext apart;
    ASSERT_TRUE(apart.Create(200, 100, CZM_SurfaceKind::Rgb24Screen));
    apart.PaintColor(0xFFFFFFFF);
    for (const auto& shape : shapes)
        shape->Draw(apart, kPageFlags, 0, 0);
    const std::span<const std::uint8_t> inRuns = context.GetPixels();
    const std::span<const std::uint8_t> one = apart.GetPixels();
    EXPECT_EQ(DifferingBytes({inRuns.begin(), inRuns.end()}, {one.begin(), one.end()},
                             CZM_SurfaceKind::Rgb24Screen),
              0U);
}

TEST(ShapeRuns, ShapesOutsideABandLeaveItsClearSurfaceClearForTheTranslucentOnesAfterThem)
{
    // cairo paints a translucent fill onto a surface it has painted nothing onto by other
    // arithmetic than onto one it has: a filled curve above the band lays nothing, and the
    // translucent circle after it must meet the surface as cairo alone leaves it.
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    shapes.push_back(MakeCircle(20.0, 10.0, 3.0));
    shapes.back()->SetStrokeType(CZM_StrokeType::None);
    shapes.push_back(MakeCircle(40.0, 60.0, 30.0));
    SetLook(*shapes.back(), 3);
    const View view {1.0, 0.3, 0.6, 50, 40, false, false};
    const auto apart = Paint(shapes, view, CZM_SurfaceKind::Argb32Screen, false, kPageFlags, Ground::Clear);
    const auto inRuns = Paint(shapes, view, CZM_SurfaceKind::Argb32Screen, true, kPageFlags, Ground::Clear);
    EXPECT_TRUE(apart == inRuns);
}

TEST(ShapeRuns, HighlightedOutlinesPaintTheSamePixelsInRunsAsOneByOne)
{
    // Bevelled hairlines of the same random pages, over a clear picture as a drag draws it and
    // over white, where outlines of squares in a grid meet or are strewn over each other.
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed + 1000);
        const auto shapes = MakeShapes(random);
        const View view = MakeView(random);
        const bool clear = seed % 2 == 0;
        const CZM_SurfaceKind kind = clear ? CZM_SurfaceKind::Argb32 : CZM_SurfaceKind::Rgb24Screen;
        const Ground ground = clear ? Ground::Clear : Ground::White;
        const std::vector<std::uint8_t> apart = Paint(shapes, view, kind, false, kHighlightFlags, ground);
        const std::vector<std::uint8_t> inRuns = Paint(shapes, view, kind, true, kHighlightFlags, ground);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < apart.size(); ++i) {
            if (apart[i] != inRuns[i] && (kind != CZM_SurfaceKind::Rgb24Screen || i % 4 != 3))
                ++differing;
        }
        EXPECT_EQ(differing, 0U) << "seed " << seed << ", zoom " << view.zoom << ", scale "
                                 << view.deviceScale;
    }
    // What is compared is outlines stroked together: highlighted squares stay gathered, each
    // testing itself against the clip without painting those before it.
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(40, 40, CZM_SurfaceKind::Argb32));
    const CZM_ShapeRuns runs(context);
    const auto first = MakeRect(4.0, 4.0, 12.0, 12.0);
    const auto second = MakeRect(20.0, 4.0, 28.0, 12.0);
    first->Draw(context, kHighlightFlags, 0, kLayerColours[0]);
    second->Draw(context, kHighlightFlags, 0, kLayerColours[0]);
    EXPECT_EQ(context.GatheredShapes(), 2);
}

TEST(ShapeRuns, AlikeShapesApartGatherUntilOneMeetsThemOrLooksOther)
{
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(200, 200, CZM_SurfaceKind::Rgb24Screen));
    const CZM_ShapeRuns runs(context);
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    const auto draw = [&](std::unique_ptr<CZM_TalvoObjectShape> shape, int look) {
        SetLook(*shape, look);
        shape->Draw(context, kFlags, 0, 0);
        shapes.push_back(std::move(shape));
        return context.GatheredShapes();
    };
    // A grid of a translucent look in its own order: each square lies past the union of those
    // before it, until the run holds as many as one may.
    for (int i = 0; i < 65; ++i) {
        const double x = 1.0 + (i % 13) * 14.0;
        const double y = 1.0 + (i / 13) * 14.0;
        EXPECT_EQ(draw(MakeRect(x, y, x + 8.0, y + 8.0), 1), i < 64 ? i + 1 : 1);
    }
    EXPECT_EQ(draw(MakeRect(183.0, 57.0, 191.0, 65.0), 1), 2);
    // A pixel shared with the stroke of one in the run: the run is painted, a new one begun.
    EXPECT_EQ(draw(MakeRect(185.0, 64.0, 193.0, 72.0), 1), 1);
    EXPECT_EQ(draw(MakeRect(4.0, 100.0, 12.0, 108.0), 1), 2);
    // An opaque look, a circle, a mitre limit that bevels and a round join: the run is painted,
    // the circle is gathered in the batches of other shapes, and the squares, painted at once,
    // paint it first.
    EXPECT_EQ(draw(MakeRect(40.0, 100.0, 48.0, 108.0), 0), 1);
    EXPECT_EQ(draw(MakeCircle(80.0, 104.0, 4.0), 1), 1);
    EXPECT_EQ(draw(MakeRect(100.0, 100.0, 108.0, 108.0), 4), 0);
    EXPECT_EQ(draw(MakeRect(120.0, 100.0, 128.0, 108.0), 5), 0);
    // Anything else asked of the context paints what is gathered first.
    EXPECT_EQ(draw(MakeRect(140.0, 100.0, 148.0, 108.0), 1), 1);
    context.Save();
    EXPECT_EQ(context.GatheredShapes(), 0);
    context.Restore();
}

TEST(ShapeRuns, RunsGiveBackTheSourceAndLineSettingsTheyWerePaintedOver)
{
    // Two runs painted one after the other (the second square meets the first), then the
    // caller's own line and box in the colour and line settings it set before the runs.
    const auto paint = [](bool inRuns) {
        CZM_DrawContext context;
        EXPECT_TRUE(context.Create(120, 80, CZM_SurfaceKind::Argb32Screen));
        context.PaintColor(0xFFFFFFFF);
        context.SetColorAlpha(0xFFCC2200, 0.8);
        context.SetLineWidth(5.0);
        context.SetLineJoin(CZM_LineJoin::Round);
        context.SetLineCap(CZM_LineCap::Round);
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
        {
            std::unique_ptr<CZM_ShapeRuns> runs;
            if (inRuns)
                runs = std::make_unique<CZM_ShapeRuns>(context);
            for (const double x : {4.0, 10.0, 40.0}) {
                shapes.push_back(MakeRect(x, 4.0, x + 8.0, 12.0));
                SetLook(*shapes.back(), 1);
                shapes.back()->Draw(context, kFlags, 0, 0);
            }
            context.MoveTo(10.0, 40.0);
            context.LineTo(60.0, 30.0);
            context.LineTo(100.0, 60.0);
            context.Stroke();
            context.AddRect(70.0, 10.0, 30.0, 12.0);
            context.Fill();
        }
        const std::span<const std::uint8_t> pixels = context.GetPixels();
        return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
    };
    EXPECT_EQ(paint(true), paint(false));
}

TEST(ShapeRuns, OpaqueShapesThatShareFewPixelsGatherAndPileOnesAreLaidInTheirOrder)
{
    // A row of opaque squares each over the last one's pixels, then a pile moved by parts of a
    // pixel of L-shapes, which take layers, and squares, which are laid from their corners' own
    // coverage, in turn: twice as deep as the layers a pixel may take, in two looks taken in turn.
    const auto paint = [](bool inRuns, std::vector<int>* gathered) {
        CZM_DrawContext context;
        EXPECT_TRUE(context.Create(120, 60, CZM_SurfaceKind::Rgb24Screen));
        context.PaintColor(0xFFFFFFFF);
        context.Translate(0.3, 0.6);
        context.Scale(1.7, 1.7);
        context.SetScale(1.7);
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
        {
            std::unique_ptr<CZM_ShapeRuns> runs;
            if (inRuns)
                runs = std::make_unique<CZM_ShapeRuns>(context);
            const auto draw = [&](double x, double y, int look, bool square = true) {
                if (square)
                    shapes.push_back(MakeRect(x, y, x + 1.2, y + 1.2));
                else
                    shapes.push_back(MakePolygon({{x, y},
                                                  {x + 1.2, y},
                                                  {x + 1.2, y + 0.5},
                                                  {x + 0.5, y + 0.5},
                                                  {x + 0.5, y + 1.2},
                                                  {x, y + 1.2}}));
                SetLook(*shapes.back(), look);
                shapes.back()->Draw(context, kFlags, 0, 0);
                if (gathered != nullptr)
                    gathered->push_back(context.GatheredShapes());
            };
            for (int i = 0; i < 30; ++i)
                draw(2.0 + i * 1.6, 3.0 + (i % 3) * 0.7, i % 2 == 0 ? 0 : 8);
            for (int i = 0; i < 12; ++i)
                draw(20.0 + i * 0.13, 20.0 + i * 0.07, i % 4 < 2 ? 7 : 0, i % 2 == 1);
        }
        const std::span<const std::uint8_t> pixels = context.GetPixels();
        std::vector<std::uint8_t> colours;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if (i % 4 != 3)
                colours.push_back(pixels[i]);
        }
        return colours;
    };
    std::vector<int> gathered;
    EXPECT_EQ(paint(true, &gathered), paint(false, nullptr));
    // The row is gathered whole; the first L-shape of the pile past the layers finds them all
    // taken and lays what is gathered.
    constexpr int kLayers = CZM_CoverageRuns::kLayers;
    ASSERT_EQ(gathered.size(), 42U);
    EXPECT_EQ(gathered[29], 30);
    EXPECT_EQ(gathered[30 + 2 * kLayers - 1], 30 + 2 * kLayers);
    EXPECT_EQ(gathered[30 + 2 * kLayers], 1);
}

TEST(ShapeRuns, ShapesDrawnWhereOnlySomeRowsAreReadBackGiveThoseRowsTheirPixels)
{
    // A band drawn on a surface of more rows than it keeps: the opaque shapes are laid on its rows
    // alone, from masks of about them, and tall thin wedges that reach far past them are painted
    // by cairo. One context draws each page twice, its rows read at two places, so that the masks
    // kept from the first are read at another place by the second.
    for (unsigned seed = 0; seed < 120; ++seed) {
        std::mt19937 random(seed + 2000);
        auto shapes = MakeShapes(random);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 12; ++i) {
            const double x = unit(random) * 280.0;
            const double y = unit(random) * 150.0;
            shapes.push_back(MakePolygon({{x, y}, {x + 1.5, y + 45.0}, {x - 0.5, y + 45.0}}));
            SetLook(*shapes.back(), i % 2 == 0 ? 0 : 7);
        }
        const View view = MakeView(random);
        const CZM_SurfaceKind kind
            = seed % 2 == 0 ? CZM_SurfaceKind::Rgb24Screen : CZM_SurfaceKind::Argb32Screen;
        const std::vector<std::uint8_t> whole = Paint(shapes, view, kind, false);
        CZM_DrawContext band;
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(band.Create(300, 200, kind, view.deviceScale));
            const auto scale = static_cast<int>(view.deviceScale);
            const int top = static_cast<int>(random() % 160) * scale;
            const int bottom = top + (4 + static_cast<int>(random() % 36)) * scale;
            band.ReadBackOnly({0, top, 300 * scale, bottom});
            PaintOnto(band, shapes, view, true, kFlags, Ground::White);
            const std::span<const std::uint8_t> pixels = band.GetPixels();
            const std::size_t stride = static_cast<std::size_t>(band.GetStride());
            std::size_t differing = 0;
            for (std::size_t i = static_cast<std::size_t>(top) * stride;
                 i < static_cast<std::size_t>(bottom) * stride; ++i) {
                if (whole[i] != pixels[i] && (kind != CZM_SurfaceKind::Rgb24Screen || i % 4 != 3))
                    ++differing;
            }
            EXPECT_EQ(differing, 0U) << "seed " << seed << ", pass " << pass << ", rows " << top << " to "
                                     << bottom << ", zoom " << view.zoom << ", scale " << view.deviceScale;
        }
    }
}

TEST(ShapeRuns, ShapesOnASurfaceLargerThanTheMasksGiveThePixelsOfTheShapesOneByOne)
{
    // More rows than the masks hold: they cover a window of the rows, which moves to each shape
    // beyond it, the shapes strewn down and up the surface and gathered in a grid from its top.
    constexpr int kWidth = 1100;
    constexpr int kHeight = 1000;
    static_assert(static_cast<long>(kWidth) * kHeight > CZM_CoverageRuns::kMostPixels);
    for (const bool strewn : {true, false}) {
        std::mt19937 random(strewn ? 7U : 8U);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
        for (int i = 0; i < 3000; ++i) {
            const double x = strewn ? unit(random) * (kWidth - 12) : (i % 90) * 12.0 + 0.4;
            const double y = strewn ? unit(random) * (kHeight - 12) : (i / 90) * 29.0 + 0.3;
            const double s = 3.0 + unit(random) * 9.0;
            if (i % 3 == 0)
                shapes.push_back(MakePolygon({{x, y}, {x + s, y + s / 4}, {x + s / 3, y + s}}));
            else
                shapes.push_back(MakeRect(x, y, x + s, y + s * 0.8));
            SetLook(*shapes.back(), i % 2 == 0 ? 0 : 8);
        }
        const auto paint = [&shapes](bool inRuns) {
            CZM_DrawContext context;
            EXPECT_TRUE(context.Create(kWidth, kHeight, CZM_SurfaceKind::Argb32Screen));
            context.PaintColor(0xFFFFFFFF);
            std::unique_ptr<CZM_ShapeRuns> runs;
            if (inRuns)
                runs = std::make_unique<CZM_ShapeRuns>(context);
            for (const auto& shape : shapes)
                shape->Draw(context, kFlags, 0, 0);
            runs.reset();
            const std::span<const std::uint8_t> pixels = context.GetPixels();
            return std::vector<std::uint8_t>(pixels.begin(), pixels.end());
        };
        const std::vector<std::uint8_t> apart = paint(false);
        const std::vector<std::uint8_t> inRuns = paint(true);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < apart.size(); ++i)
            differing += apart[i] != inRuns[i] ? 1 : 0;
        EXPECT_EQ(differing, 0U) << (strewn ? "strewn" : "in a grid");
    }
}
