#include "cutsetup/printing/page_printing.h"

#include "cutsetup/printing/printer.h"
#include "document/document.h"
#include "exchange/image_export/image_exporter.h"
#include "foundation/files/safe_file_writer.h"

#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

double SheetLeftOnPicture(const CZM_TalvoDocument& document, double paperWidth)
{
    if (document.GetMatOrientation() == CZM_MatOrientation::Vertical)
        return 0.0;
    // Turned, the picture is the mat's height wide; its right-hand edge is the canvas's top.
    return document.GetMatSizeInches().second - paperWidth;
}

std::array<double, 4> PrintableAreaOnMat(const CZM_Printer& printer, const CZM_TalvoDocument& document)
{
    const double left = printer.GetLeftMargin();
    const double top = printer.GetTopMargin();
    const double right = printer.GetPaperWidth() - printer.GetRightMargin();
    const double bottom = printer.GetPaperHeight() - printer.GetBottomMargin();
    if (document.GetMatOrientation() == CZM_MatOrientation::Vertical)
        return {left, top, right, bottom};
    // A horizontal page is printed turned a quarter turn clockwise: the sheet's y runs along the
    // mat's x, and its x runs up the mat from the picture column at the sheet's left edge.
    const double matHeight = document.GetMatSizeInches().second;
    const double sheetLeft = SheetLeftOnPicture(document, printer.GetPaperWidth());
    return {top, matHeight - sheetLeft - right, bottom, matHeight - sheetLeft - left};
}

namespace {

/// A write-only stream into the program's safe file writer, for Qt's PDF writer: the first
/// failure sticks, and the target is replaced only by Commit.
class SafeFileDevice : public QIODevice {
public:
    explicit SafeFileDevice(CZM_SafeFileWriter& file)
        : file_(file)
    {
        (void)open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* /*data*/, qint64 /*size*/) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        return file_.Write(std::string_view(data, static_cast<std::size_t>(size))) ? size : -1;
    }

private:
    CZM_SafeFileWriter& file_;
};

/// Paints the page's picture onto the sheet the painter is open on, from the paper's corner, in
/// bands of at most `bandBytes`.
CZM_PrintError PaintSheet(QPainter& painter, const QRect& paper, double dpi,
                          const CZM_TalvoDocument& document, CZM_TalvoImageExporter& exporter,
                          CZM_PrintFlags flags, std::size_t bandBytes)
{
    // The picture's columns that fall on the sheet, and where the sheet's left edge lies on it.
    const auto sheetLeft
        = static_cast<int>(std::lround(SheetLeftOnPicture(document, paper.width() / dpi) * dpi));
    const int left = std::max(0, sheetLeft);
    const int width = std::min(exporter.GetWidth(), sheetLeft + paper.width()) - left;
    const int height = std::min(exporter.GetHeight(), paper.height());
    if (!Has(flags, CZM_PrintFlags::PageImage) || width <= 0 || height <= 0)
        return CZM_PrintError::None;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const int bandRows = static_cast<int>(std::clamp<std::size_t>(bandBytes / rowBytes, 1, height));
    CZM_DrawContext band;
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        if (!band.Create(width, rows, CZM_SurfaceKind::Argb32)
            || !exporter.RenderBand({left, top, left + width, top + rows}, band))
            return CZM_PrintError::NoMemory;
        // The background is painted opaque, so the band goes to the printer without alpha.
        const std::span<std::uint8_t> pixels = band.GetPixels();
        const QImage picture(pixels.data(), width, rows, band.GetStride(), QImage::Format_RGB32);
        painter.drawImage(QPoint(left - sheetLeft, top), picture);
    }
    return CZM_PrintError::None;
}

/// A print to a PDF file goes through the safe file writer: Qt's own file output would empty an
/// older file of the name at the start and leave a part-written sheet in its place when the disk
/// fills, reporting nothing.
CZM_PrintError PrintToPdfFile(QPrinter& printer, const CZM_TalvoDocument& document,
                              CZM_TalvoImageExporter& exporter, CZM_PrintFlags flags, std::size_t bandBytes)
{
    CZM_SafeFileWriter file(printer.outputFileName().toStdString());
    if (!file.Open())
        return CZM_PrintError::CannotStart;
    SafeFileDevice device(file);
    {
        QPdfWriter pdf(&device);
        pdf.setResolution(printer.resolution());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        // Everything is measured from the paper's corner, as on a printer printing the full page.
        const QPageLayout layout = printer.pageLayout();
        pdf.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf))
            return CZM_PrintError::CannotStart;
        const double dpi = pdf.resolution();
        const CZM_PrintError error = PaintSheet(painter, pdf.pageLayout().fullRectPixels(pdf.resolution()),
                                                dpi, document, exporter, flags, bandBytes);
        if (!painter.end())
            return CZM_PrintError::CannotWrite;
        if (error != CZM_PrintError::None)
            return error;
    }
    return file.Commit() ? CZM_PrintError::None : CZM_PrintError::CannotWrite;
}

}  // namespace

CZM_PrintError PrintPages(QPrinter& printer, const CZM_TalvoDocument& document, CZM_TalvoPage& page,
                          CZM_PrintFlags flags, const CZM_TalvoRegMarksBase* marks, std::size_t bandBytes)
{
    const double dpi = printer.resolution();
    CZM_TalvoImageExportOptions options;
    options.resolutionX = options.resolutionY = dpi;
    options.registrationMarks = Has(flags, CZM_PrintFlags::RegistrationMarks) && marks != nullptr;
    options.markLayout = marks;
    options.selectionOnly = Has(flags, CZM_PrintFlags::SelectionOnly);
    options.asFedToCutter = true;
    CZM_TalvoImageExporter exporter;
    if (!exporter.SetSource(&document, &page, options))
        return CZM_PrintError::NoPage;

    // Everything is measured from the paper's corner, whatever margins the page setup holds.
    printer.setFullPage(true);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return PrintToPdfFile(printer, document, exporter, flags, bandBytes);
    QPainter painter;
    if (!painter.begin(&printer))
        return CZM_PrintError::CannotStart;
    const QRect paper = printer.pageLayout().fullRectPixels(static_cast<int>(dpi));
    const CZM_PrintError error = PaintSheet(painter, paper, dpi, document, exporter, flags, bandBytes);
    if (error != CZM_PrintError::None) {
        (void)printer.abort();
        return error;
    }
    return painter.end() ? CZM_PrintError::None : CZM_PrintError::CannotFinish;
}
