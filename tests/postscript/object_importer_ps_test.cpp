// EPS, PostScript and Illustrator files made here (by cairo, by pdftops from a cairo PDF, and by
// hand in the Illustrator operators) imported into shapes, checked against Ghostscript's measure
// of the same files.
#include "postscript/object_importer_ps.h"

#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/object_image.h"
#include "objects/styles/stroke_style.h"
#include "postscript/postscript_vm.h"
#include "postscript_test_support.h"
#include "support/dash_ends.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <tuple>

namespace {

using marlo::test::AsBytes;

constexpr double kPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;

std::unique_ptr<CZM_TalvoObject> ImportText(std::string_view text, CZM_TalvoObjectImporterPs& importer)
{
    return importer.ImportFromMemory(AsBytes(text), CZM_ImportFlags::None, "test.eps");
}

std::unique_ptr<CZM_TalvoObject> ImportText(std::string_view text)
{
    CZM_TalvoObjectImporterPs importer;
    auto root = ImportText(text, importer);
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

std::string Ai(std::string_view body)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: hand\n%AI5_FileFormat "
           "3.0\n%%EndComments\n%%BeginSetup\n%%EndSetup\n"
        + std::string(body) + "\n%%Trailer\n%%EOF\n";
}

CZM_TalvoObject& Child(CZM_TalvoObject& root, int index)
{
    return *root.Children()[static_cast<std::size_t>(index)];
}

CZM_FillType FillType(const CZM_TalvoObject& object)
{
    CZM_FillType type {};
    (void)object.GetFillType(type);
    return type;
}

CZM_StrokeType StrokeType(const CZM_TalvoObject& object)
{
    CZM_StrokeType type {};
    (void)object.GetStrokeType(type);
    return type;
}

std::uint32_t FillColor(const CZM_TalvoObject& object)
{
    std::uint32_t color = 0;
    (void)object.GetFillColor(color);
    return color;
}

std::uint32_t StrokeColor(const CZM_TalvoObject& object)
{
    std::uint32_t color = 0;
    (void)object.GetStrokeColor(color);
    return color;
}

const CZM_TalvoPath& FirstPath(CZM_TalvoObject& shape)
{
    return *shape.GetPathList().Paths().front();
}

/// The fills and strokes of a small drawing, written by cairo as EPS or PDF: filled rectangles,
/// a filled curve, a stroked circle, text and a picture between them.
void DrawFixture(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 10, 10, 60, 40);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 130, 40, 25, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    cairo_move_to(cr, 20, 120);
    cairo_show_text(cr, "Cut");
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* pc = cairo_create(picture);
    cairo_set_source_rgb(pc, 0.5, 0.1, 0.6);
    cairo_paint(pc);
    cairo_destroy(pc);
    cairo_set_source_surface(cr, picture, 100, 90);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
    cairo_set_source_rgb(cr, 0, 0.6, 0);
    cairo_move_to(cr, 20, 140);
    cairo_curve_to(cr, 40, 70, 90, 150, 110, 90);
    cairo_line_to(cr, 110, 140);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 0.5, 0);
    cairo_rectangle(cr, 160, 120, 30, 20);
    cairo_fill(cr);
}

enum class CairoFile { Eps, PostScript, Pdf };

void WriteCairo(const std::filesystem::path& path, CairoFile kind)
{
    cairo_surface_t* surface = kind == CairoFile::Pdf ? cairo_pdf_surface_create(path.c_str(), 200, 150)
                                                      : cairo_ps_surface_create(path.c_str(), 200, 150);
    if (kind == CairoFile::Eps) {
        cairo_ps_surface_set_eps(surface, 1);
    }
    cairo_t* cr = cairo_create(surface);
    DrawFixture(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

std::uint32_t Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | std::uint32_t {b} << 16 | std::uint32_t {g} << 8 | r;
}

TEST(PostscriptImport, AFilledTriangleComesInUprightAtTrueSize)
{
    auto root = ImportText(Ai("0 0 moveto 72 0 lineto 72 72 lineto closepath fill"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    CZM_TalvoObject& shape = Child(*root, 0);
    EXPECT_EQ(FillType(shape), CZM_FillType::Color);
    EXPECT_EQ(StrokeType(shape), CZM_StrokeType::None);
    const CZM_TalvoPath& path = FirstPath(shape);
    EXPECT_TRUE(path.IsClosed());
    // One inch a side; the right angle, at the bottom right in the file, stays there.
    const CZM_Bounds& box = root->GetTightBox();
    EXPECT_NEAR(box.Width(), 96.0, 1e-9);
    EXPECT_NEAR(box.Height(), 96.0, 1e-9);
    std::vector<std::pair<double, double>> anchors;
    for (const auto& node : path.Nodes()) {
        anchors.emplace_back(node->x, node->y);
    }
    ASSERT_GE(anchors.size(), 3u);
    EXPECT_EQ(anchors[0], (std::pair {0.0, 96.0}));
    EXPECT_EQ(anchors[1], (std::pair {96.0, 96.0}));
    EXPECT_EQ(anchors[2], (std::pair {96.0, 0.0}));
}

TEST(PostscriptImport, KeptPlacementStandsOnTheStatedBoundingBox)
{
    // A 200 x 100 pt page is 133 1/3 units high: its top must come in at 0, not at a whole unit.
    struct Case {
        const char* name;
        const char* comments;
        const char* body;
        CZM_Bounds shape;
    };
    const Case cases[] = {
        {"a shape filling the page",
         "%%BoundingBox: 0 0 200 100\n",
         "0 0 200 100 rectfill",
         {0.0, 0.0, 200 * kPoint, 100 * kPoint}},
        {"a picture filling the page",
         "%%BoundingBox: 0 0 200 100\n",
         "gsave 200 100 scale 1 1 8 [1 0 0 1 0 0] <80> image grestore",
         {0.0, 0.0, 200 * kPoint, 100 * kPoint}},
        {"a page away from the origin, high resolution box first",
         "%%BoundingBox: 10 20 211 121\n%%HiResBoundingBox: 10.5 20.25 210.5 120.25\n",
         "20.5 30.25 100 50 rectfill",
         {10 * kPoint, 40 * kPoint, 110 * kPoint, 90 * kPoint}},
        {"a box stated at the end",
         "%%BoundingBox: (atend)\n",
         "0 0 200 100 rectfill\n%%Trailer\n%%BoundingBox: 0 0 200 100\n",
         {0.0, 0.0, 200 * kPoint, 100 * kPoint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("%!PS-Adobe-3.0 EPSF-3.0\n") + c.comments + "%%EndComments\n"
            + c.body + "\n%%EOF\n";
        CZM_TalvoObjectImporterPs importer;
        auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::KeepPlacement, "test.eps");
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        const CZM_Bounds& box = root->GetTightBox();
        EXPECT_NEAR(box.left, c.shape.left, 1e-9);
        EXPECT_NEAR(box.top, c.shape.top, 1e-9);
        EXPECT_NEAR(box.right, c.shape.right, 1e-9);
        EXPECT_NEAR(box.bottom, c.shape.bottom, 1e-9);
        ASSERT_TRUE(importer.GetPage().has_value());
        EXPECT_NEAR(importer.GetPage()->left, 0.0, 1e-9);
        EXPECT_NEAR(importer.GetPage()->top, 0.0, 1e-9);
        EXPECT_NEAR(importer.GetPage()->bottom, 100 * kPoint, 1e-9);
    }
    // Without a stated box the drawing stays where its points put it, and there is no page; the
    // box of a drawing the file embeds is that drawing's, not the file's, and the box a page of no
    // known size states is a note that may miss some of its marks.
    for (const char* file :
         {"%!PS\n0 0 200 100 rectfill\n",
          "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n0 0 200 100 rectfill\n",
          "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n0 0 200 100 rectfill\n%%BeginDocument: pic.eps\n"
          "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 50 50 60 60\n%%EndComments\n%%EndDocument\n"
          "showpage\n%%Trailer\n%%EOF\n"}) {
        SCOPED_TRACE(file);
        CZM_TalvoObjectImporterPs importer;
        auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::KeepPlacement, "test.ps");
        ASSERT_NE(root, nullptr);
        EXPECT_NEAR(root->GetTightBox().top, -100 * kPoint, 1e-9);
        EXPECT_FALSE(importer.GetPage().has_value());
    }
}

TEST(PostscriptImport, StrokepathGivesTheOutlineTheStrokeCovers)
{
    struct Case {
        const char* path;
        double width;  // points
        double height;
    };
    // 10 points wide: butt, round and square caps; a mitred corner, a bevelled one, one whose
    // miter is past the limit; a dot; a closed square's ring.
    const Case cases[] = {
        {"0 setlinecap 0 0 moveto 100 0 lineto", 100, 10},
        {"1 setlinecap 0 0 moveto 100 0 lineto", 110, 10},
        {"2 setlinecap 0 0 moveto 100 0 lineto", 110, 10},
        {"0 setlinejoin 0 0 moveto 100 0 lineto 100 100 lineto", 105, 105},
        {"2 setlinejoin 0 0 moveto 100 0 lineto 100 100 lineto", 105, 105},
        {"0 setlinejoin 2 setmiterlimit 0 0 moveto 100 0 lineto 0 10 lineto", 101, 19.975},
        {"1 setlinecap 50 50 moveto 50 50 lineto", 10, 10},
        {"0 0 moveto 100 0 lineto 100 100 lineto 0 100 lineto closepath", 110, 110},
    };
    for (const Case& c : cases) {
        auto root
            = ImportText(std::string("%!PS-Adobe-3.0\n10 setlinewidth ") + c.path + " strokepath fill\n");
        ASSERT_NE(root, nullptr) << c.path;
        ASSERT_EQ(root->GetChildCount(), 1) << c.path;
        EXPECT_EQ(StrokeType(Child(*root, 0)), CZM_StrokeType::None) << c.path;
        EXPECT_NEAR(root->GetTightBox().Width(), c.width * kPoint, 0.2 * kPoint) << c.path;
        EXPECT_NEAR(root->GetTightBox().Height(), c.height * kPoint, 0.2 * kPoint) << c.path;
    }
}

TEST(PostscriptImport, StrokepathCutsADashedLineIntoItsDashes)
{
    // 20 on, 10 off along 100 points; from 25 into the pattern the first dash is 5 long.
    for (const auto& [dash, paths, width] :
         {std::tuple {"[20 10] 0", 4, 100.0}, std::tuple {"[20 10] 25", 4, 95.0},
          std::tuple {"[] 0", 1, 100.0}}) {
        auto root = ImportText(std::string("%!PS-Adobe-3.0\n10 setlinewidth ") + dash
                               + " setdash 0 0 moveto 100 0 lineto strokepath fill\n");
        ASSERT_NE(root, nullptr) << dash;
        ASSERT_EQ(root->GetChildCount(), 1) << dash;
        EXPECT_EQ(Child(*root, 0).GetPathList().Paths().size(), static_cast<std::size_t>(paths)) << dash;
        EXPECT_NEAR(root->GetTightBox().Width(), width * kPoint, 0.2 * kPoint) << dash;
    }
}

TEST(PostscriptImport, RestoreUndoesWhatASavedPageDefined)
{
    // Two pages to a sheet, as n-up printing lays them out: the first page of each sheet turns
    // showpage off until its restore, so the first sheet holds both halves and nothing more.
    auto root
        = ImportText("%!PS-Adobe-3.0\n/realshow /showpage load def /enable true def\n"
                     "/showpage { enable { realshow } if } def\n"
                     "%%Page: 1 1\n"
                     "save /enable false def 0 0 moveto 10 0 lineto 10 10 lineto fill showpage restore\n"
                     "save 20 0 moveto 30 0 lineto 30 10 lineto fill showpage restore\n"
                     "%%Page: 2 2\n"
                     "save /enable false def 40 0 moveto 50 0 lineto 50 10 lineto fill showpage restore\n"
                     "save 60 0 moveto 70 0 lineto 70 10 lineto fill showpage restore\n%%EOF\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 2);
}

TEST(PostscriptImport, AFileOfSeveralPagesComesInAsItsFirstPage)
{
    // A blank leading page, then three pages of one square each, in three colours.
    auto root
        = ImportText("%!PS-Adobe-3.0\n%%Pages: 3\n%%EndComments\nshowpage\n"
                     "%%Page: 1 1\n1 0 0 setrgbcolor 0 0 moveto 72 0 lineto 72 72 lineto fill showpage\n"
                     "%%Page: 2 2\n0 1 0 setrgbcolor 100 0 moveto 172 0 lineto 172 72 lineto fill showpage\n"
                     "%%Page: 3 3\n0 0 1 setrgbcolor 0 100 moveto 72 100 lineto 72 172 lineto fill showpage\n"
                     "%%EOF\n");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(FillColor(Child(*root, 0)), Rgb(255, 0, 0));
    EXPECT_NEAR(root->GetTightBox().Width(), 96.0, 1e-9);
}

TEST(PostscriptImport, ALongDocumentsFirstPageThatPaintsComesInWithOrWithoutPageTrailers)
{
    // Three hundred blank pages, then one square and a page after it: each page ends at its
    // trailer, or where the next begins when it has none.
    for (const char* trailer : {"%%PageTrailer\n", ""}) {
        std::string file = "%!PS-Adobe-3.0\n%%Pages: 302\n%%EndComments\n";
        for (int page = 1; page <= 302; ++page) {
            file += "%%Page: " + std::to_string(page) + " " + std::to_string(page) + "\n";
            if (page >= 301) {
                file += std::to_string(page - 301) + " 0 moveto 72 0 rlineto 0 72 rlineto fill\n";
            }
            file += "showpage\n" + std::string(trailer);
        }
        file += "%%Trailer\n%%EOF\n";
        CZM_TalvoObjectImporterPs importer;
        const auto root = ImportText(file, importer);
        ASSERT_NE(root, nullptr) << importer.GetLastError() << (*trailer ? " with trailers" : " without");
        EXPECT_EQ(root->GetChildCount(), 1);
        EXPECT_NEAR(root->GetTightBox().Width(), 96.0, 1e-9);
    }
}

TEST(PostscriptImport, StrokesAndFillsKeepTheirColoursInPaintingOrder)
{
    auto root = ImportText(Ai("1 0 0 setrgbcolor 0 0 moveto 50 0 lineto stroke "
                              "0 0 1 setrgbcolor 0 10 moveto 50 10 lineto 50 40 lineto fill "
                              "0.5 setgray 0 0 moveto 1.5 0 lineto stroke"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(StrokeType(Child(*root, 0)), CZM_StrokeType::Color);
    EXPECT_EQ(StrokeColor(Child(*root, 0)), Rgb(255, 0, 0));
    EXPECT_EQ(FillType(Child(*root, 0)), CZM_FillType::None);
    EXPECT_FALSE(FirstPath(Child(*root, 0)).IsClosed());
    EXPECT_EQ(FillColor(Child(*root, 1)), Rgb(0, 0, 255));
    EXPECT_EQ(StrokeType(Child(*root, 1)), CZM_StrokeType::None);
    // A fill closes the outline it fills; 0.5 becomes 127.
    EXPECT_TRUE(FirstPath(Child(*root, 1)).IsClosed());
    EXPECT_EQ(StrokeColor(Child(*root, 2)), Rgb(127, 127, 127));
}

TEST(PostscriptImport, StrokesKeepTheirCapsJoinsAndDashes)
{
    // Dashes scale with the matrix as the line width does; an odd count repeats to whole pairs;
    // a pattern of zeros or of a negative length is solid. The Illustrator operators stroke alike.
    const struct {
        std::string body;
        CZM_LineCap cap;
        CZM_LineJoin join;
        std::vector<double> dashes;  // points
    } cases[] = {
        {"2 setlinecap 1 setlinejoin [6 3] 0 setdash 0 0 moveto 72 0 lineto 72 72 lineto stroke",
         CZM_LineCap::Square,
         CZM_LineJoin::Round,
         {6, 3}},
        {"1 setlinecap 2 setlinejoin 2 2 scale [3] 0 setdash 0 0 moveto 36 0 lineto 36 36 lineto stroke",
         CZM_LineCap::Round,
         CZM_LineJoin::Bevel,
         {6, 6}},
        {"[0 0] 0 setdash 0 0 moveto 72 0 lineto stroke", CZM_LineCap::Butt, CZM_LineJoin::Miter, {}},
        {"[4 -1] 0 setdash 0 0 moveto 72 0 lineto stroke", CZM_LineCap::Butt, CZM_LineJoin::Miter, {}},
        {"1 J 1 j [5 2] 0 d 0 0 m 72 0 l 72 72 l S", CZM_LineCap::Round, CZM_LineJoin::Round, {5, 2}},
    };
    CZM_TalvoStrokeStyleList styles(0);
    for (const auto& c : cases) {
        CZM_TalvoObjectImporterPs importer;
        importer.SetStrokeStyleList(&styles);
        auto root = ImportText(Ai(c.body), importer);
        ASSERT_NE(root, nullptr) << c.body << ": " << importer.GetLastError();
        ASSERT_EQ(root->GetChildCount(), 1) << c.body;
        CZM_TalvoObject& shape = Child(*root, 0);
        CZM_LineCap cap {};
        CZM_LineJoin join {};
        (void)shape.GetStrokeCap(cap);
        (void)shape.GetStrokeJoin(join);
        EXPECT_EQ(cap, c.cap) << c.body;
        EXPECT_EQ(join, c.join) << c.body;
        const CZM_TalvoStrokeStyle* dashes = shape.GetDashStyle();
        ASSERT_EQ(dashes != nullptr, !c.dashes.empty()) << c.body;
        for (std::size_t i = 0; i < c.dashes.size(); ++i)
            EXPECT_NEAR(dashes->GetLengths()[i], c.dashes[i] * kPoint, 1e-6) << c.body;
    }
    EXPECT_EQ(marlo::test::RunPs("[6 3] 2 setdash currentdash").stack, "[6.0 3.0] 2.0");
}

TEST(PostscriptImport, DashesRunOnOverCornersShorterThanWhatIsLeftOfADashOrGap)
{
    // A square of 120 points with corners of radius 6, dashed 20 on and 20 off from the start of
    // its top side, stroked alone and filled, then stroked. The top side ends 8 points into a gap;
    // the 12 left of it outrun the 9.42 of the corner, so the next dash starts 2.575 points down
    // the right side, as the page draws it, not where the corner ends.
    for (const char* paint : {"stroke", "gsave fill grestore stroke"}) {
        SCOPED_TRACE(paint);
        CZM_TalvoStrokeStyleList styles(0);
        CZM_TalvoObjectImporterPs importer;
        importer.SetStrokeStyleList(&styles);
        auto root = ImportText(
            std::string("%!PS-Adobe-3.0\n0 200 translate 1 -1 scale 2 setlinewidth [20 20] 0 setdash\n"
                        "16 10 moveto 124 10 lineto 127.3137 10 130 12.6863 130 16 curveto\n"
                        "130 124 lineto 130 127.3137 127.3137 130 124 130 curveto\n"
                        "16 130 lineto 12.6863 130 10 127.3137 10 124 curveto\n"
                        "10 16 lineto 10 12.6863 12.6863 10 16 10 curveto closepath\n")
                + paint + "\n",
            importer);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        ASSERT_EQ(root->GetChildCount(), 1);
        CZM_TalvoObject& shape = Child(*root, 0);
        const CZM_Bounds& box = shape.GetPathList().GetTightBounds();
        EXPECT_LT(
            marlo::test::DistanceToNearestDashEnd(shape, {box.left + 120 * kPoint, box.top + 8.575 * kPoint}),
            0.1 * kPoint);
    }
}

TEST(PostscriptImport, IllustratorOperatorsCloseOnLowerCase)
{
    // f closes and fills, F fills as it stands; s closes and strokes, S strokes as it stands.
    auto root = ImportText(Ai("0 0 m 10 0 l 10 10 l f\n0 20 m 10 20 l 10 30 l S\n"
                              "0 40 m 10 40 l 10 50 l s\n0 60 m 10 60 l 10 70 l N"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_TRUE(FirstPath(Child(*root, 0)).IsClosed());
    EXPECT_FALSE(FirstPath(Child(*root, 1)).IsClosed());
    EXPECT_TRUE(FirstPath(Child(*root, 2)).IsClosed());
}

TEST(PostscriptImport, IllustratorCurvesTakeTheirMissingControlFromTheRightEnd)
{
    // v: the first control point is the current point; y: the second is the end point.
    auto root = ImportText(Ai("0 0 m 10 20 30 0 v S\n0 0 m 10 20 30 0 y S"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2);
    // Nodes in points from the start, y down: the file's (10, 20) is (10, -20) here.
    auto controls = [&](int index) {
        std::vector<std::pair<double, double>> points;
        const auto& nodes = FirstPath(Child(*root, index)).Nodes();
        for (const auto& node : nodes) {
            points.emplace_back(std::round((node->x - nodes.front()->x) / kPoint),
                                std::round((node->y - nodes.front()->y) / kPoint));
        }
        return points;
    };
    EXPECT_EQ(controls(0), (std::vector<std::pair<double, double>> {{0, 0}, {0, 0}, {10, -20}, {30, 0}}));
    EXPECT_EQ(controls(1), (std::vector<std::pair<double, double>> {{0, 0}, {10, -20}, {30, 0}, {30, 0}}));
}

TEST(PostscriptImport, FillAndStrokeOfOnePathIsOneShapeWithBoth)
{
    // A closed outline filled and stroked is one shape with both; an open one is filled as if
    // closed but stroked open, so its stroke is a shape of its own without the closing line,
    // printed but not cut: the blade goes round the filled outline once.
    auto root = ImportText(Ai("0 0 1 0 k 1 0 0 0 K 0 0 m 10 0 l 10 10 l b\n"
                              "newpath 20 0 moveto 30 0 lineto 30 10 lineto gsave fill grestore stroke"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(FillType(Child(*root, 0)), CZM_FillType::Color);
    EXPECT_EQ(StrokeType(Child(*root, 0)), CZM_StrokeType::Color);
    // Inks take the colours they print with, as Ghostscript shows them (within the last bit).
    EXPECT_EQ(FillColor(Child(*root, 0)), Rgb(255, 241, 0));
    EXPECT_EQ(StrokeColor(Child(*root, 0)), Rgb(0, 173, 239));
    EXPECT_EQ(StrokeType(Child(*root, 1)), CZM_StrokeType::None);
    EXPECT_TRUE(FirstPath(Child(*root, 1)).IsClosed());
    EXPECT_EQ(FillType(Child(*root, 2)), CZM_FillType::None);
    EXPECT_FALSE(FirstPath(Child(*root, 2)).IsClosed());
    const auto cutDraw = [&](int index) {
        CZM_CutDrawType type = CZM_CutDrawType::Cut;
        (void)Child(*root, index).GetCutDrawType(type);
        return type;
    };
    EXPECT_EQ(cutDraw(0), CZM_CutDrawType::Cut);
    EXPECT_EQ(cutDraw(1), CZM_CutDrawType::Cut);
    EXPECT_EQ(cutDraw(2), CZM_CutDrawType::PrintCutPrint);
}

TEST(PostscriptImport, ColoursOfEverySpaceAreApplied)
{
    struct Case {
        const char* space;
        const char* components;
        std::uint32_t color;
    };
    const Case cases[] = {
        // Spot colours through their tint transforms, into CMYK and RGB alternates.
        {"[/Separation /Spot /DeviceCMYK {dup 0 exch 0 exch 0 exch 0.5 mul}]", "1", Rgb(147, 149, 151)},
        {"[/Separation /Spot /DeviceRGB {1 exch sub dup 1}]", "1", Rgb(0, 0, 255)},
        {"[/DeviceN [/Cyan /Magenta] /DeviceCMYK {0 0}]", "1 0.5", Rgb(0, 113, 187)},
        // Indexed colours through a table string and a lookup procedure.
        {"[/Indexed /DeviceRGB 1 <FF000000FF00>]", "1", Rgb(0, 255, 0)},
        {"[/Indexed /DeviceGray 3 {3 div}]", "3", Rgb(255, 255, 255)},
        // ICC-based and CIE-based colours by their components.
        {"[/ICCBased << /N 3 >>]", "0 0 1", Rgb(0, 0, 255)},
        {"[/ICCBased << /N 1 /Alternate /DeviceGray >>]", "0.5", Rgb(127, 127, 127)},
        {"[/CIEBasedABC << >>]", "1 0 0", Rgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        const std::string body = std::string(c.space) + " setcolorspace " + c.components
            + " setcolor 0 0 moveto 10 0 lineto 10 10 lineto fill";
        auto root = ImportText(Ai(body));
        ASSERT_NE(root, nullptr) << c.space;
        ASSERT_EQ(root->GetChildCount(), 1) << c.space;
        EXPECT_EQ(FillColor(Child(*root, 0)), c.color) << c.space;
    }
}

TEST(PostscriptImport, FillsOfNoAreaAreTheThinnestLines)
{
    // A line filled, a fan of lines filled by either rule and a rectangle of no height print as
    // the thinnest line whatever the line width, and the blade follows each line once; a fill of
    // some area stays a fill.
    auto root = ImportText("%!PS\n1 0 0 setrgbcolor 5 setlinewidth 10 10 moveto 110 10 lineto fill "
                           "10 20 moveto 60 20 lineto 10 20 moveto 60 70 lineto eofill "
                           "10 80 100 0 rectfill 0 0 moveto 10 0 lineto 10 10 lineto fill\n");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CZM_TalvoObject& line = Child(*root, i);
        EXPECT_EQ(FillType(line), CZM_FillType::None);
        EXPECT_EQ(StrokeType(line), CZM_StrokeType::Color);
        EXPECT_EQ(StrokeColor(line), Rgb(255, 0, 0));
        double width = 0.0;
        (void)line.GetStrokeWidth(width);
        EXPECT_DOUBLE_EQ(width, 1.0);
    }
    EXPECT_FALSE(FirstPath(Child(*root, 0)).IsClosed());
    EXPECT_EQ(Child(*root, 1).GetPathList().GetPathCount(), 2);
    EXPECT_EQ(FillType(Child(*root, 3)), CZM_FillType::Color);
}

TEST(PostscriptImport, LinesOfNoLengthAreDotsUnderRoundCaps)
{
    auto round = ImportText(Ai("10 setlinewidth 1 setlinecap 30 50 moveto 30 50 lineto stroke "
                               "60 50 moveto 0 0 rlineto 70 60 lineto stroke"));
    ASSERT_NE(round, nullptr);
    ASSERT_EQ(round->GetChildCount(), 2);
    // The dot is a disc as wide as the line; a path that goes on from a zero-length start is a line.
    EXPECT_EQ(FillType(Child(*round, 0)), CZM_FillType::Color);
    EXPECT_NEAR(Child(*round, 0).GetTightBox().Width(), 10 * kPoint, 1e-6);
    EXPECT_EQ(StrokeType(Child(*round, 1)), CZM_StrokeType::Color);
    // Other caps draw nothing for them.
    CZM_TalvoObjectImporterPs importer;
    EXPECT_EQ(ImportText(Ai("10 setlinewidth 30 50 moveto 30 50 lineto stroke"), importer), nullptr);
}

TEST(PostscriptImport, OutlinesDrawnFromOneSavedStateStayApart)
{
    auto root = ImportText(Ai("gsave 0 0 moveto 10 0 lineto 10 10 lineto fill grestore\n"
                              "gsave 20 0 moveto 30 0 lineto 30 10 lineto fill grestore"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 2);
}

TEST(PostscriptImport, FillsKeepTheirRulesAsGhostscriptPaintsThem)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // A star drawn as one path: filled by the nonzero rule its middle is painted, by the
    // even-odd rule it is a hole.
    const marlo::test::TempDir dir;
    const auto source = dir / "stars.eps";
    std::ofstream(source) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 5 10 195 95\n%%EndComments\n"
                             "/star { moveto 26 -85 rlineto -71 55 rlineto 90 0 rlineto -71 -55 rlineto "
                             "closepath } def\n"
                             "50 95 star fill 150 95 star eofill showpage\n%%EOF\n";
    const auto expected = marlo::test::GhostscriptPicture(source);
    ASSERT_TRUE(expected.has_value());
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected), 0.01);
}

TEST(PostscriptImport, ALargeDrawingsNonzeroFillsComeInAsEachAloneDoes)
{
    // Enough fills that their checks are shared among threads: stars, which the even-odd rule
    // would leave hollow and so are traced again, between squares kept as drawn.
    const auto shape = [](int i) {
        const std::string x = std::to_string(i % 100 * 120);
        const std::string y = std::to_string(i / 100 * 100);
        return i % 3 == 0 ? x + " " + y + " moveto 100 0 rlineto 0 90 rlineto -100 0 rlineto closepath fill\n"
                          : x + " " + y
                + " moveto 26 -85 rlineto -71 55 rlineto 90 0 rlineto -71 -55 rlineto "
                  "closepath fill\n";
    };
    const auto import = [](const std::string& body) {
        const std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 -100 12000 9000\n" + body;
        CZM_TalvoObjectImporterPs importer;
        auto root = importer.ImportFromMemory(AsBytes(file), CZM_ImportFlags::KeepPlacement, "test.eps");
        EXPECT_NE(root, nullptr) << importer.GetLastError();
        return root;
    };
    constexpr int kShapes = 9'000;
    std::string body;
    for (int i = 0; i < kShapes; ++i)
        body += shape(i);
    const auto all = import(body);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->GetChildCount(), kShapes);
    for (const int i : {0, 1, 2, 2'251, 4'499, 4'500, 6'752, 8'998, 8'999}) {
        const auto alone = import(shape(i));
        ASSERT_NE(alone, nullptr);
        const CZM_TalvoPathList& got = Child(*all, i).GetPathList();
        const CZM_TalvoPathList& want = Child(*alone, 0).GetPathList();
        ASSERT_EQ(got.GetPathCount(), want.GetPathCount()) << i;
        // A square keeps the five nodes it was drawn with; a star, drawn with six, is traced again.
        if (i % 3 == 0)
            EXPECT_EQ(got.Paths()[0]->Nodes().size(), 5u) << i;
        else
            EXPECT_GT(got.Paths()[0]->Nodes().size(), 6u) << i;
        for (std::size_t p = 0; p < got.Paths().size(); ++p) {
            const auto& a = got.Paths()[p]->Nodes();
            const auto& b = want.Paths()[p]->Nodes();
            ASSERT_EQ(a.size(), b.size()) << i;
            for (std::size_t n = 0; n < a.size(); ++n)
                EXPECT_EQ(a[n]->Point(), b[n]->Point()) << i << " " << n;
        }
    }
}

TEST(PostscriptImport, ALargeDrawingMovesToTheOriginNodeForNode)
{
    // Enough squares, each with a hole, that the move and the settling are shared among threads.
    // A page that states no size is left where it lies when its placement is kept.
    constexpr int kShapes = 9'000;
    std::string file = "%!PS-Adobe-3.0\n";
    for (int i = 0; i < kShapes; ++i) {
        const std::string x = std::to_string(i % 100 * 120 + 30);
        const std::string y = std::to_string(i / 100 * 100 + 40);
        file += x + " " + y + " moveto 100 0 rlineto 0 90 rlineto -100 0 rlineto closepath " + x + " " + y
            + " moveto 20 20 rmoveto 60 0 rlineto 0 50 rlineto -60 0 rlineto closepath eofill\n";
    }
    const auto import = [&file](CZM_ImportFlags flags) {
        CZM_TalvoObjectImporterPs importer;
        auto root = importer.ImportFromMemory(AsBytes(file), flags, "test.ps");
        EXPECT_NE(root, nullptr) << importer.GetLastError();
        return root;
    };
    const auto kept = import(CZM_ImportFlags::KeepPlacement);
    const auto moved = import(CZM_ImportFlags::None);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(kept->GetChildCount(), kShapes);
    ASSERT_EQ(moved->GetChildCount(), kShapes);
    const double dx = -kept->GetTightBox().left;
    const double dy = -kept->GetTightBox().top;
    EXPECT_EQ(moved->GetTightBox().left, 0.0);
    EXPECT_EQ(moved->GetTightBox().top, 0.0);
    for (int i = 0; i < kShapes; ++i) {
        const CZM_TalvoObject& a = Child(*moved, i);
        const CZM_TalvoObject& b = Child(*kept, i);
        CZM_Bounds box = b.GetTightBox();
        box.Translate(dx, dy);
        ASSERT_EQ(a.GetTightBox(), box) << i;
        const CZM_TalvoPathList& got = a.GetPathList();
        const CZM_TalvoPathList& want = b.GetPathList();
        ASSERT_EQ(got.GetPathCount(), 2) << i;
        ASSERT_EQ(want.GetPathCount(), 2) << i;
        EXPECT_EQ(got.Paths()[1]->GetContainment(), CZM_Containment::Inner) << i;
        EXPECT_EQ(want.Paths()[1]->GetContainment(), CZM_Containment::Inner) << i;
        for (std::size_t p = 0; p < 2; ++p) {
            const auto& m = got.Paths()[p]->Nodes();
            const auto& k = want.Paths()[p]->Nodes();
            ASSERT_EQ(m.size(), k.size()) << i;
            for (std::size_t n = 0; n < m.size(); ++n) {
                ASSERT_EQ(m[n]->Point(), (CZM_PointD {k[n]->x + dx, k[n]->y + dy})) << i << " " << n;
                ASSERT_EQ(m[n]->OriginalPoint(), (CZM_PointD {k[n]->originalX + dx, k[n]->originalY + dy}))
                    << i << " " << n;
            }
        }
    }
}

/// Every leaf's outline, node by node, in painting order.
std::string DescribeOutlines(const CZM_TalvoObject& object)
{
    std::ostringstream text;
    text.precision(17);
    for (const auto& path : object.GetPathList().Paths()) {
        text << "path";
        for (const auto& node : path->Nodes())
            text << ' ' << node->x << ',' << node->y;
        text << '\n';
    }
    for (const auto& child : object.Children())
        text << "{\n" << DescribeOutlines(*child) << "}\n";
    return text.str();
}

TEST(PostscriptImport, AFileReadFromDiskIsLetGoOfAsItRunsAndGivesWhatItsBytesGive)
{
    // Megabytes of program before a font the file carries, which lies just before the run lets
    // go of more of the bytes read: the font's encrypted part is found by looking back over its
    // cleartext, and what the glyphs draw must be what the same bytes in memory draw.
    const std::string fixture
        = marlo::test::ReadFileBytes(marlo::test::SourcePath("tests/postscript/fixtures/carried_fonts.eps"));
    const std::size_t prolog = fixture.find("%%BeginProlog");
    ASSERT_NE(prolog, std::string::npos);
    std::string file = fixture.substr(0, prolog);
    const std::size_t fontAt
        = CZM_PostscriptVM::kBytesKeptBehind + 2 * CZM_PostscriptVM::kBytesPassedStep - 256;
    while (file.size() + 6 < fontAt)
        file += "1 pop\n";
    file += fixture.substr(prolog);
    const marlo::test::TempDir dir;
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "long.eps", file));
    CZM_TalvoObjectImporterPs fromDisk;
    const auto read = fromDisk.Import(dir / "long.eps", CZM_ImportFlags::None);
    ASSERT_NE(read, nullptr) << fromDisk.GetLastError();
    const auto lent = ImportText(file);
    ASSERT_NE(lent, nullptr);
    const auto alone = ImportText(fixture);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(read->GetChildCount(), 3);
    EXPECT_EQ(DescribeOutlines(*read), DescribeOutlines(*lent));
    EXPECT_EQ(DescribeOutlines(*read), DescribeOutlines(*alone));
}

TEST(PostscriptImport, DashesStartWhereSetdashPutsThemAsGhostscriptPaintsThem)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // The fixture's lines start their dashes at these offsets into the pattern, in points.
    const auto source = marlo::test::SourcePath("tests/postscript/fixtures/dash_offsets.eps");
    const auto expected = marlo::test::GhostscriptPicture(source);
    ASSERT_TRUE(expected.has_value());
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterPs importer;
    importer.SetStrokeStyleList(&styles);
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 7);
    const double offsets[] = {0, 6, 19, 19, 7, 10, 20};
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(Child(*root, i).GetDashStyle(), nullptr) << i;
        EXPECT_NEAR(Child(*root, i).GetDashStyle()->GetOffset(), offsets[i] * kPoint, 1e-6) << i;
    }
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, *expected), 0.01);
}

TEST(PostscriptImport, ProgramsThatWalkTheirPathsDrawAsGhostscriptPaintsThem)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // Marks set along a flattened circle by pathforall, an arrowhead at a curve's end turned along
    // its last segment, and a ring whose inner circle is reversed to leave the hole open.
    // 21 marks, the frame, the circle, the curve, its arrowhead and the ring.
    marlo::test::ExpectGhostscriptsPicture(
        marlo::test::SourcePath("tests/postscript/fixtures/path_queries.eps"), 26);
}

TEST(PostscriptImport, EndsSnappedToDevicePixelsLandWhereGhostscriptPutsThem)
{
    // Snapped to the dots of a fine device, the bar spans 2.02 by 1.99 points, where whole points
    // would make it 2 by 2.
    auto root = ImportText("%!PS\n/snap { transform round exch round exch itransform } def 0.1 0.1 scale "
                           "10.04 10.04 snap moveto 30.17 10.04 snap lineto 30.17 29.94 snap lineto "
                           "10.04 29.94 snap lineto closepath fill\n");
    ASSERT_NE(root, nullptr);
    EXPECT_NEAR(root->GetTightBox().Width(), 2.02 * kPoint, 1e-9);
    EXPECT_NEAR(root->GetTightBox().Height(), 1.99 * kPoint, 1e-9);
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // Bars, lines and ticks whose ends lie on Ghostscript's pixels at both resolutions: the sheet
    // under them, five bars, three lines, eleven ticks and their rule.
    for (const int pixelsPerInch : {96, 288}) {
        SCOPED_TRACE(pixelsPerInch);
        marlo::test::ExpectGhostscriptsPicture(
            marlo::test::SourcePath("tests/postscript/fixtures/device_snapping.eps"), 21, pixelsPerInch);
    }
}

TEST(PostscriptImport, StringsWrittenWithEscapesDrawAsGhostscriptPaintsThem)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // Picture samples, program text, a name and shown text, each from a string of escapes.
    // They make the picture, the two triangles and the text.
    marlo::test::ExpectGhostscriptsPicture(
        marlo::test::SourcePath("tests/postscript/fixtures/string_escapes.eps"), 4);
}

TEST(PostscriptImport, RectanglesArePaintedWithoutTouchingThePathUnderWay)
{
    // One rectangle, two from an array in one shape, a stroked one under a matrix that only
    // widens its line, and then the line whose path the rectangles left alone.
    auto root = ImportText(Ai("0 0 moveto 50 0 lineto 1 0 0 setrgbcolor 10 10 20 20 rectfill\n"
                              "[40 40 5 5 60 60 5 5] rectfill 0 0 10 10 [2 0 0 2 0 0] rectstroke\n"
                              "0 0 1 setrgbcolor stroke"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 4);
    EXPECT_EQ(FillColor(Child(*root, 0)), Rgb(255, 0, 0));
    EXPECT_NEAR(Child(*root, 0).GetTightBox().Width(), 20 * kPoint, 1e-9);
    EXPECT_EQ(Child(*root, 1).GetPathList().GetPathCount(), 2);
    EXPECT_EQ(StrokeType(Child(*root, 2)), CZM_StrokeType::Color);
    EXPECT_TRUE(FirstPath(Child(*root, 2)).IsClosed());
    double width = 0.0;
    (void)Child(*root, 2).GetStrokeWidth(width);
    EXPECT_NEAR(width, 2 * kPoint, 1e-6);
    EXPECT_NEAR(Child(*root, 2).GetTightBox().Width(), 10 * kPoint, 1e-9);
    EXPECT_EQ(StrokeColor(Child(*root, 3)), Rgb(0, 0, 255));
    EXPECT_FALSE(FirstPath(Child(*root, 3)).IsClosed());
    EXPECT_NEAR(Child(*root, 3).GetTightBox().Width(), 50 * kPoint, 1e-9);
}

TEST(PostscriptImport, AShadingFillsItsClipOutlineInItsMiddleColour)
{
    auto root
        = ImportText(Ai("gsave 10 10 moveto 90 10 lineto 90 60 lineto closepath clip newpath\n"
                        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0]\n"
                        "   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>\n"
                        "shfill grestore 0 0 moveto 5 0 lineto 5 5 lineto fill"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(FillColor(Child(*root, 0)), Rgb(127, 0, 127));
    EXPECT_NEAR(Child(*root, 0).GetTightBox().Width(), 80 * kPoint, 1e-9);
}

TEST(PostscriptImport, CompoundPathsBecomeOneShape)
{
    auto root = ImportText(Ai("*u\n0 0 m 100 0 l 100 100 l 0 100 l f\n20 20 m 80 20 l 80 80 l 20 80 l f\n"
                              "40 40 m 60 40 l 60 60 l f\n*U\n0 200 m 10 200 l 10 210 l f"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(Child(*root, 0).GetPathCountRaw(), 3);
    EXPECT_EQ(Child(*root, 1).GetPathCountRaw(), 1);
}

TEST(PostscriptImport, AnIllustratorDocumentRunsWithoutItsProcedureSets)
{
    // The structure Illustrator writes: procedure sets it names but does not include, their set-up
    // calls, a layer, groups and a compound path; the operators come from our own dictionary.
    const std::string document = "%!PS-Adobe-3.0\n%%Creator: hand\n%AI5_FileFormat 3.0\n%%EndComments\n"
                                 "%%BeginProlog\n%%IncludeResource: procset Adobe_Illustrator_AI5 1.0 0\n"
                                 "%%EndProlog\n%%BeginSetup\nAdobe_Illustrator_AI5 /initialize get exec\n"
                                 "%%EndSetup\n%AI5_BeginLayer\n1 1 1 1 0 0 0 79 128 255 Lb\n(Layer 1) Ln\n"
                                 "u\n0 0 1 0 k 1 0 0 0 K 2 w\n10 10 m 100 10 L 100 100 L 10 100 L b\n"
                                 "*u\n150 10 m 250 10 l 250 110 l f\n170 30 m 230 30 l 230 90 l f\n*U\nU\n"
                                 "20 150 m 60 190 100 150 v 140 110 180 150 y S\nLB\n%AI5_EndLayer--\n"
                                 "%%PageTrailer\ngsave annotatepage grestore showpage\n%%Trailer\n"
                                 "Adobe_Illustrator_AI5 /terminate get exec\n%%EOF\n";
    auto root = ImportText(document);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(FillType(Child(*root, 0)), CZM_FillType::Color);
    EXPECT_EQ(StrokeType(Child(*root, 0)), CZM_StrokeType::Color);
    EXPECT_EQ(Child(*root, 1).GetPathCountRaw(), 2);
    EXPECT_EQ(StrokeType(Child(*root, 2)), CZM_StrokeType::Color);
    EXPECT_EQ(FillType(Child(*root, 2)), CZM_FillType::None);
    double width = 0.0;
    (void)Child(*root, 2).GetStrokeWidth(width);
    EXPECT_NEAR(width, 2 * kPoint, 1e-9);
}

TEST(PostscriptImport, ArcsAndLoneMovesAreHandled)
{
    // A circle by arc; the moveto that ends the path (as cairo writes one) adds no node.
    auto root = ImportText(Ai("newpath 50 50 50 0 360 arc closepath 0 0 moveto fill"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(Child(*root, 0).GetPathCountRaw(), 1);
    const CZM_Bounds& box = root->GetTightBox();
    EXPECT_NEAR(box.Width(), 100 * kPoint, 0.05);
    EXPECT_NEAR(box.Height(), 100 * kPoint, 0.05);
}

TEST(PostscriptImport, KeepsWhatWasPaintedBeforeADamagedEnd)
{
    const std::string truncated
        = "%!PS-Adobe-3.0\n0 0 moveto 10 0 lineto 10 10 lineto fill\n20 20 moveto (unclosed";
    auto root = ImportText(truncated);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 1);
}

TEST(PostscriptImport, ContainersNestedAnyDepthAreFreedWithoutOverflowingTheStack)
{
    // A chain of arrays or dictionaries each holding the last: a few bytes build it, and freeing
    // it level by level would take a stack frame or two for each of its levels.
    const std::string square = "0 0 moveto 10 0 lineto 10 10 lineto fill\n";
    const std::string written = std::string(300'000, '[') + std::string(300'000, ']') + " pop\n";
    const std::string cases[] = {
        written,
        "/a [] def 150000 { /a [a] def } repeat\n",
        "/a [] def 100000 { /a << /x [a] >> def } repeat\n",
    };
    for (const std::string& body : cases) {
        SCOPED_TRACE(body.substr(0, 40));
        CZM_TalvoObjectImporterPs importer;
        const auto root = ImportText("%!PS-Adobe-3.0\n" + body + square, importer);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        EXPECT_EQ(root->GetChildCount(), 1);
    }
}

TEST(PostscriptImport, AProgramWithoutDocumentConventionsIsPostScript)
{
    for (const char* header : {"%!", "%!PS", "% A library program that opens with a comment"}) {
        auto root = ImportText(std::string(header) + "\n0 0 moveto 10 0 lineto 10 10 lineto fill showpage\n");
        ASSERT_NE(root, nullptr) << header;
        EXPECT_EQ(root->GetChildCount(), 1) << header;
    }
    // Only as the file's first bytes: text that mentions "%!" later is no program.
    CZM_TalvoObjectImporterPs importer;
    EXPECT_EQ(ImportText("note: %!\n0 0 moveto 10 0 lineto 10 10 lineto fill\n", importer), nullptr);
    EXPECT_NE(importer.GetLastError().find("not a PostScript"), std::string::npos) << importer.GetLastError();
}

struct RefusalCase {
    const char* text;
    const char* message;
};

TEST(PostscriptImport, ExplainsWhatItCannotImport)
{
    const RefusalCase cases[] = {
        {"plain text", "not a PostScript"},
        {"%!PS-Adobe-3.0\n0 0 moveto 10 10 lineto newpath\n%%EOF\n", "no shapes"},
        {"%!PS-Adobe-3.0\n{} loop\n", "goes beyond"},
        {"%!PS-Adobe-3.0\n/a {a} def a\n", "goes beyond"},
        {"%!PS-Adobe-3.0 EPSF-3.0\n%%BeginProlog\n10 dict dup begin /EPS2Write true def end\n%%EndProlog\n"
         "0 0 moveto 9 9 lineto stroke\n%%EOF\n",
         "PDF reader written in PostScript"},
    };
    for (const RefusalCase& c : cases) {
        CZM_TalvoObjectImporterPs importer;
        EXPECT_EQ(ImportText(c.text, importer), nullptr) << c.text;
        EXPECT_NE(importer.GetLastError().find(c.message), std::string::npos) << importer.GetLastError();
    }
}

TEST(PostscriptImport, SaysWhatItLeftOutPastItsLimitsOrAnError)
{
    // A picture of 200 million pixels, its one byte of data passed over.
    const std::string picture = "20000 10000 8 [1 0 0 1 0 0] currentfile /ASCIIHexDecode filter image\n00>\n";
    const std::string square = "0 0 10 10 rectfill\n";
    struct Case {
        std::string text;
        int children;
        std::string notice;
    };
    const Case cases[] = {
        {square + "%%EOF\n", 1, ""},
        // A file may end without saying so, or at `quit`; what follows `quit` is never run.
        {square, 1, ""},
        {square + "quit\n" + square, 1, ""},
        // A number shown through the scratch string `=` converts through, as printed pages do.
        {"/Helvetica 12 selectfont 0 0 moveto 96 =string cvs show " + square + "%%EOF\n", 2, ""},
        {square + "1 /name cvs\n" + square, 1,
         "The file uses PostScript that cannot be imported, or is damaged, part way through: only what it "
         "drew before then came in."},
        {square + "{} loop\n", 1,
         "The file goes beyond what a drawing needs (it loops, nests too deeply or asks for too much memory) "
         "and was stopped: only what it drew before then came in."},
        // The pages after the first are not run: whatever they would do leaves nothing out.
        {"%%Page: 1 1\n" + square + "showpage\n%%Page: 2 2\n" + square + "{} loop\n", 1, ""},
        {picture + square + "%%EOF\n", 1, "1 picture of more than 100 million pixels was left out."},
        {picture + picture + square + "/a {a} def a\n", 1,
         "The file goes beyond what a drawing needs (it loops, nests too deeply or asks for too much memory) "
         "and was stopped: only what it drew before then came in. 2 pictures of more than 100 million pixels "
         "were left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CZM_TalvoObjectImporterPs importer;
        const auto root = ImportText("%!PS-Adobe-3.0\n" + c.text, importer);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        EXPECT_EQ(root->GetChildCount(), c.children);
        EXPECT_EQ(importer.GetLastNotice(), c.notice);
    }
}

/// The box of what gs paints (fills only, so that line widths do not widen it), in points.
std::optional<std::array<double, 4>> GhostscriptBox(const std::filesystem::path& path)
{
    std::string output;
    if (marlo::test::RunProgram(
            {"sh", "-c", "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox \"$0\" 2>&1", path.string()}, &output)
        != 0) {
        return std::nullopt;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("%%HiResBoundingBox:")) {
            std::istringstream values(line.substr(19));
            std::array<double, 4> box {};
            if (values >> box[0] >> box[1] >> box[2] >> box[3]) {
                return box;
            }
        }
    }
    return std::nullopt;
}

TEST(PostscriptImport, CairoAndPdftopsFilesMatchGhostscript)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    const marlo::test::TempDir dir;
    WriteCairo(dir / "cairo.eps", CairoFile::Eps);
    // A page (not EPS) asks for a level 3 interpreter before it draws.
    WriteCairo(dir / "cairo.ps", CairoFile::PostScript);
    WriteCairo(dir / "cairo.pdf", CairoFile::Pdf);
    std::vector<std::filesystem::path> files {dir / "cairo.eps", dir / "cairo.ps"};
    if (marlo::test::HasProgram("pdftops")) {
        ASSERT_EQ(marlo::test::RunProgram(
                      {"pdftops", "-eps", (dir / "cairo.pdf").string(), (dir / "pdftops.eps").string()}),
                  0);
        files.push_back(dir / "pdftops.eps");
        // At level 3 the prolog builds character maps through the CIDInit procedure set.
        ASSERT_EQ(marlo::test::RunProgram(
                      {"pdftops", "-level3", (dir / "cairo.pdf").string(), (dir / "pdftops3.ps").string()}),
                  0);
        files.push_back(dir / "pdftops3.ps");
    }
    for (const auto& file : files) {
        CZM_TalvoObjectImporterPs importer;
        auto root = importer.Import(file, CZM_ImportFlags::None);
        ASSERT_NE(root, nullptr) << file << ": " << importer.GetLastError();
        // The text comes in as its glyphs in the font the file carries, in the circle's blue,
        // its left edge 10 points right of the red rectangle's; the picture as a picture of its
        // 8 points a side, printed and not cut.
        ASSERT_EQ(root->GetChildCount(), 6) << file;
        EXPECT_EQ(FillColor(Child(*root, 0)), Rgb(255, 0, 0)) << file;
        EXPECT_EQ(StrokeColor(Child(*root, 1)), Rgb(0, 0, 255)) << file;
        double width = 0.0;
        (void)Child(*root, 1).GetStrokeWidth(width);
        EXPECT_NEAR(width, 4 * kPoint, 1e-6) << file;
        EXPECT_EQ(FillColor(Child(*root, 2)), Rgb(0, 0, 255)) << file;
        EXPECT_NEAR(Child(*root, 2).GetTightBox().left - Child(*root, 0).GetTightBox().left, 10 * kPoint,
                    2 * kPoint)
            << file;
        const auto* picture = dynamic_cast<const CZM_TalvoObjectImage*>(&Child(*root, 3));
        ASSERT_NE(picture, nullptr) << file;
        EXPECT_FALSE(picture->CanBeCut());
        EXPECT_NEAR(Child(*root, 3).GetTightBox().Width(), 8 * kPoint, 0.5) << file;
        EXPECT_NEAR(Child(*root, 3).GetTightBox().left - Child(*root, 0).GetTightBox().left, 90 * kPoint, 0.5)
            << file;
        EXPECT_EQ(FillColor(Child(*root, 4)), Rgb(0, 153, 0)) << file;
        EXPECT_EQ(FillColor(Child(*root, 5)), Rgb(255, 127, 0)) << file;
        // Upright: the red rectangle is at the top left, the orange one at the bottom right.
        EXPECT_LT(Child(*root, 0).GetTightBox().top, Child(*root, 5).GetTightBox().top) << file;
        EXPECT_LT(Child(*root, 0).GetTightBox().left, Child(*root, 5).GetTightBox().left) << file;
        // True size: the fills span what Ghostscript measures, the stroked circle inside it.
        const auto box = GhostscriptBox(file);
        ASSERT_TRUE(box.has_value()) << file;
        EXPECT_NEAR(root->GetTightBox().Width(), ((*box)[2] - (*box)[0]) * kPoint, 2.0) << file;
        EXPECT_NEAR(root->GetTightBox().Height(), ((*box)[3] - (*box)[1]) * kPoint, 2.0) << file;
    }
}

/// Fills at the edges (so the file's box is their box) and a stroked circle and curve inside.
void WriteRenderFixture(const std::filesystem::path& path)
{
    cairo_surface_t* surface = cairo_ps_surface_create(path.c_str(), 200, 150);
    cairo_ps_surface_set_eps(surface, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
    cairo_rectangle(cr, 10, 10, 60, 40);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.9);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 130, 40, 25, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.1, 0.7, 0.2);
    cairo_move_to(cr, 20, 140);
    cairo_curve_to(cr, 40, 70, 90, 150, 110, 90);
    cairo_line_to(cr, 110, 140);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.95, 0.6, 0.1);
    cairo_rectangle(cr, 160, 120, 30, 20);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 120, 100);
    cairo_curve_to(cr, 130, 80, 150, 120, 170, 90);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

TEST(PostscriptImport, PaintsAsGhostscriptRendersTheFile)
{
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    const marlo::test::TempDir dir;
    const auto source = dir / "render.eps";
    const auto reference = dir / "render.png";
    WriteRenderFixture(source);
    ASSERT_EQ(
        marlo::test::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pngalpha", "-r96",
                                 "-dEPSCrop", "-sOutputFile=" + reference.string(), source.string()}),
        0);
    CZM_ImagePng expected;
    ASSERT_TRUE(expected.LoadFile(reference));
    // 180 by 130 points at 96 per inch.
    EXPECT_EQ(expected.GetWidth(), 240);
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    // The reference is transparent where nothing is painted: it is seen on white.
    EXPECT_LT(marlo::test::PaintedDifferingShare(*root, expected), 0.01);
}

TEST(PostscriptImport, AnIllustratorFileSavedAsPdfIsReadAsPdf)
{
    const marlo::test::TempDir dir;
    WriteCairo(dir / "drawing.ai", CairoFile::Pdf);
    CZM_TalvoObjectImporterPs importer;
    EXPECT_TRUE(importer.Validate(dir / "drawing.ai"));
    auto root = importer.Import(dir / "drawing.ai", CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_GE(root->GetChildCount(), 4);
    EXPECT_EQ(root->GetName().str(), "drawing.ai");
}

}  // namespace

namespace {

/// The colour of a pixel of the picture, as 0xAABBGGRR.
std::uint32_t PixelOf(const CZM_Image& picture, int x, int y)
{
    const auto p = picture.GetPixels().subspan(
        static_cast<std::size_t>(y * picture.GetRowBytes() + x * picture.GetBytesPerPixel()));
    return Rgb(p[0], p[1], p[2]);
}

/// True when each channel of the two packed colours differs by at most `most`.
bool Near(std::uint32_t a, std::uint32_t b, int most)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > most)
            return false;
    }
    return true;
}

}  // namespace

TEST(PostscriptImport, InksAndCmykPicturesShowAsGhostscriptShowsThem)
{
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    // Five squares of ink, 24 points each, then a CMYK picture (cyan left, white right) below.
    const char* inks[] = {"1 0 0 0", "0 1 0 0", "0 0 1 0", "0 0 0 1", "0.2 0.7 0.1 0.05"};
    std::string body;
    for (int i = 0; i < 5; ++i)
        body += std::string(inks[i]) + " setcmykcolor " + std::to_string(i * 24) + " 24 24 24 rectfill\n";
    const std::string jpeg
        = marlo::test::ReadFileBytes(marlo::test::SourcePath("tests/exchange/pdf/fixtures/cmyk_plain.jpg"));
    ASSERT_FALSE(jpeg.empty());
    std::string hex;
    for (const unsigned char byte : jpeg) {
        constexpr char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    const marlo::test::TempDir dir;
    const auto source = dir / "inks.eps";
    std::ofstream(source)
        << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 120 48\n%%EndComments\n"
        << body
        << "gsave 48 24 scale /DeviceCMYK setcolorspace << /ImageType 1 /Width 16 /Height 8 "
           "/BitsPerComponent 8 /Decode [0 1 0 1 0 1 0 1] /ImageMatrix [16 0 0 -8 0 8] "
           "/DataSource currentfile /ASCIIHexDecode filter /DCTDecode filter >> image\n"
        << hex << ">\ngrestore showpage\n%%EOF\n";
    const auto expected = marlo::test::GhostscriptPicture(source);
    ASSERT_TRUE(expected.has_value());
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.Import(source, CZM_ImportFlags::None);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_GE(root->GetChildCount(), 5);
    // 96 pixels an inch: a square's middle lies 12 points in, 16 pixels; the top row of squares
    // stands 24 points down.
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t shown = PixelOf(*expected, (i * 24 + 12) * 4 / 3, 12 * 4 / 3);
        EXPECT_TRUE(Near(FillColor(Child(*root, i)), shown, 1))
            << inks[i] << ": " << std::hex << FillColor(Child(*root, i)) << " where Ghostscript shows "
            << shown;
    }
    // The same picture read as a picture file shows its cyan as Ghostscript shows it in the EPS.
    CZM_ImageJpg picture;
    ASSERT_TRUE(picture.DecodeMemory(marlo::test::AsBytes(jpeg)));
    const std::uint32_t cyan = PixelOf(*expected, 12 * 4 / 3, 36 * 4 / 3);
    EXPECT_TRUE(Near(PixelOf(picture, 4, 4), cyan, 2)) << std::hex << PixelOf(picture, 4, 4) << " " << cyan;
}

TEST(PostscriptImport, LinesKeepTheirWidthHoweverThinAndNoWidthIsTheThinnestLine)
{
    // Typesetters draw figures in lines of 0.4 points; such a line prints at 0.4 points, where a
    // picture at 288 dots an inch shows it under two dots wide, as Ghostscript does, not three.
    struct Case {
        const char* width;
        double expected;  // internal units
    };
    for (const Case c : {Case {"0.4", 0.4 * kPoint}, Case {"0.1", 0.1 * kPoint}, Case {"0", 1.0},
                         Case {"3 3 scale 0.2", 0.6 * kPoint}}) {
        SCOPED_TRACE(c.width);
        auto root
            = ImportText(std::string("%!PS\n") + c.width + " setlinewidth 0 0 moveto 10 5 lineto stroke\n");
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->GetChildCount(), 1);
        double width = 0.0;
        (void)Child(*root, 0).GetStrokeWidth(width);
        EXPECT_NEAR(width, c.expected, 1e-9);
    }
}
