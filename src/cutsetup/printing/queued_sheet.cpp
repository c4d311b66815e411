#include "cutsetup/printing/queued_sheet.h"

#include "cutting/transports/print_queue.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include "string_ids/printing.h"

#include <QPrinter>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr auto kQuietWait = 700ms;  // a queue that answers at once shows no window
constexpr auto kPollInterval = 250ms;

}  // namespace

CZM_QueuedSheet::CZM_QueuedSheet(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        return;
    // An instance of a queue ("queue/instance") prints on the queue.
    queue_ = printer.printerName().section(QLatin1Char('/'), 0, 0).toStdString();
    title_ = printer.docName().toStdString();
    if (!queue_.empty())
        newestBefore_ = NewestPrintJob(queue_);
}

PrintJobOutcome CZM_QueuedSheet::Follow(QWidget* parent)
{
    if (queue_.empty())
        return PrintJobOutcome::Completed;
    // The print system's answer to the hand-over is still this thread's last one.
    const std::string refusal = LastPrintSystemRefusal();
    const int job = PrintJobAfter(queue_, newestBefore_, title_);
    // A queue that will not print the document may still have opened a job for it, and drops it.
    if (job == 0 || !refusal.empty()) {
        // A print server that cannot be reached says nothing of use about why.
        if (!PrintServerAnswers())
            return PrintJobOutcome::NotHandedOver;
        reason_ = PrintSystemClause(refusal);
        return PrintJobOutcome::Refused;
    }
    CZM_PrintJobWatch watch(queue_, job);
    const auto quietUntil = std::chrono::steady_clock::now() + kQuietWait;
    std::optional<PrintJobOutcome> outcome
        = watch.Wait(kPollInterval / 5, [&] { return std::chrono::steady_clock::now() < quietUntil; });
    if (!outcome) {
        CZM_TalvoProgressDialog progress([&](CZM_TalvoProgress& window) {
            window.SetStatusTextWithValues(strings::PrintWaitingForQueue, {queue_});
            window.EnableCancel(true);
            // A queue that cannot reach its printer says why, and keeps trying until the user cancels.
            outcome = watch.Wait(kPollInterval, [&] {
                if (const std::optional<PrintJobWaitNote> wait = watch.ChangedWait()) {
                    if (wait->wait != PrintJobWait::Printer)
                        window.SetStatusTextWithValues(strings::PrintWaitingForQueue, {queue_});
                    else
                        window.SetStatusTextWithValues(strings::PrintQueueWaitingForPrinter,
                                                       {queue_, wait->said});
                }
                return !window.Cancelled();
            });
            if (outcome)
                return;
            // A sheet the queue had handed, or was handing, to another computer is cancelled there
            // too: it would print there once that computer's queue released it. That computer may
            // take seconds to answer: the window says what it waits for.
            (void)watch.Cancel();
            if (watch.MayBeOnFarServer())
                window.SetStatusTextById(strings::PrintCancellingOnFarQueue);
            farCancel_ = watch.CancelFarJob();
            startedThere_ = watch.Started();
        });
        progress.HidePause();  // a queue cannot be paused; hidden before the window shows
        if (progress.Run(parent) == DialogResult::Cancel && !outcome) {
            // That computer may have printed all of it before the cancel came.
            return farCancel_ == FarJobCancel::Finished ? PrintJobOutcome::Completed
                                                        : PrintJobOutcome::CancelledHere;
        }
    }
    reason_ = watch.Reason();
    return outcome.value_or(PrintJobOutcome::Lost);
}
