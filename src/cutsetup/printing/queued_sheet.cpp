#include "cutsetup/printing/queued_sheet.h"

#include "cutting/transports/print_queue.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/talvo_progress_dialog.h"

#include "string_ids/printing.h"

#include <QPrinter>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kQuietWait = 700ms;  // a queue that answers at once shows no window
constexpr auto kPollInterval = 250ms;

/// Where a job that stands as `status` leaves the sheet; nothing while it may still print.
std::optional<CZM_SheetOutcome> Settled(const PrintJobStatus& status)
{
    switch (status.state) {
    case PrintJobState::Completed:
        return CZM_SheetOutcome::Printed;
    case PrintJobState::Held:
        return CZM_SheetOutcome::Held;
    case PrintJobState::Stopped:
        return CZM_SheetOutcome::Stopped;
    case PrintJobState::Canceled:
        return CZM_SheetOutcome::Canceled;
    case PrintJobState::Aborted:
        return CZM_SheetOutcome::Aborted;
    case PrintJobState::Unknown:
        return CZM_SheetOutcome::Lost;
    case PrintJobState::Pending:
    case PrintJobState::Processing:
        break;
    }
    // A job waiting on a stopped queue waits until someone starts the queue again.
    if (status.queueStopped)
        return CZM_SheetOutcome::Stopped;
    return std::nullopt;
}

/// The print system's sentence as a clause within ours: without its closing full stop.
std::string AsClause(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text;
}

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

CZM_SheetOutcome CZM_QueuedSheet::Follow(QWidget* parent)
{
    if (queue_.empty())
        return CZM_SheetOutcome::Printed;
    // The print system's answer to the hand-over is still this thread's last one.
    const std::string refusal = LastPrintSystemRefusal();
    const int job = PrintJobAfter(queue_, newestBefore_, title_);
    // A queue that will not print the document may still have opened a job for it, and drops it.
    if (job == 0 || !refusal.empty()) {
        reason_ = AsClause(refusal);
        return CZM_SheetOutcome::Refused;
    }
    std::optional<CZM_SheetOutcome> outcome;
    const auto check = [&] {
        const PrintJobStatus status = GetPrintJobStatus(queue_, job);
        outcome = Settled(status);
        reason_ = AsClause(status.message);
    };
    const auto quietUntil = std::chrono::steady_clock::now() + kQuietWait;
    for (check(); !outcome && std::chrono::steady_clock::now() < quietUntil; check())
        std::this_thread::sleep_for(kPollInterval / 5);
    if (outcome)
        return *outcome;
    CZM_TalvoProgressDialog progress([&](CZM_TalvoProgress& window) {
        window.SetStatusText(CZM_String(FillFormat(UiText(strings::PrintWaitingForQueue), {queue_})));
        window.HidePause();
        window.EnableCancel(true);
        while (!outcome && !window.Cancelled()) {
            std::this_thread::sleep_for(kPollInterval);
            check();
        }
    });
    if (progress.Run(parent) == DialogResult::Cancel && !outcome) {
        (void)CancelPrintJob(job);
        return CZM_SheetOutcome::CancelledHere;
    }
    return outcome.value_or(CZM_SheetOutcome::Lost);
}
