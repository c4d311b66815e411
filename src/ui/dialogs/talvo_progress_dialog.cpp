/*
 * Runs a job on a worker thread behind a modal window with a status text, a bar, and Cancel and
 * Pause buttons. The job reports through this object: its setters go by Post and the channel to
 * OnOtherEvent, which changes the controls. In the other direction the user's wishes are flags,
 * cancelled_ and paused_, which the job has to heed. The window ends when the polling timer finds
 * finished_ set, so Cancel takes effect once the job returns. The flags must be reset before the
 * worker starts.
 */
#include "ui/dialogs/talvo_progress_dialog.h"

#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"

#include <algorithm>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "string_ids/framework.h"

namespace {

// Names of controls; kPause is also the command that its button sends.
constexpr std::uint32_t kStatus = FourCharCode("sSta");
constexpr std::uint32_t kBar = FourCharCode("pbCt");
constexpr std::uint32_t kPause = FourCharCode("bPau");

// Kinds of thread event, sent by Post and told apart in OnOtherEvent.
constexpr std::uint32_t kSetText = FourCharCode("Upds");
constexpr std::uint32_t kSetRange = FourCharCode("Uprn");
constexpr std::uint32_t kSetPosition = FourCharCode("Upsp");
constexpr std::uint32_t kStep = FourCharCode("Upip");
constexpr std::uint32_t kEnableCancel = FourCharCode("Uccn");
constexpr std::uint32_t kEnablePause = FourCharCode("Ucp0");
constexpr std::uint32_t kPauseAgain = FourCharCode("Ucpk");

}  // namespace

CZM_TalvoProgressDialog::CZM_TalvoProgressDialog(Job job)
    : job_(std::move(job))
    , channel_(std::make_unique<CZM_ThreadChannel>())
{
    pauseEnabled_ = true;
}

// The timer goes first because JoinWorker handles events, and a tick must not end a dialog that is
// being destroyed. The join is required: destroying a joinable std::thread terminates the program.
CZM_TalvoProgressDialog::~CZM_TalvoProgressDialog()
{
    StopTimer();
    JoinWorker();
}

std::int32_t CZM_TalvoProgressDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    // The modal loop can end while the worker is between marking the job finished and leaving its
    // function; the caller gets the result only after the thread is gone.
    JoinWorker();
    return result;
}

bool CZM_TalvoProgressDialog::InitControls()
{
    AttachControl(kStatus, statusText_);
    AttachControl(kBar, progressBar_);
    AttachControl(CommonCommand::Cancel, cancelButton_);
    AttachControl(kPause, pauseButton_);
    return true;
}

bool CZM_TalvoProgressDialog::InitValues()
{
    statusText_.SetText({}, true);
    FitStatus();
    progressBar_.SetPos(0, true);
    position_ = 0;
    cancelButton_.Enable(cancelEnabled_);
    // Pause is offered only together with Cancel, whatever its own flag says.
    pauseButton_.Enable(pauseEnabled_ && cancelEnabled_);
    if (pauseHidden_) {
        pauseButton_.Show(false);
    }
    return SetUpChannel();
}

void CZM_TalvoProgressDialog::FitStatus()
{
    auto* label = qobject_cast<QLabel*>(statusText_.GetWidget());
    if (label == nullptr) {
        return;
    }
    // A wrapped label's height depends on its width, which a window's layout does not follow by
    // itself: the label asks for the height its text needs at the width it has, two lines at
    // least so that the usual texts do not move the bar. A larger minimum grows the window.
    const int width = label->isVisible() ? label->width() : label->minimumWidth();
    const int twoLines = 2 * label->fontMetrics().lineSpacing();
    const int needed = std::max(twoLines, label->heightForWidth(width));
    // The minimum only grows. With a line spacing of 16 it starts at 32; a text that needs 48
    // raises it to 48, and a shorter one later leaves it there, so the window does not jump.
    if (needed > label->minimumHeight()) {
        label->setMinimumHeight(needed);
    }
}

bool CZM_TalvoProgressDialog::OnInitDialog()
{
    InitControls();
    InitValues();
    // Must come last: InitValues clears finished_ and cancelled_, and a quick job that had already
    // finished would lose its mark, leaving Poll waiting for ever.
    StartWork();
    return true;
}

bool CZM_TalvoProgressDialog::StartWork()
{
    if (!job_) {
        return true;
    }
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // worker is joined first.
    JoinWorker();
    // Cleared before the thread exists; done afterwards, it could wipe out the mark of a quick
    // worker and JoinWorker would never return.
    workerDone_ = false;
    worker_ = std::thread([this] {
        job_(*this);
        // Finished lets the window close; workerDone_ follows as the thread's last act and lets
        // JoinWorker stop handling events.
        SetFinished(true);
        workerDone_ = true;
    });
    return true;
}

bool CZM_TalvoProgressDialog::SetUpChannel()
{
    cancelled_ = false;
    paused_ = false;
    finishPending_ = false;
    finished_ = false;
    StartTimer();
    return true;
}

void CZM_TalvoProgressDialog::StartTimer()
{
    StopTimer();
    timer_ = std::make_unique<QTimer>();
    // The timer is its own context object, so the connection disappears with it.
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Poll(); });
    timer_->start(pollInterval_);
}

void CZM_TalvoProgressDialog::StopTimer()
{
    if (timer_) {
        timer_->stop();
        // Poll stops the timer from within its timeout signal, where deleting the sender at once
        // would be unsafe; release() leaves timer_ empty so that a new one can be made right away.
        timer_.release()->deleteLater();  // it may be the one calling
    }
}

void CZM_TalvoProgressDialog::Poll()
{
    if (!finished_) {
        return;
    }
    StopTimer();
    // A job that ran to its end after the user pressed Cancel still reports Cancel.
    EndWithResult(cancelled_ ? DialogResult::Cancel : DialogResult::Ok);
}

void CZM_TalvoProgressDialog::EndWithResult(std::int32_t result)
{
    EndDialog(result);
}

// Only asks the job to stop; the window stays until the job returns. It clears cancelEnabled_
// directly, not through EnableCancel, so that the user's Cancel is not taken for the job
// withdrawing it.
void CZM_TalvoProgressDialog::CancelJob()
{
    cancelEnabled_ = false;
    cancelButton_.Enable(false);
    pauseButton_.Enable(false);
    cancelled_ = true;
}

bool CZM_TalvoProgressDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        CancelJob();
        return true;
    }
    if (command == kPause) {
        if (pauseEnabled_) {
            // The button stays available: it is how the user resumes.
            paused_ = !paused_;
            pauseButton_.SetTitleById(paused_ ? strings::ProgressResume : strings::ProgressPause, true);
        }
        // A pause command that comes while pausing is off is swallowed, not passed on as unknown.
        return true;
    }
    return false;
}

bool CZM_TalvoProgressDialog::Close()
{
    if (!IsClosing() && !workerDone_ && !finished_) {
        // The close box is the user's Cancel. Once the job has taken Cancel back (a cut wholly
        // sent, waiting for the cutter to take in its last bytes), nothing can be stopped: the
        // window only waits for the job, which ends as it would have.
        if (!cancelWithdrawn_) {
            CancelJob();  // the window goes when the worker has stopped
        }
        // Refuses to close for now; Poll ends the dialog when the job has finished.
        return false;
    }
    return CZM_Dialog::Close();
}

void CZM_TalvoProgressDialog::JoinWorker()
{
    // Nothing was started or it is already joined, so Run and the destructor can both call this.
    if (!worker_.joinable()) {
        return;
    }
    if (!workerDone_ && !finished_) {
        cancelled_ = true;  // nobody waits for this job any more
    }
    // The worker may be waiting for the main thread to apply one last change.
    while (!workerDone_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker_.join();
}

bool CZM_TalvoProgressDialog::OnOtherEvent(QEvent* event)
{
    if (event->type() != CZM_ThreadEvent::kType) {
        return false;
    }
    const auto& message = *static_cast<CZM_ThreadEvent*>(event);
    if (message.eventClass != kEventClass) {
        return false;
    }
    // Null while the window has no bar; position_ then keeps its last value.
    auto* bar = static_cast<QProgressBar*>(progressBar_.GetWidget());
    switch (message.kind) {
    case kSetText:
        statusText_.SetText(message.text.value_or(std::string()), true);
        FitStatus();
        break;
    case kSetRange:
        progressBar_.SetRange(0, int(message.value), true);
        break;
    case kSetPosition:
        progressBar_.SetPos(int(message.value), true);
        break;
    case kStep:
        progressBar_.SetPos(progressBar_.GetPos() + int(message.value), true);
        break;
    case kEnableCancel:
        cancelButton_.Enable(message.value == 1);
        break;
    case kEnablePause:
        pauseButton_.Enable(message.value == 1);
        break;
    case kPauseAgain:
        pauseButton_.Enable(true);
        break;
    default:
        break;
    }
    if (bar != nullptr) {
        // Read back from the bar rather than computed, so GetPosition reports what the bar
        // accepted and the worker need not touch a widget.
        position_ = bar->value();
    }
    return true;
}

void CZM_TalvoProgressDialog::Post(std::uint32_t kind, std::uint32_t value, std::optional<std::string> text)
{
    // The text moves into the call, so it does not depend on the caller's string.
    channel_->Call([this, kind, value, text = std::move(text)] {
        CZM_ThreadEvent message(kEventClass, kind, value, text);
        OnOtherEvent(&message);
    });
}

void CZM_TalvoProgressDialog::Reset()
{
    CZM_TalvoProgress::Reset();
    // A QTimer ticks in the thread that created it, so the restart goes through the channel
    // instead of running on the worker.
    channel_->Call([this] { StartTimer(); });
}

void CZM_TalvoProgressDialog::SetStatusText(const CZM_String& text)
{
    Post(kSetText, 0, text.str());
}

void CZM_TalvoProgressDialog::SetStatusTextById(StringId id)
{
    Post(kSetText, 0, UiText(id));
}

void CZM_TalvoProgressDialog::SetStatusTextWithValues(StringId id,
                                                      std::initializer_list<std::string_view> values)
{
    // The text is complete before it is posted, so the views in values are not needed later.
    Post(kSetText, 0, FillFormat(UiText(id), values));
}

// The minimum is ignored: the bar counts from 0.
void CZM_TalvoProgressDialog::SetRange(int, int maximum)
{
    Post(kSetRange, std::uint32_t(maximum));
}

int CZM_TalvoProgressDialog::GetPosition() const
{
    return position_;
}

void CZM_TalvoProgressDialog::SetPosition(int position)
{
    Post(kSetPosition, std::uint32_t(position));
}

void CZM_TalvoProgressDialog::StepPosition(int step)
{
    // A negative step survives the trip: -1 travels as 4294967295 and becomes -1 again when
    // OnOtherEvent converts it to int.
    Post(kStep, std::uint32_t(step));
}

void CZM_TalvoProgressDialog::EnableCancel(bool enabled)
{
    // Only a change from on to off counts as a withdrawal. If the user has already cancelled,
    // cancelEnabled_ is off and a further EnableCancel(false) leaves cancelWithdrawn_ alone.
    if (!enabled && cancelEnabled_)
        cancelWithdrawn_ = true;
    else if (enabled)
        cancelWithdrawn_ = false;
    cancelEnabled_ = enabled;
    Post(kEnableCancel, enabled ? 1 : 0);
}

void CZM_TalvoProgressDialog::EnablePause(bool enabled)
{
    // Stored before the button changes, so OnCommand already ignores a press that comes in
    // between.
    pauseEnabled_ = enabled;
    Post(kEnablePause, enabled ? 1 : 0);
}

void CZM_TalvoProgressDialog::Finish()
{
    if (finishPending_) {
        // Cleared first, so one pending finish gives the Pause button back once, however often
        // this is called.
        finishPending_ = false;
        Post(kPauseAgain, 0);
    }
}
