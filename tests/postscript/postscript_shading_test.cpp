// Smooth shadings (`shfill`, shading patterns) come in as the program's gradient fills, coloured
// as their functions paint them; what only shows a shading is printed, an outline the file drew
// is cut.
#include "postscript/object_importer_ps.h"

#include "foundation/images/png_image.h"
#include "objects/object.h"
#include "objects/styles/gradient.h"
#include "postscript_test_support.h"
#include "support/painted_difference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

using marlo::test::AsBytes;
using marlo::test::CutDrawType;
using marlo::test::FillColor;
using marlo::test::FillType;

std::unique_ptr<CZM_TalvoObject> ImportEps(std::string_view body)
{
    const std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
        + std::string(body) + "\nshowpage\n%%EOF\n";
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::None, "shaded.eps");
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

constexpr double kUnitsPerPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;

/// A ramp from red to blue along x from 20 to 180, extended at neither end unless told.
std::string RedToBlue(int type, std::string_view extra = "")
{
    const std::string coords = type == 2 ? "[20 0 180 0]" : "[100 100 0 100 100 80]";
    return "<< /ShadingType " + std::to_string(type) + " /ColorSpace /DeviceRGB /Coords " + coords + " "
        + std::string(extra)
        + " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
}

}  // namespace

TEST(PostscriptShading, SmoothShadingsPaintAsGhostscriptShowsThem)
{
    // An axial ramp under a clip, a radial shading pattern over a stitching function with a
    // background, and an axial ramp of one function per component (one a sampled table).
    const auto source = marlo::test::SourcePath("tests/postscript/fixtures/smooth_shadings.eps");
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 3);
    for (const auto& shape : root->Children())
        EXPECT_EQ(FillType(*shape), CZM_FillType::Gradient);
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    const auto expected = marlo::test::GhostscriptPicture(source);
    ASSERT_TRUE(expected.has_value());
    // Within a few levels everywhere but along the edges: one flat colour per shading differs by
    // far more over most of the picture.
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected, 32), 0.03);
}

TEST(PostscriptShading, ShfillFillsTheClipOutlineWhichIsCutOrElseItsBoxWhichIsPrinted)
{
    auto root = ImportEps("gsave 20 20 moveto 180 20 lineto 100 120 lineto closepath clip newpath "
                          + RedToBlue(2, "/Extend [true true]") + " shfill grestore "
                          + RedToBlue(3, "/BBox [50 140 150 190]") + " shfill");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2);
    const CZM_TalvoObject& triangle = *root->Children()[0];
    const CZM_TalvoObject& box = *root->Children()[1];

    // The triangle the file clipped to is the outline cut, filled with the ramp.
    EXPECT_EQ(CutDrawType(triangle), CZM_CutDrawType::Cut);
    const CZM_TalvoGradient* linear = triangle.GetFillGradient();
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->GetType(), CZM_GradientType::Linear);
    ASSERT_EQ(linear->GetStops().size(), 2u);
    EXPECT_EQ(linear->GetStops().front().color & 0xFFFFFF, 0x0000FFu);  // red
    EXPECT_EQ(linear->GetStops().back().color & 0xFFFFFF, 0xFF0000u);  // blue
    EXPECT_NEAR(triangle.GetTightBox().Width(), 160 * kUnitsPerPoint, 1e-6);

    // With no clip the shading's box shows it: printed, not cut. Its unextended ends are clear.
    EXPECT_EQ(CutDrawType(box), CZM_CutDrawType::PrintCutPrint);
    EXPECT_NEAR(box.GetTightBox().Width(), 100 * kUnitsPerPoint, 1e-6);
    EXPECT_NEAR(box.GetTightBox().Height(), 50 * kUnitsPerPoint, 1e-6);
    const CZM_TalvoGradient* radial = box.GetFillGradient();
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(radial->GetType(), CZM_GradientType::Radial);
    EXPECT_EQ(radial->GetStops().front().opacity, 0.0f);
    EXPECT_EQ(radial->GetStops().back().opacity, 0.0f);
}

TEST(PostscriptShading, AShfillWithNeitherClipNorBoxCoversTheDrawingsPage)
{
    // An EPS file's page is its stated box (200 by 200 points here), not a Letter page.
    auto root = ImportEps(RedToBlue(2, "/Extend [true true]") + " shfill");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    const CZM_TalvoObject& page = *root->Children()[0];
    EXPECT_EQ(CutDrawType(page), CZM_CutDrawType::PrintCutPrint);
    EXPECT_NEAR(page.GetTightBox().Width(), 200 * kUnitsPerPoint, 1e-6);
    EXPECT_NEAR(page.GetTightBox().Height(), 200 * kUnitsPerPoint, 1e-6);
}

TEST(PostscriptShading, AShadingPatternFillsTheOutlineAndPaintsItsBackgroundPastTheRamp)
{
    auto root = ImportEps("<< /PatternType 2 /Shading " + RedToBlue(2, "/Background [0 1 0]")
                          + " >> matrix makepattern setpattern 0 0 200 100 rectfill");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    const CZM_TalvoObject& shape = *root->Children()[0];
    EXPECT_EQ(CutDrawType(shape), CZM_CutDrawType::Cut);
    const CZM_TalvoGradient* gradient = shape.GetFillGradient();
    ASSERT_NE(gradient, nullptr);
    for (const CZM_GradientStop& end : {gradient->GetStops().front(), gradient->GetStops().back()}) {
        EXPECT_EQ(end.color & 0xFFFFFF, 0x00FF00u);  // green, opaque
        EXPECT_EQ(end.opacity, 1.0f);
    }
}

TEST(PostscriptShading, FunctionBasedAndMeshShadingsComeInAsTheirMeanColourOverTheirOwnArea)
{
    struct Case {
        const char* name;
        const char* shading;
        double width;  // points
        double height;
        std::uint32_t mean;  // 0xBBGGRR
    };
    const Case cases[] = {
        {"a two-by-two table of red and blue corners over its domain",
         "<< /ShadingType 1 /ColorSpace /DeviceRGB /Matrix [100 0 0 50 10 10] "
         "/Function << /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] "
         "/Size [2 2] /BitsPerSample 8 /DataSource <ff00000000ff0000ffff0000> >> >>",
         100, 50, 0x800080},
        {"a triangle of red, green and blue corners given as numbers",
         "<< /ShadingType 4 /ColorSpace /DeviceRGB "
         "/DataSource [0 10 10 1 0 0  0 130 10 0 1 0  0 70 90 0 0 1] >>",
         120, 80, 0x555555},
        {"a lattice of grey levels packed in bytes, coloured through a function",
         "<< /ShadingType 5 /ColorSpace /DeviceRGB /VerticesPerRow 2 /BitsPerCoordinate 8 "
         "/BitsPerComponent 8 /Decode [0 255 0 255 0 1] "
         "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> "
         "/DataSource <0a0a00 5a0a00 0a3cff 5a3cff> >>",
         80, 50, 0x800080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ImportEps(std::string(c.shading) + " shfill");
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->GetChildCount(), 1);
        const CZM_TalvoObject& shape = *root->Children()[0];
        EXPECT_EQ(FillType(shape), CZM_FillType::Color);
        EXPECT_EQ(CutDrawType(shape), CZM_CutDrawType::PrintCutPrint);
        EXPECT_NEAR(shape.GetTightBox().Width(), c.width * kUnitsPerPoint, 1e-6);
        EXPECT_NEAR(shape.GetTightBox().Height(), c.height * kUnitsPerPoint, 1e-6);
        const std::uint32_t mean = FillColor(shape) & 0xFFFFFF;
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_NEAR(static_cast<int>(mean >> shift & 0xFF), static_cast<int>(c.mean >> shift & 0xFF), 2);
    }
}

TEST(PostscriptShading, FunctionsNestedBeyondAnyRealShadingAreNotRead)
{
    // Six levels of stitching functions, each of a thousand parts that are all the level below:
    // read whole, a million million functions. The shading takes the colour set before it.
    auto root
        = ImportEps("/f << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 1 0] >> def "
                    "6 { /f << /FunctionType 3 /Domain [0 1] /Functions [0 1 999 { pop f } for] "
                    "/Bounds [1 1 999 { 1000 div } for] /Encode [0 1 1999 { pop 0 } for] >> def } repeat "
                    "1 0 0 setrgbcolor 10 10 50 50 rectclip "
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function f >> shfill");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(FillType(*root->Children()[0]), CZM_FillType::Color);
    EXPECT_EQ(FillColor(*root->Children()[0]) & 0xFFFFFF, 0x0000FFu);
}
