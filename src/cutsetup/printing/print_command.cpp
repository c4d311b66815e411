#include "cutsetup/printing/print_command.h"

#include "cutsetup/flow_dialogs/reg_marks_out_bounds_dialog.h"
#include "cutsetup/printing/print_dialog.h"
#include "cutsetup/printing/printer.h"
#include "cutsetup/printing/queued_sheet.h"
#include "cutsetup/printing/sheet_scaling.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/message_box.h"
#include "workspace/workspace_ui.h"

#include "string_ids/framework.h"
#include "string_ids/printing.h"

#include <QPrinter>

#include <memory>
#include <string>

namespace {

StringId ErrorText(CZM_PrintError error)
{
    switch (error) {
    case CZM_PrintError::NoPage:
        return strings::PrintNothing;
    case CZM_PrintError::CannotStart:
        return strings::PrintFailedStart;
    case CZM_PrintError::NoMemory:
        return strings::PrintFailedMemory;
    case CZM_PrintError::CannotWrite:
        return strings::PrintFileNotWritten;
    case CZM_PrintError::None:
    case CZM_PrintError::CannotFinish:
        break;
    }
    return strings::PrintFailedFinish;
}

/// What the user is told of a sheet the queue did not print; the conversions take the queue's
/// name and its reason.
StringId OutcomeText(PrintJobOutcome outcome)
{
    switch (outcome) {
    case PrintJobOutcome::Refused:
        return strings::PrintQueueRefused;
    case PrintJobOutcome::NotHandedOver:
        return strings::PrintQueueNotHandedOver;
    case PrintJobOutcome::Stopped:
        return strings::PrintQueueStopped;
    case PrintJobOutcome::Held:
        return strings::PrintQueueHeld;
    case PrintJobOutcome::Aborted:
        return strings::PrintQueueAborted;
    case PrintJobOutcome::Canceled:
        return strings::PrintQueueCanceled;
    case PrintJobOutcome::Forgotten:
        return strings::PrintQueueForgotten;
    case PrintJobOutcome::Unreachable:
        return strings::PrintQueueUnreachable;
    case PrintJobOutcome::Completed:
    case PrintJobOutcome::CancelledHere:
    case PrintJobOutcome::Lost:
        break;
    }
    return strings::PrintQueueLost;
}

/// Tells how a sheet cancelled from the Working window ended on the other computer its queue had
/// handed it, or was handing it, to. A sheet that never reached one was only taken off the queue,
/// as the user asked: nothing is said of it.
void TellFarCancel(const CZM_QueuedSheet& sheet, QWidget* parent)
{
    switch (sheet.FarCancel().value_or(FarJobCancel::NoneThere)) {
    case FarJobCancel::NoneThere:
        return;
    case FarJobCancel::Cancelled:
        // Ended as the user asked: a note, not an alarm.
        (void)MessageBoxById(parent, strings::PrintTitle, strings::PrintCancelledOnFarQueue, {},
                             MessageBoxFlag::NoteIcon);
        return;
    case FarJobCancel::CancelledWhileSending:
        (void)MessageBoxById(parent, strings::AlertTitleWarning, strings::PrintCancelledWhilePrinting, {},
                             MessageBoxFlag::CautionIcon);
        return;
    case FarJobCancel::Finished:
        (void)MessageBoxById(parent, strings::PrintTitle, strings::PrintPrintedBeforeCancel, {},
                             MessageBoxFlag::NoteIcon);
        return;
    case FarJobCancel::Failed:
        (void)MessageBoxById(parent, strings::AlertTitleWarning,
                             sheet.HandedOn() ? strings::PrintHandedOnNotCancelled
                                              : strings::PrintTakenOffQueueMayHaveLeft,
                             {sheet.Queue()}, MessageBoxFlag::CautionIcon);
        return;
    }
}

/// Whether the sheet goes out at the page's size: a printer set to print several pages a sheet, or
/// to scale them, is told of and, where the print window's options do it, can print one page a
/// sheet at full size instead.
bool PrintsAtFullSize(QPrinter& printer, QWidget* parent)
{
    const CZM_SheetScaling scaling = ReadSheetScaling(printer);
    if (!scaling.ChangesTheSize())
        return true;
    if (scaling.queueScales) {
        (void)MessageBoxById(parent, strings::PrintSheetSizeTitle, strings::PrintSheetQueueScaled,
                             {printer.printerName().toStdString(), std::to_string(scaling.scalePercent)});
        return false;
    }
    std::int32_t answer = DialogResult::Cancel;
    auto box
        = std::make_unique<CZM_MessageBox>(parent, MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon);
    box->SetDefaultText(UiText(strings::PrintSheetFullSize));
    box->SetCancelText(UiText(strings::AlertButtonCancel));
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    if (scaling.pagesPerSheet != 1)
        (void)CZM_MessageBox::ShowById(std::move(box), strings::PrintSheetSizeTitle,
                                       strings::PrintSheetPagesPerSheet,
                                       {std::to_string(scaling.pagesPerSheet)});
    else
        (void)CZM_MessageBox::ShowById(std::move(box), strings::PrintSheetSizeTitle,
                                       strings::PrintSheetScaled, {std::to_string(scaling.scalePercent)});
    if (answer != DialogResult::Ok)
        return false;
    PrintOnePageASheet(printer);
    return true;
}

}  // namespace

bool PrintDocument(CZM_Printer& printer, CZM_TalvoWorkspaceUI& workspace, CZM_TalvoCutter* cutter)
{
    QWidget* parent = workspace.GetWindowRef();
    CZM_TalvoDocument* document = workspace.GetDocument();
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    if (document == nullptr || page == nullptr) {
        (void)MessageBoxById(parent, strings::AlertTitleError, strings::PrintNothing);
        return false;
    }
    CZM_TalvoRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
    CZM_TalvoCutterSettings* settings = cutter != nullptr ? cutter->GetSettings() : nullptr;
    CZM_TalvoPrintOptions options;
    options.registrationMarks = marks != nullptr && marks->GetShow() != 0;
    // The print offers what a cut would take: the selection alone when the cut takes only it.
    options.selection = settings != nullptr && settings->cutSelectionOnly;
    CZM_TalvoPrintDialog dialog(printer, options);
    if (!dialog.Run(parent))
        return false;
    options = dialog.TakeJob().value_or(CZM_TalvoPrintJob {options}).choices;

    CZM_PrintFlags flags = CZM_PrintFlags::PageImage;
    flags = flags | (options.outlines ? CZM_PrintFlags::Outlines : CZM_PrintFlags::NoOutlines);
    if (options.selection)
        flags = flags | CZM_PrintFlags::SelectionOnly;
    // A later cut takes what was printed: the selection alone when only it was printed. The marks
    // are built after, so that they frame what the sheet shows.
    const bool cutSelectionBefore = settings != nullptr && settings->cutSelectionOnly;
    if (settings != nullptr)
        settings->cutSelectionOnly = options.selection;
    if (marks != nullptr && options.registrationMarks && marks->Build(*document, *page)) {
        flags = flags | CZM_PrintFlags::RegistrationMarks;
        const auto [left, top, right, bottom] = PrintableAreaOnMat(printer, *document);
        if (!PrintsAtFullSize(printer.GetPrinter(), parent)
            || (!marks->FitsMedia(left, top, right, bottom)
                && !CZM_TalvoRegMarksOutBoundsDialog().Run(parent))) {
            if (settings != nullptr)
                settings->cutSelectionOnly = cutSelectionBefore;
            return false;
        }
    }

    // The print queue lists the sheet under the project's title.
    printer.GetPrinter().setDocName(QString::fromStdString(document->GetTitle().str()));
    CZM_QueuedSheet sheet(printer.GetPrinter());
    const CZM_PrintError error = PrintPages(printer.GetPrinter(), *document, *page, flags, marks);
    if (error != CZM_PrintError::None) {
        (void)MessageBoxById(parent, strings::AlertTitleError, ErrorText(error));
        return false;
    }
    const PrintJobOutcome outcome = sheet.Follow(parent);
    TellFarCancel(sheet, parent);
    if (outcome != PrintJobOutcome::Completed) {
        if (outcome != PrintJobOutcome::CancelledHere) {
            const std::string reason
                = sheet.Reason().empty() ? UiText(strings::PrintQueueNoReason) : sheet.Reason();
            (void)MessageBoxById(parent, strings::AlertTitleError, OutcomeText(outcome),
                                 {sheet.Queue(), reason});
        }
        return false;
    }
    if (Has(flags, CZM_PrintFlags::RegistrationMarks))
        marks->RememberPrintedSheet(*page);
    return true;
}
