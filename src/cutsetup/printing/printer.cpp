#include "cutsetup/printing/printer.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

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
    if (orientation_ == CZM_PaperOrientation::Landscape) {
        // The layout keeps those edges as they lie on the upright sheet, however the page is
        // turned. Turned a quarter turn, the sheet's top and bottom edges lie at the page's sides
        // and its sides at the page's top and bottom; which one goes where depends on the way the
        // printer turns the page, so each side takes the wider of the two edges it can be.
        const double sides = std::max(topMargin_, bottomMargin_);
        const double ends = std::max(leftMargin_, rightMargin_);
        leftMargin_ = rightMargin_ = sides;
        topMargin_ = bottomMargin_ = ends;
    }
}
