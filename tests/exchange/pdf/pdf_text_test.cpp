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
#include "support/mesh_shading_fixture.h"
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

TEST(PdfText, BitmapGlyphsOfAType3FontComeInAsTheOutlinesOfTheirPixels)
{
    // A letter A of 5 x 5 pixels drawn by its mask, as TeX's bitmap fonts reach PDF files, with a
    // hole in its second row, set 50 points high twice and then turned.
    marlo::test::TestPdf pdf;
    const int glyph = pdf.AddStream("",
                                    "5 0 0 0 5 5 d1 5 0 0 5 0 0 cm BI /IM true /W 5 /H 5 /BPC 1 /D [1 0] "
                                    "/F /AHx ID 2050F88888> EI");
    const int font
        = pdf.Add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 5 5] /FontMatrix [0.2 0 0 0.2 0 0] "
                  "/CharProcs << /A "
                  + std::to_string(glyph)
                  + " 0 R >> /Encoding << /Type /Encoding /Differences [65 /A] >> /FirstChar 65 "
                    "/LastChar 65 /Widths [6] >>");
    pdf.AddPage("0 0 1 rg BT /F1 50 Tf 20 20 Td (AA) Tj 0 1 -1 0 190 20 Tm (A) Tj ET",
                "<< /Font << /F1 " + std::to_string(font) + " 0 R >> >>", "/MediaBox [0 0 200 100]");
    CZM_TalvoObjectImporterPdf importer;
    auto root = importer.ImportPageFromMemory(marlo::test::Bytes(pdf.Build()), 0,
                                              CZM_ImportFlags::KeepPlacement, "bitmap.pdf");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    std::vector<const CZM_TalvoObject*> open {root.get()};
    int shapes = 0;
    while (!open.empty()) {
        const CZM_TalvoObject* object = open.back();
        open.pop_back();
        EXPECT_NE(object->GetKind(), CZM_ObjectKind::Image) << "a glyph came in as a picture, printed only";
        shapes += object->GetKind() == CZM_ObjectKind::Shape ? 1 : 0;
        for (const auto& child : object->Children())
            open.push_back(child.get());
    }
    EXPECT_GE(shapes, 1);
    constexpr double kPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
    EXPECT_NEAR(root->GetTightBox().Width(), 170 * kPoint, 1e-3 * kPoint);  // from 20 to 190
    EXPECT_NEAR(root->GetTightBox().Height(), 50 * kPoint, 1e-3 * kPoint);
    // Each pixel is 10 points square: the first A's second row is painted, clear, painted.
    marlo::test::PaintedPage page(*root, 200, 100);
    EXPECT_EQ(page.At(35, 55), 0x0000FFu);
    EXPECT_EQ(page.At(45, 55), 0xFFFFFFu);
    EXPECT_EQ(page.At(55, 55), 0x0000FFu);
    EXPECT_EQ(page.At(105, 55), 0xFFFFFFu);
    EXPECT_EQ(page.At(155, 45), 0xFFFFFFu);  // the turned A's hole
    EXPECT_EQ(page.At(155, 35), 0x0000FFu);
}

struct CollectionCase {
    const char* ordering;
    const char* font;  // a font name of the language that no installed font carries
    const char* language;  // as fontconfig names it
    const char* cids;  // the characters by their CIDs in the collection
    const char* unicodeEncoding;
    const char* characters;  // the same characters by their Unicode codes
    char32_t probe;  // one of them, which an installed font must have
};

class PdfCollectionText : public testing::TestWithParam<CollectionCase> { };

TEST_P(PdfCollectionText, CidsFindTheirCharactersInTheCollectionsTable)
{
    const CollectionCase& c = GetParam();
    const auto installed = CZM_OutlineFont::FromInstalled(c.font, c.language);
    if (CollectionToUnicode(c.ordering).empty() || !installed || installed->GlyphOfUnicode(c.probe) == 0) {
        GTEST_SKIP() << "no table of the " << c.ordering
                     << " collection, or no font of its language, is installed";
    }
    // The same characters set twice in a font of the collection that carries neither a program
    // nor a map: by their CIDs and by their Unicode codes. The first is narrower than the rest,
    // by its CID either way.
    const std::string firstCid = std::to_string(std::stoul(std::string(c.cids, 4), nullptr, 16));
    const auto font = [&](const std::string& encoding) {
        return std::string("<< /Font << /F << /Type /Font /Subtype /Type0 /BaseFont /") + c.font
            + " /Encoding /" + encoding
            + " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /" + c.font
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (" + c.ordering
            + ") /Supplement 2 >> /FontDescriptor << /Type /FontDescriptor /FontName /" + c.font
            + " /Flags 4 >> /DW 1000 /W [" + firstCid + " [600]] >>] >> >> >>";
    };
    marlo::test::TestPdf pdf;
    pdf.AddPage(std::string("BT /F 40 Tf 10 10 Td <") + c.cids + "> Tj ET", font("Identity-H"));
    pdf.AddPage(std::string("BT /F 40 Tf 10 10 Td <") + c.characters + "> Tj ET", font(c.unicodeEncoding));
    const std::string file = pdf.Build();
    const int count = static_cast<int>(std::string_view(c.cids).size() / 4);
    std::vector<CZM_Bounds> boxes;
    for (int index = 0; index < 2; ++index) {
        CZM_TalvoObjectImporterPdf importer;
        auto root = importer.ImportPageFromMemory(marlo::test::Bytes(file), index,
                                                  CZM_ImportFlags::KeepPlacement, "text.pdf");
        ASSERT_NE(root, nullptr) << "page " << index + 1 << ": " << importer.GetLastError();
        boxes.push_back(root->GetTightBox());
    }
    // Characters about an em wide each, drawn alike both ways.
    EXPECT_GT(boxes[0].Width(), (count - 1) * 40 * CZM_TalvoObject::kUnitsPerInch / 72);
    EXPECT_NEAR(boxes[0].left, boxes[1].left, 1e-6);
    EXPECT_NEAR(boxes[0].Width(), boxes[1].Width(), 1e-6);
    EXPECT_NEAR(boxes[0].Height(), boxes[1].Height(), 1e-6);
}

// Japanese: あ日本; simplified and traditional Chinese: 中文; Korean: 한글.
INSTANTIATE_TEST_SUITE_P(Collections, PdfCollectionText,
                         testing::Values(CollectionCase {"Japan1", "Ryumin-Light", "ja", "034B0CD40E8A",
                                                         "UniJIS-UCS2-H", "304265E5672C", U'\u3042'},
                                         CollectionCase {"GB1", "STSong-Light", "zh-cn", "11CF0ED3",
                                                         "UniGB-UCS2-H", "4E2D6587", U'\u4E2D'},
                                         CollectionCase {"CNS1", "MSung-Light", "zh-tw", "029502D6",
                                                         "UniCNS-UCS2-H", "4E2D6587", U'\u4E2D'},
                                         CollectionCase {"Korea1", "HYSMyeongJo-Medium", "ko", "0CE004D6",
                                                         "UniKS-UCS2-H", "D55CAE00", U'\uD55C'}),
                         [](const testing::TestParamInfo<CollectionCase>& info) {
                             return std::string(info.param.ordering);
                         });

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
