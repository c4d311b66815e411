// Tiling patterns (`makepattern`, `setpattern`) fill their outlines as the program's pattern
// fills: the outline is what the blade cuts, the pattern's cells are only printed.
#include "postscript/object_importer_ps.h"

#include "postscript/postscript_shape_builder.h"

#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/styles/pattern_fill.h"
#include "postscript_test_support.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>

namespace {

using marlo::test::AsBytes;
using marlo::test::CutDrawType;
using marlo::test::FillColor;
using marlo::test::FillType;

/// An EPS file whose box is the disc or square its body paints.
std::string Eps(std::string_view box, std::string_view body)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + std::string(box) + "\n%%EndComments\n"
        + std::string(body) + "\nshowpage\n%%EOF\n";
}

std::unique_ptr<CZM_TalvoObject> ImportFile(const std::string& file)
{
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::None, "pattern.eps");
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

/// The share of pixels our painting of the imported file puts apart from Ghostscript's picture
/// of it (1 when Ghostscript fails on it).
double ShareApartFromGhostscript(CZM_TalvoObject& root, const std::string& file)
{
    const marlo::test::TempDir dir;
    const auto source = dir / "drawing.eps";
    std::ofstream(source) << file;
    const auto expected = marlo::test::GhostscriptPicture(source);
    return expected ? marlo::test::PaintedDifferingShare(root, *expected) : 1.0;
}

/// A cell of red and blue checks, 24 points a side, as a pattern dictionary.
constexpr std::string_view kChecks
    = "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 24 24] /XStep 24 /YStep 24 "
      "/PaintProc { pop 0.8 0.1 0.1 setrgbcolor 0 0 12 12 rectfill "
      "0.1 0.1 0.8 setrgbcolor 12 12 12 12 rectfill } >> ";

}  // namespace

TEST(PostscriptPattern, TilingPatternsFillTheirOutlinesAsGhostscriptPaintsThem)
{
    const auto source = marlo::test::SourcePath("tests/postscript/fixtures/tiling_patterns.eps");
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    // One shape per fill: the square and the disc are the outlines cut, the cells no shapes.
    ASSERT_EQ(root->GetChildCount(), 2);
    for (const auto& shape : root->Children()) {
        EXPECT_EQ(FillType(*shape), CZM_FillType::Pattern);
        EXPECT_EQ(shape->GetPathList().GetPathCount(), 1);
    }
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    const auto expected = marlo::test::GhostscriptPicture(source);
    ASSERT_TRUE(expected.has_value());
    // The checks start at the pattern's origin, the stripes take the green chosen with them.
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected), 0.01);
}

TEST(PostscriptPattern, ACellOfItsOwnProportionsFillsItsTilePictureToTheEdges)
{
    // A cell 7.3 by 6.1 points, blue to its edges: its picture, a whole number of pixels each
    // way, is blue along every edge, with no sliver of paper to show as a seam between tiles.
    const std::string file
        = Eps("10 10 190 190",
              "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 7.3 6.1] /XStep 7.3 /YStep 6.1 "
              "/PaintProc { pop 0.2 0.5 0.9 setrgbcolor 0 0 7.3 6.1 rectfill 0.9 0.8 0.1 setrgbcolor "
              "2 2 2 2 rectfill } >> matrix makepattern setpattern 10 10 180 180 rectfill");
    auto root = ImportFile(file);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    const CZM_TalvoPatternFill* fill = nullptr;
    ASSERT_EQ(root->Children()[0]->GetPatternFill(fill), CZM_QueryAnswer::Same);
    CZM_Image tile;
    ASSERT_TRUE(fill->LoadStoredImage(tile));
    ASSERT_GT(tile.GetWidth(), 2);
    ASSERT_GT(tile.GetHeight(), 2);
    int pale = 0;
    for (int y = 0; y < tile.GetHeight(); ++y) {
        for (int x = 0; x < tile.GetWidth(); ++x) {
            const bool edge = x == 0 || y == 0 || x == tile.GetWidth() - 1 || y == tile.GetHeight() - 1;
            std::uint32_t pixel = 0;
            ASSERT_TRUE(tile.GetPixel(x, y, pixel));
            pale += edge && (pixel & 0xFF) > 0x40;  // blue's red is 0x33, paper's 0xFF
        }
    }
    EXPECT_EQ(pale, 0);
}

TEST(PostscriptPattern, TurnedCellsArePrintedUnderTheOutlineThatIsCut)
{
    // The checks made under a quarter turn fill a disc of the same place.
    const std::string file
        = Eps("6 6 114 114",
              "gsave 60 60 translate 90 rotate " + std::string(kChecks)
                  + "matrix makepattern grestore setpattern 60 60 54 0 360 arc closepath fill");
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::None, "turned.eps");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 2);
    // Under the disc, a clipped layer of printed cells; the disc is the one outline cut.
    const CZM_TalvoObject& cells = *root->Children()[0];
    const CZM_TalvoObject& disc = *root->Children()[1];
    EXPECT_EQ(FillType(disc), CZM_FillType::None);
    EXPECT_EQ(CutDrawType(disc), CZM_CutDrawType::Cut);
    ASSERT_GT(cells.GetChildCount(), 1);
    for (std::size_t i = 1; i < cells.Children().size(); ++i)
        EXPECT_EQ(CutDrawType(*cells.Children()[i]), CZM_CutDrawType::PrintCutPrint);
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    EXPECT_LT(ShareApartFromGhostscript(*root, file), 0.01);
}

TEST(PostscriptPattern, AHatchOverAColouredFillIsPrintedOverIt)
{
    // A bar filled in teal, chequered in navy by an uncoloured pattern and stroked, as charts
    // hatch theirs: the navy set by setrgbcolor makes the pattern's colour an RGB one.
    const std::string file
        = Eps("10 10 90 90",
              "0 0 0.5 setrgbcolor newpath 10 10 moveto 90 10 lineto 90 90 lineto 10 90 lineto closepath "
              "gsave 0 0.75 0.75 setrgbcolor fill grestore "
              "<< /PatternType 1 /PaintType 2 /TilingType 2 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
              "/PaintProc { pop 0 0 10 10 rectfill } >> matrix makepattern "
              "/hatch exch def gsave 0 0 0.5 hatch setpattern fill grestore 1 setlinewidth stroke");
    auto root = ImportFile(file);
    ASSERT_NE(root, nullptr);
    // The teal bar is the outline cut, stroked; the hatch over it is printed only.
    ASSERT_EQ(root->GetChildCount(), 2);
    const CZM_TalvoObject& bar = *root->Children()[0];
    const CZM_TalvoObject& hatch = *root->Children()[1];
    EXPECT_EQ(FillType(bar), CZM_FillType::Color);
    EXPECT_EQ(CutDrawType(bar), CZM_CutDrawType::Cut);
    CZM_StrokeType stroke = CZM_StrokeType::None;
    ASSERT_EQ(bar.GetStrokeType(stroke), CZM_QueryAnswer::Same);
    EXPECT_EQ(stroke, CZM_StrokeType::Color);
    EXPECT_EQ(FillType(hatch), CZM_FillType::Pattern);
    EXPECT_EQ(CutDrawType(hatch), CZM_CutDrawType::PrintCutPrint);
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // The teal shows between the squares: lost, three quarters of the picture would differ; the
    // squares' edges fall a pixel apart here and there.
    EXPECT_LT(ShareApartFromGhostscript(*root, file), 0.04);
}

TEST(PostscriptPattern, AFillAPatternIsPaintedOverStaysOpenToTheNextFillOfItsOutline)
{
    // A star filled by the even-odd rule, hatched, then filled by the nonzero rule: the last fill
    // comes back to the star's shape over the hatch's, and the even-odd rule would leave its
    // centre hollow, so its outline is traced again.
    const std::string file
        = Eps("10 10 100 95",
              "newpath 55 95 moveto 26 -85 rlineto -71 55 rlineto 90 0 rlineto -71 -55 rlineto closepath "
              "gsave eofill grestore "
              "<< /PatternType 1 /PaintType 2 /TilingType 2 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
              "/PaintProc { pop 0 0 10 10 rectfill } >> matrix makepattern "
              "/hatch exch def gsave 0 0 0.5 hatch setpattern fill grestore fill");
    auto root = ImportFile(file);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2);
    const CZM_TalvoPathList& star = root->Children()[0]->GetPathList();
    ASSERT_EQ(star.GetPathCount(), 1);
    EXPECT_GT(star.Paths()[0]->Nodes().size(), 6u);
    EXPECT_EQ(FillType(*root->Children()[1]), CZM_FillType::Pattern);
}

TEST(PostscriptPattern, AnUncolouredPatternTakesItsColourInTheSpaceOfTheColourSetLast)
{
    const std::string pattern = "<< /PatternType 1 /PaintType 2 /TilingType 2 /BBox [0 0 1 1] /XStep 1 "
                                "/YStep 1 /PaintProc { pop } >> matrix makepattern ";
    struct Case {
        const char* before;
        const char* components;
        const char* stack;
    };
    const Case cases[] = {
        {"0.5 setgray", "0.25", "/DeviceGray"},
        {"0 0 1 setrgbcolor", "0 0 0.5", "/DeviceRGB"},
        {"0 0.5 0.5 sethsbcolor", "0 0 0.5", "/DeviceRGB"},
        {"0 0 0 1 setcmykcolor", "0 0 0 0.5", "/DeviceCMYK"},
    };
    for (const Case& c : cases) {
        const std::string body = std::string(c.before) + " " + c.components + " " + pattern
            + "setpattern count 0 eq { currentcolorspace 1 get } if";
        const marlo::test::PsRun run = marlo::test::RunPs(body);
        EXPECT_TRUE(run.ok) << body;
        EXPECT_EQ(run.stack, c.stack) << body;
    }
}

TEST(PostscriptPattern, TurnedCellsThatReachIntoTheirNeighboursLeaveNoSeams)
{
    // Blue cells painted a point past their step on every side, turned, each with a yellow
    // square in its middle, fill a square: no paper shows between them.
    const std::string file = Eps("10 10 190 190",
                                 "gsave 100 100 translate 30 rotate "
                                 "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [-1 -1 21 21] "
                                 "/XStep 20 /YStep 20 /PaintProc { pop 0.2 0.5 0.9 setrgbcolor "
                                 "-1 -1 22 22 rectfill 0.9 0.8 0.1 setrgbcolor 5 5 10 10 rectfill } >> "
                                 "matrix makepattern grestore setpattern 10 10 180 180 rectfill");
    auto root = ImportFile(file);
    ASSERT_NE(root, nullptr);
    // The square painted on white at 96 pixels per inch: 240 a side.
    CZM_DrawContext context;
    ASSERT_TRUE(context.Create(240, 240, CZM_SurfaceKind::Argb32));
    context.PaintColor(0xFFFFFFFF);
    root->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
    int paper = 0;
    const auto pixels = context.GetPixels();
    for (int y = 2; y < 238; ++y) {
        for (int x = 2; x < 238; ++x) {
            const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * context.GetStride() + x * 4;
            paper += std::min({p[0], p[1], p[2]}) > 200;
        }
    }
    EXPECT_EQ(paper, 0);
}

TEST(PostscriptPattern, TurnedCellsOfARampTakeItsMeanColour)
{
    // One ramp cannot repeat with the cells: each laid cell takes the colour it averages to.
    const std::string file
        = Eps("10 10 190 190",
              "gsave 100 100 translate 30 rotate "
              "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
              "/PaintProc { pop 0 0 20 20 rectclip << /ShadingType 2 /ColorSpace /DeviceRGB "
              "/Coords [0 0 20 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] "
              "/N 1 >> >> shfill } >> matrix makepattern grestore setpattern 10 10 180 180 rectfill");
    auto root = ImportFile(file);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2);
    const CZM_TalvoObject& cells = *root->Children()[0];
    ASSERT_EQ(cells.GetChildCount(), 1);
    const CZM_TalvoObject& ramps = *cells.Children()[0];
    EXPECT_EQ(FillType(ramps), CZM_FillType::Color);
    EXPECT_NEAR(static_cast<int>(FillColor(ramps) & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>(FillColor(ramps) >> 16 & 0xFF), 128, 2);
}

TEST(PostscriptPattern, CellsTooManyToLayGiveTheColourTheyAverageTo)
{
    // Checks a hundredth of their size, turned: half of each cell red and blue, half paper.
    const std::string file = Eps("10 10 110 110",
                                 "gsave 45 rotate 0.01 0.01 scale " + std::string(kChecks)
                                     + "matrix makepattern grestore setpattern 10 10 100 100 rectfill");
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::None, "fine.eps");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 1);
    const CZM_TalvoObject& square = *root->Children()[0];
    EXPECT_EQ(FillType(square), CZM_FillType::Color);
    // (0.8 + 0.1 + 1 + 1) / 4 of red and blue, (0.1 + 0.1 + 1 + 1) / 4 of green, in 0x00BBGGRR.
    const std::uint32_t color = FillColor(square);
    EXPECT_NEAR(static_cast<int>(color & 0xFF), 185, 3);
    EXPECT_NEAR(static_cast<int>(color >> 8 & 0xFF), 140, 3);
    EXPECT_NEAR(static_cast<int>(color >> 16 & 0xFF), 185, 3);
}

TEST(PostscriptPattern, PatternsMisusedStopTheRunOrPaintPlain)
{
    struct Case {
        const char* body;
        bool ok;
        CZM_PsError error;
    };
    const Case cases[] = {
        // Not a dictionary, and a dictionary makepattern did not make.
        {"5 matrix makepattern", false, CZM_PsError::TypeCheck},
        {"<< /PatternType 1 >> setpattern", false, CZM_PsError::TypeCheck},
        {"<< /PatternType 7 >> matrix makepattern", false, CZM_PsError::RangeCheck},
        // A procedure that fails fails the fill; one that never ends is stopped.
        {"<< /PatternType 1 /PaintType 1 /BBox [0 0 9 9] /XStep 9 /YStep 9 /PaintProc { pop 1 0 idiv } >> "
         "matrix makepattern setpattern 0 0 50 50 rectfill",
         false, CZM_PsError::UndefinedResult},
        {"<< /PatternType 1 /PaintType 1 /BBox [0 0 9 9] /XStep 9 /YStep 9 /PaintProc { pop { } loop } >> "
         "matrix makepattern setpattern 0 0 50 50 rectfill",
         false, CZM_PsError::LimitCheck},
        // A pattern whose cells fill with itself ends a few cells deep; one with no steps paints
        // in the colour set before it.
        {"/p << /PatternType 1 /PaintType 1 /BBox [0 0 9 9] /XStep 9 /YStep 9 "
         "/PaintProc { pop p setpattern 0 0 5 5 rectfill } >> matrix makepattern def "
         "p setpattern 0 0 50 50 rectfill",
         true, CZM_PsError::None},
        {"0 0 1 setrgbcolor << /PatternType 1 /PaintType 1 /BBox [0 0 9 9] /PaintProc { pop } >> "
         "matrix makepattern setpattern 0 0 50 50 rectfill",
         true, CZM_PsError::None},
    };
    for (const Case& c : cases) {
        CZM_PostscriptShapeBuilder builder;
        const marlo::test::PsRun run = marlo::test::RunPs(c.body, &builder);
        EXPECT_EQ(run.ok, c.ok) << c.body;
        EXPECT_EQ(run.error, c.error) << c.body;
    }
}
