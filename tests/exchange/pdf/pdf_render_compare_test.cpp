// Pages written by cairo, read by our importer and painted, against poppler's pdftoppm picture of
// the same page, pixel by pixel: every outline where the page puts it, at its true size, in its
// colours, pictures included.
#include "exchange/pdf/object_importer_pdf.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_group.h"
#include "objects/styles/stroke_style.h"
#include "pdf_test_file.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <vector>

namespace {

/// Two pages: paths, curves, strokes with caps and dashes, CMYK-free colours with opacity, a turned
/// rectangle and a picture with transparency; the second page is landscape and holds a JPEG; the
/// third holds circles as cairo writes them.
void WriteFixture(const std::filesystem::path& path)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 200, 150);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
    cairo_rectangle(cr, 10, 10, 60, 40);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_arc(cr, 130, 40, 25, 0, 2 * std::numbers::pi);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0.1, 0.7, 0.2, 0.6);
    cairo_move_to(cr, 20, 140);
    cairo_curve_to(cr, 40, 70, 90, 150, 110, 90);
    cairo_line_to(cr, 110, 140);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 3);
    const double dash[] = {8, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 10, 62);
    cairo_line_to(cr, 190, 62);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_save(cr);
    cairo_translate(cr, 160, 115);
    cairo_rotate(cr, 0.5);
    cairo_set_source_rgb(cr, 0.95, 0.6, 0.1);
    cairo_rectangle(cr, -20, -12, 40, 24);
    cairo_fill(cr);
    cairo_restore(cr);
    // A 16 x 16 picture, opaque purple on the left half and clear on the right, over 32 x 32 points.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* pc = cairo_create(picture);
    cairo_set_source_rgb(pc, 0.5, 0.1, 0.6);
    cairo_rectangle(pc, 0, 0, 8, 16);
    cairo_fill(pc);
    cairo_destroy(pc);
    cairo_save(cr);
    cairo_translate(cr, 120, 80);
    cairo_scale(cr, 2, 2);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    cairo_show_page(cr);

    cairo_pdf_surface_set_size(surface, 150, 100);
    cairo_set_source_rgb(cr, 0.2, 0.5, 0.5);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 20, 80);
    cairo_line_to(cr, 75, 15);
    cairo_line_to(cr, 130, 80);
    cairo_stroke(cr);
    // A JPEG picture, which the file carries as it is: red on the left, blue on the right.
    std::vector<std::uint8_t> rgb(32 * 16 * 3);
    for (std::size_t i = 0; i < 32 * 16; ++i) {
        rgb[3 * i] = i % 32 < 16 ? 220 : 20;
        rgb[3 * i + 2] = i % 32 < 16 ? 20 : 220;
    }
    // cairo reads the bytes when the file is finished, below, while they still live here.
    const std::vector<std::uint8_t> jpeg = EncodeJpegData(32, 16, 24, rgb, 95);
    cairo_surface_t* photo = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 16);
    cairo_surface_set_mime_data(photo, CAIRO_MIME_TYPE_JPEG, jpeg.data(), jpeg.size(), nullptr, nullptr);
    cairo_save(cr);
    cairo_translate(cr, 50, 60);
    cairo_scale(cr, 1.5, 1.5);
    cairo_set_source_surface(cr, photo, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(photo);
    cairo_show_page(cr);

    // cairo writes a full circle as four curves that end where they start, with no closing
    // operator: filled and stroked at once, and as the clip of a radial shading.
    cairo_pdf_surface_set_size(surface, 200, 100);
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_scale(cr, 1.6, 1.0);
    cairo_arc(cr, 0, 0, 25, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.8, 0.2, 0.1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_pattern_t* radial = cairo_pattern_create_radial(145, 45, 4, 150, 50, 35);
    cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0.5, 0);
    cairo_arc(cr, 150, 50, 35, 0, 2 * std::numbers::pi);
    cairo_set_source(cr, radial);
    cairo_fill(cr);
    cairo_pattern_destroy(radial);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

}  // namespace

TEST(PdfRenderCompare, CairoPagesMatchPoppler)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    marlo::test::TempDir dir;
    const auto source = dir / "pages.pdf";
    WriteFixture(source);
    CZM_TalvoStrokeStyleList styles(0);
    CZM_TalvoObjectImporterPdf importer;
    importer.SetStrokeStyleList(&styles);
    ASSERT_EQ(importer.GetPageCount(source), 3) << importer.GetLastError();
    for (int page = 1; page <= 3; ++page) {
        const auto prefix = dir / ("reference-" + std::to_string(page));
        ASSERT_EQ(marlo::test::RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", "-f",
                                           std::to_string(page), "-l", std::to_string(page), source.string(),
                                           prefix.string()}),
                  0);
        CZM_ImagePng expected;
        ASSERT_TRUE(expected.LoadFile(prefix.string() + ".png"));
        // The page's true size: 200 x 150 points at 96 per inch.
        EXPECT_EQ(expected.GetWidth(), page == 2 ? 200 : 267);
        auto root = importer.ImportPage(source, page - 1, CZM_ImportFlags::KeepPlacement);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        EXPECT_LT(marlo::test::PaintedDifferingShare(*root, expected), 0.01) << "page " << page;
    }
}

TEST(PdfRenderCompare, OpenFillsAndShadingsUnderUnequalScalesMatchPoppler)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // Page 1: a fill of two open subpaths, an open outline filled and stroked at once, and a clip
    // of two open subpaths. Page 2: a radial shading stretched to ellipses, painted by "sh" and as
    // a pattern, and an axial one under a skew, whose bands slant.
    const std::string radial = "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 4 0 0 30] "
                               "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0.2] /C1 [0 0.4 0.8] "
                               "/N 1 >> /Extend [true true] >>";
    const std::string axial
        = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 20 0] "
          "/Function << /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.1] /C1 [0.1 0.1 0.9] "
          "/N 1 >> /Extend [true true] >>";
    marlo::test::TestPdf pdf;
    pdf.AddPage("0 0.5 0 rg 10 10 m 60 10 l 35 60 l 70 10 m 120 10 l 95 60 l f "
                "0.9 0.7 0 rg 0 0 0.7 RG 2 w 130 10 m 190 10 l 160 60 l B "
                "q 10 65 m 60 65 l 35 95 l 110 65 m 160 65 l 135 95 l W n "
                "0.8 0.2 0.5 rg 0 62 200 36 re f Q");
    pdf.AddPage("q 2.5 0 0 1 50 50 cm -18 -40 36 80 re W n /Sh0 sh Q "
                "/Pattern cs /P0 scn 110 10 40 80 re f "
                "q 1 0 0.8 1 160 10 cm 0 0 30 80 re W n /Sh1 sh Q",
                "<< /Shading << /Sh0 " + radial + " /Sh1 " + axial
                    + " >> /Pattern << /P0 << /PatternType 2 /Matrix [0.6 0 0 1.4 130 50] /Shading " + radial
                    + " >> >> >>",
                "/MediaBox [0 0 220 100]");
    marlo::test::TempDir dir;
    const auto source = dir / "pages.pdf";
    {
        std::ofstream out(source, std::ios::binary);
        out << pdf.Build();
    }
    CZM_TalvoObjectImporterPdf importer;
    for (int page = 1; page <= 2; ++page) {
        const auto prefix = dir / ("reference-" + std::to_string(page));
        ASSERT_EQ(marlo::test::RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", "-f",
                                           std::to_string(page), "-l", std::to_string(page), source.string(),
                                           prefix.string()}),
                  0);
        CZM_ImagePng expected;
        ASSERT_TRUE(expected.LoadFile(prefix.string() + ".png"));
        auto root = importer.ImportPage(source, page - 1, CZM_ImportFlags::KeepPlacement);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        // The stroked outline's closing segment, 2 points wide, is ours alone.
        EXPECT_LT(marlo::test::PaintedDifferingShare(*root, expected), 0.01) << "page " << page;
    }
}

namespace {

void WritePdf(const marlo::test::TestPdf& pdf, const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << pdf.Build();
}

enum class Renderer { Poppler, Ghostscript };

/// Writes the page to `source` and the renderer's picture of it, at 96 dpi, into `picture`.
bool ReferencePicture(const marlo::test::TestPdf& pdf, const std::filesystem::path& source,
                      CZM_ImagePng& picture, Renderer renderer)
{
    WritePdf(pdf, source);
    const std::string prefix = source.string() + "-reference";
    const std::vector<std::string> command = renderer == Renderer::Poppler
        ? std::vector<std::string> {"pdftoppm", "-r", "96", "-png", "-singlefile", source.string(), prefix}
        : std::vector<std::string> {"gs",           "-q",
                                    "-dSAFER",      "-dBATCH",
                                    "-dNOPAUSE",    "-sDEVICE=png16m",
                                    "-r96",         "-sOutputFile=" + prefix + ".png",
                                    source.string()};
    if (marlo::test::RunProgram(command) != 0 || !picture.LoadFile(prefix + ".png")) {
        ADD_FAILURE() << "no reference picture";
        return false;
    }
    return true;
}

/// The share of the pixels that our painting of the page `read`, changed by `edit`, and the
/// renderer's picture of the page `drawn` paint apart; 1 when either cannot be made.
double EditedDifferingShare(const marlo::test::TestPdf& read,
                            const std::function<void(CZM_TalvoObject&)>& edit,
                            const marlo::test::TestPdf& drawn, Renderer renderer = Renderer::Poppler)
{
    marlo::test::TempDir dir;
    CZM_ImagePng expected;
    const auto source = dir / "read.pdf";
    WritePdf(read, source);
    if (!ReferencePicture(drawn, dir / "drawn.pdf", expected, renderer))
        return 1.0;
    CZM_TalvoObjectImporterPdf importer;
    auto root = importer.ImportPage(source, 0, CZM_ImportFlags::KeepPlacement);
    if (root == nullptr) {
        ADD_FAILURE() << importer.GetLastError();
        return 1.0;
    }
    edit(*root);
    return marlo::test::PaintedDifferingShare(*root, expected);
}

/// The share of the page's pixels that our painting of its first page and poppler's picture of
/// it paint apart.
double PopplerDifferingShare(const marlo::test::TestPdf& pdf)
{
    return EditedDifferingShare(
        pdf, [](CZM_TalvoObject&) {}, pdf);
}

}  // namespace

TEST(PdfRenderCompare, ShadingsPaintNothingPastAnEndTheyDoNotExtend)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // Each ramp is painted by "sh" over a clip far wider than the ramp, so that only the ends it
    // extends reach the clip's edges: axial ramps extended at neither end, at the start only and
    // at the end only, and radial ones, nested and apart, extended at neither end.
    auto axial = [](std::string_view extend) {
        return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [60 0 140 0] /Function << /FunctionType 2 "
               "/Domain [0 1] /C0 [0.9 0.1 0.1] /C1 [0.1 0.1 0.9] /N 1 >> /Extend ["
            + std::string(extend) + "] >>";
    };
    auto radial = [](std::string_view coords) {
        return "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [" + std::string(coords)
            + "] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.8 0] /C1 [0 0.4 0.2] /N 1 >> "
              "/Extend [false false] >>";
    };
    marlo::test::TestPdf pdf;
    pdf.AddPage("q 0 5 200 25 re W n 1 0 0 1 0 5 cm /A0 sh Q "
                "q 0 35 200 25 re W n 1 0 0 1 0 35 cm /A1 sh Q "
                "q 0 65 200 25 re W n 1 0 0 1 0 65 cm /A2 sh Q "
                "q 0 95 200 100 re W n /R0 sh /R1 sh Q",
                "<< /Shading << /A0 " + axial("false false") + " /A1 " + axial("true false") + " /A2 "
                    + axial("false true") + " /R0 " + radial("50 145 10 50 145 40") + " /R1 "
                    + radial("130 145 0 150 145 25") + " >> >>",
                "/MediaBox [0 0 200 200]");
    // Poppler paints a ramp's ends without smoothing and we paint them smoothed: the long edges
    // of this page differ by a pixel. Padded ends would differ over half the page.
    EXPECT_LT(PopplerDifferingShare(pdf), 0.02);
}

TEST(PdfRenderCompare, BlendModesPrintAsPopplerMixesThem)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // Yellow and blue bands; a cyan square multiplied over both, a red one screened (the mode
    // listed after one no reader knows), and a grey one painted normally again.
    marlo::test::TestPdf pdf;
    pdf.AddPage(
        "1 0.8 0 rg 0 50 200 50 re f 0.1 0.2 0.8 rg 0 0 200 50 re f "
        "/M gs 0 0.8 0.8 rg 20 20 50 60 re f /S gs 0.8 0.1 0.1 rg 80 20 50 60 re f "
        "/N gs 0.5 g 140 20 50 60 re f",
        "<< /ExtGState << /M << /BM /Multiply >> /S << /BM [/Glow /Screen] >> /N << /BM /Normal >> >> >>",
        "/MediaBox [0 0 200 100]");
    EXPECT_LT(PopplerDifferingShare(pdf), 0.01);
}

TEST(PdfRenderCompare, SoftMasksPrintAsPopplerShowsThem)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // A luminosity mask of a white-to-black ramp over a blue bar, the same ramp through a
    // transfer that turns it over (over a red bar), and an alpha mask of a half-covered disc
    // over a transparency group of two green squares, masked as one.
    marlo::test::TestPdf pdf;
    const int ramp = pdf.Add("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [10 0 190 0] /Function << "
                             "/FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> >>");
    const std::string rampGroup
        = "/Type /XObject /Subtype /Form /BBox [0 0 200 150] /Group << /S /Transparency "
          "/CS /DeviceGray >> /Resources << /Shading << /R "
        + std::to_string(ramp) + " 0 R >> >>";
    const int lumGroup = pdf.AddStream(rampGroup, "/R sh");
    const int disc
        = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 150] /Group << /S /Transparency "
                        ">> /Resources << /ExtGState << /H << /ca 0.5 >> >> >>",
                        "/H gs 100 20 m 140 20 l 140 60 l 100 60 l h f");
    const int squares = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 150] /Group << /S "
                                      "/Transparency >>",
                                      "0 0.6 0 rg 90 10 40 40 re f 110 30 40 40 re f");
    pdf.AddPage(
        "q /L gs 0 0 1 rg 10 110 180 30 re f Q q /T gs 1 0 0 rg 10 75 180 30 re f Q "
        "q /A gs /S Do Q",
        "<< /ExtGState << /L << /SMask << /S /Luminosity /G " + std::to_string(lumGroup)
            + " 0 R >> >> /T << /SMask << /S /Luminosity /G " + std::to_string(lumGroup)
            + " 0 R /TR << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> >> >> /A << /SMask << "
              "/S /Alpha /G "
            + std::to_string(disc) + " 0 R >> >> >> /XObject << /S " + std::to_string(squares) + " 0 R >> >>",
        "/MediaBox [0 0 200 150]");
    EXPECT_LT(PopplerDifferingShare(pdf), 0.01);
}

namespace {

/// The first shape of the tree, depth first: no clip outline.
CZM_TalvoObject* FirstShape(CZM_TalvoObject& object)
{
    if (object.GetKind() == CZM_ObjectKind::Shape)
        return &object;
    for (const auto& child : object.Children()) {
        if (CZM_TalvoObject* found = FirstShape(*child))
            return found;
    }
    return nullptr;
}

/// A blue bar, `shift` points right of its first place, under a yellow square multiplied into it.
marlo::test::TestPdf MixedOverBar(int shift)
{
    marlo::test::TestPdf pdf;
    pdf.AddPage("0.1 0.2 0.8 rg " + std::to_string(10 + shift)
                    + " 10 40 80 re f /M gs 1 0.8 0.2 rg 40 20 80 60 re f",
                "<< /ExtGState << /M << /BM /Multiply >> >> >>", "/MediaBox [0 0 200 100]");
    return pdf;
}

}  // namespace

TEST(PdfRenderCompare, AMixedObjectMixesWithTheObjectBeneathWhereverItIsMoved)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // The bar moved out from under the square in the drawing paints as the page with the bar
    // drawn there: the square shows its own yellow where the bar was, and mixes where it is.
    const auto moveTheBar = [](CZM_TalvoObject& root) {
        CZM_TalvoObject* bar = FirstShape(root);
        ASSERT_NE(bar, nullptr);
        CZM_TalvoObject* moved[] = {bar};
        CZM_TalvoObject::TranslateEach(moved, 100.0 / 72.0, 0.0);
    };
    EXPECT_LT(EditedDifferingShare(MixedOverBar(0), moveTheBar, MixedOverBar(100)), 0.01);
}

TEST(PdfRenderCompare, TransparencyGroupsMixAsAWholeAndIsolatedOnesOnlyWithin)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // Over yellow and blue bands: a white square multiplied within an isolated group, which
    // mixes with nothing there and is laid down white; the same within a group that is not
    // isolated, which leaves the bands as they are; and a group screened into the page as a
    // whole, whose content starts painting normally: its black square leaves the bands, its red
    // one lightens them.
    marlo::test::TestPdf pdf;
    const std::string multiplied = "/M gs 1 1 1 rg ";
    const std::string resources = "/Resources << /ExtGState << /M << /BM /Multiply >> >> >>";
    const int isolated = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] "
                                       "/Group << /S /Transparency /I true >> "
                                           + resources,
                                       multiplied + "20 20 40 60 re f");
    const int open = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] "
                                   "/Group << /S /Transparency /I false >> "
                                       + resources,
                                   multiplied + "80 20 40 60 re f");
    const int screened = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] "
                                       "/Group << /S /Transparency >>",
                                       "0 g 135 15 50 70 re f 0.8 0.1 0.1 rg 145 25 30 50 re f");
    pdf.AddPage("1 0.8 0 rg 0 50 200 50 re f 0.1 0.2 0.8 rg 0 0 200 50 re f /I Do /O Do /S gs /X Do",
                "<< /ExtGState << /S << /BM /Screen >> >> /XObject << /I " + std::to_string(isolated)
                    + " 0 R /O " + std::to_string(open) + " 0 R /X " + std::to_string(screened)
                    + " 0 R >> >>",
                "/MediaBox [0 0 200 100]");
    EXPECT_LT(PopplerDifferingShare(pdf), 0.01);
}

TEST(PdfRenderCompare, AKnockoutGroupLaysEachMemberOverTheBackdropAlone)
{
    // Poppler paints knockout groups as plain ones; Ghostscript knocks out, when it does not
    // smooth edges.
    if (!marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "Ghostscript is not installed";
    }
    // Edges on whole pixels, which Ghostscript does not smooth here. Over yellow and blue bands, a red square
    // and a faint green one overlapping it, in a knockout group: where the green lies the red does not show,
    // and the bands show through the green instead. Beside it the same pair in a plain group, where the red
    // shows through.
    marlo::test::TestPdf pdf;
    const std::string pair = "0.8 0.1 0.1 rg 0 0 48 60 re f /H gs 0.1 0.8 0.1 rg 15 9 51 39 re f";
    const std::string resources = "/Resources << /ExtGState << /H << /ca 0.3 >> >> >>";
    const int knockout
        = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 21 21] "
                        "/Group << /S /Transparency /K true >> "
                            + resources,
                        pair);
    const int plain
        = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 111 21] "
                        "/Group << /S /Transparency >> "
                            + resources,
                        pair);
    pdf.AddPage("1 0.8 0 rg 0 48 198 51 re f 0.1 0.2 0.8 rg 0 0 198 48 re f /K Do /P Do",
                "<< /XObject << /K " + std::to_string(knockout) + " 0 R /P " + std::to_string(plain)
                    + " 0 R >> >>",
                "/MediaBox [0 0 198 99]");
    EXPECT_LT(EditedDifferingShare(
                  pdf, [](CZM_TalvoObject&) {}, pdf, Renderer::Ghostscript),
              0.01);
}

TEST(PdfRenderCompare, MeshAndFunctionShadingsMatchPopplerAndGhostscript)
{
    // A function-based shading, a free-form and a lattice mesh, Coons and tensor patches and a
    // shading pattern of a patch over a background: within a few levels everywhere but along
    // their edges, where the renderers smooth and we do not. Their mean colours differ from
    // these pictures over most of the page.
    const auto source = marlo::test::SourcePath("tests/exchange/pdf/fixtures/mesh_shadings.pdf");
    CZM_TalvoObjectImporterPdf importer;
    auto root = importer.ImportPage(source, 0, CZM_ImportFlags::KeepPlacement);
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    for (const bool poppler : {true, false}) {
        const std::string program = poppler ? "pdftoppm" : "gs";
        if (!marlo::test::HasProgram(program))
            GTEST_SKIP() << program << " is not installed";
        marlo::test::TempDir dir;
        const std::string prefix = (dir / "reference").string();
        const std::vector<std::string> command = poppler
            ? std::vector<std::string> {"pdftoppm",      "-r",  "96", "-png", "-singlefile",
                                        source.string(), prefix}
            : std::vector<std::string> {"gs",           "-q",
                                        "-dSAFER",      "-dBATCH",
                                        "-dNOPAUSE",    "-sDEVICE=png16m",
                                        "-r96",         "-sOutputFile=" + prefix + ".png",
                                        source.string()};
        ASSERT_EQ(marlo::test::RunProgram(command), 0);
        CZM_ImagePng expected;
        ASSERT_TRUE(expected.LoadFile(prefix + ".png"));
        EXPECT_LT(marlo::test::PaintedDifferingShare(*root, expected, 32), 0.03) << program;
    }
}

TEST(PdfRenderCompare, InksAndCmykPicturesShowAsPopplerAndGhostscriptShowThem)
{
    if (!marlo::test::HasProgram("pdftoppm") || !marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "pdftoppm or Ghostscript is not installed";
    }
    // Five squares of ink and a picture of four CMYK pixels. Ghostscript shows inks through the
    // press profile we use, within a step of rounding; poppler through a conversion of its own,
    // which agrees on single inks but shows mixtures up to 26 apart in a channel.
    marlo::test::TestPdf pdf;
    const std::string samples("\xFF\x00\x00\x00\x00\xFF\xFF\x00\x33\xB3\x1A\x0D\x00\x00\x00\x80", 16);
    const int image
        = pdf.AddStream("/Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace /DeviceCMYK "
                        "/BitsPerComponent 8",
                        samples);
    pdf.AddPage("1 0 0 0 k 0 60 30 30 re f 0 1 0 0 k 30 60 30 30 re f 0 0 1 0 k 60 60 30 30 re f "
                "0 0 0 1 k 90 60 30 30 re f 0.2 0.7 0.1 0.05 k 120 60 30 30 re f "
                "q 120 0 0 30 0 10 cm /I Do Q",
                "<< /XObject << /I " + std::to_string(image) + " 0 R >> >>", "/MediaBox [0 0 150 100]");
    marlo::test::TempDir dir;
    const auto source = dir / "inks.pdf";
    CZM_TalvoObjectImporterPdf importer;
    for (const Renderer renderer : {Renderer::Poppler, Renderer::Ghostscript}) {
        CZM_ImagePng expected;
        ASSERT_TRUE(ReferencePicture(pdf, source, expected, renderer));
        auto root = importer.ImportPage(source, 0, CZM_ImportFlags::KeepPlacement);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        // All but the edges of the squares and pixels.
        const int tolerance = renderer == Renderer::Poppler ? 32 : 3;
        EXPECT_LT(marlo::test::PaintedDifferingShare(*root, expected, tolerance), 0.03)
            << (renderer == Renderer::Poppler ? "poppler" : "Ghostscript");
    }
}
