// Text on PDF pages comes in as the outlines of its glyphs, where poppler's pdftoppm draws them:
// the standard fonts without a program of their own, programs embedded by the writer, the text
// state's spacing, scaling and rise, and the rendering modes that stroke, hide or clip.
#include "exchange/pdf/object_importer_pdf.h"
#include "exchange/pdf/outline_font.h"
#include "exchange/pdf/pdf_to_unicode.h"
#include "foundation/images/png_image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "pdf_test_file.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <fstream>

namespace {

/// The share of pixels of the page that our import paints apart from pdftoppm's picture.
double DifferenceFromPoppler(const std::filesystem::path& source, int page, const marlo::test::TempDir& dir)
{
    const auto prefix = dir / ("reference-" + std::to_string(page));
    if (marlo::test::RunProgram({"pdftoppm", "-r", "96", "-png", "-singlefile", "-f", std::to_string(page),
                                 "-l", std::to_string(page), source.string(), prefix.string()})
        != 0)
        return 1.0;
    CZM_ImagePng expected;
    if (!expected.LoadFile(prefix.string() + ".png"))
        return 1.0;
    CZM_TalvoObjectImporterPdf importer;
    auto root = importer.ImportPage(source, page - 1, CZM_ImportFlags::KeepPlacement);
    if (root == nullptr) {
        ADD_FAILURE() << importer.GetLastError();
        return 1.0;
    }
    return marlo::test::PaintedDifferingShare(*root, expected);
}

const char* const kStandardFonts
    = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
      "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding >> "
      "/F3 << /Type /Font /Subtype /Type1 /BaseFont /Courier-Oblique /Encoding << /Differences [65 /eacute] "
      ">> "
      ">> >> >>";

}  // namespace

TEST(PdfText, StandardFontsAndTextStateMatchPoppler)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    marlo::test::TestPdf pdf;
    // A page of text alone: kerned pairs, an accented letter by encoding and by difference,
    // spacing, a wider scale, a raised run, outlined text and text that is not shown.
    pdf.AddPage("BT /F1 24 Tf 10 160 Td (Hello World) Tj 0 -30 Td [(AV) 400 (AV)] TJ "
                "/F2 18 Tf 3 Tc 8 Tw 150 Tz ( Caf\\351 time) Tj ET "
                "BT 100 Tz 0 Tc 0 Tw /F3 20 Tf 1 0 0.3 1 10 90 Tm (A+A) Tj 6 Ts (up) Tj 0 Ts ET "
                "BT 1 0 0 RG 1.5 w 1 Tr /F2 36 Tf 10 40 Td (Out) Tj 3 Tr (Hidden) Tj ET",
                kStandardFonts, "/MediaBox [0 0 300 200]");
    // Text as a clip: only the stripe's part inside the letters is painted.
    pdf.AddPage("BT 7 Tr /F2 60 Tf 10 20 Td (Clip) Tj ET 0 0.5 1 rg 0 30 300 30 re f", kStandardFonts,
                "/MediaBox [0 0 200 100]");
    marlo::test::TempDir dir;
    const auto source = dir / "text.pdf";
    {
        std::ofstream out(source, std::ios::binary);
        out << pdf.Build();
    }
    for (int page = 1; page <= 2; ++page)
        EXPECT_LT(DifferenceFromPoppler(source, page, dir), 0.01) << "page " << page;
}

TEST(PdfText, EmbeddedFontProgramsMatchPoppler)
{
    if (!marlo::test::HasProgram("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // cairo embeds subsets of the installed fonts it draws with, in its own encodings.
    marlo::test::TempDir dir;
    const auto source = dir / "embedded.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(source.c_str(), 300, 120);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.7);
    cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 30);
    cairo_move_to(cr, 10, 40);
    cairo_show_text(cr, "Embedded glyphs");
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 22);
    cairo_save(cr);
    cairo_translate(cr, 20, 70);
    cairo_rotate(cr, 0.15);
    cairo_move_to(cr, 0, 20);
    cairo_show_text(cr, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 42 \xCE\xA9");
    cairo_restore(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    // pdftoppm moves the stems of TrueType glyphs onto whole pixels, so edges differ a little more.
    EXPECT_LT(DifferenceFromPoppler(source, 1, dir), 0.02);
}

TEST(PdfText, CidsOfACommonCollectionFindTheirCharactersInItsTable)
{
    const auto japanese = CZM_OutlineFont::FromInstalled("Ryumin-Light", "ja");
    if (CollectionToUnicode("Japan1").empty() || !japanese || japanese->GlyphOfUnicode(U'\u3042') == 0) {
        GTEST_SKIP() << "no table of the Japanese collection, or no Japanese font, is installed";
    }
    // The same three characters set twice in a font of the Japanese collection that carries
    // neither a program nor a map: by their CIDs (843, 3284, 3722) and by their Unicode codes.
    const auto font = [](const std::string& encoding) {
        return "<< /Font << /F << /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /" + encoding
            + " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light "
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> "
              "/FontDescriptor << /Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 >> /DW 1000 >>] "
              ">> >> >>";
    };
    marlo::test::TestPdf pdf;
    pdf.AddPage("BT /F 40 Tf 10 10 Td <034B0CD40E8A> Tj ET", font("Identity-H"));
    pdf.AddPage("BT /F 40 Tf 10 10 Td <304265E5672C> Tj ET", font("UniJIS-UCS2-H"));
    const std::string file = pdf.Build();
    std::vector<CZM_Bounds> boxes;
    for (int index = 0; index < 2; ++index) {
        CZM_TalvoObjectImporterPdf importer;
        auto root = importer.ImportPageFromMemory(marlo::test::Bytes(file), index,
                                                  CZM_ImportFlags::KeepPlacement, "text.pdf");
        ASSERT_NE(root, nullptr) << "page " << index + 1 << ": " << importer.GetLastError();
        boxes.push_back(root->GetTightBox());
    }
    // Three characters an em wide each, drawn alike both ways.
    EXPECT_GT(boxes[0].Width(), 2 * 40 * CZM_TalvoObject::kUnitsPerInch / 72);
    EXPECT_NEAR(boxes[0].left, boxes[1].left, 1e-6);
    EXPECT_NEAR(boxes[0].Width(), boxes[1].Width(), 1e-6);
    EXPECT_NEAR(boxes[0].Height(), boxes[1].Height(), 1e-6);
}

TEST(PdfText, CompositeFontsWithoutAProgramDrawTheInstalledFontsCharacters)
{
    // Each page sets H and i apart: in a simple font, then in composite fonts of the same name
    // that carry no program, whose codes reach the characters through a ToUnicode map (codes
    // 1 and 2, under the identity encoding) or are the characters themselves (a Unicode encoding).
    const std::string simple
        = "<< /Font << /F << /Type /Font /Subtype /TrueType /BaseFont /LiberationSans >> >> >>";
    const auto composite = [](const std::string& encoding, const std::string& extra) {
        return "<< /Font << /F << /Type /Font /Subtype /Type0 /BaseFont /LiberationSans /Encoding /"
            + encoding
            + " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /LiberationSans "
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
              "/FontDescriptor << /Type /FontDescriptor /FontName /LiberationSans /Flags 32 >> >>] "
            + extra + " >> >> >>";
    };
    marlo::test::TestPdf pdf;
    const int toUnicode = pdf.AddStream("",
                                        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                                        "1 beginbfchar <0001> <0048> endbfchar\n"
                                        "1 beginbfrange <0002> <0002> [<00690301>] endbfrange\n"
                                        "endcmap CMapName currentdict /CMap defineresource pop end end");
    const auto page = [](const char* h, const char* i) {
        return std::string("BT /F 40 Tf 10 10 Td ") + h + " Tj ET BT /F 40 Tf 60 10 Td " + i + " Tj ET";
    };
    pdf.AddPage(page("(H)", "(i)"), simple);
    pdf.AddPage(page("<0001>", "<0002>"),
                composite("Identity-H", "/ToUnicode " + std::to_string(toUnicode) + " 0 R"));
    pdf.AddPage(page("<0048>", "<0069>"), composite("UniGB-UCS2-H", ""));
    const std::string file = pdf.Build();
    std::vector<std::vector<std::pair<double, double>>> pages;
    for (int index = 0; index < 3; ++index) {
        CZM_TalvoObjectImporterPdf importer;
        auto root = importer.ImportPageFromMemory(marlo::test::Bytes(file), index,
                                                  CZM_ImportFlags::KeepPlacement, "text.pdf");
        ASSERT_NE(root, nullptr) << "page " << index + 1 << ": " << importer.GetLastError();
        std::vector<std::pair<double, double>> nodes;
        std::vector<CZM_TalvoObject*> stack {root.get()};
        while (!stack.empty()) {
            CZM_TalvoObject* object = stack.back();
            stack.pop_back();
            for (const CZM_TalvoPath* path : object->GetPathList().Paths()) {
                for (const auto& node : path->Nodes())
                    nodes.emplace_back(node->x, node->y);
            }
            for (const auto& child : object->Children())
                stack.push_back(child.get());
        }
        pages.push_back(std::move(nodes));
    }
    ASSERT_GT(pages[0].size(), 10u);
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_EQ(pages[2], pages[0]);
}
