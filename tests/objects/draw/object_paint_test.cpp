/*
 * Paints shapes and groups onto small white cairo surfaces and checks chosen pixels, so that each
 * expected colour follows from geometry, styles and draw flags. Canvas supplies the surface and
 * reads pixels back, and StyledRect supplies a red square with a blue outline. Paint accumulates
 * on a canvas, so a picture that must start clean gets its own. Many checks also read the save
 * depth or cairo's state, which Draw has to leave as it found them. The rule for filling open
 * paths and the faded alpha are static, shared by all objects, so the tests that change them set
 * them again at the end.
 */
#include "objects/draw/draw_context.h"
#include "objects/groups/object_root.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"
#include "support/temp_dir.h"

#include "../object_fixtures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <utility>

using marlo::test::MakeGroup;
using marlo::test::MakePolygon;
using marlo::test::MakeRect;
using F = CZM_DrawFlags;

namespace {

// Colours are packed as alpha, blue, green, red from the high byte down, so the low byte is red.
constexpr std::uint32_t kFill = 0xFF0000FF;  // red
constexpr std::uint32_t kStroke = 0xFFFF0000;  // blue

/// A white 100 × 100 picture in which one internal unit is one pixel.
class Canvas {
public:
    Canvas()
    {
        EXPECT_TRUE(context.Create(100, 100, CZM_SurfaceKind::Argb32));
        // The white page makes every pixel opaque from the start, so a test can tell unpainted
        // from painted by colour alone, and half-transparent paint gives a value that can be
        // worked out.
        context.PaintColor(0xFFFFFFFF);
    }
    /// R, G, B, A of a pixel (opaque surface, so straight and premultiplied agree).
    std::array<int, 4> At(int x, int y)
    {
        // Cairo stores an ARGB32 pixel as one native 32-bit word, which lies in memory as blue,
        // green, red, alpha on a little-endian machine. The indexes below turn that into red,
        // green, blue, alpha.
        const std::uint8_t* p
            = context.GetPixels().data() + static_cast<std::size_t>(y) * context.GetStride() + x * 4;
        return {p[2], p[1], p[0], p[3]};
    }
    bool IsWhite(int x, int y) { return At(x, y) == std::array {255, 255, 255, 255}; }

    CZM_DrawContext context;
};

// The outline is 4 units wide and centred on the edge, so half of it lies outside the rectangle.
// With the top at 20 it covers rows 18 to 21: row 21 shows the stroke over the fill and row 17
// stays white. Many probes below rest on these numbers.
std::unique_ptr<CZM_TalvoObjectShape> StyledRect(double left, double top, double right, double bottom)
{
    auto shape = MakeRect(left, top, right, bottom);
    shape->SetFillColor(kFill);
    shape->SetStrokeColor(kStroke);
    shape->SetStrokeWidth(4.0);
    return shape;
}

const std::array<int, 4> kRedPixel {255, 0, 0, 255};
const std::array<int, 4> kBluePixel {0, 0, 255, 255};

}  // namespace

TEST(ObjectPaint, FiltersDecideWhetherAnythingIsPainted)
{
    struct Case {
        const char* name;
        bool hidden, selected;
        CZM_CutDrawType type;
        CZM_DrawFlags flags;
        bool painted;
    };
    // The filters add up: each one may reject the shape, and none can bring back what another
    // rejected. A selected shape passes the selected-only filter but fails the unselected-only
    // one, so asking for both paints nothing.
    const Case cases[] = {
        {"plain", false, false, CZM_CutDrawType::Cut, F::Fill | F::Stroke, true},
        {"hidden", true, false, CZM_CutDrawType::Cut, F::Fill | F::Stroke, false},
        {"hidden, drawn anyway", true, false, CZM_CutDrawType::Cut, F::Fill | F::DrawHidden, true},
        {"selected only", false, false, CZM_CutDrawType::Cut, F::Fill | F::SelectedOnly, false},
        {"unselected only", false, true, CZM_CutDrawType::Cut, F::Fill | F::UnselectedOnly, false},
        {"both filters", false, true, CZM_CutDrawType::Cut, F::Fill | F::SelectedOnly | F::UnselectedOnly,
         false},
        {"score in output", false, false, CZM_CutDrawType::Score, F::Fill | F::Output, false},
        {"cut in output", false, false, CZM_CutDrawType::Cut, F::Fill | F::Output, true},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        auto shape = StyledRect(20, 20, 80, 80);
        shape->SetVisible(!c.hidden);
        shape->SetSelected(c.selected, false);
        shape->SetCutDrawType(c.type);
        shape->Draw(canvas.context, c.flags, 0, 0);
        // The centre lies far from the outline, so only the fill decides this probe, which is why
        // some rows can leave out the stroke flag.
        EXPECT_EQ(!canvas.IsWhite(50, 50), c.painted) << c.name;
        EXPECT_EQ(canvas.context.GetSaveDepth(), 0) << c.name;
    }
}

// Whatever a shape paints, the context it was given keeps its source and line settings, as the
// next object, a selection frame or a caller drawing by them finds them.
TEST(ObjectPaint, TheContextKeepsItsSourceAndLineSettings)
{
    // Declared outside the loop, so the list outlives every shape that is given one of its dash
    // styles.
    CZM_TalvoStrokeStyleList styles(0);
    ASSERT_TRUE(styles.AddDefaultStyles());
    struct Case {
        const char* name;
        CZM_DrawFlags flags;
        // The defaults let a row name only what differs: a cut line without dashes.
        CZM_CutDrawType type = CZM_CutDrawType::Cut;
        bool dashed = false;
    };
    const Case cases[] = {
        {"filled and stroked", F::Fill | F::Stroke},
        {"stroked only", F::Stroke},
        {"neither", F::None},
        {"a hairline", F::Stroke | F::Hairline},
        {"highlighted", F::Stroke | F::Highlight},
        {"an outline view's draw line", F::OutlineMode, CZM_CutDrawType::Draw},
        {"dashed", F::Fill | F::Stroke, CZM_CutDrawType::Cut, true},
        {"with node markers", F::Fill | F::Stroke | F::NodeMarkers},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        cairo_t* cr = canvas.context.GetCairo();
        // These settings differ both from the shape's own (width 4, miter limit 9, square caps,
        // miter joins) and from cairo's defaults. A setting that leaks out of Draw shows up, and
        // so does one that is reset instead of restored.
        canvas.context.SetColorAlpha(0xFF00FF00, 0.5);
        // The pointer is borrowed from cairo and only compared by address later. A new source of
        // the same colour would therefore fail the check as well; the original one has to come
        // back.
        cairo_pattern_t* source = cairo_get_source(cr);
        cairo_set_line_width(cr, 7.0);
        cairo_set_miter_limit(cr, 3.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        auto shape = StyledRect(20, 20, 80, 80);
        shape->SetStrokeCap(CZM_LineCap::Square);
        shape->SetStrokeJoin(CZM_LineJoin::Miter);
        EXPECT_TRUE(shape->SetStrokeMiter(9.0));
        shape->SetCutDrawType(c.type);
        if (c.dashed) {
            shape->SetDashStyle(styles.GetAt(1));
        }
        shape->Draw(canvas.context, c.flags, 0, 0xFF0000FF);
        EXPECT_EQ(cairo_get_source(cr), source) << c.name;
        EXPECT_EQ(cairo_get_line_width(cr), 7.0) << c.name;
        EXPECT_EQ(cairo_get_miter_limit(cr), 3.0) << c.name;
        EXPECT_EQ(cairo_get_line_cap(cr), CAIRO_LINE_CAP_ROUND) << c.name;
        EXPECT_EQ(cairo_get_line_join(cr), CAIRO_LINE_JOIN_BEVEL) << c.name;
        EXPECT_EQ(cairo_get_dash_count(cr), 0) << c.name;
        EXPECT_EQ(canvas.context.GetSaveDepth(), 0) << c.name;
        // Cairo does not keep the path in its saved state, so restoring the context would not
        // remove a leftover path. It would join the outline of whatever is drawn next.
        EXPECT_FALSE(cairo_has_current_point(cr)) << c.name << ": the path is used up";
    }
}

TEST(ObjectPaint, FillAndStrokeFollowTheirTypesAndTheGreyOutline)
{
    struct Case {
        const char* name;
        CZM_FillType fill;
        CZM_StrokeType stroke;
        CZM_DrawFlags flags;
        std::array<int, 4> inside, onEdge;
    };
    const std::array<int, 4> white {255, 255, 255, 255};
    const std::array<int, 4> grey {0x88, 0x88, 0x88, 255};
    const Case cases[] = {
        {"both", CZM_FillType::Color, CZM_StrokeType::Color, F::Fill | F::Stroke, kRedPixel, kBluePixel},
        {"no fill", CZM_FillType::None, CZM_StrokeType::Color, F::Fill | F::Stroke, white, kBluePixel},
        {"no stroke", CZM_FillType::Color, CZM_StrokeType::None, F::Fill | F::Stroke, kRedPixel, kRedPixel},
        {"grey outline", CZM_FillType::Color, CZM_StrokeType::None,
         F::Fill | F::Stroke | F::GreyWhenUnstroked, kRedPixel, grey},
        {"given colours",
         CZM_FillType::Color,
         CZM_StrokeType::Color,
         F::Fill | F::Stroke | F::GivenFillColor | F::GivenStrokeColor,
         grey,
         {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        auto shape = StyledRect(20, 20, 80, 80);
        shape->SetFillType(c.fill);
        shape->SetStrokeType(c.stroke);
        // Every row passes a grey fill and a green stroke as the given colours. The first row
        // still expects red and blue, which shows that these arguments count for nothing until
        // their flags are set.
        shape->Draw(canvas.context, c.flags, 0xFF888888, 0xFF00FF00);
        EXPECT_EQ(canvas.At(50, 50), c.inside) << c.name;
        // Row 21 lies inside both the square and its 4-unit outline. It shows the stroke when
        // there is one, and the fill when there is none.
        EXPECT_EQ(canvas.At(50, 21), c.onEdge) << c.name;
        EXPECT_TRUE(canvas.IsWhite(50, 17)) << c.name;
    }
}

TEST(ObjectPaint, OpenPathsAreStrokedOnTheirOwnWhenOnlyClosedPathsFill)
{
    for (const bool closedOnly : {true, false}) {
        // The setting belongs to the class and not to one shape, so it holds for everything
        // painted after this until it is set again.
        CZM_TalvoObject::SetFillClosedOnly(closedOnly);
        for (const bool stroked : {true, false}) {
            Canvas canvas;
            auto shape = StyledRect(10, 10, 40, 40);
            CZM_TalvoPathList& paths = shape->GetPathList();
            // The V joins the closed square in the same path list, so one Draw call has to treat
            // the two paths differently.
            paths.MoveTo(60, 10, CZM_PathEnd::AsIs);  // an open V
            paths.LineTo(75, 90);
            paths.LineTo(90, 10);
            paths.EndPath(CZM_PathEnd::AsIs);
            shape->SetStrokeType(stroked ? CZM_StrokeType::Color : CZM_StrokeType::None);
            shape->Draw(canvas.context, F::Fill | F::Stroke, 0, 0);
            EXPECT_EQ(canvas.At(25, 25), kRedPixel);
            // At y = 30 the V is open from x = 63.75 to 86.25, so this point lies between its arms
            // and well clear of their strokes. It turns red only when open paths are filled too.
            EXPECT_EQ(canvas.IsWhite(75, 30), closedOnly) << "inside the V";
            // Just above the V's tip at (75, 90). The stroke has to be there in both modes,
            // including the one in which the V takes no part in the fill.
            EXPECT_EQ(canvas.At(75, 88) == kBluePixel, stroked) << closedOnly;
        }
    }
    // Sets the shared rule back to filling closed paths only, so that the tests that run later do
    // not inherit the last loop value.
    CZM_TalvoObject::SetFillClosedOnly(true);
}

TEST(ObjectPaint, OutlineModeColoursLinesByHowTheyAreCut)
{
    struct Case {
        CZM_CutDrawType type;
        CZM_DrawFlags extra;
        std::array<int, 4> line;
        bool underlay;
    };
    const Case cases[] = {
        {CZM_CutDrawType::Cut, F::None, kRedPixel, false},
        {CZM_CutDrawType::Draw, F::None, kBluePixel, true},
        {CZM_CutDrawType::Draw, F::ThinDrawLines, kBluePixel, false},
        {CZM_CutDrawType::Score, F::None, {0, 255, 0, 255}, false},
        {CZM_CutDrawType::PrintCutPrint, F::None, {0, 0, 0, 255}, false},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        // A one-pixel line centred on 20.5 covers row 20 exactly, so its colour can be compared
        // without tolerance. On a whole coordinate it would be spread over two rows at half
        // strength.
        auto shape = StyledRect(20.5, 20.5, 80.5, 80.5);  // hairlines on pixel centres
        shape->SetStrokeColor(0xFF00FFFF);  // yellow, the underlay's colour
        shape->SetCutDrawType(c.type);
        shape->Draw(canvas.context, F::Stroke | F::Fill | F::OutlineMode | c.extra, 0, 0);
        EXPECT_EQ(canvas.At(50, 20), c.line) << static_cast<int>(c.type);
        EXPECT_EQ(canvas.At(50, 50), kRedPixel) << "alpha 1 fill";
        // Row 17 is 2.5 to 3.5 units outside the edge at 20.5, while half of the shape's own
        // 4-unit stroke would reach only 2. The underlay of a draw line is thus wider than the
        // stroke it stands for.
        const auto beside = canvas.At(50, 17);
        EXPECT_EQ((beside != std::array {255, 255, 255, 255}), c.underlay) << static_cast<int>(c.type);
        if (c.underlay) {
            EXPECT_EQ(beside[0], 255);
            EXPECT_EQ(beside[1], 255);
            // Yellow has no blue, so the blue channel keeps only the page's share: 255 * (1 - 0.6)
            // = 102. Red and green are full in both colours and stay at 255.
            EXPECT_NEAR(beside[2], 102, 2) << "yellow at 0.6 over white";
        }
    }
}

TEST(ObjectPaint, BlackoutHidesHolesAndDashedShapesKeepTheirFill)
{
    Canvas canvas;
    auto shape = StyledRect(10, 10, 90, 90);
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(40, 40, CZM_PathEnd::AsIs);
    paths.LineTo(60, 40);
    paths.LineTo(60, 60);
    paths.LineTo(40, 60);
    paths.EndPath(CZM_PathEnd::Close);
    shape->GetPathList().ClassifyContainment();
    shape->SetStrokeType(CZM_StrokeType::None);
    shape->Draw(canvas.context, F::Fill, 0, 0);
    EXPECT_TRUE(canvas.IsWhite(50, 50)) << "a hole under the normal style";
    shape->SetStyle(CZM_ObjectStyle::Blackout);
    // Painted over the first picture on purpose: the square around the hole is already red, so the
    // centre is the only probe that needs to change.
    shape->Draw(canvas.context, F::Fill, 0, 0);
    EXPECT_EQ(canvas.At(50, 50), kRedPixel);

    Canvas dashed;
    CZM_TalvoStrokeStyleList styles(0);
    ASSERT_TRUE(styles.AddDefaultStyles());
    // The half-unit edges put the one-pixel outline squarely on row 10, so a pixel covered along
    // its whole width by a dash is pure blue.
    auto line = StyledRect(10.5, 10.5, 90.5, 90.5);
    line->SetStrokeWidth(1.0);
    line->SetDashStyle(styles.GetAt(4));  // 4 on, 4 off
    EXPECT_TRUE(line->HasDash());
    line->Draw(dashed.context, F::Fill | F::Stroke, 0, 0);
    EXPECT_EQ(dashed.At(50, 50), kRedPixel) << "a dashed shape is filled beneath its dashes";
    int on = 0;
    // The dashes start at x = 10.5, so the first runs to 14.5 and covers pixels 11, 12 and 13
    // whole and two more by half. Only whole ones equal pure blue. The 76 pixels hold 9.5 periods
    // of 8, and 9.5 * 3 is about 29.
    for (int x = 12; x < 88; ++x)
        on += dashed.At(x, 10) == kBluePixel ? 1 : 0;
    EXPECT_NEAR(on, 29, 3) << "three whole pixels of every 4-on, 4-off period";
    EXPECT_EQ(cairo_get_dash_count(dashed.context.GetCairo()), 0) << "solid lines again afterwards";
    // Asked for the fill alone, a dashed shape still shows its dashes over it.
    Canvas fillOnly;
    line->Draw(fillOnly.context, F::Fill, 0, 0);
    EXPECT_EQ(fillOnly.At(50, 50), kRedPixel);
    EXPECT_EQ(fillOnly.At(13, 10), kBluePixel);
    // The first default style is the solid line, so choosing it is the way to take the dashes off
    // again.
    line->SetDashStyle(styles.GetAt(0));
    EXPECT_FALSE(line->HasDash());
}

TEST(ObjectPaint, GradientsFadeOnlyWhenAsked)
{
    CZM_TalvoObject::SetFadedAlpha(0.5);
    for (const bool faded : {false, true}) {
        Canvas canvas;
        auto shape = StyledRect(0, 0, 100, 100);
        CZM_TalvoGradient gradient;
        // Both stops are the same opaque black, so the position along the ramp does not matter and
        // only the fading can change the pixel.
        gradient.SetTwoStops(0xFF000000, 1.0f, 0xFF000000, 1.0f);
        const CZM_Bounds box = shape->GetTightBox();
        ASSERT_TRUE(shape->SetFillGradient(&gradient, &box));
        shape->SetFillType(CZM_FillType::Gradient);
        shape->Draw(canvas.context, F::Fill | (faded ? F::Faded : F::None), 0, 0);
        // Black at alpha 0.5 over white leaves 255 * 0.5 = 127.5, hence 128 with a tolerance of 1.
        EXPECT_NEAR(canvas.At(50, 50)[0], faded ? 128 : 0, 1) << faded;
    }
    CZM_TalvoObject::SetFadedAlpha(0.8);
}

// Multiply takes the transform that acts first as its first argument. About relies on this order;
// swapped arguments would move the centre away before the matrix is applied.
CZM_Matrix Then(const CZM_Matrix& first, const CZM_Matrix& second)
{
    CZM_Matrix out;
    CZM_Matrix::Multiply(first, second, out);
    return out;
}

/// A matrix applied about the point.
CZM_Matrix About(double x, double y, const CZM_Matrix& matrix)
{
    // The point is moved to the origin, transformed and moved back, so it stays where it is.
    // Scaling by (2, 1) about (50, 50) takes x = 25 to -25, then -50, then 0.
    return Then(Then(CZM_Matrix::Translation(-x, -y), matrix), CZM_Matrix::Translation(x, y));
}

TEST(ObjectPaint, ARadialRampStretchesAndTurnsWithItsShape)
{
    // Black in the middle to white at the edge of a 50 x 50 square about (50, 50), then
    // stretched to twice its width and, second, turned a quarter: the circles become ellipses
    // whose long axis follows the turn, so the grey of a pixel shows which radii reach it.
    const auto expectGrey = [](Canvas& canvas, int x, int y, double rx, double ry) {
        // The expected grey is the pixel centre's distance from (50, 50) measured in radii. For
        // (90, 50) with radii 50 and 25 this is hypot(40.5 / 50, 0.5 / 25) = 0.81, so the pixel
        // should be close to 207.
        const double t = std::hypot((x + 0.5 - 50) / rx, (y + 0.5 - 50) / ry);
        EXPECT_NEAR(canvas.At(x, y)[0], 255 * t, 3) << x << ", " << y;
    };
    auto shape = StyledRect(25, 25, 75, 75);
    CZM_TalvoGradient gradient;
    gradient.SetType(CZM_GradientType::Radial);
    gradient.SetTwoStops(0xFF000000, 1.0f, 0xFFFFFFFF, 1.0f);
    const CZM_Bounds box = shape->GetTightBox();
    ASSERT_TRUE(shape->SetFillGradient(&gradient, &box));
    shape->SetFillType(CZM_FillType::Gradient);

    // The square now spans 0 to 100 across and still 25 to 75 down. The first picture is taken
    // while this stretch is stored but not yet committed.
    shape->Transform(About(50, 50, CZM_Matrix::Scaling(2, 1)), CZM_TransformFlags::Store);
    Canvas stretched;
    shape->Draw(stretched.context, F::Fill, 0, 0);
    for (const auto& [x, y] : {std::pair {90, 50}, {50, 70}, {70, 60}, {20, 35}})
        expectGrey(stretched, x, y, 50, 25);

    // The turn is stored on top of the stretch, and the identity applied next commits the result,
    // so the second picture shows whether the ramp survives both steps. After the quarter turn the
    // long radius runs down the page, which is why the radii swap from 50, 25 to 25, 50.
    shape->Transform(About(50, 50, CZM_Matrix::Rotation(90)), CZM_TransformFlags::Store);
    shape->ApplyMatrix(CZM_Matrix(), CZM_TransformFlags::Commit);
    Canvas turned;
    shape->Draw(turned.context, F::Fill, 0, 0);
    for (const auto& [x, y] : {std::pair {50, 90}, {70, 50}, {50, 10}, {35, 20}})
        expectGrey(turned, x, y, 25, 50);
}

TEST(ObjectPaint, DecorationsStandInUnlessTurnedOff)
{
    struct Case {
        CZM_DrawFlags flags;
        bool decoration;
    };
    for (const Case c : {Case {F::Fill, true}, Case {F::Fill | F::NoDecorations, false},
                         Case {F::Fill | F::Highlight, false}}) {
        Canvas canvas;
        auto shape = StyledRect(10, 10, 40, 40);
        auto lattice = StyledRect(60, 60, 90, 90);
        // The shape takes ownership of the lattice. The two rectangles are kept apart, at 10 to 40
        // and 60 to 90, so that each has a probe of its own.
        shape->SetLatticeObject(std::move(lattice));
        shape->Draw(canvas.context, c.flags, 0, 0);
        // One of the two probes has to be painted and the other white: the decoration replaces the
        // shape and is not added to it. Highlighting shows the shape itself, just as turning
        // decorations off does.
        EXPECT_EQ(!canvas.IsWhite(75, 75), c.decoration);
        EXPECT_EQ(!canvas.IsWhite(25, 25), !c.decoration);
    }
}

TEST(ObjectPaint, GroupsPaintTheirContentsAndClipChildrenClipLaterSiblings)
{
    auto group = MakeGroup();
    group->AddChild(StyledRect(0, 0, 100, 50));
    Canvas canvas;
    group->Draw(canvas.context, F::Fill, 0, 0);
    EXPECT_TRUE(canvas.IsWhite(50, 25)) << "a group paints only with its contents flag";
    group->Draw(canvas.context, F::Fill | F::Contents, 0, 0);
    EXPECT_EQ(canvas.At(50, 25), kRedPixel);

    // A clip child: the siblings after it show only inside it.
    Canvas clipped;
    // A shape of the clip-child kind, as the readers of stored groups make it.
    class ClipShape : public CZM_TalvoObjectShape {
    public:
        ClipShape() { SetKind(CZM_ObjectKind::ClipChild); }
    };
    auto realClip = std::make_unique<ClipShape>();
    realClip->GetPathList().MoveTo(40, 40, CZM_PathEnd::AsIs);
    realClip->GetPathList().LineTo(60, 40);
    realClip->GetPathList().LineTo(60, 60);
    realClip->GetPathList().LineTo(40, 60);
    realClip->GetPathList().EndPath(CZM_PathEnd::Close);
    // Without fill and stroke the clip child leaves no paint, so the red found at (50, 50) must
    // come from the sibling after it.
    realClip->SetFillType(CZM_FillType::None);
    realClip->SetStrokeType(CZM_StrokeType::None);
    auto clipGroup = MakeGroup();
    // Children are painted in the order they are added, and here that order is the point. This
    // square lies wholly outside the clip area of 40 to 60 and shows only because it comes before
    // the clip child; the large one added last is cut down to that area.
    clipGroup->AddChild(StyledRect(0, 0, 30, 30));
    clipGroup->AddChild(std::move(realClip));
    clipGroup->AddChild(StyledRect(0, 0, 100, 100));
    clipGroup->Draw(clipped.context, F::Fill | F::Contents, 0, 0);
    EXPECT_EQ(clipped.At(10, 10), kRedPixel) << "before the clip child: not clipped";
    EXPECT_EQ(clipped.At(50, 50), kRedPixel);
    EXPECT_TRUE(clipped.IsWhite(80, 80)) << "after it: clipped";
    // The clip must end with the group, or it would also cut whatever the caller draws next.
    EXPECT_EQ(clipped.context.GetSaveDepth(), 0);
}

TEST(ObjectPaint, FittedPaintersCentreTheObjectInTheRectangle)
{
    Canvas canvas;
    // A second Create replaces the 100 x 100 surface made by the constructor, white paint
    // included, so the page has to be painted again.
    ASSERT_TRUE(canvas.context.Create(96, 96, CZM_SurfaceKind::Argb32));
    canvas.context.PaintColor(0xFFFFFFFF);
    // The 192 x 96 units fit the 96-pixel box at a scale of 1/2, which gives 96 x 48 pixels. The
    // space left is (96 - 48) / 2 = 24 rows above and below, so the shape fills rows 24 to 71
    // whatever its own position was.
    auto shape = StyledRect(96, 96, 96 + 192, 96 + 96);  // 2 x 1 inch at (1, 1)
    shape->SetStrokeType(CZM_StrokeType::None);
    shape->DrawFittedInRect(canvas.context, {0, 0, 96, 96}, F::Fill, 0, 0);
    EXPECT_DOUBLE_EQ(canvas.context.GetScale(), 1.0) << "the caller's scale is back";
    EXPECT_TRUE(canvas.IsWhite(48, 22)) << "a quarter-inch margin above";
    EXPECT_EQ(canvas.At(48, 26), kRedPixel);
    EXPECT_EQ(canvas.At(1, 70), kRedPixel);
    EXPECT_TRUE(canvas.IsWhite(48, 74)) << "and below";

    Canvas stretched;
    ASSERT_TRUE(stretched.context.Create(96, 96, CZM_SurfaceKind::Argb32));
    stretched.context.PaintColor(0xFFFFFFFF);
    shape->SetStrokeType(CZM_StrokeType::Color);
    // This painter takes the two colours before the flags, unlike DrawFittedInRect. It fills and
    // outlines the shape even though no flag asks for it.
    shape->DrawStretchedInRect(stretched.context, {0, 0, 96, 96}, 0, 0, F::None);
    EXPECT_EQ(stretched.At(48, 48), kRedPixel);
    const auto edge = stretched.At(48, 23);  // half of a one-pixel line on the edge at y = 24
    EXPECT_EQ(edge[2], 255) << "a hairline edge";
    // Half blue over white leaves red at 127.5. The shape's own 4-unit stroke, 2 pixels at this
    // scale, would have covered row 23 entirely and left no red, so the outline is not scaled from
    // it.
    EXPECT_NEAR(edge[0], 128, 2);
    shape->DrawFittedInRect(stretched.context, {0, 0, 0, 96}, F::Fill, 0, 0);
    // A box without width would mean scaling by zero, which cairo records as an invalid matrix.
    // Such an error sticks to the context, and nothing drawn later would appear, so the status is
    // the thing to check.
    EXPECT_EQ(cairo_status(stretched.context.GetCairo()), CAIRO_STATUS_SUCCESS)
        << "an empty box paints nothing";
}

TEST(ObjectPaint, NodeMarkersShowAnchorsAndTheSelectedOnesHandles)
{
    Canvas canvas;
    auto shape = MakeRect(20, 20, 80, 80);
    // With neither fill nor stroke, the paint on this canvas can come only from the markers.
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeType(CZM_StrokeType::None);
    CZM_TalvoPath* path = shape->GetPathList().GetPath(0);
    path->Nodes()[1]->selected = true;  // (80, 20)
    shape->Draw(canvas.context, F::Stroke | F::NodeMarkers, 0, 0);
    EXPECT_EQ(canvas.At(80, 20), (std::array {0x55, 0x55, 255, 255})) << "a selected anchor is light blue";
    EXPECT_EQ(canvas.At(80, 80), (std::array {255, 255, 255, 255})) << "others are white squares";
    // The frame is centred on x = 83 and covers 82.5 to 83.5. This pixel spans 83 to 84, so black
    // reaches half of it and leaves about 127.
    EXPECT_NEAR(canvas.At(83, 80)[0], 127, 2) << "with a black one-pixel frame on x = 83";

    Canvas marker;
    // Draws one node on its own in the given colour, here the corner at (80, 80). The probes are 2
    // and 8 units from it, inside and outside the marker.
    shape->DrawNodeMarker(path->Nodes()[2].get(), marker.context, 0xFF00FF00, F::None);
    EXPECT_EQ(marker.At(78, 78), (std::array {0, 255, 0, 255}));
    EXPECT_TRUE(marker.IsWhite(72, 72));
}

TEST(ObjectPaint, NodeMarkersOfAShadowedObjectSitOnItsOwnOutline)
{
    Canvas canvas;
    auto shape = MakeRect(30, 30, 70, 70);
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeType(CZM_StrokeType::None);
    ASSERT_TRUE(shape->SetShadowSize(0.1));  // 9.6 units out
    shape->SetStyle(CZM_ObjectStyle::Shadow);
    ASSERT_NE(shape->GetShadowObject(), nullptr);
    shape->Draw(canvas.context, F::Stroke | F::NodeMarkers, 0, 0);
    EXPECT_EQ(canvas.At(70, 70), (std::array {255, 255, 255, 255}));
    // The page is white as well, so the frame is the real evidence that the marker sits here. A
    // marker on the shadow, 9.6 units further out, would leave x = 73 white.
    EXPECT_NEAR(canvas.At(73, 70)[0], 127, 2) << "the corner's marker, framed on x = 73";
}

// A scene painted by the objects and the same scene as SVG must agree pixel for pixel.
TEST(ObjectPaint, MatchesAnSvgRendererOnAScene)
{
    // The comparison needs two outside programs, and the test is skipped when either of them
    // cannot be found.
    if (!marlo::test::HasProgram("rsvg-convert") || !marlo::test::HasProgram("compare"))
        GTEST_SKIP() << "rsvg-convert and ImageMagick are needed";
    marlo::test::TempDir dir;
    CZM_TalvoObjectRoot root;
    auto layer = std::make_unique<CZM_TalvoObjectGroup>();
    auto triangle = MakePolygon({{10, 90}, {50, 10}, {90, 90}});
    triangle->SetFillColor(0xFF00CC00);
    triangle->SetStrokeColor(0xFF000000);
    triangle->SetStrokeWidth(3.0);
    triangle->SetStrokeJoin(CZM_LineJoin::Round);
    auto square = StyledRect(60, 5, 95, 40);
    square->SetFillAlpha(0.5);
    layer->AddChild(std::move(triangle));
    layer->AddChild(std::move(square));
    root.AddChild(std::move(layer));
    Canvas canvas;
    root.Draw(canvas.context, F::Fill | F::Stroke | F::Contents, 0, 0);
    ASSERT_TRUE(canvas.context.WritePng(dir / "ours.png"));
    // Repeats the scene above by hand, with the same order, colours, widths, joins and opacity. A
    // change to either scene has to be made in both.
    const std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<rect width="100" height="100" fill="#fff"/>
<path d="M10 90 L50 10 L90 90 Z" fill="#00cc00" stroke="#000" stroke-width="3" stroke-linejoin="round"
      stroke-miterlimit="10"/>
<path d="M60 5 H95 V40 H60 Z" fill="#ff0000" fill-opacity="0.5" stroke="#0000ff" stroke-width="4"
      stroke-miterlimit="10"/>
</svg>)svg";
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "scene.svg", svg));
    ASSERT_EQ(marlo::test::RunProgram(
                  {"rsvg-convert", "-o", (dir / "theirs.png").string(), (dir / "scene.svg").string()}),
              0);
    // The metric counts the pixels that differ by more than the 15% fuzz, which absorbs small
    // differences in antialiasing. The program exits with 0 only if no such pixel is found, and
    // "null:" throws away the difference picture.
    EXPECT_EQ(marlo::test::RunProgram({"compare", "-metric", "AE", "-fuzz", "15%",
                                       (dir / "ours.png").string(), (dir / "theirs.png").string(), "null:"}),
              0);
}

TEST(ObjectPaint, ClonesPaintTheirGradientAndDashes)
{
    CZM_TalvoStrokeStyleList styles(0);
    ASSERT_TRUE(styles.AddDefaultStyles());
    auto shape = StyledRect(0, 0, 100, 100);
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(0xFF00FF00, 1.0f, 0xFF00FF00, 1.0f);
    const CZM_Bounds box = shape->GetTightBox();
    ASSERT_TRUE(shape->SetFillGradient(&gradient, &box));
    shape->SetFillType(CZM_FillType::Gradient);
    shape->SetDashStyle(styles.GetAt(1));
    const auto clone
        = shape->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke);
    ASSERT_TRUE(clone->GetFillGradient());
    EXPECT_TRUE(clone->GetFillGradient()->Equals(*shape->GetFillGradient()));
    // Equal in content but at another address: the gradient is copied. That is why removing it
    // from the source below leaves the clone's in place.
    EXPECT_NE(clone->GetFillGradient(), shape->GetFillGradient()) << "each object owns its gradient";
    EXPECT_EQ(clone->GetDashStyle(), styles.GetAt(1));
    // A null gradient removes the present one, and the call returns false because no gradient is
    // set afterwards.
    EXPECT_FALSE(shape->SetFillGradient(nullptr, nullptr));
    EXPECT_EQ(shape->GetFillGradient(), nullptr);
    EXPECT_TRUE(clone->GetFillGradient());
}

TEST(ObjectPaint, ObjectsOffTheSurfaceAreSkippedButTheirStrokesStillReachIn)
{
    Canvas canvas;
    auto outside = StyledRect(-60, 20, -3, 80);
    // Half of the 8-unit stroke reaches from the edge at -3 to x = 1 and covers column 0 whole. A
    // skip test based on the bare geometry would lose it, because the rectangle itself ends left
    // of the surface.
    outside->SetStrokeWidth(8.0);  // reaches one pixel in
    outside->Draw(canvas.context, F::Fill | F::Stroke, 0, 0);
    EXPECT_EQ(canvas.At(0, 50), kBluePixel);
    auto far = StyledRect(-600, 20, -300, 80);
    far->Draw(canvas.context, F::Fill | F::Stroke, 0, 0);
    // Column 0 is already blue from the first shape on the same canvas, so the column beside it is
    // probed.
    EXPECT_TRUE(canvas.IsWhite(1, 50));
    EXPECT_EQ(canvas.context.GetSaveDepth(), 0);
}

TEST(ObjectPaint, ASelectedAnchorShowsTheHandlesOfItsCurves)
{
    CZM_TalvoObject::SetViewZoom(1.0);
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(20, 50, CZM_PathEnd::AsIs);
    // The nodes are numbered through the path: 0 is the starting anchor, 1 and 2 are the curve's
    // handles, 3 is its end at (80, 50) and 4 is the next corner.
    paths.CurveTo(20, 20, 80, 20, 80, 50);
    paths.LineTo(80, 80);
    paths.LineTo(20, 80);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetFillType(CZM_FillType::None);
    CZM_TalvoPath* path = paths.GetPath(0);
    ASSERT_GE(path->GetNodeCount(), 6);
    CZM_TalvoPathNode& end = *path->Nodes()[3];  // the curve's end anchor
    ASSERT_TRUE(end.IsAnchor());
    end.selected = true;
    Canvas canvas;
    shape->Draw(canvas.context, F::Stroke | F::NodeMarkers, 0, 0);
    EXPECT_TRUE(path->Nodes()[1]->handleMark) << "the far handle of the same curve";
    EXPECT_TRUE(path->Nodes()[2]->handleMark);
    EXPECT_FALSE(path->Nodes()[4]->handleMark);
    // Neither probe touches the outline itself. The curve's height follows y = 50 - 90t(1 - t), so
    // it rises no further than 27.5, and at y = 35 it is near x = 73. Dark pixels here must belong
    // to the handle or its line.
    EXPECT_LT(canvas.At(83, 20)[0], 200) << "a handle circle of radius 3 at (80, 20)";
    EXPECT_LT(canvas.At(80, 35)[0], 200) << "and its line to the anchor";

    end.selected = false;
    Canvas plain;
    shape->Draw(plain.context, F::Stroke | F::NodeMarkers, 0, 0);
    // Painting writes these marks into the nodes, so they describe the latest draw and not a
    // lasting state.
    EXPECT_FALSE(path->Nodes()[1]->handleMark) << "marks are cleared on every paint";
    EXPECT_TRUE(plain.IsWhite(83, 20));
    EXPECT_TRUE(plain.IsWhite(80, 35));
}

TEST(ObjectPaint, ATranslucentGroupIsLaidOnThePageOnce)
{
    // Two opaque red squares overlapping in a group at opacity 0.5: the overlap is the same pink
    // as the rest, not the darker pink of one half-transparent square over another.
    const auto paint = [](CZM_DrawFlags flags) {
        auto canvas = std::make_unique<Canvas>();
        auto group = MakeGroup();
        group->AddChild(StyledRect(10, 10, 60, 60));
        group->AddChild(StyledRect(40, 40, 90, 90));
        EXPECT_TRUE(group->SetOpacity(0.5));
        group->Draw(canvas->context, flags, 0, 0);
        return canvas;
    };
    auto filled = paint(F::Fill | F::Contents);
    // Red at 0.5 over white leaves 255 * 0.5 = 127.5 in green and blue. Painted one by one, the
    // two squares would leave about 64 where they overlap, which the probe at (50, 50) would
    // catch.
    const std::array<int, 4> pink {255, 128, 128, 255};
    for (const auto& [x, y] : {std::pair {20, 20}, std::pair {50, 50}, std::pair {80, 80}}) {
        const auto pixel = filled->At(x, y);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], pink[i], 1) << x << "," << y;
    }
    // Inside the box around both squares but outside each of them: the group's layer must not tint
    // the places where its children paint nothing.
    EXPECT_TRUE(filled->IsWhite(85, 15));
    EXPECT_EQ(filled->context.GetSaveDepth(), 0);

    // Outline views paint everything opaque.
    auto outline = paint(F::Fill | F::Contents | F::OutlineMode);
    EXPECT_EQ(outline->At(30, 30), kRedPixel);
}

TEST(ObjectPaint, AMixedGroupMixesWithWhatLiesBeneathAndInAnIsolatedGroupWithNothing)
{
    // A white square in difference mode half over a blue band, half over the white page: yellow
    // over the band, black over the paper. Within an isolated group it mixes with nothing and is
    // laid down white.
    const auto paint = [](bool isolated) {
        auto canvas = std::make_unique<Canvas>();
        auto page = MakeGroup();
        auto band = StyledRect(0, 0, 50, 100);
        band->SetFillColor(0xFFFF0000);
        band->SetStrokeType(CZM_StrokeType::None);
        page->AddChild(std::move(band));
        auto square = StyledRect(25, 25, 75, 75);
        square->SetFillColor(0xFFFFFFFF);
        square->SetStrokeType(CZM_StrokeType::None);
        auto mixed = MakeGroup();
        mixed->AddChild(std::move(square));
        // Difference takes the distance between the two colours in each channel. White over blue
        // (0, 0, 255) gives (255, 255, 0), and white over white gives (0, 0, 0).
        mixed->SetBlendMode(CZM_BlendMode::Difference);
        auto holder = MakeGroup();
        holder->AddChild(std::move(mixed));
        // The holder stands between the mixed group and the page. When it is isolated, the band
        // painted earlier is no longer beneath the square for mixing, though the finished result
        // still covers it.
        holder->SetIsolated(isolated);
        page->AddChild(std::move(holder));
        page->Draw(canvas->context, F::Fill | F::Contents, 0, 0);
        EXPECT_EQ(canvas->context.GetSaveDepth(), 0);
        return canvas;
    };
    auto open = paint(false);
    EXPECT_EQ(open->At(35, 50), (std::array {255, 255, 0, 255}));
    EXPECT_EQ(open->At(65, 50), (std::array {0, 0, 0, 255}));
    EXPECT_EQ(open->At(10, 50), kBluePixel);
    auto isolated = paint(true);
    EXPECT_TRUE(isolated->IsWhite(35, 50));
    EXPECT_TRUE(isolated->IsWhite(65, 50));
    EXPECT_EQ(isolated->At(10, 50), kBluePixel);
}

TEST(ObjectPaint, AGroupsOpacityAndModePassIntoItsChildrenWhenUngrouped)
{
    auto group = MakeGroup();
    EXPECT_DOUBLE_EQ(group->GetOpacity(), 1.0);
    // NaN compares false with everything, so a plain test for below 0 or above 1 would let it
    // pass; it has to be refused as well.
    for (const double bad : {-0.1, 1.5, std::nan("")})
        EXPECT_FALSE(group->SetOpacity(bad)) << bad;
    ASSERT_TRUE(group->SetOpacity(0.5));

    // The group now owns the child, and the returned pointer is good only for as long as the child
    // stays in the group.
    auto* shape = group->AddChild(StyledRect(0, 0, 10, 10));
    ASSERT_TRUE(shape->SetFillAlpha(0.8));
    auto inner = MakeGroup();
    ASSERT_TRUE(inner->SetOpacity(0.6));
    inner->AddChild(StyledRect(0, 0, 10, 10));
    auto* nested = static_cast<CZM_TalvoObjectGroup*>(group->AddChild(std::move(inner)));
    group->SetBlendMode(CZM_BlendMode::Screen);
    group->SetIsolated(true);

    // The flags name only fill and stroke, yet the copy has to carry the group's opacity, blend
    // mode and isolation too.
    const auto copy
        = group->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke);
    EXPECT_DOUBLE_EQ(static_cast<CZM_TalvoObjectGroup&>(*copy).GetOpacity(), 0.5);
    EXPECT_EQ(static_cast<CZM_TalvoObjectGroup&>(*copy).GetBlendMode(), CZM_BlendMode::Screen);
    EXPECT_TRUE(static_cast<CZM_TalvoObjectGroup&>(*copy).IsIsolated());

    // The opacity is multiplied into each child: the fill becomes 0.8 * 0.5 = 0.4, the stroke 1 *
    // 0.5 = 0.5 and the nested group 0.6 * 0.5 = 0.3. The group then returns to neutral values, or
    // its opacity would count twice at the next paint.
    group->PassLayerToChildren();
    EXPECT_DOUBLE_EQ(group->GetOpacity(), 1.0);
    EXPECT_EQ(group->GetBlendMode(), CZM_BlendMode::Normal);
    EXPECT_FALSE(group->IsIsolated());
    EXPECT_EQ(nested->GetBlendMode(), CZM_BlendMode::Screen) << "a child group takes the mode";
    double fill = 0.0;
    double stroke = 0.0;
    shape->GetFillAlpha(fill);
    shape->GetStrokeAlpha(stroke);
    EXPECT_DOUBLE_EQ(fill, 0.4);
    EXPECT_DOUBLE_EQ(stroke, 0.5);
    EXPECT_DOUBLE_EQ(nested->GetOpacity(), 0.3);
    nested->GetChild(0)->GetFillAlpha(fill);
    EXPECT_DOUBLE_EQ(fill, 1.0) << "a nested group keeps its layer: its children are untouched";
}

TEST(ObjectPaint, AStretchedPenIsWiderAcrossThanAlong)
{
    // A square outline with a pen twice as wide as tall in its frame, width 4: the sides are 8
    // pixels wide, the top and bottom 2 tall, as the pen the frame makes of a circle, whatever
    // the joins.
    for (const CZM_LineJoin join : {CZM_LineJoin::Miter, CZM_LineJoin::Round, CZM_LineJoin::Bevel}) {
        Canvas canvas;
        auto shape = StyledRect(30, 30, 70, 70);
        shape->SetFillType(CZM_FillType::None);
        shape->SetStrokeJoin(join);
        // The frame is scaled to keep the pen's area: (4, 1) is divided by the root of its
        // determinant, 2, and becomes (2, 0.5). A pen of width 4 is therefore 8 across and 2 down.
        ASSERT_TRUE(shape->SetStrokeFrame(CZM_Matrix::Scaling(4.0, 1.0)));
        EXPECT_NEAR(shape->GetStrokeFrame().m[0][0], 2.0, 1e-12);
        EXPECT_NEAR(shape->GetStrokeFrame().m[1][1], 0.5, 1e-12);
        shape->Draw(canvas.context, F::Stroke, 0, 0);
        // Counts the pure blue pixels among 25 in a line through a point, so half-covered ones are
        // left out. Twelve pixels each way cross the whole stroke but stay clear of the opposite
        // side, which is 40 away.
        const auto run = [&](int x0, int y0, int dx, int dy) {
            int count = 0;
            for (int i = -12; i <= 12; ++i)
                count += canvas.At(x0 + i * dx, y0 + i * dy) == kBluePixel;
            return count;
        };
        EXPECT_EQ(run(30, 50, 1, 0), 8) << "the left side, across; join " << static_cast<int>(join);
        EXPECT_EQ(run(50, 30, 0, 1), 2) << "the top, down; join " << static_cast<int>(join);
    }
}

TEST(ObjectPaint, AnOutlineOfManyPathsDrawnForSomeRowsGivesThoseRowsTheirPixels)
{
    // A band of the view reads back only its rows, and an outline of many paths sends cairo only
    // those that may paint in them: pointed curved shapes and squares in a grid, stroked wide with
    // long mitres and see-through, so that what reaches into the rows from paths beside them shows.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    for (int row = 0; row < 14; ++row) {
        for (int column = 0; column < 14; ++column) {
            // The step of 13.5 puts neighbouring shapes on different fractions of a pixel, so
            // their edges are antialiased in different ways.
            const double x = 6.0 + column * 13.5;
            const double y = 6.0 + row * 13.5;
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
            if ((row + column) % 3 == 0) {
                paths.LineTo(x + 8.0, y);
                paths.LineTo(x + 8.0, y + 8.0);
                paths.LineTo(x, y + 8.0);
            } else {
                paths.CurveTo(x + 3.0, y + 1.0, x + 6.0, y + 1.0, x + 9.0, y - 1.5);
                paths.CurveTo(x + 7.0, y + 3.0, x + 7.0, y + 6.0, x + 8.5, y + 10.0);
                paths.CurveTo(x + 5.0, y + 7.0, x + 2.0, y + 8.0, x - 0.5, y + 9.5);
            }
            paths.EndPath(CZM_PathEnd::Close);
        }
    }
    shape->RefreshGeometry(CZM_TransformFlags::None);
    shape->SetFillColor(kFill);
    (void)shape->SetFillAlpha(0.7);
    shape->SetStrokeColor(kStroke);
    (void)shape->SetStrokeAlpha(0.6);
    ASSERT_TRUE(shape->SetStrokeWidth(2.5));
    shape->SetStrokeJoin(CZM_LineJoin::Miter);
    ASSERT_TRUE(shape->SetStrokeMiter(10.0));
    struct View {
        double deviceScale, zoom, dx, dy;
    };
    // The second view combines a denser surface, a zoom and an offset in fractions, so choosing
    // the paths for a band has to work through the full transform and not only in plain units.
    for (const View view : {View {1.0, 1.0, 0.0, 0.0}, View {2.0, 1.3, -7.25, 3.5}}) {
        const auto paint = [&](CZM_DrawContext& context, std::optional<std::pair<int, int>> rows) {
            EXPECT_TRUE(context.Create(200, 200, CZM_SurfaceKind::Argb32, view.deviceScale));
            context.PaintColor(0xFFFFFFFF);
            if (rows)
                context.ReadBackOnly({0, rows->first, context.GetPixelWidth(), rows->second});
            context.Scale(view.zoom, view.zoom);
            context.Translate(view.dx, view.dy);
            shape->Draw(context, F::Fill | F::Stroke, 0, 0);
            context.Flush();
        };
        CZM_DrawContext whole;
        paint(whole, std::nullopt);
        const std::span<const std::uint8_t> expected = whole.GetPixels();
        const auto stride = static_cast<std::size_t>(whole.GetStride());
        const int scale = static_cast<int>(view.deviceScale);
        // The bands include both ends of the surface and a single row. They are given in surface
        // units and multiplied by the device scale: rows 23 to 31 become pixel rows 46 to 62 at
        // scale 2.
        for (const auto& [top, bottom] : {std::pair {0, 7}, std::pair {23, 31}, std::pair {60, 61},
                                          std::pair {97, 140}, std::pair {181, 200}}) {
            CZM_DrawContext band;
            paint(band, std::pair {top * scale, bottom * scale});
            const std::span<const std::uint8_t> pixels = band.GetPixels();
            std::size_t differing = 0;
            // Compares the band byte by byte with the full picture, without tolerance, because a
            // path left out wrongly may change an edge only slightly. Rows outside the band are
            // not looked at, since nothing is promised about them.
            for (std::size_t i = static_cast<std::size_t>(top * scale) * stride;
                 i < static_cast<std::size_t>(bottom * scale) * stride; ++i)
                differing += pixels[i] != expected[i] ? 1 : 0;
            EXPECT_EQ(differing, 0U) << "rows " << top << " to " << bottom << ", scale " << view.deviceScale;
        }
    }
}
