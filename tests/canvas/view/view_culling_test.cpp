// The canvas leaves out only objects that paint nothing where it draws: a whole drawing, on one
// thread or in bands, and the parts it draws again after an edit or a scroll give the pixels of
// every object of the page painted, none left out, at every zoom and in every view.
#include "canvas_fixture.h"

#include "foundation/files/file_path.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/draw/draw_flags.h"
#include "objects/draw/paint_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"
#include "objects/styles/pattern_fill.h"
#include "support/gradient_picture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace {

using canvas_test::CanvasFixture;
using Points = std::vector<std::pair<double, double>>;
constexpr double k = CZM_TalvoObject::kUnitsPerInch;

/// An outline through the points (inches), stroked `width` inches wide, in a colour and its inverse.
std::unique_ptr<CZM_TalvoObject> Stroked(const Points& points, bool closed, double width, CZM_LineJoin join,
                                         CZM_LineCap cap, double miter, std::uint32_t fill)
{
    auto shape = marlo::test::MakeStrokedInches(points, closed, width, join, cap, miter);
    shape->SetFillColor(fill);
    shape->SetStrokeColor(0xFF000000 | (~fill & 0xFFFFFF));
    return shape;
}

/// Small shapes strewn over the view, a kind in turn: open zigzags with mitred corners sharper
/// than their limits allow and with square ends, wedges whose mitred tips reach several widths
/// past their points, hairlines, strokes far wider than the shapes, and rounded ones. Many lie
/// across any edge the canvas may draw a part or a band to. Outline views lay no group translucent:
/// `translucent` leaves it out.
void AddPlainShapes(CanvasFixture& f, unsigned seed, int count, bool translucent = true)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-1.2, 7.6);
    std::uniform_real_distribution<double> size(0.05, 0.35);
    for (int i = 0; i < count; ++i) {
        const double x = place(random);
        const double y = place(random) * 0.75;
        const double s = size(random);
        const auto colour = 0xFF000000 | static_cast<std::uint32_t>(random() & 0xFFFFFF);
        std::unique_ptr<CZM_TalvoObject> shape;
        switch (i % 5) {
        case 0:
            shape = Stroked({{x, y + s}, {x + s / 3, y}, {x + 2 * s / 3, y + s}, {x + s, y}}, false, s / 6,
                            CZM_LineJoin::Miter, CZM_LineCap::Square, 12.0, colour);
            break;
        case 1:
            shape = Stroked({{x, y}, {x + s / 8, y}, {x + s / 16, y + s}}, true, s / 10, CZM_LineJoin::Miter,
                            CZM_LineCap::Butt, 30.0, colour);
            break;
        case 2:
            // Unfilled, so that the gradient tool keeps it a pixel wide.
            shape = Stroked({{x, y}, {x + s, y + s / 5}, {x + s / 2, y + s}}, false, 0.001,
                            CZM_LineJoin::Miter, CZM_LineCap::Butt, 20.0, colour);
            shape->SetFillType(CZM_FillType::None);
            break;
        case 3:
            shape = Stroked({{x, y}, {x + s / 4, y}, {x + s / 4, y + s / 4}}, true, s, CZM_LineJoin::Miter,
                            CZM_LineCap::Square, 4.0, colour);
            break;
        default:
            shape = Stroked({{x, y}, {x + s, y + s / 2}, {x, y + s}}, false, s / 3, CZM_LineJoin::Round,
                            CZM_LineCap::Round, 4.0, colour);
            break;
        }
        (void)f.Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
    // Groups of such shapes: one walked member by member, one laid over the page translucent,
    // one clipping its members to its first.
    for (int g = 0; g < 3; ++g) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        const double x = 1.0 + 2.2 * g;
        if (g == 2) {
            (void)group->AddChild(Stroked({{x, 1.8}, {x + 1.0, 1.8}, {x + 0.5, 3.2}}, true, 0.02,
                                          CZM_LineJoin::Miter, CZM_LineCap::Butt, 10.0, 0xFF80F080));
        }
        for (int i = 0; i < 6; ++i) {
            const double left = x + 0.15 * i;
            (void)group->AddChild(Stroked({{left, 2.0}, {left + 0.05, 2.0}, {left, 3.0}}, true, 0.04,
                                          CZM_LineJoin::Miter, CZM_LineCap::Butt, 25.0,
                                          0xFF2040A0 + 0x101000 * static_cast<std::uint32_t>(i)));
        }
        if (g == 1 && translucent) {
            EXPECT_TRUE(group->SetOpacity(0.5));
        }
        if (g == 2)
            (void)group->SetClipType(CZM_ClipType::ClipPath);
        (void)f.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    }
}

/// Squares and L-shapes of level and upright sides, mitred, in rows drawn in their order (which
/// the canvas paints in runs of alike shapes), a few in other looks or translucent, and squares
/// strewn over them, so that runs end where shapes meet.
void AddRowsOfSquares(CanvasFixture& f, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-1.0, 7.4);
    const auto square = [](double x, double y, double s, double width, std::uint32_t fill) {
        return Stroked({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, true, width, CZM_LineJoin::Miter,
                       CZM_LineCap::Butt, 10.0, fill);
    };
    for (int i = 0; i < 1200; ++i) {
        const double x = -0.4 + (i % 48) * 0.16;
        const double y = -0.3 + (i / 48) * 0.21;
        std::unique_ptr<CZM_TalvoObject> shape;
        if (i % 97 == 5) {
            shape = Stroked({{x, y},
                             {x + 0.12, y},
                             {x + 0.12, y + 0.04},
                             {x + 0.04, y + 0.04},
                             {x + 0.04, y + 0.12},
                             {x, y + 0.12}},
                            true, 0.01, CZM_LineJoin::Miter, CZM_LineCap::Butt, 10.0, 0xFF3366CC);
        } else {
            shape = square(x, y, 0.1, i % 61 == 7 ? 0.03 : 0.01, i % 53 == 3 ? 0xFF20A040 : 0xFF3366CC);
        }
        if (i % 89 == 11) {
            EXPECT_TRUE(shape->SetFillAlpha(0.5));
        }
        (void)f.Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
    for (int i = 0; i < 40; ++i) {
        (void)f.Page().AddLayer(square(place(random), place(random) * 0.75, 0.13, 0.02, 0xFFC06020),
                                CZM_LayerFlags::None, nullptr);
    }
}

/// Many small filled squares with no stroke and the least width, so that nothing widens their boxes,
/// strewn densely at fractions of a pixel over every edge between bands and parts: each is painted
/// by every band it touches, however little of a pixel it covers there.
void AddUnstrokedSpecks(CanvasFixture& f, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-0.6, 7.6);
    std::uniform_real_distribution<double> size(0.004, 0.05);
    for (int i = 0; i < 4000; ++i) {
        const double x = place(random);
        const double y = place(random) * 0.75;
        const double s = size(random);
        auto shape
            = Stroked({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, true, 1e-6, CZM_LineJoin::Miter,
                      CZM_LineCap::Butt, 10.0, 0xFF000000 | static_cast<std::uint32_t>(random() & 0xFFFFFF));
        shape->SetStrokeType(CZM_StrokeType::None);
        (void)f.Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
}

/// Shapes that paint past their boxes' reach, each across edges of the view and of its bands: a
/// shadow, a hatch decoration and a pattern fill.
void AddShapesBeyondTheirBoxes(CanvasFixture& f, const std::filesystem::path& tile)
{
    for (int i = 0; i < 4; ++i) {
        const double x = -0.2 + 2.0 * i;
        auto shadowed = Stroked({{x, 0.9}, {x + 0.6, 1.0}, {x + 0.2, 1.6}}, true, 0.05, CZM_LineJoin::Miter,
                                CZM_LineCap::Butt, 10.0, 0xFFE0A020);
        shadowed->SetStyle(CZM_ObjectStyle::Shadow);
        (void)f.Page().AddLayer(std::move(shadowed), CZM_LayerFlags::None, nullptr);
        auto hatched = Stroked({{x + 0.8, 3.5}, {x + 1.4, 3.5}, {x + 1.1, 4.3}}, true, 0.03,
                               CZM_LineJoin::Miter, CZM_LineCap::Butt, 10.0, 0xFF20A0E0);
        const CZM_TalvoLineFillSettings lines {30.0, 0.05, 1, false, true};
        EXPECT_TRUE(hatched->SetLineFill(&lines, true));
        (void)f.Page().AddLayer(std::move(hatched), CZM_LayerFlags::None, nullptr);
    }
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(tile), nullptr));
    fill.SetWidth(0.4);
    auto patterned = Stroked({{5.1, 4.6}, {6.6, 4.7}, {5.6, 5.6}}, true, 0.04, CZM_LineJoin::Miter,
                             CZM_LineCap::Butt, 10.0, 0xFF808080);
    patterned->SetFillType(CZM_FillType::Pattern);
    ASSERT_TRUE(patterned->SetPatternFill(&fill));
    (void)f.Page().AddLayer(std::move(patterned), CZM_LayerFlags::None, nullptr);
}

/// The mat with every object of the page painted over it, none left out, in the canvas's flags.
std::vector<std::uint8_t> Unculled(CanvasFixture& f, CZM_DrawFlags flags)
{
    const CZM_DrawContext& layer = f.canvas.GetObjectsLayer();
    CZM_DrawContext whole;
    EXPECT_TRUE(whole.Create(layer.GetWidth(), layer.GetHeight(), layer.GetKind(), layer.GetDeviceScale()));
    f.canvas.GetMatLayer().PaintOnto(0, 0, whole);
    whole.Save();
    f.canvas.ApplyViewTransform(whole);
    for (const auto& object : f.Page().GetRoot().Children())
        object->Draw(whole, flags | CZM_DrawFlags::Contents, 0, object->GetLayerColor());
    whole.Restore();
    const std::span<std::uint8_t> pixels = whole.GetPixels();
    return {pixels.begin(), pixels.end()};
}

std::vector<std::uint8_t> ObjectsLayer(CanvasFixture& f)
{
    const std::span<std::uint8_t> pixels = f.canvas.GetObjectsLayer().GetPixels();
    return {pixels.begin(), pixels.end()};
}

/// The whole drawing, on one thread and in bands, and parts drawn again over it: areas of one
/// edit (small, tall and narrow, a low strip across the page) and the strips a scroll brings in.
void ExpectEveryObjectDrawn(CanvasFixture& f, CZM_DrawFlags flags)
{
    const struct {
        double zoom;
        int scrollX;
        int scrollY;
    } views[] = {{1.0, 0, 0}, {2.63, 310, 170}, {0.47, 0, 0}, {1.71, 93, 41}};
    const CZM_Bounds areas[] = {{1.0 * k, 1.0 * k, 1.6 * k, 1.3 * k},
                                {3.05 * k, 0.4 * k, 3.2 * k, 3.5 * k},
                                {-0.5 * k, 3.3 * k, 6.4 * k, 3.42 * k},
                                {4.37 * k, 2.11 * k, 4.39 * k, 2.13 * k}};
    for (const auto& view : views) {
        SCOPED_TRACE(testing::Message() << "zoom " << view.zoom);
        f.canvas.SetZoom(view.zoom);
        f.canvas.SetScrollPosition(view.scrollX, view.scrollY);
        const std::vector<std::uint8_t> unculled = Unculled(f, flags);
        for (const int threads : {1, 3, CZM_TalvoControlMatUI::kMaxDrawThreads}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            f.canvas.SetDrawThreads(threads);
            f.canvas.Redraw(0);
            EXPECT_TRUE(ObjectsLayer(f) == unculled) << "the whole drawing";
            for (const CZM_Bounds& area : areas) {
                f.canvas.RedrawArea(area);
                EXPECT_TRUE(ObjectsLayer(f) == unculled)
                    << "the part " << area.left / k << ", " << area.top / k;
            }
        }
        // A scroll draws the strips it brings in; back where it was, it draws their neighbours.
        for (const auto& [dx, dy] : {std::pair {23, 0}, std::pair {0, -17}}) {
            f.canvas.SetScrollPosition(view.scrollX + dx, view.scrollY + dy);
            f.canvas.SetScrollPosition(view.scrollX, view.scrollY);
            EXPECT_TRUE(ObjectsLayer(f) == unculled) << "scrolled by " << dx << ", " << dy;
        }
    }
}

constexpr CZM_DrawFlags kCanvasFlags = CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Faded;

}  // namespace

TEST(ViewCulling, APageOfPlainShapesIsDrawnAsEveryObjectPaintedOverIt)
{
    CanvasFixture f;
    AddPlainShapes(f, 5, 900);
    ASSERT_TRUE(PaintsWithinBoxes(f.Page().GetRoot()));
    ExpectEveryObjectDrawn(f, kCanvasFlags);
}

TEST(ViewCulling, RowsOfAlikeSquaresAreDrawnAsEveryObjectPaintedOverThem)
{
    CanvasFixture f;
    AddRowsOfSquares(f, 3);
    ExpectEveryObjectDrawn(f, kCanvasFlags);
}

TEST(ViewCulling, SpecksByTheEdgesOfBandsAreDrawnInEveryBandTheyTouch)
{
    CanvasFixture f;
    AddUnstrokedSpecks(f, 17);
    ExpectEveryObjectDrawn(f, kCanvasFlags);
}

TEST(ViewCulling, ShapesPaintingPastTheirBoxesAreDrawnWhereverTheyPaint)
{
    marlo::test::TempDir dir;
    const std::filesystem::path tile = dir.path() / "tile.png";
    ASSERT_TRUE(marlo::test::GradientPicture().SavePng(tile));
    CanvasFixture f;
    AddPlainShapes(f, 9, 300);
    AddShapesBeyondTheirBoxes(f, tile);
    ASSERT_FALSE(PaintsWithinBoxes(f.Page().GetRoot()));
    ExpectEveryObjectDrawn(f, kCanvasFlags);
}

TEST(ViewCulling, OutlineViewsAndTheGradientToolDrawEveryObjectThatReaches)
{
    // The gradient tool keeps unfilled strokes a pixel wide, whose mitred tips reach further than
    // the widths kept; outline views stroke every object, filled or not, grey where unstroked.
    CanvasFixture f;
    AddPlainShapes(f, 13, 600, false);
    {
        SCOPED_TRACE("outline view");
        ThePreferences().outlinesOnly = true;
        ExpectEveryObjectDrawn(f, CZM_DrawFlags::Stroke | CZM_DrawFlags::GreyWhenUnstroked);
        ThePreferences().outlinesOnly = false;
    }
    SCOPED_TRACE("gradient tool");
    f.canvas.SelectTool(CZM_ToolKind::Gradient, false);
    ExpectEveryObjectDrawn(f, kCanvasFlags | CZM_DrawFlags::AtLeastHairline);
}
