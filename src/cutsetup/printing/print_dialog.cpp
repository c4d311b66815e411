/*
 * Shows the system's print window with a tab of three check boxes, set from the caller's options.
 * Run keeps the confirmed choices as a job and refreshes the printer's paper data; TakeJob then
 * empties that slot.
 */
#include "cutsetup/printing/print_dialog.h"

#include "cutsetup/printing/printer.h"
#include "ui/base/four_char_code.h"
#include "ui/resources/interface_file.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>
#include <utility>

namespace {

QCheckBox* FindBox(QWidget& tab, const char* signature)
{
    for (QCheckBox* box : tab.findChildren<QCheckBox*>()) {
        if (box->property("sig").toString() == QLatin1String(signature))
            return box;
    }
    return nullptr;
}

}  // namespace

CZM_TalvoPrintDialog::CZM_TalvoPrintDialog(CZM_Printer& printer, const CZM_TalvoPrintOptions& options)
    : printer_(printer)
    , options_(options)
{ }

bool CZM_TalvoPrintDialog::Run(QWidget* parent)
{
    // Drops an untaken job from an earlier run, so a cancelled window leaves nothing to take.
    job_.reset();
    QPrinter& printer = printer_.GetPrinter();
    printer.setFromTo(1, 1);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, 1);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The dialog takes the tab over as its child.
    std::unique_ptr<QWidget> tab = LoadInterfaceWindow(kOptionsWindow);
    QCheckBox* marks = tab ? FindBox(*tab, "cPrR") : nullptr;
    QCheckBox* selection = tab ? FindBox(*tab, "cPrS") : nullptr;
    QCheckBox* outlines = tab ? FindBox(*tab, "cPrO") : nullptr;
    // Unless all three boxes are found, the tab is left out and the starting options stand as the
    // choices.
    if (marks && selection && outlines) {
        marks->setChecked(options_.registrationMarks);
        selection->setChecked(options_.selection);
        outlines->setChecked(options_.outlines);
        dialog.setOptionTabs({tab.release()});
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    CZM_TalvoPrintJob job {options_};
    // The boxes can still be read here: the dialog that owns them lives until Run returns.
    if (marks && selection && outlines) {
        job.choices.registrationMarks = marks->isChecked();
        job.choices.selection = selection->isChecked();
        job.choices.outlines = outlines->isChecked();
    }
    job_ = job;
    // The window may have changed the printer or paper, so full page is set again before the sizes
    // are read back.
    printer.setFullPage(true);
    printer_.UpdateFromPageFormat();
    return true;
}

std::optional<CZM_TalvoPrintJob> CZM_TalvoPrintDialog::TakeJob()
{
    // A plain move would leave the optional engaged, and a second call would get a job again.
    return std::exchange(job_, std::nullopt);
}
