#include "cutsetup/printing/page_printing.h"

#include "cutsetup/printing/printer.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/images/png_image.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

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
        ASSERT_TRUE(cutter.SelectModelByName("Kestra K-26"));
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
    // A cutter whose marks keep three corners, and its marks.
    CZM_TalvoCutter_Ostral cutter;
    CZM_TalvoRegMarks marks {&cutter};
};

/// The program's printer, printing to a PDF file on portrait paper of the size.
std::unique_ptr<CZM_Printer> PdfPrinter(QPageSize::PageSizeId size)
{
    auto printer = std::make_unique<CZM_Printer>();
    printer->GetPrinter().setOutputFormat(QPrinter::PdfFormat);
    printer->GetPrinter().setPageSize(QPageSize(size));
    printer->GetPrinter().setPageOrientation(QPageLayout::Portrait);
    printer->UpdateFromPageFormat();
    return printer;
}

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

// A print to a PDF file that runs out of room leaves no part of a sheet under the file's name, and
// an older file of that name as it was.
TEST_F(PagePrintingTest, APrintToAFileThatRunsOutOfRoomKeepsTheOlderFile)
{
    AddSquare(page, 1.0, 1.0, 1.0);
    const std::filesystem::path file = dir / "sheet.pdf";
    ASSERT_TRUE(marlo::test::WriteFileBytes(file, "the sheet printed before"));
    CZM_PrintError error = CZM_PrintError::None;
    {
        const marlo::test::ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Holds());
        error = PrintPages(printer, document, page, CZM_PrintFlags::PageImage, nullptr);
    }
    EXPECT_EQ(error, CZM_PrintError::CannotWrite);
    EXPECT_TRUE(marlo::test::ReadFileBytes(file) == "the sheet printed before");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "a part-written file was left beside the sheet";

    ASSERT_EQ(PrintPages(printer, document, page, CZM_PrintFlags::PageImage, nullptr), CZM_PrintError::None);
    EXPECT_TRUE(Is(Sheet(), 150, 150, 0x0000FF));
}

TEST(PrintableArea, TheSheetCoversTheMatsTopLeftCornerAsTheCanvasShowsIt)
{
    const std::unique_ptr<CZM_Printer> printer = PdfPrinter(QPageSize::Letter);
    EXPECT_NEAR(printer->GetPaperWidth(), 8.5, 1e-6);
    EXPECT_NEAR(printer->GetPaperHeight(), 11.0, 1e-6);
    // A 24 × 12 inch mat: 12 across and 24 down when vertical, 24 across and 12 down when
    // horizontal, where the sheet is printed turned, its top along the mat's leading left edge.
    CZM_TalvoDocument document;
    ASSERT_TRUE(document.SetMatSizeInches(24.0, 12.0));
    struct Case {
        CZM_MatOrientation orientation;
        std::array<double, 4> area;
    } cases[] = {
        {CZM_MatOrientation::Vertical, {0.0, 0.0, 8.5, 11.0}},
        {CZM_MatOrientation::Horizontal, {0.0, 0.0, 11.0, 8.5}},
    };
    for (const Case& c : cases) {
        document.SetMatOrientation(c.orientation, false);
        const auto area = PrintableAreaOnMat(*printer, document);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(area[i], c.area[i], 1e-6) << static_cast<int>(c.orientation) << " side " << i;
    }
}

TEST_F(PagePrintingTest, ALandscapePageKeepsThePrintersWideEdgeFromTheMarks)
{
    // A printer that cannot print the last half inch of an upright A4 sheet. The page layout
    // keeps that edge at the bottom when the page is turned; on the landscape page it lies at a
    // side, left or right as the printer turns it.
    constexpr double kMm = 1.0 / 25.4;
    const auto printerWith = [](QPageLayout::Orientation orientation) {
        auto printer = std::make_unique<CZM_Printer>();
        QPrinter& qt = printer->GetPrinter();
        qt.setOutputFormat(QPrinter::PdfFormat);
        EXPECT_TRUE(qt.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                 QMarginsF(3, 3, 3, 12.7), QPageLayout::Millimeter,
                                                 QMarginsF(3, 3, 3, 12.7))));
        qt.setPageOrientation(orientation);
        printer->UpdateFromPageFormat();
        return printer;
    };
    // Marks a quarter inch (6.35 mm) inside the page's left and top edges.
    AddSquare(page, 0.5, 0.5, 2.0);
    ASSERT_TRUE(marks.Build(document, page));
    struct Case {
        QPageLayout::Orientation orientation;
        std::array<double, 4> margins;  // left, top, right, bottom, mm
        bool marksFit;
    } cases[] = {
        {QPageLayout::Portrait, {3, 3, 3, 12.7}, true},
        {QPageLayout::Landscape, {12.7, 3, 12.7, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation == QPageLayout::Portrait ? "portrait" : "landscape");
        const std::unique_ptr<CZM_Printer> printer = printerWith(c.orientation);
        const std::array<double, 4> margins {printer->GetLeftMargin(), printer->GetTopMargin(),
                                             printer->GetRightMargin(), printer->GetBottomMargin()};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(margins[i], c.margins[i] * kMm, 1e-3) << "side " << i;
        const auto [left, top, right, bottom] = PrintableAreaOnMat(*printer, document);
        EXPECT_EQ(marks.FitsMedia(left, top, right, bottom), c.marksFit);
    }
}

TEST_F(PagePrintingTest, AHorizontalPagePrintsTurnedOnTheSheetWithItsMarks)
{
    // A 3.4 × 2.7 inch design near the top-left corner of a horizontal 24 × 12 mat, on A4.
    ASSERT_TRUE(document.SetMatSizeInches(24.0, 12.0));
    document.SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    printer.setPageSize(QPageSize(QPageSize::A4));
    AddSquare(page, 0.5, 0.5, 2.7);
    AddSquare(page, 1.2, 0.5, 2.7);
    ASSERT_TRUE(marks.Build(document, page));
    const auto [left, top, right, bottom] = marks.GetMarkRect();
    const auto [areaLeft, areaTop, areaRight, areaBottom]
        = PrintableAreaOnMat(*PdfPrinter(QPageSize::A4), document);
    EXPECT_TRUE(marks.FitsMedia(areaLeft, areaTop, areaRight, areaBottom));

    ASSERT_EQ(PrintPages(printer, document, page,
                         CZM_PrintFlags::PageImage | CZM_PrintFlags::RegistrationMarks, &marks),
              CZM_PrintError::None);
    const CZM_ImagePng sheet = Sheet();
    ASSERT_EQ(sheet.GetWidth(), 827);
    // Turned clockwise, leading edge up: the mat point (x, y) lies at (8.27 - y, x) on the sheet,
    // so the canvas's top-left corner is the sheet's top-right.
    const double paper = 8.27;
    const auto onSheet = [paper](double x, double y) { return std::pair {paper - y, x}; };
    const auto pixel = [](double inches) { return static_cast<int>(std::lround(inches * kDpi)); };
    for (const auto& [x, y] : {std::pair {0.6, 0.6}, std::pair {3.8, 3.1}, std::pair {2.0, 1.9}}) {
        const auto [sx, sy] = onSheet(x, y);
        EXPECT_TRUE(Is(sheet, pixel(sx), pixel(sy), 0x0000FF)) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair {0.4, 1.0}, std::pair {4.0, 1.0}, std::pair {2.0, 0.4}}) {
        const auto [sx, sy] = onSheet(x, y);
        EXPECT_TRUE(Is(sheet, pixel(sx), pixel(sy), 0xFFFFFF)) << x << ", " << y;
    }
    // The marks are kept by the mat's corners, bottom-left, top-left and top-right, and reach the
    // sheet turned with the art: each arm runs along the mark rectangle's edge into it.
    for (const auto& [x, y] : {std::pair {left + 0.3, top}, std::pair {left, top + 0.3},
                               std::pair {right - 0.3, top}, std::pair {left, bottom - 0.3}}) {
        const auto [sx, sy] = onSheet(x, y);
        EXPECT_TRUE(DarkNear(sheet, sx, sy)) << x << ", " << y;
    }
    const auto [freeX, freeY] = onSheet(right - 0.3, bottom);
    EXPECT_FALSE(DarkNear(sheet, freeX, freeY)) << "no bottom-right mark";

    // Art low on the mat takes its marks off the sheet, and the fit test says so.
    AddSquare(page, 0.5, 9.0, 1.0);
    ASSERT_TRUE(marks.Build(document, page));
    EXPECT_FALSE(marks.FitsMedia(areaLeft, areaTop, areaRight, areaBottom));
}

TEST_F(PagePrintingTest, MarksBeyondThePaperDoNotFitItsPrintableArea)
{
    const std::unique_ptr<CZM_Printer> letter = PdfPrinter(QPageSize::Letter);
    const auto fits = [&] {
        const auto [left, top, right, bottom] = PrintableAreaOnMat(*letter, document);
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
