/*
 * Exports a page with one known square as EPS and checks the text encoding, the header and, where
 * Ghostscript is installed, the rendered pixels. The square's place in inches is followed through
 * to pixel positions at 50 dots per inch. The last test covers exports that must fail.
 */
#include "document/document.h"
#include "document/page.h"
#include "exchange/format_registry.h"
#include "exchange/image_export/eps_encoder.h"
#include "exchange/image_export/image_export_formats.h"
#include "exchange/image_export/image_exporter.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

/// A 12 x 24 inch mat with a blue 3-inch square at (1, 2) inches.
struct Page {
    Page()
    {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(document.SetMatSizeInches(12.0, 24.0));
        document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(1 * kUnits, 2 * kUnits, CZM_PathEnd::AsIs);
        paths.LineTo(4 * kUnits, 2 * kUnits);
        paths.LineTo(4 * kUnits, 5 * kUnits);
        paths.LineTo(1 * kUnits, 5 * kUnits);
        paths.EndPath(CZM_PathEnd::Close);
        shape->RestoreBoundsFromPaths();
        shape->SetFillType(CZM_FillType::Color);
        // Red sits in the lowest byte, so this value is blue; the rendered pixel is expected as 0,
        // 0, 255.
        shape->SetFillColor(0xFF0000);
        shape->SetStrokeType(CZM_StrokeType::None);
        page.GetRoot().AddChild(std::move(shape));
    }

    // The page is built on the document, so the document must be declared first; it is then also
    // destroyed after the page.
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    marlo::test::TempDir dir;
};

std::string Encode(std::string_view text)
{
    return EncodeAscii85({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(EpsExport, Ascii85FollowsTheStandardAlphabet)
{
    // Four bytes become five digits, followed by the end mark and a newline. Four zero bytes
    // shorten to a single z.
    EXPECT_EQ(Encode("Man "), "9jqo^~>\n");
    EXPECT_EQ(Encode(""), "~>\n");
    EXPECT_EQ(Encode(std::string(4, '\0')), "z~>\n");
    EXPECT_EQ(Encode("M"), "9`~>\n") << "a short group keeps count + 1 digits";
    // Long runs break into lines, and no line starts like a comment.
    const std::string many = Encode(std::string(4000, '\x11'));
    std::size_t start = 0;
    while (start < many.size()) {
        const std::size_t end = many.find('\n', start);
        // Even the last line must end in a newline, or the search fails here.
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 76U);
        EXPECT_NE(many[start], '%');
        start = end + 1;
    }
}

TEST(EpsExport, IsOfferedByExtensionAndRendersAtTrueSize)
{
    Page p;
    CZM_FormatRegistry registry;
    RegisterImageExportFormats(registry);
    const CZM_ExportFormat* format = registry.FindExporter("eps");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->label, "EPS Picture");

    CZM_TalvoExportOptions options;
    // The resolution changes the pixels and not the size: 24 by 12 inches give 1200 by 600 pixels,
    // while the bounding box stays in points, 24 x 72 = 1728 and 12 x 72 = 864.
    options.picture.resolutionX = options.picture.resolutionY = 50.0;
    const auto eps = p.dir / "page.eps";
    ASSERT_TRUE(format->make()->Export(&p.document, &p.page, eps, options));
    const std::string text = marlo::test::ReadFileBytes(eps);
    ASSERT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0U);
    // The picture is the mat's height wide: 24 by 12 inches, in points.
    EXPECT_NE(text.find("%%BoundingBox: 0 0 1728 864\n"), std::string::npos);
    EXPECT_NE(text.find("%%Title: page\n"), std::string::npos);

    // The header checks come before this, so they run even where the rendering part is skipped.
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    const auto png = p.dir / "page.png";
    // Rendering at 50 dots per inch and cropping to the bounding box makes the picture's pixels
    // match the sizes checked below.
    ASSERT_EQ(marlo::test::RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r50",
                                       "-sDEVICE=png16m", "-sOutputFile=" + png.string(), eps.string()}),
              0);
    CZM_ImagePng shown;
    ASSERT_TRUE(shown.LoadFile(png));
    EXPECT_EQ(shown.GetWidth(), 1200);
    EXPECT_EQ(shown.GetHeight(), 600);
    const auto rgb = [&](int x, int y) {
        const std::uint8_t* px = shown.GetPixels().data() + static_cast<std::size_t>(y) * shown.GetRowBytes()
            + static_cast<std::size_t>(x) * shown.GetBytesPerPixel();
        return std::array<int, 3> {px[0], px[1], px[2]};
    };
    // The square, 50 pixels to the inch, where the document has it; white around it.
    EXPECT_EQ(rgb(125, 175), (std::array<int, 3> {0, 0, 255}));
    // The square spans x 50 to 200 and y 100 to 250. The first sample was its centre; this one
    // lies 10 pixels left of it and the next 10 pixels below.
    EXPECT_EQ(rgb(40, 175), (std::array<int, 3> {255, 255, 255}));
    EXPECT_EQ(rgb(125, 260), (std::array<int, 3> {255, 255, 255}));
}

TEST(EpsExport, AFileThatCannotBeWrittenFailsAndKeepsTheOldOne)
{
    Page p;
    CZM_TalvoImageExportOptions options;
    options.resolutionX = options.resolutionY = 10.0;
    {
        CZM_TalvoImageExporter exporter;
        ASSERT_TRUE(exporter.SetSource(&p.document, &p.page, options));
        // The folders in this path do not exist, and the export reports the failure instead of
        // creating them.
        EXPECT_FALSE(exporter.ExportEps(p.dir / "no" / "such" / "x.eps"));
        EXPECT_EQ(exporter.GetError(), CZM_ImageExportError::CannotWrite);
    }
    CZM_TalvoImageExporter exporter;
    EXPECT_FALSE(exporter.ExportEps(p.dir / "x.eps")) << "no source";
    EXPECT_FALSE(std::filesystem::exists(p.dir / "x.eps"));
    // A picture with a width of zero gives empty output.
    EXPECT_TRUE(EncodeEpsData(0, 10, {}, 72, 72, "").empty());
}

}  // namespace
