#include "cutsetup/printing/page_printing.h"

#include "cutsetup/printing/printer.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr int kDpi = 100;

void AddSquare(CZM_TalvoPage& page, double left, double top, double side)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * kUnits, top * kUnits, CZM_PathEnd::AsIs);
    paths.LineTo((left + side) * kUnits, top * kUnits);
    paths.LineTo((left + side) * kUnits, (top + side) * kUnits);
    paths.LineTo(left * kUnits, (top + side) * kUnits);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RestoreBoundsFromPaths();
    shape->SetFillType(CZM_FillType::Color);
    shape->SetFillColor(0x0000FF);
    shape->SetStrokeType(CZM_StrokeType::None);
    page.GetRoot().AddChild(std::move(shape));
}

/// Prints to a PDF file on letter paper and reads the sheet back as pixels at the same density.
class PagePrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!marlo::test::HasProgram("pdftoppm"))
            GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_TRUE(document.SetMatSizeInches(12.0, 12.0));
        document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((dir / "sheet.pdf").string()));
        printer.setResolution(kDpi);
        printer.setPageSize(QPageSize(QPageSize::Letter));
    }

    /// The printed sheet as a 24-bit picture.
    CZM_ImagePng Sheet()
    {
        CZM_ImagePng sheet;
        const auto base = (dir / "sheet").string();
        EXPECT_EQ(marlo::test::RunProgram({"pdftoppm", "-r", std::to_string(kDpi), "-png", "-singlefile",
                                           (dir / "sheet.pdf").string(), base}),
                  0);
        EXPECT_TRUE(sheet.LoadFile(base + ".png"));
        return sheet;
    }

    /// Whether the sheet's pixel is the colour (0x00BBGGRR), give or take the PDF's rounding.
    static bool Is(const CZM_Image& sheet, int x, int y, std::uint32_t color)
    {
        std::uint32_t packed = 0;
        if (!sheet.GetPixel(x, y, packed))
            return false;
        for (const int shift : {0, 8, 16}) {
            const int a = static_cast<int>((packed >> shift) & 0xFF);
            const int b = static_cast<int>((color >> shift) & 0xFF);
            if (std::abs(a - b) > 4)
                return false;
        }
        return true;
    }

    /// Whether any pixel within a pixel of the point (inches) is dark: a mark's hairline, smoothed.
    static bool DarkNear(const CZM_Image& sheet, double x, double y)
    {
        const int cx = static_cast<int>(std::lround(x * kDpi));
        const int cy = static_cast<int>(std::lround(y * kDpi));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                std::uint32_t packed = 0;
                if (sheet.GetPixel(cx + dx, cy + dy, packed) && (packed & 0xFF) < 160
                    && ((packed >> 8) & 0xFF) < 160)
                    return true;
            }
        }
        return false;
    }

    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    QPrinter printer {QPrinter::HighResolution};
};

}  // namespace

TEST_F(PagePrintingTest, ThePagePrintsAtFullSizeFromTheSheetCornerInBands)
{
    AddSquare(page, 1.0, 2.0, 1.0);
    // Bands of a few rows each show that the bands meet without a seam.
    ASSERT_EQ(PrintPages(printer, document, page, CZM_PrintFlags::PageImage, nullptr, 850 * 4 * 7),
              CZM_PrintError::None);
    const CZM_ImagePng sheet = Sheet();
    EXPECT_EQ(sheet.GetWidth(), 850);
    EXPECT_EQ(sheet.GetHeight(), 1100);
    EXPECT_TRUE(Is(sheet, 150, 250, 0x0000FF));
    EXPECT_TRUE(Is(sheet, 103, 203, 0x0000FF));
    EXPECT_TRUE(Is(sheet, 97, 250, 0xFFFFFF));
    EXPECT_TRUE(Is(sheet, 150, 197, 0xFFFFFF));
    EXPECT_TRUE(Is(sheet, 150, 303, 0xFFFFFF));
}

TEST_F(PagePrintingTest, MarksPrintWhereTheCutterExpectsThem)
{
    AddSquare(page, 1.0, 1.0, 2.0);
    CZM_TalvoCutter_Ostral cutter;
    ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26"));
    CZM_TalvoRegMarks marks(&cutter);
    ASSERT_TRUE(marks.Build(document, page));
    const auto [left, top, right, bottom] = marks.GetMarkRect();
    ASSERT_EQ(PrintPages(printer, document, page,
                         CZM_PrintFlags::PageImage | CZM_PrintFlags::RegistrationMarks, &marks),
              CZM_PrintError::None);
    const CZM_ImagePng sheet = Sheet();
    // Each corner mark's arms run along the mark rectangle's edges, into the rectangle.
    EXPECT_TRUE(DarkNear(sheet, left + 0.3, top));
    EXPECT_TRUE(DarkNear(sheet, left, top + 0.3));
    EXPECT_TRUE(DarkNear(sheet, right - 0.3, bottom));
    EXPECT_FALSE(DarkNear(sheet, left + 0.3, top + 0.1));
    // Without the flag the same marks stay off the sheet.
    ASSERT_EQ(PrintPages(printer, document, page, CZM_PrintFlags::PageImage, &marks), CZM_PrintError::None);
    EXPECT_FALSE(DarkNear(Sheet(), left + 0.3, top));
}

TEST_F(PagePrintingTest, AFileThatCannotBeWrittenIsReported)
{
    AddSquare(page, 1.0, 1.0, 1.0);
    printer.setOutputFileName(QString::fromStdString((dir / "missing" / "sheet.pdf").string()));
    EXPECT_EQ(PrintPages(printer, document, page, CZM_PrintFlags::PageImage, nullptr),
              CZM_PrintError::CannotStart);
}

TEST(PrintableArea, AHorizontalMatTurnsThePaperOntoIt)
{
    CZM_Printer printer;
    printer.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    printer.GetPrinter().setPageSize(QPageSize(QPageSize::Letter));
    printer.GetPrinter().setPageOrientation(QPageLayout::Portrait);
    printer.UpdateFromPageFormat();
    EXPECT_NEAR(printer.GetPaperWidth(), 8.5, 1e-6);
    EXPECT_NEAR(printer.GetPaperHeight(), 11.0, 1e-6);
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.SetMatSizeInches(12.0, 24.0));
    document.SetMatOrientation(CZM_MatOrientation::Vertical, false);
    const auto upright = PrintableAreaOnMat(printer, document);
    EXPECT_NEAR(upright[2], 8.5, 1e-6);
    EXPECT_NEAR(upright[3], 11.0, 1e-6);
    document.SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    const auto turned = PrintableAreaOnMat(printer, document);
    // The sheet's 8.5 inches run up from the mat's 24-inch edge; its 11 inches across.
    EXPECT_NEAR(turned[0], 0.0, 1e-6);
    EXPECT_NEAR(turned[1], 24.0 - 8.5, 1e-6);
    EXPECT_NEAR(turned[2], 11.0, 1e-6);
    EXPECT_NEAR(turned[3], 24.0, 1e-6);
}

TEST_F(PagePrintingTest, MarksBeyondThePaperDoNotFitItsPrintableArea)
{
    CZM_Printer letter;
    letter.GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    letter.GetPrinter().setPageSize(QPageSize(QPageSize::Letter));
    letter.GetPrinter().setPageOrientation(QPageLayout::Portrait);
    letter.UpdateFromPageFormat();
    CZM_TalvoCutter_Ostral cutter;
    ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26"));
    CZM_TalvoRegMarks marks(&cutter);
    const auto fits = [&] {
        const auto [left, top, right, bottom] = PrintableAreaOnMat(letter, document);
        return marks.FitsMedia(left, top, right, bottom);
    };
    AddSquare(page, 1.0, 1.0, 2.0);
    ASSERT_TRUE(marks.Build(document, page));
    EXPECT_TRUE(fits());
    // A square reaching past the sheet's right edge takes its marks along.
    AddSquare(page, 7.0, 1.0, 2.0);
    ASSERT_TRUE(marks.Build(document, page));
    EXPECT_FALSE(fits());
}
