/*
 * Checks that the fills and decorations of shapes survive being saved in a version 4 project and
 * opened again: gradients, patterns, line fills, pierce marks, lattices and rhinestones.
 * SaveAndOpen makes the round trip and keeps the written text in saved_, so a test can compare the
 * opened objects as well as the exact elements in the file. Hand-written elements go the other way
 * and show what the loader makes of odd or damaged values, which end as defaults and do not stop
 * the load. Decorations are stored as settings, so opening has to build them again in the right
 * place.
 */
#include "document/document.h"
#include "document/page.h"
#include "foundation/images/image.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"
#include "projectfile/drelm_v4.h"
#include "support/gradient_picture.h"
#include "support/temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// Takes inches and stores units, so MakeSquare(1, 1, 2) runs from 1 to 3 inches both ways. Three
// lines and a closed path give the four sides.
std::unique_ptr<CZM_TalvoObjectShape> MakeSquare(double left, double top, double side)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo((left + side) * k, top * k);
    paths.LineTo((left + side) * k, (top + side) * k);
    paths.LineTo(left * k, (top + side) * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}

/// A picture whose pixels all differ, saved as PNG.
std::filesystem::path WritePicture(const std::filesystem::path& path)
{
    // Since no two pixels are alike, a picture that was shifted, flipped or cut on its way through
    // a project cannot compare equal by chance.
    EXPECT_TRUE(marlo::test::GradientPicture().SavePng(path));
    return path;
}

std::vector<std::uint8_t> StoredPixels(const CZM_TalvoPatternFill& fill)
{
    CZM_Image stored;
    EXPECT_TRUE(fill.LoadStoredImage(stored));
    // The pixels are copied into the returned vector because the image they belong to ends with
    // this function.
    const auto pixels = stored.GetPixels();
    return {pixels.begin(), pixels.end()};
}

class DrelmV4FillsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The list with id 0 is shared by the whole program, so it is filled only if nothing
        // created it earlier in the same run.
        if (GetStrokeStyleList(0) == nullptr) {
            ASSERT_TRUE(CreateStrokeStyleList(0)->AddDefaultStyles());
        }
    }

    /// Saves the document and opens the file again.
    std::unique_ptr<CZM_TalvoDocument> SaveAndOpen(CZM_TalvoDocument& document)
    {
        const std::filesystem::path path = dir_ / "fills.drelm";
        // Saving and loading use two separate codec objects, so nothing can pass from one to the
        // other except through the file.
        EXPECT_TRUE(CZM_TalvoDrelmV4().Save(path, document, 0));
        saved_ = ReadFileBytes(path);
        auto opened = std::make_unique<CZM_TalvoDocument>();
        EXPECT_TRUE(CZM_TalvoDrelmV4().Load(path, *opened, 0));
        return opened;
    }

    /// Loads one shape element holding the given gradient element.
    const CZM_TalvoGradient* LoadGradient(std::string_view gradientElement, CZM_TalvoDocument& document)
    {
        // The element is wrapped in the smallest project that holds it: one page with one shape
        // whose fill type is already set to gradient.
        const std::filesystem::path path = dir_ / "inner.drelm";
        EXPECT_TRUE(WriteFileBytes(
            path,
            "<xml version=\"1.0\" encoding=\"UTF-8\">\n<zorvek_file version_major=\"4\">"
            "<talvo4_data><pages><page id=\"1\"><objects><shape id=\"9\" fill_type=\"gradient\" >"
                + std::string(gradientElement)
                + "</shape></objects></page></pages></talvo4_data></zorvek_file></xml>\n"));
        EXPECT_TRUE(CZM_TalvoDrelmV4().Load(path, document, 0));
        const CZM_TalvoObject& root = document.GetPageAt(0)->GetRoot();
        // The pointer belongs to the shape in the caller's document, so that document must be kept
        // as long as the gradient is used. Null means that the shape or its gradient was not read,
        // which is why callers test it first.
        return root.GetChildCount() == 1 ? root.GetChild(0)->GetFillGradient() : nullptr;
    }

    // The test framework makes a new fixture object for each test, so neither the folder nor the
    // saved text is carried over to the next.
    TempDir dir_;
    std::string saved_;
};

TEST_F(DrelmV4FillsTest, GradientFillsSurviveSaveAndOpenAndFollowTheirObject)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    CZM_TalvoObject& root = document.GetPageAt(0)->GetRoot();

    CZM_TalvoGradient radial;
    radial.SetType(CZM_GradientType::Radial);
    radial.SetSpread(CZM_GradientSpread::Reflect);
    // The three stops end up with opacities 1, 0.75 and 0.25. A float holds these exactly, so the
    // strict comparison of stops after loading is not upset by rounding.
    radial.SetTwoStops(0xFF0000FF, 1.0f, 0xFFFF0000, 0.25f);
    (void)radial.SetStop(0.5f, 0xFF00FF00, 0.75f);
    auto shape = MakeSquare(1.0, 1.0, 2.0);
    shape->SetFillType(CZM_FillType::Gradient);
    const CZM_Bounds box = shape->GetTightBox();
    ASSERT_TRUE(shape->SetFillGradient(&radial, &box));
    // A committed move: the gradient's points move with the shape.
    shape->Translate(0.5, 0.25, CZM_TransformFlags::Store);
    shape->ApplyMatrix(CZM_Matrix(), CZM_TransformFlags::Commit);
    root.AddChild(std::move(shape));

    CZM_TalvoGradient linear;
    linear.SetTwoStops(0xFF000000, 1.0f, 0xFFFFFFFF, 1.0f);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // The second gradient sits on a shape inside a group, so nested objects have to be written and
    // read with their fills too.
    auto member = MakeSquare(4.0, 4.0, 1.0);
    member->SetFillType(CZM_FillType::Gradient);
    const CZM_Bounds memberBox = member->GetTightBox();
    ASSERT_TRUE(member->SetFillGradient(&linear, &memberBox));
    group->AddChild(std::move(member));
    root.AddChild(std::move(group));

    // The expected gradients are copied only after the shapes have been moved and added, so they
    // hold the moved points and not those first laid out in the box.
    const CZM_TalvoGradient expectedRadial = *root.GetChild(0)->GetFillGradient();
    const CZM_TalvoGradient expectedLinear = *root.GetChild(1)->GetChild(0)->GetFillGradient();

    auto opened = SaveAndOpen(document);
    EXPECT_NE(saved_.find("<gradient_fill type=\"r\""), std::string::npos);
    // The spread is written only where it is not padded, as an attribute older readers skip.
    const auto spread = saved_.find(" spread=\"reflect\"");
    EXPECT_NE(spread, std::string::npos);
    // The second search starts just behind the first hit and must find nothing, because the linear
    // gradient keeps the default spread.
    EXPECT_EQ(saved_.find(" spread=", spread + 1), std::string::npos);
    const CZM_TalvoObject& openedRoot = opened->GetPageAt(0)->GetRoot();
    ASSERT_EQ(openedRoot.GetChildCount(), 2);
    const CZM_TalvoGradient* openedRadial = openedRoot.GetChild(0)->GetFillGradient();
    ASSERT_NE(openedRadial, nullptr);
    EXPECT_TRUE(openedRadial->Equals(expectedRadial));
    EXPECT_EQ(openedRadial->GetStops(), expectedRadial.GetStops());
    EXPECT_EQ(openedRadial->GetCurrentPoints(), expectedRadial.GetCurrentPoints());
    EXPECT_EQ(openedRadial->GetBasePoints(), expectedRadial.GetBasePoints());
    ASSERT_EQ(openedRoot.GetChild(1)->GetChildCount(), 1);
    const CZM_TalvoGradient* openedLinear = openedRoot.GetChild(1)->GetChild(0)->GetFillGradient();
    ASSERT_NE(openedLinear, nullptr);
    EXPECT_TRUE(openedLinear->Equals(expectedLinear));

    // Moving the opened shape moves its gradient the same way as before saving.
    CZM_TalvoObject& moved = *openedRoot.GetChild(0);
    moved.Translate(1.0, 0.0, CZM_TransformFlags::Store);
    // The expected gradient is a copy and stays put when the shape moves. It equalled the opened
    // one before the move, so a shift of 1 inch must show up as exactly one inch of units between
    // the two.
    const CZM_PointD before = expectedRadial.GetCurrentPoints().a;
    EXPECT_NEAR(moved.GetFillGradient()->GetCurrentPoints().a.x - before.x, CZM_TalvoObject::kUnitsPerInch,
                1e-6);
}

TEST_F(DrelmV4FillsTest, ARampInItsOwnSpaceSurvivesSaveAndOpen)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    CZM_TalvoObject& root = document.GetPageAt(0)->GetRoot();
    CZM_TalvoGradient radial;
    radial.SetType(CZM_GradientType::Radial);
    // Both squares are given the same gradient object. The first is stretched to twice its width
    // and half its height, and the second is scaled by 1, which makes it the plain case to compare
    // with. Stretching the first must not reach the second, so each shape needs a gradient of its
    // own.
    for (const bool stretch : {true, false}) {
        auto shape = MakeSquare(1.0, 1.0, 1.0);
        shape->SetFillType(CZM_FillType::Gradient);
        const CZM_Bounds box = shape->GetTightBox();
        ASSERT_TRUE(shape->SetFillGradient(&radial, &box));
        // A stretch: the base and current points take a space of their own, the placed ones not.
        shape->Scale(stretch ? 2.0 : 1.0, stretch ? 0.5 : 1.0, CZM_TransformFlags::Store);
        root.AddChild(std::move(shape));
    }
    const CZM_TalvoGradient expected = *root.GetChild(0)->GetFillGradient();
    // Without this check the test could pass with nothing to prove: if the stretch left the space
    // at identity, there would be no space to write.
    ASSERT_FALSE(CZM_Matrix::IsIdentity(expected.GetSpaceMatrix()));

    auto opened = SaveAndOpen(document);
    const CZM_TalvoObject& openedRoot = opened->GetPageAt(0)->GetRoot();
    ASSERT_EQ(openedRoot.GetChildCount(), 2);
    const CZM_TalvoGradient* read = openedRoot.GetChild(0)->GetFillGradient();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPlacedPoints(), expected.GetPlacedPoints());
    EXPECT_EQ(read->GetBasePoints(), expected.GetBasePoints());
    EXPECT_EQ(read->GetCurrentPoints(), expected.GetCurrentPoints());
    // Only the stretched ramp writes a space: a plain one is written as before.
    const auto first = saved_.find(" sa");
    ASSERT_NE(first, std::string::npos);
    // The first closing tag ends the stretched ramp's element, so the attribute has to stand
    // before it and must not turn up again after it.
    EXPECT_LT(first, saved_.find("</gradient_fill>"));
    EXPECT_EQ(saved_.find(" sa", saved_.find("</gradient_fill>")), std::string::npos);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(openedRoot.GetChild(1)->GetFillGradient()->GetSpaceMatrix()));

    // A space that cannot be painted is read as the object's own units.
    CZM_TalvoDocument damaged;
    // With sa and sb both 0 the base space is unusable and comes back as identity. The placed
    // space is judged apart from it: the damaged sdd is passed over and the 2 from sed arrives as
    // m[1][1]. The point x1 is kept in both cases.
    const CZM_TalvoGradient* flat = LoadGradient(
        "<gradient_fill type=\"r\" x1=\"3\" sa=\"0\" sb=\"0\" sdd=\"nan\" sed=\"2\" ><stop o=\"0\" c=\"0\" "
        "/></gradient_fill>",
        damaged);
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(flat->GetBasePoints().space));
    EXPECT_EQ(flat->GetPlacedPoints().space.m[1][1], 2.0);
    EXPECT_EQ(flat->GetBasePoints().a.x, 3.0);
}

TEST_F(DrelmV4FillsTest, GradientElementsFollowTheirReadingRules)
{
    struct Case {
        std::string_view element;
        CZM_GradientType type;
        std::vector<CZM_GradientStop> stops;
        double x1;
        // Rows that leave this out expect padding, the value for a missing or unknown spread.
        CZM_GradientSpread spread = CZM_GradientSpread::Pad;
    };
    // Colours are held within 32 unsigned bits, so -5 becomes 0 and 1e20 becomes 0xFFFFFFFF. The
    // type is matched exactly: a small r is radial, but a capital R is unknown and leaves the
    // gradient linear.
    const Case cases[] = {
        // Two stops at one offset leave one, with the second's colour and opacity.
        {"<gradient_fill type=\"r\" spread=\"repeat\" x1=\"5\" ><stop o=\"0.5\" c=\"255\" a=\"1\" /><stop "
         "o=\"0.5\" "
         "c=\"16711680\""
         " a=\"0.5\" /></gradient_fill>",
         CZM_GradientType::Radial,
         {{0.5f, 16711680u, 0.5f}},
         5.0,
         CZM_GradientSpread::Repeat},
        // No stops: the gradient has none; an unknown type keeps the new gradient's, an unknown
        // spread pads.
        {"<gradient_fill type=\"R\" spread=\"mirror\" x1=\"2\" ></gradient_fill>",
         CZM_GradientType::Linear,
         {},
         2.0},
        // Damaged numbers keep the defaults; a missing offset is 0, a missing opacity 1.
        {"<gradient_fill type=\"l\" x1=\"nan\" a=\"inf\" ><stop c=\"-5\" /><stop o=\"1\" c=\"1e20\" "
         "a=\"0.5\" />"
         "</gradient_fill>",
         CZM_GradientType::Linear,
         {{0.0f, 0u, 1.0f}, {1.0f, 0xFFFFFFFFu, 0.5f}},
         0.0},
    };
    for (const Case& c : cases) {
        // Each row gets its own document, which also keeps the gradient alive while the checks
        // below look at it.
        CZM_TalvoDocument document;
        const CZM_TalvoGradient* gradient = LoadGradient(c.element, document);
        ASSERT_NE(gradient, nullptr) << c.element;
        EXPECT_EQ(gradient->GetType(), c.type) << c.element;
        EXPECT_EQ(gradient->GetStops(), c.stops) << c.element;
        EXPECT_EQ(gradient->GetSpread(), c.spread) << c.element;
        EXPECT_EQ(gradient->GetBasePoints().a.x, c.x1) << c.element;
        // One row gives an infinite matrix value; it must not get into the gradient, where it
        // would spoil each point the matrix is applied to.
        EXPECT_TRUE(std::isfinite(gradient->GetCurrentMatrix().m[0][0])) << c.element;
    }
}

TEST_F(DrelmV4FillsTest, PatternFillsSurviveSaveAndOpenAfterTheirFilesAreGone)
{
    const std::filesystem::path path = dir_ / "pattern.drelm";
    const std::filesystem::path picture = WritePicture(dir_ / "tile.png");
    std::vector<std::uint8_t> pixels;
    // Declared outside the block so that the path can still be looked up after the document is
    // gone.
    CZM_FilePath oldStored;
    {
        CZM_TalvoDocument document;
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
        CZM_TalvoPatternFill fill;
        ASSERT_TRUE(fill.ImportFile(CZM_FilePath(picture), nullptr));
        // These placement values are sums of powers of two and so exact as doubles, which makes a
        // difference after loading a real one and not a matter of rounding.
        fill.SetOriginX(0.25);
        fill.SetWidth(0.5);
        fill.SetRotation(15.0);
        fill.SetOffsetType(CZM_PatternOffset::Column);
        fill.SetOffset(0.125);
        fill.SetMirrorH(true);
        // Taken from the copy that the import stored and not from the source picture, so it is
        // this stored copy that the project has to bring back.
        pixels = StoredPixels(fill);
        auto shape = MakeSquare(1.0, 1.0, 2.0);
        shape->SetFillType(CZM_FillType::Pattern);
        ASSERT_TRUE(shape->SetPatternFill(&fill));
        document.GetPageAt(0)->GetRoot().AddChild(std::move(shape));
        // Emptying the local fill leaves the shape as the one holder of the pattern. Its picture
        // must still be there for the save, so the shape cannot depend on the object it was given.
        fill = CZM_TalvoPatternFill();
        const CZM_TalvoPatternFill* kept = nullptr;
        ASSERT_EQ(document.GetPageAt(0)->GetRoot().GetChild(0)->GetPatternFill(kept), CZM_QueryAnswer::Same);
        // The path is copied out because kept points into the shape and ends with the document.
        oldStored = kept->GetStoredPath();
        ASSERT_TRUE(CZM_TalvoDrelmV4().Save(path, document, 0));
    }
    // The document is gone and its working files with it: the project alone holds the picture.
    EXPECT_FALSE(oldStored.Exists());
    // The outside check runs only where xmllint is installed. The picture is embedded as one very
    // long attribute, and --huge lifts the parser's limit on such lengths; an exit code of 0 means
    // that the file is well-formed.
    if (HasProgram("xmllint")) {
        EXPECT_EQ(RunProgram({"xmllint", "--huge", "--noout", path.string()}), 0);
    }
    // A saved pattern uses the attribute img_src2. The plain img_src belongs to the older layout,
    // which the loader still reads, as the next test shows.
    EXPECT_NE(ReadFileBytes(path).find("<pattern_fill img_src2="), std::string::npos);

    CZM_TalvoDocument opened;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, opened, 0));
    const CZM_TalvoPatternFill* fill = nullptr;
    ASSERT_EQ(opened.GetPageAt(0)->GetRoot().GetChild(0)->GetPatternFill(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(StoredPixels(*fill), pixels);
    EXPECT_DOUBLE_EQ(fill->GetOriginX(), 0.25);
    EXPECT_DOUBLE_EQ(fill->GetWidth(), 0.5);
    EXPECT_DOUBLE_EQ(fill->GetRotation(), 15.0);
    EXPECT_EQ(fill->GetOffsetType(), CZM_PatternOffset::Column);
    EXPECT_TRUE(fill->GetMirrorH());
    EXPECT_FALSE(fill->GetMirrorV());
    // The thumbnail went away with the first document's files, so loading has to supply one again.
    EXPECT_TRUE(fill->GetThumbnailPath().Exists());
    // The opened pattern keeps its picture in a new working file and does not bring the old name
    // back to life.
    EXPECT_FALSE(fill->GetStoredPath().IsSamePath(oldStored));
}

TEST_F(DrelmV4FillsTest, PatternElementsFollowTheirReadingRules)
{
    const std::filesystem::path picture = WritePicture(dir_ / "tile.png");
    const std::filesystem::path outside = WritePicture(dir_ / "pat_1_2.png");
    struct Case {
        std::string element;
        // Whether a picture can be loaded from the fill afterwards; the fill itself is there in
        // each of the rows.
        bool picture;
        CZM_PatternOffset offsetType;
        CZM_PatternSource sourceType;
    };
    // An offset type is matched whatever its case, so "ROW" is row, while the source type must be
    // spelled exactly: "file" counts and "File" falls back to Library. In the last row the four
    // base64 characters hold three bytes, just what one pixel at 24 bits needs.
    const Case cases[] = {
        // No data and no stored file: the source file is only a name, never read, and the
        // placement stays; "ROW" reads as row and "File" is not a source type.
        {"<pattern_fill img_src2=\"" + picture.string() + "\" src_type=\"File\" offset_type=\"ROW\" />",
         false, CZM_PatternOffset::Row, CZM_PatternSource::Library},
        {"<pattern_fill img_src2=\"" + picture.string() + "\" img_srci=\"" + picture.string() + "\" />",
         false, CZM_PatternOffset::None, CZM_PatternSource::Library},
        // A stored path outside the working folder is never adopted; nothing else holds a picture.
        {"<pattern_fill img_src_tmp=\"" + outside.string() + "\" src_type=\"file\" />", false,
         CZM_PatternOffset::None, CZM_PatternSource::File},
        // Data that is no picture, and nothing else: placement without a picture.
        {"<pattern_fill img_data_type=\"png\" img_data=\"bm90IGEgcGljdHVyZQ==\" offset_type=\"column\" />",
         false, CZM_PatternOffset::Column, CZM_PatternSource::Library},
        // The older layout: raw pixels of the stated size.
        {"<pattern_fill img_src=\"old.bmp\" img_w=\"1\" img_h=\"1\" img_d=\"24\" img_data=\"AAD/\" />", true,
         CZM_PatternOffset::None, CZM_PatternSource::Library},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir_ / "inner.drelm";
        ASSERT_TRUE(WriteFileBytes(
            path,
            "<xml version=\"1.0\" encoding=\"UTF-8\">\n<zorvek_file version_major=\"4\">"
            "<talvo4_data><pages><page id=\"1\"><objects><shape id=\"9\" fill_type=\"pattern\" >"
                + c.element + "</shape></objects></page></pages></talvo4_data></zorvek_file></xml>\n"));
        CZM_TalvoDocument document;
        // A pattern without a usable picture does not make the project fail: the load succeeds and
        // the fill keeps its placement.
        ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, document, 0)) << c.element;
        const CZM_TalvoPatternFill* fill = nullptr;
        // The query still finds a fill when there is no picture, so code that draws it must check
        // the picture separately.
        ASSERT_EQ(document.GetPageAt(0)->GetRoot().GetChild(0)->GetPatternFill(fill), CZM_QueryAnswer::Same)
            << c.element;
        CZM_Image stored;
        EXPECT_EQ(fill->LoadStoredImage(stored), c.picture) << c.element;
        EXPECT_EQ(fill->GetOffsetType(), c.offsetType) << c.element;
        EXPECT_EQ(fill->GetSourceType(), c.sourceType) << c.element;
    }
    EXPECT_TRUE(std::filesystem::exists(outside));  // never taken over, never deleted
}

TEST_F(DrelmV4FillsTest, LineFillAndPierceSettingsSurviveAndTheirDecorationsAreBuiltAgain)
{
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    CZM_TalvoObject& root = document.GetPageAt(0)->GetRoot();
    // Set against the element expected further down, the values are the angle (a), the spacing
    // (s), the extra directions (h) and then the switches d and k.
    const CZM_TalvoLineFillSettings lines {30.0, 0.1, 1, false, true};
    auto hatched = MakeSquare(1.0, 1.0, 2.0);
    ASSERT_TRUE(hatched->SetLineFill(&lines, true));
    root.AddChild(std::move(hatched));
    const CZM_TalvoPierceSettings marks {0.25};
    auto pierced = MakeSquare(4.0, 1.0, 1.0);
    ASSERT_TRUE(pierced->SetPierce(&marks, true));
    root.AddChild(std::move(pierced));
    // Only the direction, the inversion and the rotation are set here. The w, g and a values
    // expected in the saved element are the defaults of these settings, so changing a default
    // changes that text as well.
    CZM_TalvoLatticeSettings mesh;
    mesh.directions = CZM_TalvoLatticeSettings::kVertical;
    mesh.invert = true;
    mesh.rotation = 10.0;
    auto latticed = MakeSquare(6.0, 1.0, 1.0);
    ASSERT_TRUE(latticed->SetLattice(&mesh, true));
    root.AddChild(std::move(latticed));
    // The counts are taken from the decorations as they were before saving. The opened ones are
    // built anew from the settings alone, so equal counts show that the same settings lead to the
    // same lines and marks.
    const int hatchPaths = root.GetChild(0)->GetLineFillObject()->GetPathList().GetPathCount();
    const int pierceNodes = root.GetChild(1)->GetPierceObject()->GetPathList().GetNodeCount();

    auto opened = SaveAndOpen(document);
    EXPECT_NE(saved_.find("<linefill s=\"0.1\" a=\"30\" h=\"1\" k=\"true\" d=\"false\" />"),
              std::string::npos);
    EXPECT_NE(saved_.find("<pierce s=\"0.25\" />"), std::string::npos);
    EXPECT_NE(saved_.find("<lattice line=\"v\" w=\"0.1\" g=\"0.3\" a=\"30\" r=\"10\" i=\"true\" />"),
              std::string::npos);
    const CZM_TalvoObject& openedRoot = opened->GetPageAt(0)->GetRoot();
    ASSERT_EQ(openedRoot.GetChildCount(), 3);
    ASSERT_NE(openedRoot.GetChild(2)->GetLatticeSettings(), nullptr);
    // Differs answers false when two sets of settings agree, so the expectation reads the other
    // way round from a comparison with ==.
    EXPECT_FALSE(openedRoot.GetChild(2)->GetLatticeSettings()->Differs(mesh));
    EXPECT_NE(openedRoot.GetChild(2)->GetLatticeObject(), nullptr);
    const CZM_TalvoLineFillSettings* readLines = openedRoot.GetChild(0)->GetLineFillSettings();
    ASSERT_NE(readLines, nullptr);
    EXPECT_FALSE(readLines->Differs(lines));
    ASSERT_NE(openedRoot.GetChild(0)->GetLineFillObject(), nullptr);
    EXPECT_EQ(openedRoot.GetChild(0)->GetLineFillObject()->GetPathList().GetPathCount(), hatchPaths);
    ASSERT_NE(openedRoot.GetChild(1)->GetPierceObject(), nullptr);
    EXPECT_EQ(openedRoot.GetChild(1)->GetPierceObject()->GetPathList().GetNodeCount(), pierceNodes);

    // Damaged numbers keep the defaults: no zero spacing, no endless directions.
    CZM_TalvoDocument damaged;
    const std::filesystem::path path = dir_ / "damaged.drelm";
    ASSERT_TRUE(WriteFileBytes(path,
                               "<xml version=\"1.0\" encoding=\"UTF-8\">\n<zorvek_file version_major=\"4\">"
                               "<talvo4_data><pages><page id=\"1\"><objects><shape id=\"9\" >"
                               "<linefill s=\"0\" h=\"100000\" a=\"nan\" /></shape></objects></page></pages>"
                               "</talvo4_data></zorvek_file></xml>\n"));
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, damaged, 0));
    const CZM_TalvoLineFillSettings* read
        = damaged.GetPageAt(0)->GetRoot().GetChild(0)->GetLineFillSettings();
    ASSERT_NE(read, nullptr);
    // A spacing of 0 would need an endless number of lines, so the default of 0.05 is used in its
    // place, and the angle that is no number becomes 0.
    EXPECT_DOUBLE_EQ(read->spacing, 0.05);
    EXPECT_DOUBLE_EQ(read->angle, 0.0);
    // Only the upper limit is checked here: 100000 directions must come down to 90 or fewer.
    EXPECT_LE(read->extraDirections, 90);
}

TEST_F(DrelmV4FillsTest, RhinestoneTemplatesSurviveAndFindTheirStoneByName)
{
    // The set with id 0 is shared by the whole program and may have been filled by another test,
    // so it is looked up before it is created.
    CZM_TalvoRhinestoneSet* stones = FindRhinestoneSet(0) ? FindRhinestoneSet(0) : CreateRhinestoneSet(0);
    ASSERT_NE(stones, nullptr);
    for (const char* name : {"First.svg", "Heart.svg"}) {
        // A name is added only once. The shape at index 0 may therefore be one from an earlier
        // test, and the last check asks for GetShape(0) and not for a name.
        if (!stones->FindShapeByName(name)) {
            auto drawing = MakeSquare(0.0, 0.0, 1.0);
            drawing->SetName(name);
            stones->AddShape(std::move(drawing));
        }
    }
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    CZM_TalvoRhinestoneSettings settings;
    settings.size = 2.5;
    settings.spacing = 1.0;
    // The stone belongs to the set and the settings only point to it, so the set must live as long
    // as they are in use.
    settings.stone = stones->FindShapeByName("Heart.svg");
    auto shape = MakeSquare(1.0, 1.0, 2.0);
    ASSERT_TRUE(shape->SetRhinestone(&settings, true));
    // The count is read before the shape moves into the page. The cast is needed because the
    // getter returns a general object that has no stone count.
    const int count
        = dynamic_cast<const CZM_TalvoObjectRhinestone*>(shape->GetRhinestoneObject())->GetStoneCount();
    document.GetPageAt(0)->GetRoot().AddChild(std::move(shape));

    auto opened = SaveAndOpen(document);
    // The file stores the stone by its name and the measures in millimetres, so finding the stone
    // again depends on the name being in a set.
    EXPECT_NE(saved_.find("<rhinestone name=\"Heart.svg\" sizemm=\"2.5\" spacingmm=\"1\" fill=\"false\" />"),
              std::string::npos);
    const CZM_TalvoObject& read = *opened->GetPageAt(0)->GetRoot().GetChild(0);
    ASSERT_NE(read.GetRhinestoneSettings(), nullptr);
    EXPECT_FALSE(read.GetRhinestoneSettings()->Differs(settings));
    ASSERT_NE(read.GetRhinestoneObject(), nullptr);
    EXPECT_EQ(dynamic_cast<const CZM_TalvoObjectRhinestone*>(read.GetRhinestoneObject())->GetStoneCount(),
              count);

    // A stone no set holds is replaced by the first one.
    const std::string unknown = std::string(saved_).replace(saved_.find("Heart.svg"), 9, "Gone.svg");
    const std::filesystem::path path = dir_ / "unknown.drelm";
    ASSERT_TRUE(WriteFileBytes(path, unknown));
    CZM_TalvoDocument other;
    ASSERT_TRUE(CZM_TalvoDrelmV4().Load(path, other, 0));
    EXPECT_EQ(other.GetPageAt(0)->GetRoot().GetChild(0)->GetRhinestoneSettings()->stone, stones->GetShape(0));
}

TEST_F(DrelmV4FillsTest, DecorationsOfShapesInAMovedGroupAreLaidOutWhereTheShapesAre)
{
    // A group placed from the library keeps its place in its own matrix, not in its shapes' points.
    CZM_TalvoRhinestoneSet* stones = FindRhinestoneSet(0) ? FindRhinestoneSet(0) : CreateRhinestoneSet(0);
    ASSERT_NE(stones, nullptr);
    // One stone is enough here, and it is added only if no earlier test has left one in the set.
    if (stones->GetShape(0) == nullptr)
        stones->AddShape(MakeSquare(0.0, 0.0, 1.0));
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeSquare(0.0, 0.0, 1.0));
    group->AddChild(MakeSquare(1.5, 0.0, 1.0));
    CZM_TalvoRhinestoneSettings settings;
    settings.fill = true;
    settings.stone = stones->GetShape(0);
    // The settings are given before the group moves. A decoration laid out without the group's
    // matrix would end up 3 inches away from its shape in both directions.
    ASSERT_TRUE(group->GetChild(0)->SetRhinestone(&settings, false));
    const CZM_TalvoLineFillSettings lines {30.0, 0.1, 1, false, true};
    ASSERT_TRUE(group->GetChild(1)->SetLineFill(&lines, false));
    // The first square now lies from 3 to 4 inches and the second from 4.5 to 5.5 inches across,
    // while the points of both are still those they were made with.
    group->Translate(3.0, 3.0, CZM_TransformFlags::Store);
    document.GetPageAt(0)->GetRoot().AddChild(std::move(group));

    auto opened = SaveAndOpen(document);
    const CZM_TalvoObject& read = *opened->GetPageAt(0)->GetRoot().GetChild(0);
    ASSERT_EQ(read.GetChildCount(), 2);
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (const CZM_TalvoObject* decoration :
         {read.GetChild(0)->GetRhinestoneObject(), read.GetChild(1)->GetLineFillObject()}) {
        ASSERT_NE(decoration, nullptr);
        // An empty decoration has to be ruled out first, because the loop over the stones below
        // would pass without checking anything if there were none.
        ASSERT_GT(decoration->GetPathList().GetPathCount(), 0);
    }
    const CZM_Bounds owner = read.GetChild(0)->GetPathList().GetTightBounds();
    // The opened shape's own points already include the group's shift: its left edge was made at 0
    // and is now at 3 inches.
    EXPECT_NEAR(owner.left, 3.0 * k, 1e-9);
    // Dividing by 2.54 and by 10 turns millimetres into inches, so 1.5 mm is about 0.059 inch. A
    // stone centred on the outline reaches that far beyond the square, and this is the overhang
    // the four checks allow.
    const double radius = 1.5 / 2.54 / 10.0 * k;  // half the default stone
    for (const CZM_Bounds& stone :
         dynamic_cast<const CZM_TalvoObjectRhinestone*>(read.GetChild(0)->GetRhinestoneObject())
             ->GetStones()) {
        EXPECT_GE(stone.left, owner.left - radius);
        EXPECT_LE(stone.right, owner.right + radius);
        EXPECT_GE(stone.top, owner.top - radius);
        EXPECT_LE(stone.bottom, owner.bottom + radius);
    }
    const CZM_Bounds hatched = read.GetChild(1)->GetPathList().GetTightBounds();
    const CZM_Bounds hatch = read.GetChild(1)->GetLineFillObject()->GetPathList().GetTightBounds();
    // Unlike stones, the hatch lines may not reach past their square at all; the 1e-6 only absorbs
    // rounding.
    EXPECT_GE(hatch.left, hatched.left - 1e-6);
    EXPECT_LE(hatch.right, hatched.right + 1e-6);
    EXPECT_GE(hatch.top, hatched.top - 1e-6);
    EXPECT_LE(hatch.bottom, hatched.bottom + 1e-6);
}

}  // namespace
