#include "cutting/devices/device.h"

#include "cutting/cutters/cutter.h"
#include "cutting/transports/print_queue.h"
#include "cutting/transports/talvo_device_generic_local_network.h"
#include "cutting/transports/talvo_device_generic_printer_raw.h"
#include "cutting/transports/talvo_usb_base.h"
#include "foundation/progress/talvo_progress.h"
#include "string_ids/cut_setup.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The current model's calibration, set by the cut flow when a cut starts; steps.
std::atomic<int> gCalibrationOriginX {0};
std::atomic<int> gCalibrationOriginY {0};
std::atomic<int> gCalibrationOffsetX {0};
std::atomic<int> gCalibrationOffsetY {0};

}  // namespace

CZM_TalvoDevice::CZM_TalvoDevice()
    : sleeper_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{ }

CZM_TalvoDevice::~CZM_TalvoDevice() = default;

CZM_TalvoCutterSettings* CZM_TalvoDevice::Settings() const
{
    return cutter_ != nullptr ? cutter_->GetSettings() : nullptr;
}

bool CZM_TalvoDevice::CancelRequested() const
{
    return cancelled_ || (progress_ != nullptr && progress_->Cancelled())
        || (unseenCancel_ != nullptr && unseenCancel_->Cancelled());
}

void CZM_TalvoDevice::WaitWhilePaused() const
{
    if (progress_ == nullptr || !progress_->Paused() || CancelRequested()) {
        return;
    }
    progress_->SetStatusTextById(strings::CutPaused);
    // A real wait, not the pacing sleeper: the user decides how long the pause lasts.
    constexpr auto kLook = std::chrono::milliseconds(20);
    while (progress_->Paused() && !CancelRequested()) {
        std::this_thread::sleep_for(kLook);
    }
    if (!CancelRequested()) {
        progress_->SetStatusTextById(strings::CutSending);
    }
}

void CZM_TalvoDevice::SetProgressValue(int value)
{
    progressValue_ = value;
    if (progress_ != nullptr) {
        progress_->SetPosition(value);
    }
}

void CZM_TalvoDevice::SetCurrentSettingsValue(int cutMode)
{
    if (CZM_TalvoCutterSettings* settings = Settings()) {
        settings->cutMode = static_cast<CZM_TalvoCutterSettings::CUTMODE_TYPE>(cutMode);
    }
}

bool CZM_TalvoDevice::Close()
{
    builder_.reset();
    (void)ClosePort();
    sending_ = false;
    portOpen_ = false;
    manualFeed_ = false;
    preparedCommands_.reset();
    progress_ = nullptr;  // the sink lives as long as its job
    return true;
}

bool CZM_TalvoDevice::SetCancelled()
{
    cancelled_ = true;
    return true;
}

bool CZM_TalvoDevice::IsManualFeed()
{
    const CZM_TalvoCutterSettings* settings = Settings();
    manualFeed_ = settings != nullptr && settings->lastConnection == ConnectionKind::LocalNetwork;
    return manualFeed_;
}

bool CZM_TalvoDevice::SubmitSpooledJob()
{
    if (connection_ == nullptr) {
        return true;
    }
    if (CZM_TalvoDevice_GenericLocalNetwork* network = connection_->GetLocalNetwork()) {
        return network->SendJob();
    }
    if (CZM_TalvoDevice_GenericPrinterRaw* queue = connection_->GetPrinterQueue();
        queue != nullptr && queue->IsSpooling()) {
        // A print server that stops answering mid-handover would hold the job, and Cancel, for
        // minutes: the handover gives up on Cancel, and the window says it is being ended.
        bool toldCancelling = false;
        if (queue->SubmitSpool([this, &toldCancelling] {
                if (!CancelRequested())
                    return false;
                if (!toldCancelling && progress_ != nullptr)
                    progress_->SetStatusTextById(strings::CutCancellingOnQueue);
                toldCancelling = true;
                return true;
            }))
            return true;
        if (queue->Handover() == RawJobHandover::Cancelled
            || queue->Handover() == RawJobHandover::CancelledMayRemain) {
            queuedCutEnd_ = {queue->GetPort().path, PrintJobOutcome::CancelledHere, {}, false, false};
            queuedCutEnd_->mayRemainOnServer = queue->Handover() == RawJobHandover::CancelledMayRemain;
        } else if (queue->ServerUnreachable())
            queuedCutEnd_ = {queue->GetPort().path, PrintJobOutcome::NotHandedOver, {}, false, false};
        else if (!queue->Refusal().empty())
            queuedCutEnd_ = {queue->GetPort().path, PrintJobOutcome::Refused,
                             PrintSystemClause(queue->Refusal()), false, false};
        return false;
    }
    return true;
}

bool CZM_TalvoDevice::IsSpoolingToQueue() const
{
    const CZM_TalvoDevice_GenericPrinterRaw* queue
        = connection_ != nullptr ? connection_->GetPrinterQueue() : nullptr;
    return queue != nullptr && queue->IsSpooling();
}

void CZM_TalvoDevice::ShowQueueWait(const PrintJobWaitNote& wait, const std::string& queue)
{
    switch (wait.wait) {
    case PrintJobWait::Queue:
        progress_->SetStatusTextById(strings::CutWaitingForQueue);
        break;
    case PrintJobWait::Printer:
        progress_->SetStatusTextWithValues(strings::CutQueueWaitingForCutter, {queue, wait.said});
        break;
    case PrintJobWait::HandingOver:
        if (wait.said.empty())
            progress_->SetStatusTextWithValues(strings::CutQueueHandingOver, {queue});
        else
            progress_->SetStatusTextWithValues(strings::CutQueueHandingOverSays, {queue, wait.said});
        break;
    case PrintJobWait::FarQueue:
        progress_->SetStatusTextWithValues(strings::CutFarQueueWaiting, {queue});
        break;
    case PrintJobWait::FarHeld:
        progress_->SetStatusTextWithValues(strings::CutFarQueueHeld, {queue});
        break;
    case PrintJobWait::FarUnreachable:
        progress_->SetStatusTextWithValues(strings::CutFarQueueUnreachable, {queue});
        break;
    case PrintJobWait::ServerUnreachable:
        progress_->SetStatusTextWithValues(strings::CutQueueServerAway, {queue});
        break;
    }
}

bool CZM_TalvoDevice::FollowQueuedJob()
{
    const CZM_TalvoDevice_GenericPrinterRaw* queue
        = connection_ != nullptr ? connection_->GetPrinterQueue() : nullptr;
    if (queue == nullptr || queue->SubmittedJob() == 0)
        return true;
    constexpr auto kLook = std::chrono::milliseconds(250);
    // A job run with no window has nowhere to show the wait and no Cancel to end it: the queue
    // gets a moment to turn the job down, and a job it still works at then counts as handed on.
    constexpr auto kUnseenWait = std::chrono::seconds(2);
    const bool seen = progress_ != nullptr;
    if (seen)
        progress_->SetStatusTextById(strings::CutWaitingForQueue);
    const auto unseenUntil = std::chrono::steady_clock::now() + kUnseenWait;
    const int job = queue->SubmittedJob();
    const std::string& name = queue->GetPort().path;
    CZM_PrintJobWatch watch(name, job);
    // A queue that cannot reach its cutter says why, and keeps trying until the user cancels.
    std::optional<PrintJobOutcome> outcome = watch.Wait(kLook, [&] {
        if (const std::optional<PrintJobWaitNote> wait = seen ? watch.ChangedWait() : std::nullopt)
            ShowQueueWait(*wait, name);
        return !CancelRequested() && (seen || std::chrono::steady_clock::now() < unseenUntil);
    });
    if (!outcome && !CancelRequested())
        return true;
    if (!outcome) {
        if (seen)
            progress_->SetStatusTextById(strings::CutCancellingOnQueue);
        // A job the queue finished while the user cancelled cannot be cancelled: it stands as it
        // ended. One looked at once more tells whether the queue had begun sending it.
        const bool cancelled = watch.Cancel();
        outcome = watch.Wait({}, [] { return false; });
        if (cancelled || !outcome)
            outcome = PrintJobOutcome::CancelledHere;
    }
    queuedCutEnd_ = {name, *outcome, watch.Reason(), watch.Started(), false, false};
    // A cut taken off a queue that had handed it, or was handing it, to another computer is
    // cancelled there too: the user asked for it not to be cut.
    if (outcome == PrintJobOutcome::CancelledHere) {
        // That computer may take seconds to answer: the window says what it waits for.
        if (seen && watch.MayBeOnFarServer())
            progress_->SetStatusTextById(strings::CutCancellingOnFarQueue);
        switch (watch.CancelFarJob().value_or(FarJobCancel::NoneThere)) {
        case FarJobCancel::NoneThere:
            break;
        case FarJobCancel::Cancelled:
            // This queue counts a cut as begun once the other computer has it; none of it left there.
            queuedCutEnd_->started = false;
            queuedCutEnd_->cancelledThere = true;
            break;
        case FarJobCancel::CancelledWhileSending:
            queuedCutEnd_->started = true;
            break;
        case FarJobCancel::Finished:
            queuedCutEnd_->outcome = PrintJobOutcome::Completed;
            break;
        case FarJobCancel::Failed:
            queuedCutEnd_->mayHaveHandedOver = true;
            break;
        }
    }
    return queuedCutEnd_->outcome == PrintJobOutcome::Completed;
}

bool CZM_TalvoDevice::ClosePort()
{
    // The end of a job may still wait in the connection's buffers when its last write returns: a
    // connection that cannot hand it on leaves the cutter with part of the job, however much of
    // it was written.
    if (connection_ != nullptr && !connection_->Close() && sending_ && error_ == DeviceError::None) {
        error_ = DeviceError::WriteFailed;
    }
    portOpen_ = false;
    return true;
}

bool CZM_TalvoDevice::CutJob(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress)
{
    sending_ = false;
    request_ = &request;
    SetProgressSink(progress);
    error_ = DeviceError::None;
    queuedCutEnd_.reset();
    preparedCommands_.reset();
    if (!request.emitCutOrder) {
        error_ = DeviceError::NothingToCut;
        return false;
    }
    cutter_ = request.cutter;
    return cutter_ != nullptr;
}

bool CZM_TalvoDevice::CutJobThroughConnection(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress)
{
    sending_ = false;
    request_ = &request;
    SetProgressSink(progress);
    error_ = DeviceError::None;
    preparedCommands_ = request.preparedCommands;
    if (connection_ == nullptr || !preparedCommands_) {
        error_ = DeviceError::NothingToCut;
        return false;
    }
    cutter_ = request.cutter;
    if (cutter_ == nullptr) {
        return false;
    }
    if (progress_ != nullptr) {
        progress_->SetStatusTextById(strings::CutConnecting);
        progress_->EnableCancel(true);  // a cutter on the network may never answer
    }
    if (!OpenConnection()) {
        return false;
    }
    if (progress_ != nullptr) {
        progress_->SetStatusTextById(strings::CutSending);
        progress_->EnableCancel(true);
    }
    (void)SendCommands(progress_);
    Close();
    return error_ == DeviceError::None;
}

bool CZM_TalvoDevice::OpenConnection()
{
    if (portOpen_) {
        return true;
    }
    if (!OpenPort()) {
        error_ = DeviceError::OpenFailed;
        return false;
    }
    if (!portOpen_) {
        BeforeOpen();
        if (!connection_->ConnectWithSettings(Settings()->serial)) {
            error_ = DeviceError::OpenFailed;
            return false;
        }
        portOpen_ = true;
    }
    return true;
}

bool CZM_TalvoDevice::ReachThroughConnection(CZM_TalvoCutter* cutter, CZM_TalvoProgress* cancel)
{
    sending_ = false;
    error_ = DeviceError::None;
    cutter_ = cutter;
    if (connection_ == nullptr || cutter_ == nullptr) {
        return false;
    }
    SetProgressSink(cancel);
    const bool reached = OpenConnection();
    (void)Close();  // nothing was written: the connection closes at once
    return reached;
}

void CZM_TalvoDevice::SetLogFilePath(const std::optional<std::filesystem::path>& path)
{
    logFilePath_ = path;
}

void CZM_TalvoDevice::GetHeadPosition(double& x, double& y) const
{
    double hx = headX_;
    double hy = headY_;
    const CZM_TalvoCutterSettings* settings = Settings();
    if (settings == nullptr) {
        x = y = 0.0;
        return;
    }
    if (pointerOffset_) {
        hx -= settings->laserOffsetX;
        hy -= settings->laserOffsetY;
    }
    x = cutter_->DeviceToDocumentX(hx - settings->originOffsetX) / CZM_TalvoCutter::kDocumentUnitsPerInch;
    y = cutter_->DeviceToDocumentY(hy - settings->originOffsetY) / CZM_TalvoCutter::kDocumentUnitsPerInch;
}

void CZM_TalvoDevice::Sleep(int milliseconds) const
{
    if (sleeper_) {
        sleeper_(milliseconds);
    }
}

void CZM_TalvoDevice::ApplyOffsets(int& x, int& y) const
{
    x += originOffsetX_ + copyOffsetX_;
    y += originOffsetY_ + copyOffsetY_;
}

void CZM_TalvoDevice::SetCalibrationOriginX(int value)
{
    gCalibrationOriginX = value;
}
void CZM_TalvoDevice::SetCalibrationOriginY(int value)
{
    gCalibrationOriginY = value;
}
void CZM_TalvoDevice::SetCalibrationOffsetX(int value)
{
    gCalibrationOffsetX = value;
}
void CZM_TalvoDevice::SetCalibrationOffsetY(int value)
{
    gCalibrationOffsetY = value;
}
int CZM_TalvoDevice::GetCalibrationOffsetX()
{
    return gCalibrationOffsetX;
}
int CZM_TalvoDevice::GetCalibrationOffsetY()
{
    return gCalibrationOffsetY;
}
