#include "online/dialogs/publish_progress_dialog.h"

#include "ui/base/four_char_code.h"

#include <QTimer>

namespace {

constexpr std::uint32_t kStatus = FourCharCode("sSta");
constexpr std::uint32_t kBar = FourCharCode("pbUp");
constexpr std::uint32_t kStop = FourCharCode("bStp");

}  // namespace

CZM_TalvoPublishProgressDialogBase::CZM_TalvoPublishProgressDialogBase() = default;

CZM_TalvoPublishProgressDialogBase::~CZM_TalvoPublishProgressDialogBase() = default;

std::int32_t CZM_TalvoPublishProgressDialogBase::Run()
{
    return DoModal(kWindowName, nullptr, kDialogNumber);
}

bool CZM_TalvoPublishProgressDialogBase::InitControls()
{
    bool bound = AttachControl(kStatus, status_);
    bound = AttachControl(kBar, bar_) && bound;
    bound = AttachControl(kStop, stop_) && bound;
    return bound;
}

bool CZM_TalvoPublishProgressDialogBase::OnInitDialog()
{
    if (!InitControls()) {
        return false;
    }
    CZM_TalvoPublishProgress::SetCancelled(false);
    CZM_TalvoPublishProgress::SetFinished(false);
    (void)stop_.Enable(IsCancelEnabled());
    channel_ = std::make_unique<CZM_ThreadChannel>();
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
    timer_->start(pollInterval_);
    return true;
}

bool CZM_TalvoPublishProgressDialogBase::OnCommand(std::uint32_t command)
{
    if (command == kStop) {
        SetCancelled(true);
        (void)stop_.Enable(false);
        return true;
    }
    return false;
}

bool CZM_TalvoPublishProgressDialogBase::Close()
{
    // The run may still be writing or sending: the close box asks it to stop, and the window goes
    // when the run has ended.
    if (IsRunning() && !IsClosing() && !IsFinished()) {
        if (IsCancelEnabled()) {
            SetCancelled(true);
            (void)stop_.Enable(false);
        }
        return false;  // the close is refused
    }
    return CZM_Dialog::Close();
}

void CZM_TalvoPublishProgressDialogBase::Poll()
{
    if (IsFinished() && IsRunning()) {
        timer_->stop();
        (void)EndDialog(IsCancelled() ? DialogResult::Cancel : DialogResult::Ok);
    }
}

void CZM_TalvoPublishProgressDialogBase::Apply(std::function<void()> change)
{
    if (channel_) {
        (void)channel_->Call(std::move(change));
    }
}

void CZM_TalvoPublishProgressDialogBase::SetStatusText(const CZM_String& text)
{
    Apply([this, text] { (void)status_.SetTextString(text, true); });
}

void CZM_TalvoPublishProgressDialogBase::SetStatusTextById(StringId id)
{
    Apply([this, id] { (void)status_.SetTextById(id, true); });
}

void CZM_TalvoPublishProgressDialogBase::SetRange(int minimum, int maximum)
{
    Apply([this, minimum, maximum] { (void)bar_.SetRange(minimum, maximum, true); });
}

int CZM_TalvoPublishProgressDialogBase::GetPosition() const
{
    return position_;
}

void CZM_TalvoPublishProgressDialogBase::SetPosition(int position)
{
    position_ = position;
    Apply([this, position] { (void)bar_.SetPos(position, true); });
}

void CZM_TalvoPublishProgressDialogBase::StepPosition(int step)
{
    SetPosition(position_ + step);
}

void CZM_TalvoPublishProgressDialogBase::SetCancelEnabled(bool on)
{
    CZM_TalvoPublishProgress::SetCancelEnabled(on);
    Apply([this, on] { (void)stop_.Enable(on && !IsCancelled()); });
}

CZM_TalvoPublishProgressDialog::CZM_TalvoPublishProgressDialog(std::function<void()> startWorker)
    : startWorker_(std::move(startWorker))
{ }

bool CZM_TalvoPublishProgressDialog::OnInitDialog()
{
    if (!CZM_TalvoPublishProgressDialogBase::OnInitDialog()) {
        return false;
    }
    if (startWorker_) {
        startWorker_();
    }
    return true;
}
