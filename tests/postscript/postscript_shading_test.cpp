// Smooth shadings (`shfill`, shading patterns) come in as the program's gradient fills, coloured
// as their functions paint them; what only shows a shading is printed, an outline the file drew
// is cut.
#include "postscript/object_importer_ps.h"

#include "foundation/images/png_image.h"
#include "objects/object.h"
#include "objects/object_image.h"
#include "objects/styles/gradient.h"
#include "postscript_test_support.h"
#include "support/mesh_shading_fixture.h"
#include "support/painted_difference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

TEST(PostscriptShading, MeshAndFunctionShadingsComeInAsPicturesOfWhatTheyPaint)
{
    // The shadings of each kind, given as numbers and packed in strings, as the PDF fixture of
    // the same name lays them out; each comes in as a picture, printed and not cut, and the
    // diamond filled with a shading pattern as its outline, cut and unfilled, over its picture.
    const auto source = marlo::test::SourcePath("tests/postscript/fixtures/mesh_shadings.eps");
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::KeepPlacement);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    int pictures = 0;
    int outlines = 0;
    std::vector<const CZM_TalvoObject*> open {root.get()};
    while (!open.empty()) {
        const CZM_TalvoObject* object = open.back();
        open.pop_back();
        for (const auto& child : object->Children())
            open.push_back(child.get());
        if (object->IsGroup() || object->GetParent()->GetClipChild() == object)
            continue;
        if (dynamic_cast<const CZM_TalvoObjectImage*>(object) != nullptr) {
            ++pictures;
            EXPECT_EQ(CutDrawType(*object), CZM_CutDrawType::PrintCutPrint);
        } else {
            ++outlines;
            EXPECT_EQ(CutDrawType(*object), CZM_CutDrawType::Cut);
            EXPECT_EQ(FillType(*object), CZM_FillType::None);
            EXPECT_NEAR(object->GetTightBox().Width(), 76 * kUnitsPerPoint, 1e-6);
        }
    }
    EXPECT_EQ(pictures, 6);
    EXPECT_EQ(outlines, 1);
    marlo::test::PaintedPage(*root, 300, 200).ExpectColors(marlo::test::kMeshShadingPoints, 8);
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    const auto expected = marlo::test::GhostscriptPicture(source);
    ASSERT_TRUE(expected.has_value());
    // Within a few levels everywhere but along their edges, where Ghostscript smooths.
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected, 32), 0.03);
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
