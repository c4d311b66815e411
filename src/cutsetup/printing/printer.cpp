#include "cutsetup/printing/printer.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

CZM_Printer::CZM_Printer()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    printer_->setFullPage(true);
    (void)UpdateFromCurrentPrinter();
    UpdateFromPageFormat();
}

CZM_Printer::~CZM_Printer() = default;

bool CZM_Printer::PageSetup(QWidget* parent)
{
    QPageSetupDialog dialog(printer_.get(), parent);
    (void)dialog.exec();
    printer_->setFullPage(true);
    UpdateFromPageFormat();
    return true;
}

bool CZM_Printer::UpdateFromCurrentPrinter()
{
    const QPrinterInfo current = QPrinterInfo::defaultPrinter();
    if (current.isNull())
        return false;
    printer_->setPrinterName(current.printerName());
    printer_->setFullPage(true);
    printerName_ = current.printerName().toStdString();
    UpdateFromPageFormat();
    return true;
}

void CZM_Printer::UpdateFromPageFormat()
{
    const QPageLayout layout = printer_->pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Inch);
    paperWidth_ = paper.width();
    paperHeight_ = paper.height();
    // The printer's own unprintable edges, whatever margins the page setup asked for.
    const QMarginsF edges = layout.minimumMargins();
    const double perInch
        = layout.units() == QPageLayout::Inch ? 1.0 : paper.width() / layout.fullRect().width();
    leftMargin_ = edges.left() * perInch;
    topMargin_ = edges.top() * perInch;
    rightMargin_ = edges.right() * perInch;
    bottomMargin_ = edges.bottom() * perInch;
    orientation_ = layout.orientation() == QPageLayout::Landscape ? CZM_PaperOrientation::Landscape
                                                                  : CZM_PaperOrientation::Portrait;
}
