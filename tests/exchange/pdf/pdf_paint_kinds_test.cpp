// The paints a PDF page holds beyond plain colours and ramps: calculator and sampled functions,
// the shading kinds the model has no gradient of, tiling patterns, soft masks, form boxes and
// colour-key masks.
#include "exchange/pdf/object_importer_pdf.h"
#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"
#include "objects/object_image.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "pdf_test_page.h"
#include "support/mesh_shading_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using marlo::test::TestPdf;

using marlo::test::kPoint;
constexpr auto Read = marlo::test::ReadInPlace;

void CollectLeaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.IsGroup())
        out.push_back(&object);
    for (const auto& child : object.Children())
        CollectLeaves(*child, out);
}

std::vector<CZM_TalvoObject*> Leaves(CZM_TalvoObject& root)
{
    std::vector<CZM_TalvoObject*> out;
    CollectLeaves(root, out);
    return out;
}

/// The channels of a 0xAABBGGRR colour.
int Red(std::uint32_t c)
{
    return static_cast<int>(c & 0xFF);
}
int Green(std::uint32_t c)
{
    return static_cast<int>(c >> 8 & 0xFF);
}
int Blue(std::uint32_t c)
{
    return static_cast<int>(c >> 16 & 0xFF);
}

std::uint32_t FillOf(const CZM_TalvoObject& object)
{
    std::uint32_t color = 0;
    (void)object.GetFillColor(color);
    return color;
}

/// The colours (0xRRGGBB) of the 200 by 100 point page, painted on white, at each of the points
/// across at `up` points from its foot.
std::vector<std::uint32_t> PaintedAcross(CZM_TalvoObject& root, std::initializer_list<double> across,
                                         double up)
{
    CZM_DrawContext context;
    EXPECT_TRUE(context.Create(static_cast<int>(200 * kPoint), static_cast<int>(100 * kPoint),
                               CZM_SurfaceKind::Argb32));
    context.PaintColor(0xFFFFFFFF);
    root.Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    context.Flush();
    std::vector<std::uint32_t> out;
    const auto py = static_cast<std::size_t>((100 - up) * kPoint);
    for (const double x : across) {
        const auto px = static_cast<std::size_t>(x * kPoint);
        const std::uint8_t* p = context.GetPixels().data() + py * context.GetStride() + px * 4;  // B, G, R, A
        out.push_back(std::uint32_t {p[2]} << 16 | std::uint32_t {p[1]} << 8 | p[0]);
    }
    return out;
}

/// The green of the page, as PaintedAcross paints it, at each of the points.
std::vector<int> GreenAcross(CZM_TalvoObject& root, std::initializer_list<double> across, double up)
{
    std::vector<int> out;
    for (const std::uint32_t color : PaintedAcross(root, across, up))
        out.push_back(static_cast<int>(color >> 8 & 0xFF));
    return out;
}

/// A graphics state whose soft mask (`mask`: its entries but the group) is a transparency group
/// of the 100 by 100 point box painting `content`.
std::string MaskState(TestPdf& pdf, const std::string& mask, const std::string& content,
                      const std::string& resources)
{
    const int group = pdf.AddStream(
        "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency >> " + resources,
        content);
    return "<< /SMask << " + mask + " /G " + std::to_string(group) + " 0 R >> >>";
}

}  // namespace

TEST(PdfPaintKinds, CalculatorAndSampledFunctionsColourRampsAndInks)
{
    // A calculator ramp from red to blue, a sampled ramp (two samples, green to white), and a
    // separation ink whose calculator tint transform gives orange in RGB.
    TestPdf pdf;
    const int calculator = pdf.AddStream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]",
                                         "{ dup 1 exch sub exch 0 exch }");
    const int sampled = pdf.AddStream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] "
                                      "/BitsPerSample 8",
                                      std::string("\x00\xFF\x00\xFF\xFF\xFF", 6));
    const int tint = pdf.AddStream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]",
                                   "{ dup 1 exch 0.5 mul 1 exch sub exch 1 exch sub }");
    const auto shading = [](int function) {
        return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function "
            + std::to_string(function) + " 0 R >>";
    };
    pdf.AddPage("q 0 0 100 50 re W n /A sh Q q 0 50 100 50 re W n /B sh Q /Ink cs 1 sc 120 10 20 20 re f",
                "<< /Shading << /A " + shading(calculator) + " /B " + shading(sampled)
                    + " >> /ColorSpace << /Ink [/Separation /Orange /DeviceRGB " + std::to_string(tint)
                    + " 0 R] >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 3u);
    const CZM_TalvoGradient* a = leaves[0]->GetFillGradient();
    const CZM_TalvoGradient* b = leaves[1]->GetFillGradient();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetStops().front().color & 0xFFFFFF, 0x0000FFu);  // red
    EXPECT_EQ(a->GetStops().back().color & 0xFFFFFF, 0xFF0000u);  // blue
    const auto& middle = a->GetStops()[a->GetStops().size() / 2];
    EXPECT_NEAR(Red(middle.color), 128, 1);
    EXPECT_EQ(b->GetStops().front().color & 0xFFFFFF, 0x00FF00u);  // green
    EXPECT_EQ(b->GetStops().back().color & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(Red(b->GetStops()[b->GetStops().size() / 2].color), 128, 1);
    // Tint 1: red 1, green 0.5, blue 0.
    const std::uint32_t ink = FillOf(*leaves[2]);
    EXPECT_EQ(Red(ink), 255);
    EXPECT_NEAR(Green(ink), 128, 1);
    EXPECT_EQ(Blue(ink), 0);
}

TEST(PdfPaintKinds, FunctionsNestedBeyondAnyRealRampAreNotRead)
{
    // Six levels of stitching functions, each of a thousand parts that are all the level below:
    // read whole, a million million functions. The ramp is not read, and its clip outline keeps
    // the grey a shading it cannot read takes.
    TestPdf pdf;
    int below = pdf.Add("<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 1 0] /N 1 >>");
    for (int level = 0; level < 6; ++level) {
        std::string parts;
        std::string bounds;
        std::string encode;
        for (int i = 0; i < 1000; ++i) {
            parts += std::to_string(below) + " 0 R ";
            if (i > 0)
                bounds += std::to_string(i / 1000.0) + " ";
            encode += "0 1 ";
        }
        below = pdf.Add("<< /FunctionType 3 /Domain [0 1] /Functions [" + parts + "] /Bounds [" + bounds
                        + "] /Encode [" + encode + "] >>");
    }
    pdf.AddPage("q 10 10 50 50 re W n /A sh Q",
                "<< /Shading << /A << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function "
                    + std::to_string(below) + " 0 R >> >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->GetFillGradient(), nullptr);
    EXPECT_EQ(Green(FillOf(*leaves[0])), 128);
}

TEST(PdfPaintKinds, MeshAndFunctionShadingsComeInAsPrintedPicturesOfWhatTheyPaint)
{
    const auto source = marlo::test::SourcePath("tests/exchange/pdf/fixtures/mesh_shadings.pdf");
    CZM_TalvoObjectImporterPdf importer;
    auto root = importer.ImportPage(source, 0, CZM_ImportFlags::KeepPlacement);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    // Five shadings painted by "sh" and the diamond's fill: a picture each, printed and not cut.
    // The diamond's outline is cut and has no fill of its own; its picture shows inside it.
    int pictures = 0;
    std::vector<const CZM_TalvoObject*> outlines;
    for (CZM_TalvoObject* leaf : Leaves(*root)) {
        if (dynamic_cast<CZM_TalvoObjectImage*>(leaf) != nullptr) {
            ++pictures;
            CZM_CutDrawType cut {};
            (void)leaf->GetCutDrawType(cut);
            EXPECT_EQ(cut, CZM_CutDrawType::PrintCutPrint);
        } else if (leaf->GetParent()->GetClipChild() != leaf) {
            outlines.push_back(leaf);
        }
    }
    EXPECT_EQ(pictures, 6);
    ASSERT_EQ(outlines.size(), 1u);
    CZM_CutDrawType cut {};
    (void)outlines[0]->GetCutDrawType(cut);
    EXPECT_EQ(cut, CZM_CutDrawType::Cut);
    CZM_FillType fill {};
    (void)outlines[0]->GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::None);
    EXPECT_NEAR(outlines[0]->GetTightBox().Width(), 76 * kPoint, 1e-6);
    marlo::test::PaintedPage(*root, 300, 200).ExpectColors(marlo::test::kMeshShadingPoints, 8);
}

TEST(PdfPaintKinds, TilingPatternsBecomePatternFillsOverTheColourTheirCellAveragesTo)
{
    // A coloured cell half red, half blue; an uncoloured cell a quarter covered, painted green:
    // on white paper that is three quarters white. Both tile the page in 10-point steps from its
    // corner; outline views show the cells' mean colour.
    TestPdf pdf;
    const int coloured
        = pdf.AddStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                        "/YStep 10 /Resources << >>",
                        "1 0 0 rg 0 0 5 10 re f 0 0 1 rg 5 0 5 10 re f");
    const int uncoloured
        = pdf.AddStream("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                        "/YStep 10 /Resources << >>",
                        "0 0 5 5 re f");
    pdf.AddPage("/Pattern cs /P1 scn 10 10 40 40 re f /Q cs 0 1 0 /P2 scn 60 10 40 40 re f",
                "<< /Pattern << /P1 " + std::to_string(coloured) + " 0 R /P2 " + std::to_string(uncoloured)
                    + " 0 R >> /ColorSpace << /Q [/Pattern /DeviceRGB] >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    const std::uint32_t half = FillOf(*leaves[0]);
    EXPECT_NEAR(Red(half), 128, 4);
    EXPECT_NEAR(Green(half), 0, 4);
    EXPECT_NEAR(Blue(half), 128, 4);
    const std::uint32_t quarter = FillOf(*leaves[1]);
    EXPECT_NEAR(Red(quarter), 191, 4);
    EXPECT_NEAR(Green(quarter), 255, 4);
    EXPECT_NEAR(Blue(quarter), 191, 4);
    const double shapeLeft[] = {10, 60};
    for (std::size_t i = 0; i < 2; ++i) {
        CZM_FillType type {};
        (void)leaves[i]->GetFillType(type);
        EXPECT_EQ(type, CZM_FillType::Pattern) << i;
        const CZM_TalvoPatternFill* fill = nullptr;
        ASSERT_EQ(leaves[i]->GetPatternFill(fill), CZM_QueryAnswer::Same) << i;
        EXPECT_NEAR(fill->GetWidth(), 10.0 / 72, 1e-9);
        EXPECT_NEAR(fill->GetHeight(), 10.0 / 72, 1e-9);
        // The grid meets the page's corner: the cell whose top is 10 points above the bottom
        // edge starts 10 (or 60) points left of the shape and 40 points below its top.
        EXPECT_NEAR(fill->GetOriginX(), -shapeLeft[i] / 72, 1e-9) << i;
        EXPECT_NEAR(fill->GetOriginY(), 40.0 / 72, 1e-9) << i;
        CZM_Image tile;
        ASSERT_TRUE(fill->LoadStoredImage(tile)) << i;
        const auto pixel = [&](double fx, double fy) {
            const int x = static_cast<int>(fx * tile.GetWidth());
            const int y = static_cast<int>(fy * tile.GetHeight());
            return tile.GetPixels().subspan(
                static_cast<std::size_t>((y * tile.GetWidth() + x) * tile.GetBytesPerPixel()), 4);
        };
        if (i == 0) {
            EXPECT_EQ(pixel(0.25, 0.5)[0], 255) << "red on the left";
            EXPECT_EQ(pixel(0.75, 0.5)[2], 255) << "blue on the right";
        } else {
            EXPECT_EQ(pixel(0.25, 0.75)[1], 255) << "green in the bottom-left quarter";
            EXPECT_EQ(pixel(0.25, 0.75)[0], 0);
            EXPECT_EQ(pixel(0.75, 0.25)[3], 0) << "clear elsewhere";
        }
    }
}

TEST(PdfPaintKinds, WhatLiesUnderATilingPatternShowsThroughTheGapsOfItsCells)
{
    // A blue page under two patterns whose cells paint their left half only: one in green of its
    // own, one uncoloured and painted green.
    TestPdf pdf;
    const int coloured
        = pdf.AddStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                        "/YStep 10 /Resources << >>",
                        "0 1 0 rg 0 0 5 10 re f");
    const int uncoloured
        = pdf.AddStream("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                        "/YStep 10 /Resources << >>",
                        "0 0 5 10 re f");
    pdf.AddPage(
        "0 0 1 rg 0 0 200 100 re f /Pattern cs /P1 scn 0 0 100 100 re f /Q cs 0 1 0 /P2 scn 100 0 100 "
        "100 re f",
        "<< /Pattern << /P1 " + std::to_string(coloured) + " 0 R /P2 " + std::to_string(uncoloured)
            + " 0 R >> /ColorSpace << /Q [/Pattern /DeviceRGB] >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    const std::vector<std::uint32_t> painted = PaintedAcross(*root, {22.5, 27.5, 122.5, 127.5}, 55);
    EXPECT_EQ(painted[0], 0x00FF00u) << "the coloured cell's paint";
    EXPECT_EQ(painted[1], 0x0000FFu) << "blue through its gap";
    EXPECT_EQ(painted[2], 0x00FF00u) << "the uncoloured cell's ink";
    EXPECT_EQ(painted[3], 0x0000FFu) << "blue through its gap";
}

TEST(PdfPaintKinds, LinesStrokedWithAPatternTakeItsMeanColour)
{
    // A ramp from red to blue gives purple; a cell half red on white paper, pink.
    const std::uint32_t wanted[] = {0x800080, 0xFF8080};  // 0xRRGGBB
    TestPdf pdf;
    const int cell = pdf.AddStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                   "/YStep 10 /Resources << >>",
                                   "1 0 0 rg 0 0 5 10 re f");
    pdf.AddPage(
        "4 w /Pattern CS /R SCN 10 20 m 190 20 l S /T SCN 10 60 m 190 60 l S",
        "<< /Pattern << /R << /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords "
        "[10 0 190 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> "
        "/T "
            + std::to_string(cell) + " 0 R >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    std::size_t line = 0;
    for (CZM_TalvoObject* leaf : Leaves(*root)) {
        ASSERT_LT(line, std::size(wanted));
        std::uint32_t color = 0;
        (void)leaf->GetStrokeColor(color);
        EXPECT_NEAR(Red(color), static_cast<int>(wanted[line] >> 16), 4) << line;
        EXPECT_NEAR(Green(color), static_cast<int>(wanted[line] >> 8 & 0xFF), 4) << line;
        EXPECT_NEAR(Blue(color), static_cast<int>(wanted[line] & 0xFF), 4) << line;
        ++line;
    }
    EXPECT_EQ(line, std::size(wanted));
}

TEST(PdfPaintKinds, TilingPatternsMirroredOnThePageTileTheirCellMirrored)
{
    // Writers that draw the page y-down give their patterns a matrix that turns the cell over. The
    // cell is red in its top-right quarter; turned over top to bottom or side to side (then moved
    // 5 points from the page's corner), that quarter lies at the bottom right or the top left.
    struct Case {
        const char* what;
        const char* matrix;
        double redX, redY;  // where in the tile picture the red quarter lies, 0..1 from its top left
        double gridX, gridY;  // where a corner of the grid lies on the page, in points, y up
    };
    for (const Case& c : {
             Case {"top to bottom", "[1 0 0 -1 0 95]", 0.75, 0.75, 0, 95},
             Case {"side to side", "[-1 0 0 1 95 0]", 0.25, 0.25, 95, 10},
         }) {
        SCOPED_TRACE(c.what);
        TestPdf pdf;
        const int cell
            = pdf.AddStream(std::string("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                                        "/XStep 10 /YStep 10 /Resources << >> /Matrix ")
                                + c.matrix,
                            "1 0 0 rg 5 5 5 5 re f");
        pdf.AddPage("/Pattern cs /P scn 20 20 40 30 re f",
                    "<< /Pattern << /P " + std::to_string(cell) + " 0 R >> >>");
        auto root = Read(pdf);
        ASSERT_NE(root, nullptr);
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u);
        const CZM_TalvoPatternFill* fill = nullptr;
        ASSERT_EQ(leaves[0]->GetPatternFill(fill), CZM_QueryAnswer::Same) << "a pattern, not its mean colour";
        EXPECT_NEAR(fill->GetWidth(), 10.0 / 72, 1e-9);
        // The shape's top-left corner lies at 20, 50 points; the grid's lines run every 10 points
        // through the corner.
        const auto offGrid = [](double points) {
            const double past = std::fmod(std::fmod(points, 10.0) + 10.0, 10.0);
            return std::min(past, 10.0 - past);
        };
        EXPECT_NEAR(offGrid(-fill->GetOriginX() * 72 + 20 - c.gridX), 0.0, 1e-6);
        EXPECT_NEAR(offGrid(fill->GetOriginY() * 72 - 50 + c.gridY), 0.0, 1e-6);
        CZM_Image tile;
        ASSERT_TRUE(fill->LoadStoredImage(tile));
        const auto red = [&](double fx, double fy) {
            const int x = static_cast<int>(fx * tile.GetWidth());
            const int y = static_cast<int>(fy * tile.GetHeight());
            const auto p = tile.GetPixels().subspan(
                static_cast<std::size_t>((y * tile.GetWidth() + x) * tile.GetBytesPerPixel()), 3);
            return p[0] == 255 && p[1] == 0 && p[2] == 0;
        };
        EXPECT_TRUE(red(c.redX, c.redY));
        EXPECT_FALSE(red(1 - c.redX, 1 - c.redY)) << "paper across from it";
    }
}

TEST(PdfPaintKinds, SoftMasksShowWhatTheyLetThroughAsAPrintedPictureAndNoneEndsThem)
{
    // A red square from 10 to 30 points under each mask, then one under /SMask /None.
    struct Case {
        const char* what;
        std::string mask;  // the mask's entries but its group
        std::string group;  // the group's content
        std::string groupResources;
        double left, right;  // the strength at 15 and at 25 points across
    };
    const std::string invert = "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>";
    for (const Case& c : {
             Case {"a luminosity mask white left of 20 points", "/S /Luminosity", "1 g 0 0 20 100 re f", "",
                   1, 0},
             Case {"black right of 20 points over a white backdrop", "/S /Luminosity /BC [1]",
                   "0 g 20 0 80 100 re f", "", 1, 0},
             Case {"an alpha mask half covered all over", "/S /Alpha", "/A gs 0 0 100 100 re f",
                   "/Resources << /ExtGState << /A << /ca 0.5 >> >> >>", 0.5, 0.5},
             Case {"a luminosity mask turned over by its transfer", "/S /Luminosity /TR " + invert,
                   "1 g 0 0 20 100 re f", "", 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        TestPdf pdf;
        pdf.AddPage("/M gs 1 0 0 rg 10 10 20 20 re f /Off gs 40 10 20 20 re f",
                    "<< /ExtGState << /M " + MaskState(pdf, c.mask, c.group, c.groupResources)
                        + " /Off << /SMask /None >> >> >>");
        auto root = Read(pdf);
        ASSERT_NE(root, nullptr);
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 2u);
        // What the mask lets through is printed, not cut; what follows /None is a plain shape.
        EXPECT_EQ(leaves[0]->GetKind(), CZM_ObjectKind::Image);
        EXPECT_FALSE(leaves[0]->CanBeCut());
        double alpha = 0.0;
        ASSERT_EQ(leaves[1]->GetFillAlpha(alpha), CZM_QueryAnswer::Same);
        EXPECT_DOUBLE_EQ(alpha, 1.0);
        const std::vector<int> green = GreenAcross(*root, {15, 25}, 20);
        EXPECT_NEAR(green[0], 255 * (1 - c.left), 12);
        EXPECT_NEAR(green[1], 255 * (1 - c.right), 12);
    }
}

TEST(PdfPaintKinds, PastThePicturesAMaskAllowsWhatItCoversFadesByItsMeanStrength)
{
    // Eighty small squares under one mask: the first come in as pictures, the last as shapes
    // faded by the mask's mean strength over its box.
    struct Case {
        const char* what;
        std::string mask;
        std::string group;
        std::string groupResources;
        double strength;
    };
    for (const Case& c : {
             Case {"an alpha mask half covered all over", "/S /Alpha", "/A gs 0 0 100 100 re f",
                   "/Resources << /ExtGState << /A << /ca 0.5 >> >> >>", 0.5},
             Case {"a luminosity mask white over four fifths of its box", "/S /Luminosity",
                   "1 g 0 0 80 100 re f", "", 0.8},
         }) {
        SCOPED_TRACE(c.what);
        TestPdf pdf;
        std::string content = "/M gs 1 0 0 rg";
        for (int i = 0; i < 80; ++i)
            content += " " + std::to_string(i) + " 10 0.5 0.5 re f";
        pdf.AddPage(content,
                    "<< /ExtGState << /M " + MaskState(pdf, c.mask, c.group, c.groupResources) + " >> >>");
        auto root = Read(pdf);
        ASSERT_NE(root, nullptr);
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 80u);
        double alpha = 0.0;
        ASSERT_EQ(leaves.back()->GetFillAlpha(alpha), CZM_QueryAnswer::Same);
        EXPECT_NEAR(alpha, c.strength, 0.02);
    }
}

TEST(PdfPaintKinds, ATransparencyGroupTakesTheAlphaInForceAsAWhole)
{
    // Two overlapping red squares in a group painted at half strength; within the group the
    // alpha starts afresh, so the group's own /ca 1 does not undo the half, and where the
    // squares overlap the page is no redder than where they do not.
    TestPdf pdf;
    const int form
        = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency "
                        ">> /Resources << /ExtGState << /One << /ca 1 >> >> >>",
                        "/One gs 1 0 0 rg 10 10 20 20 re f 20 10 20 20 re f");
    pdf.AddPage("/H gs /F Do",
                "<< /ExtGState << /H << /ca 0.5 >> >> /XObject << /F " + std::to_string(form) + " 0 R >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    for (const int green : GreenAcross(*root, {15, 25, 35}, 20))
        EXPECT_NEAR(green, 128, 3);
}

TEST(PdfPaintKinds, AFormsBoxClipsWhatItDraws)
{
    TestPdf pdf;
    const int form = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 50 10 re f");
    pdf.AddPage("/F Do", "<< /XObject << /F " + std::to_string(form) + " 0 R >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    const CZM_TalvoObject* group = root->GetChild(0);
    ASSERT_NE(group->GetClipChild(), nullptr) << "the bar reaches past the box";
    EXPECT_NEAR(group->GetClipChild()->GetTightBox().right, 20 * kPoint, 1e-6);
}

TEST(PdfPaintKinds, ColourKeyedSamplesAreNotPainted)
{
    // Two grey pixels, 10 and 200: a key of 0 to 50 hides the first.
    TestPdf pdf;
    const int image
        = pdf.AddStream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                        "/BitsPerComponent 8 /Mask [0 50]",
                        std::string("\x0A\xC8", 2));
    pdf.AddPage("q 200 0 0 100 0 0 cm /Im Do Q",
                "<< /XObject << /Im " + std::to_string(image) + " 0 R >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    CZM_Image pixels;
    ASSERT_NE(marlo::test::OnlyPicture(*root, pixels), nullptr);
    const int bpp = pixels.GetBytesPerPixel();
    ASSERT_EQ(bpp, 4);
    EXPECT_EQ(pixels.GetPixels()[3], 0);
    EXPECT_EQ(pixels.GetPixels()[static_cast<std::size_t>((pixels.GetWidth() - 1) * bpp + 3)], 255);
}

TEST(PdfPaintKinds, AShapeFilledWithAMeshShowsItOnlyWhereTheMeshPaints)
{
    // The page-wide rectangle filled with a mesh pattern of one red triangle and no background:
    // the rectangle is cut, and the picture inside it is clear past the triangle.
    std::string triangle;
    for (const auto& [x, y] : {std::pair {0, 0}, std::pair {255, 0}, std::pair {0, 255}})
        triangle += {'\0', static_cast<char>(x), static_cast<char>(y), '\xFF', '\0', '\0'};
    TestPdf pdf;
    const int mesh
        = pdf.AddStream("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                        "/BitsPerFlag 8 /Decode [0 100 0 100 0 1 0 1 0 1]",
                        triangle);
    pdf.AddPage("/Pattern cs /P scn 0 0 200 100 re f",
                "<< /Pattern << /P << /PatternType 2 /Shading " + std::to_string(mesh) + " 0 R >> >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 3u);  // the picture's clip, the picture and the outline
    const CZM_TalvoObject& outline = *leaves[2];
    EXPECT_NEAR(outline.GetTightBox().Width(), 200 * kPoint, 1e-6);
    EXPECT_EQ(FillOf(outline) & 0xFFFFFF, 0x0000FFu) << "red, its mean, for views of outlines";
    marlo::test::PaintedPage page(*root, 200, 100);
    EXPECT_EQ(page.At(20, 20), 0xFF0000u);
    EXPECT_EQ(page.At(150, 80), 0xFFFFFFu);
}

TEST(PdfPaintKinds, ShapesFilledWithOnePatternShareItsPicture)
{
    TestPdf pdf;
    const int cell = pdf.AddStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                   "/YStep 10 /Resources << >>",
                                   "1 0 0 rg 0 0 5 10 re f");
    std::string content = "/Pattern cs /P scn";
    for (int i = 0; i < 50; ++i)
        content += " " + std::to_string(i * 3) + " 10 2 2 re f";
    pdf.AddPage(content, "<< /Pattern << /P " + std::to_string(cell) + " 0 R >> >>");
    auto root = Read(pdf);
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 50u);
    const CZM_TalvoPatternFill* first = nullptr;
    const CZM_TalvoPatternFill* last = nullptr;
    ASSERT_EQ(leaves.front()->GetPatternFill(first), CZM_QueryAnswer::Same);
    ASSERT_EQ(leaves.back()->GetPatternFill(last), CZM_QueryAnswer::Same);
    EXPECT_TRUE(first->GetStoredPath().IsSamePath(last->GetStoredPath())) << "one file for the pattern";
    EXPECT_NE(first->GetOriginX(), last->GetOriginX()) << "each shape meets the grid where it lies";
}
