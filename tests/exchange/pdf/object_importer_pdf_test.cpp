#include "exchange/pdf/object_importer_pdf.h"
#include "foundation/images/image.h"
#include "foundation/images/jpeg_image.h"

#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_style.h"
#include "pdf_test_page.h"
#include "support/dash_ends.h"
#include "support/deflated.h"
#include "support/leaf_paint.h"
#include "support/reached_work_limits.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>

namespace {

using marlo::test::Bytes;
using marlo::test::TestPdf;

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr double kPoint = kUnits / 72.0;

std::unique_ptr<CZM_TalvoObject> Read(CZM_TalvoObjectImporterPdf& importer, const std::string& file,
                                      int page = 0, CZM_ImportFlags flags = CZM_ImportFlags::KeepPlacement)
{
    return importer.ImportPageFromMemory(Bytes(file), page, flags, "test.pdf");
}

std::unique_ptr<CZM_TalvoObject> ReadPage(std::string_view content, std::string_view resources = "<< >>",
                                          std::string_view entries = "/MediaBox [0 0 200 100]")
{
    TestPdf pdf;
    pdf.AddPage(content, resources, entries);
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, pdf.Build());
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

void CollectLeaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.IsGroup()) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        CollectLeaves(*child, out);
    }
}

std::vector<CZM_TalvoObject*> Leaves(CZM_TalvoObject& root)
{
    std::vector<CZM_TalvoObject*> out;
    CollectLeaves(root, out);
    return out;
}

void ExpectBox(const CZM_TalvoObject& object, double left, double top, double right, double bottom)
{
    const CZM_Bounds& box = object.GetTightBox();
    EXPECT_NEAR(box.left, left, 1e-6);
    EXPECT_NEAR(box.top, top, 1e-6);
    EXPECT_NEAR(box.right, right, 1e-6);
    EXPECT_NEAR(box.bottom, bottom, 1e-6);
}

std::uint32_t FillOf(CZM_TalvoObject* object)
{
    std::uint32_t color = 0;
    (void)object->GetFillColor(color);
    return color;
}

/// Each leaf from the bottom as LeafPaint names it, then "c" or "o" for each subpath closed or open.
std::string DescribeLeaves(CZM_TalvoObject& root)
{
    std::string text;
    for (CZM_TalvoObject* leaf : Leaves(root)) {
        text += (text.empty() ? "" : " ") + marlo::test::LeafPaint(*leaf) + " ";
        for (const CZM_TalvoPath* path : leaf->GetPathList().Paths())
            text += path->IsClosed() ? "c" : "o";
    }
    return text;
}

}  // namespace

TEST(PdfImport, PathsComeInAtTheirTrueSizeWithTheirPaint)
{
    // A 72 x 36 point rectangle is one inch by half an inch; y runs down from the page's top.
    auto root = ReadPage("1 0 0 rg 0 0 1 RG 4 w 1 J 1 j 10 20 72 36 re B");
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 1u);
    ExpectBox(*leaves[0], 10 * kPoint, (100 - 56) * kPoint, 82 * kPoint, 80 * kPoint);
    EXPECT_EQ(FillOf(leaves[0]), 0xFF0000FFu);  // red, as 0xAABBGGRR
    std::uint32_t stroke = 0;
    (void)leaves[0]->GetStrokeColor(stroke);
    EXPECT_EQ(stroke, 0xFFFF0000u);
    double width = 0;
    (void)leaves[0]->GetStrokeWidth(width);
    EXPECT_NEAR(width, 4 * kPoint, 1e-9);
    CZM_LineCap cap {};
    (void)leaves[0]->GetStrokeCap(cap);
    EXPECT_EQ(cap, CZM_LineCap::Round);
    EXPECT_EQ(root->GetName(), "test.pdf");
}

TEST(PdfImport, EachPaintingOperatorGivesItsFillAndStroke)
{
    struct Case {
        const char* op;
        const char* leaves;
    };
    // An outline that the fill closes keeps its stroke open, on a copy printed but not cut.
    for (const Case& c : {Case {"f", "f c"}, Case {"f*", "f c"}, Case {"S", "s o"}, Case {"s", "s c"},
                          Case {"B", "f c s/print o"}, Case {"b*", "fs c"}}) {
        auto root = ReadPage(std::string("10 10 m 50 10 l 50 50 l ") + c.op);
        ASSERT_NE(root, nullptr) << c.op;
        EXPECT_EQ(DescribeLeaves(*root), c.leaves) << c.op;
    }
    // "n" ends the path unpainted, and a lone move paints nothing.
    for (const char* content : {"10 10 m 50 10 l 50 50 l n", "1 J 10 10 m S"}) {
        TestPdf pdf;
        pdf.AddPage(content);
        CZM_TalvoObjectImporterPdf importer;
        EXPECT_EQ(Read(importer, pdf.Build()), nullptr) << content;
        EXPECT_FALSE(importer.GetLastError().empty()) << content;
    }
}

TEST(PdfImport, FilledOpenSubpathsComeInClosedAndStrokedOnesStayOpen)
{
    struct Case {
        const char* content;
        const char* leaves;
    };
    const Case cases[] = {
        {"10 10 m 50 10 l 50 50 l 60 10 m 90 10 l 90 50 l f", "f cc"},
        {"10 10 m 50 10 l 50 50 l B", "f c s/print o"},
        {"10 10 m 50 10 l 50 50 l h 60 10 m 90 10 l 90 50 l B", "f cc s/print co"},
        {"10 10 m 50 10 l 50 50 l S", "s o"},
        {"10 10 m 50 10 l 50 50 l 60 10 m 90 50 l f", "f co"},
        // A lone segment fills nothing and stays one stroked line.
        {"60 10 m 90 50 l B", "fs o"},
        // A move closed at once is a line of no length, a dot under round caps; a move that the
        // next move replaces is no subpath.
        {"1 J 10 10 m h 40 10 m 60 10 m 90 10 l S", "s oo"},
    };
    for (const Case& c : cases) {
        auto root = ReadPage(c.content);
        ASSERT_NE(root, nullptr) << c.content;
        EXPECT_EQ(DescribeLeaves(*root), c.leaves) << c.content;
    }
}

TEST(PdfImport, StateNestsAndMatricesConcatenate)
{
    // The scale applies inside q ... Q only; the second square is back at the page's scale.
    auto root = ReadPage("q 2 0 0 2 10 10 cm 0 0 10 10 re f Q 100 50 10 10 re f");
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    ExpectBox(*leaves[0], 10 * kPoint, 70 * kPoint, 30 * kPoint, 90 * kPoint);
    ExpectBox(*leaves[1], 100 * kPoint, 40 * kPoint, 110 * kPoint, 50 * kPoint);
}

TEST(PdfImport, ColourSpacesBecomeRgb)
{
    struct Case {
        std::string content;
        std::uint32_t fill;  // 0xAABBGGRR
    };
    const Case cases[] = {
        {"0.5 g", 0xFF808080u},
        {"0 0 1 rg", 0xFFFF0000u},
        {"0 1 1 0 k", 0xFF241CEDu},  // magenta and yellow ink make a printed red
        {"0 0 0 1 k", 0xFF201F23u},  // black ink on paper, as Ghostscript shows it too
        {"/DeviceRGB cs 0 1 0 sc", 0xFF00FF00u},
        {"/DeviceGray cs", 0xFF000000u},  // a chosen space starts at its initial colour
        {"/CS0 cs 1 0 0 scn", 0xFF0000FFu},  // an ICC-based space through its profile (sRGB)
        {"/CS1 cs 1 scn", 0xFFFF0000u},  // indexed: entry 1 of the table is blue
    };
    // An sRGB profile from the colour library: an ICC space in it keeps its colours.
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
    std::string icc(size, '\0');
    ASSERT_TRUE(cmsSaveProfileToMem(profile, icc.data(), &size));
    cmsCloseProfile(profile);
    for (const Case& c : cases) {
        TestPdf pdf;
        const int stream = pdf.AddStream("/N 3", icc);
        pdf.AddPage(c.content + " 10 10 50 50 re f",
                    "<< /ColorSpace << /CS0 [/ICCBased " + std::to_string(stream)
                        + " 0 R] /CS1 [/Indexed /DeviceRGB 1 <FF00000000FF>] >> >>");
        CZM_TalvoObjectImporterPdf importer;
        auto root = Read(importer, pdf.Build());
        ASSERT_NE(root, nullptr) << c.content << ": " << importer.GetLastError();
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(FillOf(leaves[0]), c.fill) << c.content;
    }
}

TEST(PdfImport, GraphicsStateDictionariesSetLinesAndOpacity)
{
    TestPdf pdf;
    pdf.AddPage("/G0 gs 10 10 m 100 10 l S",
                "<< /ExtGState << /G0 << /LW 3 /LC 2 /LJ 2 /CA 0.5 /D [[6 3] 0] >> >> >>");
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterPdf importer;
    importer.SetStrokeStyleList(&styles);
    auto root = Read(importer, pdf.Build());
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 1u);
    double width = 0;
    (void)leaves[0]->GetStrokeWidth(width);
    EXPECT_NEAR(width, 3 * kPoint, 1e-9);
    CZM_LineJoin join {};
    (void)leaves[0]->GetStrokeJoin(join);
    EXPECT_EQ(join, CZM_LineJoin::Bevel);
    ASSERT_NE(leaves[0]->GetDashStyle(), nullptr);
    const auto dash = leaves[0]->GetDashStyle()->GetDash();
    ASSERT_EQ(dash.size(), 2u);
    EXPECT_NEAR(dash[0], 6 * kPoint, 1e-9);
    EXPECT_NEAR(dash[1], 3 * kPoint, 1e-9);
}

TEST(PdfImport, DashPhasesScaleWithTheLengths)
{
    // The phase of the d operator and of a graphics state's /D entry, under a matrix that doubles
    // lengths; -3 counts back from the end of the pattern, 20 past one whole pattern.
    const struct {
        std::string content;
        double offset;  // points
    } cases[] = {
        {"[6 3] 0 d", 0}, {"[6 3] 4 d", 8}, {"[6 3] -3 d", 12}, {"[6 3] 20 d", 4}, {"/G0 gs", 10},
    };
    for (const auto& c : cases) {
        TestPdf pdf;
        pdf.AddPage("2 0 0 2 0 0 cm " + c.content + " 10 10 m 100 10 l S",
                    "<< /ExtGState << /G0 << /D [[6 3] 5] >> >> >>");
        CZM_TalvoStrokeStyleList styles(0);
        CZM_TalvoObjectImporterPdf importer;
        importer.SetStrokeStyleList(&styles);
        auto root = Read(importer, pdf.Build());
        ASSERT_NE(root, nullptr) << c.content;
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u) << c.content;
        ASSERT_NE(leaves[0]->GetDashStyle(), nullptr) << c.content;
        EXPECT_NEAR(leaves[0]->GetDashStyle()->GetDash()[0], 12 * kPoint, 1e-9) << c.content;
        EXPECT_NEAR(leaves[0]->GetDashStyle()->GetOffset(), c.offset * kPoint, 1e-9) << c.content;
    }
}

TEST(PdfImport, DashesRunOnOverCornersShorterThanWhatIsLeftOfADashOrGap)
{
    // A square of 120 points with corners of radius 6, dashed 20 on and 20 off from the start of
    // its top side, stroked alone and filled and stroked. The top side ends 8 points into a gap;
    // the 12 left of it outrun the 9.42 of the corner, so the next dash starts 2.575 points down
    // the right side, as the page draws it, not where the corner ends.
    for (const char* paint : {"S", "B"}) {
        SCOPED_TRACE(paint);
        TestPdf pdf;
        pdf.AddPage(std::string("1 0 0 -1 0 200 cm 2 w [20 20] 0 d 16 10 m 124 10 l 127.3137 10 130 12.6863 "
                                "130 16 c 130 124 l 130 127.3137 127.3137 130 124 130 c 16 130 l 12.6863 "
                                "130 10 127.3137 10 124 c 10 16 l 10 12.6863 12.6863 10 16 10 c h ")
                        + paint,
                    "<< >>", "/MediaBox [0 0 200 200]");
        CZM_TalvoStrokeStyleList styles(0);
        CZM_TalvoObjectImporterPdf importer;
        importer.SetStrokeStyleList(&styles);
        auto root = Read(importer, pdf.Build());
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        const auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u);
        const CZM_Bounds& box = leaves[0]->GetPathList().GetTightBounds();
        EXPECT_LT(marlo::test::DistanceToNearestDashEnd(*leaves[0],
                                                        {box.left + 120 * kPoint, box.top + 8.575 * kPoint}),
                  0.1 * kPoint);
    }
}

TEST(PdfImport, ShadingsBecomeGradientFills)
{
    // A red-to-blue ramp from x = 10 to 90 points, painted over a clip by "sh" and as a pattern.
    const std::string shading
        = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 90 0] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    const std::string cases[] = {"q 10 10 80 40 re W n /Sh0 sh Q", "/Pattern cs /P0 scn 10 10 80 40 re f"};
    for (const std::string& content : cases) {
        auto root = ReadPage(content,
                             "<< /Shading << /Sh0 " + shading
                                 + " >> /Pattern << /P0 << /PatternType 2 "
                                   "/Shading "
                                 + shading + " >> >> >>");
        ASSERT_NE(root, nullptr) << content;
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u) << content;
        ExpectBox(*leaves[0], 10 * kPoint, 50 * kPoint, 90 * kPoint, 90 * kPoint);
        const CZM_TalvoGradient* gradient = leaves[0]->GetFillGradient();
        ASSERT_NE(gradient, nullptr) << content;
        // Without /Extend the ramp paints nothing past its ends: a clear stop stands at each.
        const auto& stops = gradient->GetStops();
        ASSERT_EQ(stops.size(), 4u);
        EXPECT_EQ(stops[1].color, 0xFF0000FFu);
        EXPECT_EQ(stops[2].color, 0xFFFF0000u);
        EXPECT_EQ(stops.front().opacity, 0.0f);
        EXPECT_EQ(stops.back().opacity, 0.0f);
        EXPECT_EQ(stops[1].opacity, 1.0f);
        EXPECT_NEAR(gradient->GetCurrentPoints().a.x, 10 * kPoint, 1e-9);
        EXPECT_NEAR(gradient->GetCurrentPoints().b.x, 90 * kPoint, 1e-9);
        CZM_FillType type {};
        (void)leaves[0]->GetFillType(type);
        EXPECT_EQ(type, CZM_FillType::Gradient);
    }
}

TEST(PdfImport, FormsDrawThroughTheirMatrixAndResources)
{
    TestPdf pdf;
    // The form's own colour space resource, and a matrix that doubles and moves it.
    const int form = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Matrix [2 0 0 2 20 0] "
                                   "/Resources << /ColorSpace << /Mine /DeviceRGB >> >>",
                                   "/Mine cs 0 0 1 sc 0 0 10 10 re f");
    pdf.AddPage("/F1 Do /F1 Do", "<< /XObject << /F1 " + std::to_string(form) + " 0 R >> >>");
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, pdf.Build());
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    ExpectBox(*leaves[0], 20 * kPoint, 80 * kPoint, 40 * kPoint, 100 * kPoint);
    EXPECT_EQ(FillOf(leaves[0]), 0xFFFF0000u);
}

TEST(PdfImport, AFormThatDrawsItselfIsReadOnce)
{
    TestPdf pdf;
    // Object 3 is the form: it names itself.
    const int form = pdf.AddStream(
        "/Type /XObject /Subtype /Form /BBox [0 0 50 50] /Resources << /XObject << /F 3 0 R >> >>",
        "0 0 10 10 re f /F Do");
    ASSERT_EQ(form, 3);
    pdf.AddPage("/F Do", "<< /XObject << /F 3 0 R >> >>");
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, pdf.Build());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Leaves(*root).size(), 1u);
}

TEST(PdfImport, PicturesBecomeImageObjectsOverTheirSquare)
{
    marlo::test::TempDir dir;
    TestPdf pdf;
    // 2 x 1 pixels, red then blue, compressed, stretched over 100 x 50 points.
    const int image
        = pdf.AddStream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
                        "/BitsPerComponent 8 /Filter /FlateDecode",
                        marlo::test::Deflated(std::string("\xFF\x00\x00\x00\x00\xFF", 6)));
    pdf.AddPage("q 100 0 0 50 10 20 cm /Im0 Do Q",
                "<< /XObject << /Im0 " + std::to_string(image) + " 0 R >> >>");
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, pdf.Build());
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    CZM_Image pixels;
    const auto* picture = marlo::test::OnlyPicture(*root, pixels);
    ASSERT_NE(picture, nullptr);
    ExpectBox(*picture, 10 * kPoint, 30 * kPoint, 110 * kPoint, 80 * kPoint);
    // Shown at under two pixels per inch, the picture is enlarged square by square to stay sharp.
    ASSERT_GE(pixels.GetWidth(), 96 * 100 / 72);  // 100 points at 96 pixels per inch
    EXPECT_EQ(pixels.GetWidth(), 2 * pixels.GetHeight());
    const int bpp = pixels.GetBytesPerPixel();
    const auto at
        = [&](int x, int channel) { return pixels.GetPixels()[static_cast<std::size_t>(x * bpp + channel)]; };
    EXPECT_EQ(at(0, 0), 0xFF);  // red on the left
    EXPECT_EQ(at(pixels.GetWidth() / 2 - 1, 0), 0xFF);
    EXPECT_EQ(at(pixels.GetWidth() / 2, 2), 0xFF);  // blue on the right
    EXPECT_EQ(at(pixels.GetWidth() / 2, 0), 0x00);
}

TEST(PdfImport, InlineImagesAndTextAreReadPast)
{
    // The inline image's data holds bytes that would read as operators; the text is skipped, the
    // square after both still comes in.
    marlo::test::TempDir dir;
    auto root
        = ReadPage("BT /F1 12 Tf 10 10 Td (Hello) Tj ET q 20 0 0 20 0 0 cm BI /W 2 /H 2 /CS /G /BPC 8 ID "
                   "re f\x01\x02 EI Q 50 50 10 10 re f");
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_NE(dynamic_cast<CZM_TalvoObjectImage*>(leaves[0]), nullptr);
    ExpectBox(*leaves[1], 50 * kPoint, 40 * kPoint, 60 * kPoint, 50 * kPoint);
}

TEST(PdfImport, StencilMasksThatPaintEverySampleAreFilledOutlines)
{
    // Typeset rules: a one-sample mask (its zero byte also reads as white space) under a thin
    // matrix, inline and as an XObject, in the fill colour; a mask with a hole stays a picture.
    marlo::test::TempDir dir;
    TestPdf pdf;
    const std::string zero(1, '\0');
    const int rule = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true", zero);
    const int holed = pdf.AddStream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true",
                                    std::string("\x40", 1));
    pdf.AddPage("0 0 1 rg q 180 0 0 -0.5 10 80 cm BI /IM true /W 1 /H 1 /BPC 1 ID " + zero
                    + "\nEI Q 0 1 0 rg q 100 0 0 0.4 20 50 cm /Rule Do Q q 40 0 0 20 10 10 cm /Holed Do Q",
                "<< /XObject << /Rule " + std::to_string(rule) + " 0 R /Holed " + std::to_string(holed)
                    + " 0 R >> >>");
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, pdf.Build());
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 3u);
    ASSERT_EQ(dynamic_cast<CZM_TalvoObjectImage*>(leaves[0]), nullptr);
    ExpectBox(*leaves[0], 10 * kPoint, 20 * kPoint, 190 * kPoint, 20.5 * kPoint);
    EXPECT_EQ(FillOf(leaves[0]), 0xFFFF0000u);  // blue, as 0xAABBGGRR
    ASSERT_EQ(dynamic_cast<CZM_TalvoObjectImage*>(leaves[1]), nullptr);
    ExpectBox(*leaves[1], 20 * kPoint, 49.6 * kPoint, 120 * kPoint, 50 * kPoint);
    EXPECT_EQ(FillOf(leaves[1]), 0xFF00FF00u);
    EXPECT_NE(dynamic_cast<CZM_TalvoObjectImage*>(leaves[2]), nullptr);
}

TEST(PdfImport, APictureDrawnAgainSharesTheStoredFilesOfTheFirst)
{
    // A bitmap font's letter drawn twice, each in its place, and another letter.
    marlo::test::TempDir dir;
    const auto letter = [](const char* rows) {
        return "BI /IM true /W 8 /H 2 /BPC 1 ID " + std::string(rows, 2) + " EI Q ";
    };
    auto root = ReadPage("q 20 0 0 5 10 10 cm " + letter("\x18\x24") + "q 20 0 0 5 40 10 cm "
                         + letter("\x18\x24") + "q 20 0 0 5 70 10 cm " + letter("\x81\x7E"));
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 3u);
    std::vector<const CZM_TalvoObjectImage*> pictures;
    for (CZM_TalvoObject* leaf : leaves) {
        pictures.push_back(dynamic_cast<const CZM_TalvoObjectImage*>(leaf));
        ASSERT_NE(pictures.back(), nullptr);
    }
    EXPECT_EQ(pictures[0]->GetStoredPath().GetFsPath(), pictures[1]->GetStoredPath().GetFsPath());
    EXPECT_NE(pictures[0]->GetStoredPath().GetFsPath(), pictures[2]->GetStoredPath().GetFsPath());
    ExpectBox(*pictures[0], 10 * kPoint, 85 * kPoint, 30 * kPoint, 90 * kPoint);
    ExpectBox(*pictures[1], 40 * kPoint, 85 * kPoint, 60 * kPoint, 90 * kPoint);
}

TEST(PdfImport, RotationCropBoxAndUserUnitSetTheFrame)
{
    struct Case {
        const char* entries;
        double left, top, right, bottom;  // points
    };
    // A 10 x 10 square at (10, 10) on a 200 x 100 page; a unit of 2 points doubles it.
    const Case cases[] = {
        {"/MediaBox [0 0 200 100]", 10, 80, 20, 90},
        {"/MediaBox [0 0 200 100] /CropBox [5 5 150 95]", 5, 75, 15, 85},
        {"/MediaBox [0 0 200 100] /Rotate 90", 10, 10, 20, 20},
        {"/MediaBox [0 0 200 100] /Rotate 180", 180, 10, 190, 20},
        {"/MediaBox [0 0 200 100] /Rotate -90", 80, 180, 90, 190},
        {"/MediaBox [0 0 200 100] /UserUnit 2", 20, 160, 40, 180},
        {"/MediaBox [0 0 200 100] /UserUnit 2 /Rotate 90", 20, 20, 40, 40},
        {"/MediaBox [0 0 200 100] /UserUnit -2", 10, 80, 20, 90},
    };
    for (const Case& c : cases) {
        auto root = ReadPage("10 10 10 10 re f", "<< >>", c.entries);
        ASSERT_NE(root, nullptr) << c.entries;
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u);
        ExpectBox(*leaves[0], c.left * kPoint, c.top * kPoint, c.right * kPoint, c.bottom * kPoint);
    }
}

TEST(PdfImport, WhatLiesOutsideTheCropBoxIsCutOrClippedAway)
{
    const char* const page = "/MediaBox [0 0 100 72] /CropBox [0 0 72 72]";
    // Straight strokes and fills that run past a 72 point page are cut at its edges; what lies
    // wholly outside is left out.
    auto root
        = ReadPage("0 0 1 RG 2 w -2.86 36 m 74.85 36 l S 60 10 30 20 re f 80 50 10 10 re f", "<< >>", page);
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    ExpectBox(*leaves[0], 0, 36 * kPoint, kUnits, 36 * kPoint);
    ExpectBox(*leaves[1], 60 * kPoint, 42 * kPoint, kUnits, 62 * kPoint);
    EXPECT_EQ(root->GetClipChild(), nullptr);
    // A curve across the edge is drawn inside a clip of the page's frame.
    auto curved = ReadPage("60 30 m 90 30 90 60 60 60 c f", "<< >>", page);
    ASSERT_NE(curved, nullptr);
    ASSERT_EQ(curved->GetChildCount(), 1);
    const CZM_TalvoObject* frame = curved->GetChild(0)->GetClipChild();
    ASSERT_NE(frame, nullptr);
    ExpectBox(*frame, 0, 0, kUnits, kUnits);
}

TEST(PdfImport, ZeroWidthLinesAreTheThinnestLineAndThinLinesKeepTheirWidth)
{
    // Table rules as writers give them: a grey hairline and a rule a third of a point wide.
    auto root = ReadPage("0.5 G 0 w 10 10 m 190 10 l S 0.33 w 10 20 m 190 20 l S");
    ASSERT_NE(root, nullptr);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    double hairline = 0;
    double rule = 0;
    (void)leaves[0]->GetStrokeWidth(hairline);
    (void)leaves[1]->GetStrokeWidth(rule);
    EXPECT_NEAR(hairline, 0.25 * kPoint, 1e-9);
    EXPECT_NEAR(rule, 0.33 * kPoint, 1e-9);
    std::uint32_t grey = 0;
    (void)leaves[0]->GetStrokeColor(grey);
    EXPECT_EQ(grey, 0xFF808080u);
}

TEST(PdfImport, ClipsThatCutNothingAreDroppedAndOthersKept)
{
    // The page-sized clip clips nothing: the square is a plain, cuttable shape.
    auto idle = ReadPage("q 0 0 200 100 re W n 10 10 20 20 re f Q");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(Leaves(*idle).size(), 1u);
    // A clip across the square is kept, as the first child of the group it clips.
    auto clipped = ReadPage("q 0 0 15 100 re W n 10 10 20 20 re f Q");
    ASSERT_NE(clipped, nullptr);
    ASSERT_EQ(clipped->GetChildCount(), 1);
    CZM_TalvoObject* group = clipped->GetChild(0);
    ASSERT_NE(group->GetClipChild(), nullptr);
    EXPECT_EQ(group->GetChildCount(), 2);
}

/// Whether some group above the object clips it: then it is printed, not cut.
bool UnderClip(const CZM_TalvoObject& object)
{
    for (const CZM_TalvoObject* up = object.GetParent(); up != nullptr; up = up->GetParent()) {
        if (up->GetClipChild() != nullptr)
            return true;
    }
    return false;
}

TEST(PdfImport, ARectangleClipClipsOnlyWhatItDoesNotHoldWhole)
{
    struct Case {
        const char* what;
        const char* content;
        const char* entries;
        const char* clipped;  // for each leaf from the bottom, whether it is clipped
    };
    const char* const frame = "/MediaBox [0 0 100 72] /CropBox [0 0 72 72]";
    const Case cases[] = {
        // A curve across the page's edge, as a line of text that runs past it: the squares
        // painted before and after it stay plain, below and above it.
        {"frame", "10 10 10 10 re f 60 30 m 90 30 90 60 60 60 c f 30 10 10 10 re f", frame, "nyn"},
        {"frame, two runs", "60 30 m 90 30 90 60 60 60 c f 10 10 10 10 re f 60 5 m 90 5 90 20 60 20 c f",
         frame, "yny"},
        // A table cell's clip that takes the tips of a descender, 0.13 point, and one that takes
        // a point off the letter.
        {"descender", "q 10 10 100 20 re W n 20 9.87 m 30 9.87 30 20 20 20 c f Q", frame, "n"},
        {"descender, cell clips nested",
         "q 10 10 100 20 re W n q 10 10 100.1 20 re W n 20 9.87 m 30 9.87 30 20 20 20 c f Q Q", frame, "n"},
        {"a point off", "q 10 10 100 20 re W n 20 9 m 30 9 30 20 20 20 c f Q", frame, "y"},
        // A rule clipped to its own stroke's outline, which starts at the middle of its end.
        {"rule",
         "q 190 12.75 m 190 13 l 10 13 l 10 12.75 l 10 12.5 l 190 12.5 l h W n 0.5 w 10 12.75 m "
         "190 12.75 l S Q",
         "/MediaBox [0 0 200 100]", "n"},
        // An outline that runs along the edges of its box but encloses nothing hides the rule.
        {"no area", "q 10 12.5 m 190 12.5 l 190 13 l 190 12.5 l h W n 0.5 w 10 12.75 m 190 12.75 l S Q",
         "/MediaBox [0 0 200 100]", "y"},
    };
    for (const Case& c : cases) {
        auto root = ReadPage(c.content, "<< >>", c.entries);
        ASSERT_NE(root, nullptr) << c.what;
        std::string clipped;
        for (const CZM_TalvoObject* leaf : Leaves(*root)) {
            if (leaf->GetKind() != CZM_ObjectKind::ClipChild)
                clipped += UnderClip(*leaf) ? 'y' : 'n';
        }
        EXPECT_EQ(clipped, c.clipped) << c.what;
    }
}

TEST(PdfImport, WithoutKeepPlacementTheArtworkMovesToTheOrigin)
{
    marlo::test::TempDir dir;
    TestPdf pdf;
    const int image
        = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                        "/BitsPerComponent 8",
                        std::string("\x80", 1));
    pdf.AddPage("20 20 10 10 re f q 10 0 0 10 40 40 cm /I Do Q",
                "<< /XObject << /I " + std::to_string(image) + " 0 R >> >>");
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, pdf.Build(), 0, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr);
    ExpectBox(*root, 0, 0, 30 * kPoint, 30 * kPoint);
    auto leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    ExpectBox(*leaves[1], 20 * kPoint, 0, 30 * kPoint, 10 * kPoint);
}

TEST(PdfImport, PagesAreCountedAndChosen)
{
    marlo::test::TempDir dir;
    TestPdf pdf;
    pdf.AddPage("10 10 10 10 re f");
    pdf.AddPage("10 10 50 50 re f", "<< >>", "/MediaBox [0 0 612 792] /Rotate 90");
    pdf.AddPage("10 10 50 50 re f", "<< >>", "/MediaBox [0 0 1440 720] /UserUnit 10");
    const auto path = dir / "three.pdf";
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, pdf.Build()));
    CZM_TalvoObjectImporterPdf importer;
    EXPECT_TRUE(importer.Validate(path));
    EXPECT_EQ(importer.GetPageCount(path), 3);
    // The second page stands turned; the third, a banner, is 200 by 100 inches in its unit of 10 points.
    const struct {
        int page;
        double width, height, squareWidth;  // inches, inches, points
    } pages[] = {{1, 11.0, 8.5, 50}, {2, 200.0, 100.0, 500}};
    for (const auto& p : pages) {
        const auto size = importer.GetPageSize(path, p.page);
        ASSERT_TRUE(size) << p.page;
        EXPECT_DOUBLE_EQ(size->width, p.width) << p.page;
        EXPECT_DOUBLE_EQ(size->height, p.height) << p.page;
        auto imported = importer.ImportPage(path, p.page);
        ASSERT_NE(imported, nullptr) << p.page;
        EXPECT_NEAR(imported->GetTightBox().Width(), p.squareWidth * kPoint, 1e-6) << p.page;
        EXPECT_EQ(imported->GetName(), "three.pdf");
    }
    EXPECT_EQ(importer.ImportPage(path, 3), nullptr);
    EXPECT_FALSE(importer.GetLastError().empty());
}

TEST(PdfImport, AFileWhoseCrossReferenceMissesItsObjectsIsRebuiltFromThem)
{
    TestPdf pdf;
    pdf.AddPage("10 10 10 10 re f");
    pdf.AddPage("0 0 1 rg 20 20 30 10 re f");
    const std::string whole = pdf.Build();
    const std::size_t mark = whole.rfind("startxref\n") + 10;
    const std::size_t offset = std::stoul(whole.substr(mark));
    std::string shifted = whole;
    shifted.replace(mark, std::to_string(offset).size(), std::to_string(offset + 7));
    // Every offset of the table off by the same bytes, as a changed line ending leaves them.
    std::string moved = whole;
    moved.insert(moved.find('\n') + 1, "%% a comment the table does not count\n");
    std::string noTable = whole.substr(0, whole.find("xref\n")) + "%%EOF\n";
    for (const std::string& bytes : {shifted, moved, noTable}) {
        CZM_TalvoObjectImporterPdf importer;
        auto root
            = importer.ImportPageFromMemory(Bytes(bytes), 1, CZM_ImportFlags::KeepPlacement, "mended.pdf");
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(FillOf(leaves[0]), 0xFFFF0000u);  // the second page's blue bar
    }
}

TEST(PdfImport, BadFilesGiveNullAndAMessage)
{
    marlo::test::TempDir dir;
    TestPdf good;
    good.AddPage("10 10 10 10 re f");
    const std::string whole = good.Build();
    const std::string cases[] = {
        "", "not a pdf at all", whole.substr(0, whole.size() / 3),  // truncated inside the objects
        "%PDF-1.4\n" + std::string(100000, '['),  // nesting without end
    };
    for (const std::string& bytes : cases) {
        CZM_TalvoObjectImporterPdf importer;
        EXPECT_EQ(importer.ImportFromMemory(Bytes(bytes), CZM_ImportFlags::None, "bad.pdf"), nullptr);
        EXPECT_FALSE(importer.GetLastError().empty());
    }
    const auto missing = dir / "missing.pdf";
    CZM_TalvoObjectImporterPdf importer;
    EXPECT_EQ(importer.GetPageCount(missing), 0);
    EXPECT_FALSE(importer.GetLastError().empty());
}

TEST(PdfImport, HostileContentEndsEarlyWithoutLosingWhatCameBefore)
{
    const std::string cases[] = {
        // Numbers no drawing holds: huge, too long and beyond the mat.
        "10 10 10 10 re f 1" + std::string(400, '9') + " 0 0 1 0 0 cm 0 0 5 5 re f",
        "10 10 10 10 re f 1e308 0 0 1e308 0 0 cm 0 0 5 5 re f",
        "10 10 10 10 re f 0 0 m 1000000000 0 l 0 1000000000 l f",
        // Arrays nested past any content's need, an unmatched Q, an unterminated string.
        "10 10 10 10 re f Q Q " + std::string(1000, '[') + " 0 0 5 5 re f (never ends",
        // q without end.
        "10 10 10 10 re f " +
            [] {
                std::string deep;
                for (int i = 0; i < 5000; ++i)
                    deep += "q ";
                return deep;
            }(),
    };
    for (const std::string& content : cases) {
        auto root = ReadPage(content);
        ASSERT_NE(root, nullptr) << content.substr(0, 40);
        auto leaves = Leaves(*root);
        ASSERT_FALSE(leaves.empty());
        ExpectBox(*leaves[0], 10 * kPoint, 80 * kPoint, 20 * kPoint, 90 * kPoint);
        for (CZM_TalvoObject* leaf : leaves) {
            EXPECT_TRUE(std::isfinite(leaf->GetTightBox().right));
        }
    }
}

TEST(PdfImport, FormsDrawingFormsStopAtTheLimit)
{
    // Ten forms each drawing the next ten times would make ten billion squares.
    TestPdf pdf;
    std::string previous;
    for (int level = 0; level < 10; ++level) {
        std::string draws = level == 0 ? "0 0 1 1 re f" : "";
        for (int i = 0; i < 10 && level > 0; ++i)
            draws += " /N Do";
        const std::string resources
            = previous.empty() ? "" : "/Resources << /XObject << /N " + previous + " >> >>";
        previous = std::to_string(
                       pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 9 9] " + resources, draws))
            + " 0 R";
    }
    pdf.AddPage("/N Do", "<< /XObject << /N " + previous + " >> >>");
    CZM_TalvoObjectImporterPdf importer;
    EXPECT_EQ(Read(importer, pdf.Build()), nullptr);
    EXPECT_FALSE(importer.GetLastError().empty());
}

TEST(PdfImport, ACancelledOrOverlongImportStopsWithItsReason)
{
    std::string squares;
    for (int i = 0; i < 5000; ++i)
        squares += std::to_string(i % 190) + " 10 5 5 re f\n";
    TestPdf pdf;
    pdf.AddPage(squares);
    const std::string file = pdf.Build();
    const marlo::test::ReachedWorkLimits reached;
    for (const auto& c : reached.Cases()) {
        CZM_TalvoObjectImporterPdf importer;
        importer.SetWorkLimit(&c.limit);
        EXPECT_EQ(Read(importer, file), nullptr) << c.message;
        EXPECT_NE(importer.GetLastError().find(c.message), std::string::npos) << importer.GetLastError();
    }
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, file);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_EQ(Leaves(*root).size(), 5000u);
}

TEST(PdfImport, EncryptedFilesAreRefusedWithAMessage)
{
    // Standard security with a user password: the keys below open with no empty password.
    TestPdf pdf;
    pdf.AddPage("10 10 10 10 re f");
    const int encrypt = pdf.Add("<< /Filter /Standard /V 2 /R 3 /Length 128 /P -3904 "
                                "/O <"
                                + std::string(64, 'A') + "> /U <" + std::string(64, 'B') + "> >>");
    pdf.SetTrailerEntries("/Encrypt " + std::to_string(encrypt)
                          + " 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> "
                            "<0123456789ABCDEF0123456789ABCDEF>]");
    marlo::test::TempDir dir;
    const auto path = dir / "locked.pdf";
    ASSERT_TRUE(marlo::test::WriteFileBytes(path, pdf.Build()));
    CZM_TalvoObjectImporterPdf importer;
    EXPECT_EQ(importer.GetPageCount(path), 0);
    EXPECT_NE(importer.GetLastError().find("encrypted"), std::string::npos) << importer.GetLastError();
    EXPECT_EQ(importer.ImportPage(path, 0), nullptr);
}

TEST(PdfImport, FilesLockedWithRc4AndNoOpeningPasswordComeIn)
{
    // Written by Ghostscript with an owner password only, as most "protected" files are: a blue
    // 2 x 1 inch bar one inch from the page's bottom-left corner.
    for (const char* name : {"rc4_40.pdf", "rc4_128.pdf"}) {
        CZM_TalvoObjectImporterPdf importer;
        const auto path = marlo::test::SourcePath(std::string("tests/exchange/pdf/fixtures/") + name);
        ASSERT_EQ(importer.GetPageCount(path), 1) << name << ": " << importer.GetLastError();
        auto root = importer.ImportPage(path, 0);
        ASSERT_NE(root, nullptr) << name << ": " << importer.GetLastError();
        auto leaves = Leaves(*root);
        ASSERT_EQ(leaves.size(), 1u) << name;
        EXPECT_NEAR(leaves[0]->GetTightBox().Width(), 2 * kUnits, 0.01 * kUnits) << name;
        EXPECT_EQ(FillOf(leaves[0]) & 0xFFFFFF, 0xFF0000u) << name;
    }
}

TEST(PdfImport, APageOfPicturesInCodingsThatCannotBeReadSaysSo)
{
    for (const char* filter : {"JBIG2Decode", "JPXDecode"}) {
        TestPdf pdf;
        const int image = pdf.AddStream(std::string("/Type /XObject /Subtype /Image /Width 8 /Height 8 "
                                                    "/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /")
                                            + filter,
                                        std::string(16, '\x55'));
        pdf.AddPage("q 100 0 0 100 0 0 cm /Im Do Q",
                    "<< /XObject << /Im " + std::to_string(image) + " 0 R >> >>");
        CZM_TalvoObjectImporterPdf importer;
        EXPECT_EQ(Read(importer, pdf.Build()), nullptr) << filter;
        EXPECT_NE(importer.GetLastError().find("JBIG2 or JPEG 2000"), std::string::npos)
            << importer.GetLastError();
    }
}

namespace {

// Imports a page of one 16 x 8 JPEG picture in the colour space and with the entries given, and
// checks the colours at the middles of its left and right halves.
void ExpectJpegHalves(const std::string& jpeg, const std::string& entries, std::array<int, 3> left,
                      std::array<int, 3> right, int tolerance)
{
    TestPdf pdf;
    const int image = pdf.AddStream(
        "/Type /XObject /Subtype /Image /Width 16 /Height 8 /BitsPerComponent 8 /Filter /DCTDecode "
            + entries,
        jpeg);
    pdf.AddPage("q 16 0 0 8 0 0 cm /Im Do Q", "<< /XObject << /Im " + std::to_string(image) + " 0 R >> >>");
    CZM_TalvoObjectImporterPdf importer;
    auto root = Read(importer, pdf.Build());
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    CZM_Image pixels;
    ASSERT_NE(marlo::test::OnlyPicture(*root, pixels), nullptr);
    const int bpp = pixels.GetBytesPerPixel();
    const int row = pixels.GetHeight() / 2 * pixels.GetWidth();
    for (int channel = 0; channel < 3; ++channel) {
        const auto at = [&](int x) {
            return static_cast<int>(pixels.GetPixels()[static_cast<std::size_t>((row + x) * bpp + channel)]);
        };
        EXPECT_NEAR(at(pixels.GetWidth() / 4), left[static_cast<std::size_t>(channel)], tolerance) << channel;
        EXPECT_NEAR(at(pixels.GetWidth() * 3 / 4), right[static_cast<std::size_t>(channel)], tolerance)
            << channel;
    }
}

}  // namespace

TEST(PdfImport, JpegPicturesTakeTheirDecodeArray)
{
    // 16 x 8 pixels, red on the left and white on the right; a decode array of [1 0] for each
    // component turns it into cyan and black, as a negative scan is stored.
    std::vector<std::uint8_t> rgb(16 * 8 * 3, 0xFF);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            rgb[static_cast<std::size_t>((y * 16 + x) * 3 + 1)]
                = rgb[static_cast<std::size_t>((y * 16 + x) * 3 + 2)] = 0;
    const std::vector<std::uint8_t> jpeg = EncodeJpegData(16, 8, 24, rgb, 95);
    ASSERT_FALSE(jpeg.empty());
    const std::string file(jpeg.begin(), jpeg.end());
    {
        SCOPED_TRACE("no decode array");
        ExpectJpegHalves(file, "/ColorSpace /DeviceRGB", {255, 0, 0}, {255, 255, 255}, 12);
    }
    {
        SCOPED_TRACE("inverting decode array");
        ExpectJpegHalves(file, "/ColorSpace /DeviceRGB /Decode [1 0 1 0 1 0]", {0, 255, 255}, {0, 0, 0}, 12);
    }
}

TEST(PdfImport, CmykJpegPicturesTakeTheirSamplesAsStoredThroughTheDecodeArray)
{
    // 16 x 8 pixels: full cyan ink on the left, none on the right. Adobe's writers store 255 - ink
    // and such PDF files carry a decode array of [1 0] per ink; without one the stored samples are
    // the inks, dark as other readers show them. Full ink of every colour lets through red at 32.
    struct Case {
        const char* file;
        const char* decode;
        std::array<int, 3> left, right;
    };
    const std::array<int, 3> cyan {0, 174, 239}, white {255, 255, 255}, allInks {32, 0, 0}, none {0, 0, 0};
    const Case cases[] = {
        {"cmyk_plain.jpg", "", cyan, white},
        {"cmyk_adobe.jpg", "", allInks, none},
        {"cmyk_adobe.jpg", "/Decode [1 0 1 0 1 0 1 0]", cyan, white},
        {"cmyk_ycck.jpg", "", allInks, none},
        {"cmyk_ycck.jpg", "/Decode [1 0 1 0 1 0 1 0]", cyan, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.decode);
        const std::string jpeg = marlo::test::ReadFileBytes(
            marlo::test::SourcePath(std::string("tests/exchange/pdf/fixtures/") + c.file));
        ASSERT_FALSE(jpeg.empty());
        ExpectJpegHalves(jpeg, std::string("/ColorSpace /DeviceCMYK ") + c.decode, c.left, c.right, 6);
    }
}
