/*
 * Runs a job on a worker thread while the main thread shows a modal box without measured progress.
 * CZM_ProgressHUD::Show starts the worker, enters the modal loop, and afterwards keeps handling
 * events until the worker is done and can be joined. The worker reaches the box through the
 * channel, whose calls build a CZM_ThreadEvent and pass it to OnOtherEvent. The atomic shown_ flag
 * tells the worker when the box is up.
 */
#include "ui/dialogs/please_wait_dialog.h"

#include "ui/base/four_char_code.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

namespace {

// The first two name controls of the window; the last two are kinds of thread event.
constexpr std::uint32_t kStatus = FourCharCode("sSta");
constexpr std::uint32_t kBar = FourCharCode("pbCt");
constexpr std::uint32_t kEnableCancel = FourCharCode("Uccn");
constexpr std::uint32_t kTerminate = FourCharCode("Term");

}  // namespace

void InitProgressHudParams(ProgressHudParams& params)
{
    params = ProgressHudParams {};
}

CZM_PleaseWaitDialog::CZM_PleaseWaitDialog()
    : channel_(std::make_unique<CZM_ThreadChannel>())
{ }

CZM_PleaseWaitDialog::~CZM_PleaseWaitDialog() = default;

bool CZM_PleaseWaitDialog::InitControls()
{
    AttachControl(kStatus, statusText_);
    AttachControl(kBar, progressBar_);
    AttachControl(CommonCommand::Cancel, cancelButton_);
    return true;
}

bool CZM_PleaseWaitDialog::InitValues()
{
    statusText_.SetText({}, true);
    // The stored flag, off by default, gives the button its starting state.
    cancelButton_.Enable(cancelEnabled_);
    return true;
}

bool CZM_PleaseWaitDialog::OnInitDialog()
{
    InitControls();
    InitValues();
    // The box counts as shown once the modal loop runs.
    QTimer::singleShot(0, GetWindowRef(), [this] { shown_ = IsVisible(); });
    return true;
}

// Cancel ends the box, not the job: the worker runs on, and CZM_ProgressHUD::Show waits for it.
bool CZM_PleaseWaitDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndWithResult(DialogResult::Cancel);
        return true;
    }
    return false;
}

bool CZM_PleaseWaitDialog::Close()
{
    shown_ = false;  // a worker waiting for the box to show goes on
    if (!IsClosing() && IsRunning()) {
        EndWithResult(DialogResult::Cancel);  // the close box is the user's Cancel
        return true;
    }
    return CZM_Dialog::Close();
}

void CZM_PleaseWaitDialog::EndWithResult(std::int32_t result)
{
    shown_ = false;
    EndDialog(result);
}

bool CZM_PleaseWaitDialog::OnOtherEvent(QEvent* event)
{
    if (event->type() != CZM_ThreadEvent::kType) {
        return false;
    }
    const auto& message = *static_cast<CZM_ThreadEvent*>(event);
    if (message.eventClass != kEventClass) {
        return false;
    }
    if (message.kind == kEnableCancel) {
        cancelButton_.Enable(message.value == 1);
    } else if (message.kind == kTerminate && IsRunning()) {
        // The IsRunning test makes a repeated or late request harmless, as when a job closes the
        // box itself and the worker closes it again after the job.
        EndWithResult(DialogResult::Ok);
    }
    return true;
}

void CZM_PleaseWaitDialog::EnableCancel(bool enabled)
{
    cancelEnabled_ = enabled;
    channel_->Call([this, enabled] {
        CZM_ThreadEvent message(kEventClass, kEnableCancel, enabled ? 1 : 0);
        OnOtherEvent(&message);
    });
}

bool CZM_PleaseWaitDialog::CloseFromWorker()
{
    return channel_->Call(
        [this] {
            CZM_ThreadEvent message(kEventClass, kTerminate);
            OnOtherEvent(&message);
        },
        kCloseTimeoutMs);
}

bool CZM_ProgressHUD::Show(const ProgressHudParams& params, Job job)
{
    // The worker holds references to both flags, so this function must not return before the join.
    std::atomic<bool> done {false};
    std::atomic<bool> ended {false};
    std::thread worker([this, &done, &ended, job = std::move(job)] {
        // The box is always seen before it closes, however quick the job.
        while (!IsShown() && !ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (job) {
            job(*this);
        }
        Close();
        done = true;
    });
    dialog_.DoModal(CZM_PleaseWaitDialog::kWindowName, params.parentWindow,
                    CZM_PleaseWaitDialog::kDialogNumber);
    // Releases a worker still waiting for a box that closed, or failed to open, before it was
    // seen; its job then runs without the box.
    ended = true;
    // The worker may still be finishing after a Cancel; it may also be waiting for the main thread.
    while (!done) {
        // Joining at once would block the thread that the worker's channel calls wait for, so
        // events are handled in slices of up to 10 ms until done is set.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    return true;
}
