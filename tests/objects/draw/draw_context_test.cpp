#include "objects/draw/draw_context.h"

#include "foundation/images/png_image.h"
#include "objects/styles/gradient.h"
#include "support/temp_dir.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using marlo::test::TempDir;

namespace {

// B, G, R, A of a 4-byte surface pixel.
std::array<int, 4> PixelAt(CZM_DrawContext& context, int x, int y)
{
    const std::span<std::uint8_t> pixels = context.GetPixels();
    const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * context.GetStride() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(DrawContext, CreateKeepsOnlyASurfaceOfTheSameSizeAndKind)
{
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(0, -5, CZM_SurfaceKind::Argb32));
    EXPECT_EQ(context.GetWidth(), 1);
    EXPECT_EQ(context.GetHeight(), 1);
    EXPECT_EQ(context.GetBitsPerPixel(), 32);

    ASSERT_TRUE(context.Create(200, 100, CZM_SurfaceKind::Rgb24Screen));
    EXPECT_EQ(context.GetBitsPerPixel(), 24);
    context.PaintColor(0x0000FF00);
    ASSERT_TRUE(context.Create(200, 100, CZM_SurfaceKind::Rgb24Screen));
    EXPECT_EQ(PixelAt(context, 5, 5)[1], 255) << "an unchanged buffer keeps its pixels";

    // Same size, other kind: a new surface with the new format (an RGB buffer has no alpha to read).
    ASSERT_TRUE(context.Create(200, 100, CZM_SurfaceKind::Argb32));
    EXPECT_EQ(cairo_image_surface_get_format(cairo_get_target(context.GetCairo())), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(PixelAt(context, 5, 5), (std::array {0, 0, 0, 0}));
    ASSERT_TRUE(context.Create(200, 101, CZM_SurfaceKind::Argb32));
    EXPECT_EQ(context.GetHeight(), 101);

    ASSERT_TRUE(context.Create(4, 4, CZM_SurfaceKind::Mask8));
    EXPECT_EQ(context.GetBitsPerPixel(), 8);
    for (const int kind : {0, 3, 4, 9}) {
        EXPECT_FALSE(context.Create(10, 10, static_cast<CZM_SurfaceKind>(kind))) << kind;
        EXPECT_FALSE(context.IsValid());
        EXPECT_TRUE(context.GetPixels().empty());
    }
    EXPECT_FALSE(context.Create(40000, 10, CZM_SurfaceKind::Argb32)) << "beyond what cairo draws";
    EXPECT_FALSE(context.Create(20000, 20000, CZM_SurfaceKind::Argb32)) << "beyond the picture limit";
    EXPECT_FALSE(context.IsValid());

    // A caller that ignores the failure keeps drawing into nothing, never into freed memory.
    context.PaintColor(0xFF0000FF);
    context.AddRect(0, 0, 10, 10);
    context.Fill();
    context.ShowText("text", 1, 1);
    EXPECT_FALSE(context.WritePng(TempDir() / "none.png"));
    const CZM_DrawContext untouched;
    EXPECT_FALSE(untouched.IsValid());
}

TEST(DrawContext, ColoursIgnoreTheTopByteAndBadDashesDrawSolid)
{
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(20, 10, CZM_SurfaceKind::Argb32));
    context.PaintColor(0xFF0000FF);
    EXPECT_EQ(PixelAt(context, 3, 3), (std::array {0, 0, 255, 255}));
    context.SetColorAlpha(0x00FF0000, 0.5);
    context.FillRectD(0, 0, 10, 10, 0x00FF0000);  // FillRectD sets an opaque colour
    EXPECT_EQ(PixelAt(context, 3, 3), (std::array {255, 0, 0, 255}));

    const double dash[] = {3.0, 1.0};
    context.SetDash(dash);
    context.SetDotted(2);
    EXPECT_EQ(cairo_get_dash_count(context.GetCairo()), 2);
    context.SetDotted(0);
    EXPECT_EQ(cairo_get_dash_count(context.GetCairo()), 0);

    // A dash list cairo refuses would disable the context for good; it draws solid instead.
    const double broken[] = {4.0, -1.0};
    context.SetDash(broken);
    const double zeros[] = {0.0, 0.0};
    context.SetDash(zeros);
    context.SetLineWidth(2.0);
    context.SetColor(0x0000FF00);
    context.MoveTo(0, 5);
    context.LineTo(20, 5);
    context.Stroke();
    EXPECT_EQ(cairo_status(context.GetCairo()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(PixelAt(context, 15, 5), (std::array {0, 255, 0, 255}));

    context.ShowText("\xff\xfe broken", 1, 9);  // invalid UTF-8 is replaced, not fatal
    EXPECT_EQ(cairo_status(context.GetCairo()), CAIRO_STATUS_SUCCESS);
}

TEST(DrawContext, ImagesGoInPremultipliedAndComeOutStraight)
{
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(2, 1, CZM_SurfaceKind::Argb32));
    CZM_Image pixel;
    const std::uint8_t rgba[] = {200, 100, 50, 128, 7, 6, 5, 0};
    ASSERT_TRUE(pixel.Create(2, 1, 32, rgba));
    ASSERT_TRUE(context.DrawImage(pixel, 0, 0, false));
    EXPECT_EQ(PixelAt(context, 0, 0), (std::array {25, 50, 100, 128}));

    // Stored straight into the surface: 16, 32, 64 at alpha 128, and colour under alpha 0.
    std::span<std::uint8_t> raw = context.GetPixels();
    const std::uint8_t stored[] = {64, 32, 16, 128, 5, 6, 7, 0};
    std::copy(std::begin(stored), std::end(stored), raw.begin());
    context.MarkDirty();
    const std::unique_ptr<CZM_Image> image = context.ToImage();
    ASSERT_TRUE(image);
    const std::vector<int> straight(image->GetPixels().begin(), image->GetPixels().end());
    EXPECT_EQ(straight, (std::vector<int> {31, 63, 127, 128, 7, 6, 5, 0}));
    CZM_Image copy;
    ASSERT_TRUE(context.CopyToImage(copy));
    EXPECT_EQ(copy.GetPixels()[0], 16) << "CopyToImage keeps the premultiplied bytes";
}

TEST(DrawContext, DrawImageClipsEverySideAndReadsRowsEitherWay)
{
    CZM_Image image;
    ASSERT_TRUE(image.Create(3, 3, 24));
    for (int i = 0; i < 9; ++i) {
        image.GetPixels()[static_cast<std::size_t>(i) * 3] = static_cast<std::uint8_t>(10 * (i + 1));  // red
        image.GetPixels()[static_cast<std::size_t>(i) * 3 + 1] = 1;
    }
    struct Case {
        int x, y;
        bool bottomUp;
        int redAtOrigin;  // image pixel that lands on surface (0, 0)
        int redAtOneOne;
    };
    const Case cases[] = {
        {0, 0, false, 10, 50},
        {-1, -1, false, 50, 90},  // left and top overrun clipped, not written before the rows
        {-2, 0, true, 90, 0},  // rows from the last; the third column lands on 0
        {1, 1, false, 0, 10},
    };
    for (const Case& c : cases) {
        CZM_DrawContext context;
        ASSERT_TRUE(context.Create(2, 2, CZM_SurfaceKind::Argb32));
        ASSERT_TRUE(context.DrawImage(image, c.x, c.y, c.bottomUp));
        EXPECT_EQ(PixelAt(context, 0, 0)[2], c.redAtOrigin) << c.x << "," << c.y;
        EXPECT_EQ(PixelAt(context, 1, 1)[2], c.redAtOneOne) << c.x << "," << c.y;
    }
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(2, 2, CZM_SurfaceKind::Argb32));
    EXPECT_TRUE(context.DrawImage(image, -5, 100, false)) << "wholly outside draws nothing";
    EXPECT_EQ(PixelAt(context, 0, 0)[3], 0);
    CZM_DrawContext mask;
    ASSERT_TRUE(mask.Create(2, 2, CZM_SurfaceKind::Mask8));
    EXPECT_FALSE(mask.DrawImage(image, 0, 0, false));
}

TEST(DrawContext, GradientFillScalesStopOpacityAndKeepsTheSource)
{
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(100, 10, CZM_SurfaceKind::Argb32));
    CZM_TalvoGradient gradient;
    gradient.SetTwoStops(0xFF0000FF, 1.0f, 0xFFFF0000, 1.0f);  // red to blue
    gradient.SetLinearPoints(0, 0, 100, 0);
    context.SetColor(0x0000FF00);
    context.AddRect(0, 0, 100, 10);
    context.FillWithGradient(gradient, 0.5);
    EXPECT_EQ(context.GetSaveDepth(), 0);
    const auto left = PixelAt(context, 0, 5);
    const auto right = PixelAt(context, 99, 5);
    EXPECT_NEAR(left[3], 128, 1);
    EXPECT_NEAR(left[2], 127, 2);
    EXPECT_NEAR(right[0], 127, 2);
    context.AddRect(0, 0, 1, 1);
    context.Fill();
    EXPECT_EQ(PixelAt(context, 0, 0), (std::array {0, 255, 0, 255})) << "the colour set before is in force";

    // Radial: from the centre point out to the circle through the right edge.
    CZM_TalvoGradient radial;
    radial.SetType(CZM_GradientType::Radial);
    radial.SetTwoStops(0xFF000000, 1.0f, 0xFFFFFFFF, 1.0f);
    CZM_DrawContext swatch;
    ASSERT_TRUE(swatch.Create(41, 41, CZM_SurfaceKind::Argb32));
    radial.DrawSwatch(swatch, {0, 0, 40, 40}, true);
    EXPECT_LT(PixelAt(swatch, 20, 20)[0], 10);
    EXPECT_GT(PixelAt(swatch, 39, 20)[0], 240);
    EXPECT_EQ(radial.GetPlacedPoints(), CZM_TalvoGradient::PointSet {}) << "preserve keeps the points";
}

TEST(DrawContext, ARampInItsOwnCoordinatesPaintsAtAnyScaleOfThem)
{
    // The same ellipse about (50, 50), radii 40 across and 20 down, from coordinates a million
    // times the drawing's, a millionth of them, and the drawing's own: the painting must not
    // depend on them, and cairo must not be left in an error state.
    for (const double unit : {1e-6, 1e6, 1.0}) {
        CZM_TalvoGradient gradient;
        gradient.SetType(CZM_GradientType::Radial);
        gradient.SetTwoStops(0xFF000000, 1.0f, 0xFFFFFFFF, 1.0f);
        gradient.SetRadialPoints(50 * unit, 50 * unit, 0, 50 * unit, 50 * unit, 20 * unit);
        CZM_Matrix step1;
        CZM_Matrix::Multiply(CZM_Matrix::Scaling(1 / unit, 1 / unit), CZM_Matrix::Translation(-50, -50),
                             step1);
        CZM_Matrix step2;
        CZM_Matrix::Multiply(step1, CZM_Matrix::Scaling(2, 1), step2);
        CZM_Matrix space;
        CZM_Matrix::Multiply(step2, CZM_Matrix::Translation(50, 50), space);
        ASSERT_TRUE(CZM_TalvoGradient::IsSoundSpace(space)) << unit;
        gradient.PlaceInSpace(space);
        ASSERT_FALSE(CZM_Matrix::IsIdentity(gradient.GetSpaceMatrix())) << unit;

        CZM_DrawContext context;
        ASSERT_TRUE(context.Create(100, 100, CZM_SurfaceKind::Argb32));
        context.AddRect(0, 0, 100, 100);
        context.FillWithGradient(gradient, 1.0);
        EXPECT_LT(PixelAt(context, 50, 50)[0], 10) << unit;
        EXPECT_NEAR(PixelAt(context, 70, 50)[0], 255 * 20.5 / 40, 4) << unit;
        EXPECT_NEAR(PixelAt(context, 50, 60)[0], 255 * 10.5 / 20, 4) << unit;
        EXPECT_GT(PixelAt(context, 50, 75)[0], 250) << unit;
    }
    // Spaces no ramp is drawn through: flat, not finite, or squeezed to an edge.
    CZM_Matrix skew;
    skew.m[1][0] = std::tan(89.9999 * std::acos(-1.0) / 180);
    CZM_Matrix infinite;
    infinite.m[2][0] = INFINITY;
    for (const CZM_Matrix& matrix :
         {CZM_Matrix::Scaling(0, 1), CZM_Matrix::Scaling(1e-300, 1), infinite, skew})
        EXPECT_FALSE(CZM_TalvoGradient::IsSoundSpace(matrix));
}

TEST(DrawContext, ScaledPngsFitTheBox)
{
    struct Case {
        int width, height, boxWidth, boxHeight;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {400, 200, 240, 240, 240, 120}, {200, 400, 240, 240, 120, 240}, {240, 240, 240, 240, 240, 240},
        {240, 480, 240, 240, 120, 240},  // the width already fits, the height does not
        {2000, 1, 240, 240, 240, 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        CZM_DrawContext context;
        ASSERT_TRUE(context.Create(c.width, c.height, CZM_SurfaceKind::Argb32));
        context.PaintColor(0x00336699);
        const auto path = dir / "scaled.png";
        ASSERT_TRUE(context.WritePngScaled(path, c.boxWidth, c.boxHeight));
        CZM_ImagePng png;
        ASSERT_TRUE(png.LoadFile(path));
        EXPECT_EQ(png.GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(png.GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
        std::uint32_t packed = 0;
        ASSERT_TRUE(png.GetPixel(c.expectedWidth / 2, c.expectedHeight / 2, packed));
        EXPECT_EQ(packed & 0xFFFFFF, 0x336699u) << "sharpening keeps a flat colour";
    }
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(10, 10, CZM_SurfaceKind::Argb32));
    EXPECT_FALSE(context.WritePngScaled(dir / "none.png", 0, 240));
    EXPECT_FALSE(context.WritePng(dir / "missing" / "x.png"));
}

// The preview is shrunk from the pixels the surface's PNG reads back as, taken without the PNG:
// every premultiplied colour at every alpha, clear pixels with colour left in them, an opaque
// surface and one whose fourth byte is unused.
TEST(DrawContext, PixelsTakenDirectlyAreThoseItsPngReadsBackAs)
{
    struct Case {
        const char* name;
        CZM_SurfaceKind kind;
        bool translucent;
    };
    for (const Case& c : {Case {"every alpha", CZM_SurfaceKind::Argb32, true},
                          Case {"opaque", CZM_SurfaceKind::Argb32, false},
                          Case {"screen with alpha", CZM_SurfaceKind::Argb32Screen, true},
                          Case {"screen without alpha", CZM_SurfaceKind::Rgb24Screen, true}}) {
        SCOPED_TRACE(c.name);
        CZM_DrawContext context;
        ASSERT_TRUE(context.Create(256, 257, c.kind));
        const std::span<std::uint8_t> pixels = context.GetPixels();
        const auto stride = static_cast<std::size_t>(context.GetStride());
        for (int y = 0; y < 257; ++y) {
            for (int x = 0; x < 256; ++x) {
                std::uint8_t* p = pixels.data() + y * stride + x * 4;
                const int a = c.translucent ? std::min(y, 255) : 255;
                p[0] = static_cast<std::uint8_t>(x * a / 255);
                p[1] = static_cast<std::uint8_t>((255 - x) * a / 255);
                p[2] = static_cast<std::uint8_t>(a == 0 ? x : (x * 7 % 256) * a / 255);
                p[3] = static_cast<std::uint8_t>(a);
            }
        }
        context.MarkDirty();
        CZM_ImagePng read;
        ASSERT_TRUE(read.DecodeMemory(context.EncodePng()));
        CZM_Image direct;
        ASSERT_TRUE(context.CopyAsPngReadsBack(direct));
        EXPECT_EQ(direct.GetBitsPerPixel(), read.GetBitsPerPixel());
        EXPECT_EQ(direct.GetWidth(), read.GetWidth());
        EXPECT_EQ(direct.GetHeight(), read.GetHeight());
        EXPECT_TRUE(std::ranges::equal(direct.GetPixels(), read.GetPixels()));
    }
    CZM_DrawContext mask;
    ASSERT_TRUE(mask.Create(8, 8, CZM_SurfaceKind::Mask8));
    CZM_Image none;
    EXPECT_FALSE(mask.CopyAsPngReadsBack(none));
}

// The same picture drawn here and described as SVG must agree pixel for pixel (within
// antialiasing): even-odd holes, cubic curves, strokes and transforms.
TEST(DrawContext, MatchesAnSvgRendererOnTheSamePicture)
{
    if (!marlo::test::HasProgram("rsvg-convert") || !marlo::test::HasProgram("compare"))
        GTEST_SKIP() << "rsvg-convert and ImageMagick are needed";
    TempDir dir;
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(120, 80, CZM_SurfaceKind::Argb32));
    context.PaintColor(0x00FFFFFF);
    context.Save();
    context.Translate(10, 10);
    context.Scale(2, 2);
    context.MoveTo(0, 0);
    context.LineTo(40, 0);
    context.LineTo(40, 30);
    context.LineTo(0, 30);
    context.ClosePath();
    context.AddRect(10, 10, 20, 10);
    context.SetColor(0x000000FF);
    context.Fill();
    context.Restore();
    context.MoveTo(90, 10);
    context.CurveTo(120, 10, 120, 70, 90, 70);
    context.SetLineWidth(4);
    context.SetColor(0x00FF0000);
    context.Stroke();
    ASSERT_TRUE(context.WritePng(dir / "ours.png"));

    const std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80">
<rect width="120" height="80" fill="#ffffff"/>
<path transform="translate(10 10) scale(2)" fill="#ff0000" fill-rule="evenodd"
      d="M0 0 L40 0 L40 30 L0 30 Z M10 10 h20 v10 h-20 Z"/>
<path d="M90 10 C120 10 120 70 90 70" fill="none" stroke="#0000ff" stroke-width="4"/>
</svg>)svg";
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "picture.svg", svg));
    ASSERT_EQ(marlo::test::RunProgram(
                  {"rsvg-convert", "-o", (dir / "theirs.png").string(), (dir / "picture.svg").string()}),
              0);
    // compare answers 0 when no pixel differs by more than the fuzz (antialiased edges may).
    EXPECT_EQ(marlo::test::RunProgram({"compare", "-metric", "AE", "-fuzz", "15%",
                                       (dir / "ours.png").string(), (dir / "theirs.png").string(), "null:"}),
              0);
}

TEST(DrawContext, DeviceScaleDrawsInLogicalPixelsAtDeviceResolution)
{
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(50, 30, CZM_SurfaceKind::Rgb24Screen, 2.0));
    EXPECT_EQ(context.GetWidth(), 50) << "sizes stay logical";
    EXPECT_EQ(context.GetHeight(), 30);
    EXPECT_EQ(context.GetPixelWidth(), 100);
    EXPECT_EQ(context.GetPixelHeight(), 60);
    EXPECT_EQ(context.GetPixels().size(), static_cast<std::size_t>(context.GetStride()) * 60);

    // A rectangle whose edge falls on half a logical pixel: at scale 2 that is a whole device
    // pixel, so the edge is one hard step from white to black with nothing grey between.
    context.PaintColor(0xFFFFFF);
    context.FillRectD(10.5, 5, 40, 25, 0x000000);
    for (int x = 19; x <= 22; ++x) {
        EXPECT_EQ(PixelAt(context, x, 20)[0], x < 21 ? 255 : 0) << "device column " << x;
    }

    // Surfaces of the same scale compose in logical coordinates.
    CZM_DrawContext target;
    ASSERT_TRUE(target.Create(50, 30, CZM_SurfaceKind::Rgb24Screen, 2.0));
    target.PaintColor(0x0000FF);
    context.PaintOnto(5, 0, target);
    EXPECT_EQ(PixelAt(target, 9, 20)[2], 255) << "left of the copy keeps the target's red";
    EXPECT_EQ(PixelAt(target, 10, 20), PixelAt(context, 0, 20));
    EXPECT_EQ(PixelAt(target, 31, 20)[0], 0) << "the edge moved by five logical pixels";

    // An unchanged scale keeps the pixels; another makes a new surface; a senseless one counts as 1.
    ASSERT_TRUE(context.Create(50, 30, CZM_SurfaceKind::Rgb24Screen, 2.0));
    EXPECT_EQ(PixelAt(context, 30, 20)[0], 0);
    for (const double scale : {1.0, 0.25, -3.0, std::nan("")}) {
        ASSERT_TRUE(context.Create(50, 30, CZM_SurfaceKind::Rgb24Screen, scale)) << scale;
        EXPECT_EQ(context.GetDeviceScale(), 1.0) << scale;
        EXPECT_EQ(context.GetPixelWidth(), 50) << scale;
    }
    ASSERT_TRUE(context.Create(3, 3, CZM_SurfaceKind::Argb32, 1.5));
    EXPECT_EQ(context.GetPixelWidth(), 5) << "rounded up so the whole logical area is covered";
    EXPECT_FALSE(context.Create(20000, 10, CZM_SurfaceKind::Argb32, 2.0)) << "too wide in device pixels";

    // Pictures read back at device resolution.
    ASSERT_TRUE(context.Create(4, 2, CZM_SurfaceKind::Argb32, 2.0));
    const std::unique_ptr<CZM_Image> image = context.ToImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->GetHeight(), 4);
}
