#include "cutting/devices/device_ostral.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/hpgl_command_builder.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/logs/debug_log.h"
#include "foundation/progress/talvo_progress.h"
#include "string_ids/cut_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

constexpr std::string_view kPageEnd = "!PG;";
constexpr std::string_view kJobLogName = "TALVO_Ostral.txt";  // the write errors of cut jobs
constexpr std::string_view kTestLogName = "TALVO_CutLog.txt";  // what the connection test met

/// The file of that name in the user's log folder; empty before the folders are set up.
std::filesystem::path LogFile(std::string_view name)
{
    const CZM_AppFolders* folders = CZM_AppFolders::Get(0);
    if (folders == nullptr || folders->GetFolder(CZM_AppFolders::Folder::Logs).GetFsPath().empty()) {
        return {};
    }
    return folders->GetFolder(CZM_AppFolders::Folder::Logs).GetFsPath() / name;
}

std::string Format(const char* format, int x, int y)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, x, y);
    return buffer;
}

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

CZM_TalvoDeviceOstral::CZM_TalvoDeviceOstral()
{
    connection_ = &ostral_;
    // A write waiting for the cutter gives up on Cancel only to be finished again, with the rest
    // of the command under way and the lift (SendChunk takes it from there), and once everything
    // is written the close still waits for the connection to hand it on: dropping its buffers
    // would drop the lift. Once the link has failed, nothing is waited for any more.
    ostral_.SetCancelCheck([this] {
        return CancelRequested() && ((!finishing_ && !delivering_) || error_ != DeviceError::None);
    });
}

CZM_TalvoDeviceOstral::~CZM_TalvoDeviceOstral()
{
    Close();
}

bool CZM_TalvoDeviceOstral::IsDmpl() const
{
    const CZM_TalvoCutterSettings* settings = Settings();
    return settings != nullptr && settings->commandLanguage == CommandLanguage::Dmpl;
}

std::string_view CZM_TalvoDeviceOstral::InitText() const
{
    return IsDmpl() ? ";:H A L0 ECN U " : "IN;PA;SP1;";
}

bool CZM_TalvoDeviceOstral::Close()
{
    CZM_TalvoDeviceHpgl::Close();
    rendering_ = false;
    job_.clear();
    job_.shrink_to_fit();
    commandEnds_.clear();
    commandEnds_.shrink_to_fit();
    if (dumping_) {
        if (!SaveDump()) {
            error_ = DeviceError::WriteFailed;
        }
        dumping_ = false;
    }
    ostral_.Close();
    return true;
}

bool CZM_TalvoDeviceOstral::OpenPort()
{
    link_.SetCutter(cutter_);
    return ostral_.Open(&link_);
}

void CZM_TalvoDeviceOstral::InitializeCutter()
{
    lastPositionX_ = lastPositionY_ = 0;
    text_ = InitText();
    speed_ = 97;
    Flush();
}

void CZM_TalvoDeviceOstral::FinishCutter(bool goHome)
{
    if (!ostral_.HasTransport()) {
        return;
    }
    if (IsDmpl()) {
        text_ = goHome ? " U0,0 U F @ " : " U F @ ";
    } else {
        text_ = goHome ? "PU0,0;!PG;" : "!PG;";
    }
    Flush();
}

void CZM_TalvoDeviceOstral::SendChunk(std::string_view chunk)
{
    std::size_t written = 0;
    bool sent = ostral_.Write(Bytes(chunk), written);
    if (!sent && !finishing_ && CancelRequested()) {
        // Cancel came while the cutter's buffer was full: the blade may be down mid-command, so
        // the rest of the chunk still goes as the cutter drains. Only a link that is gone (an
        // error, a hang-up, the stall limit) stops it now.
        BeginFinishing();
        std::size_t more = 0;
        sent = ostral_.Write(Bytes(chunk.substr(written)), more);
        written += more;
    }
    if (written < chunk.size() && jobLog_ != nullptr) {
        jobLog_->Log("Write Err: %d -> %d", static_cast<int>(chunk.size()), static_cast<int>(written));
    }
    if (!sent) {
        error_ = DeviceError::WriteFailed;
    }
    Sleep(writePause_);
}

void CZM_TalvoDeviceOstral::Write(bool force)
{
    if (rendering_) {
        if (!text_.empty()) {
            job_ += text_;
            commandEnds_.push_back(job_.size());
            text_.clear();
        }
        return;
    }
    if (!force && text_.size() < static_cast<std::size_t>(chunkSize_)) {
        return;
    }
    // After a failed write the link is gone: the rest is dropped, not queued.
    for (std::string_view rest = text_; !rest.empty() && error_ != DeviceError::WriteFailed;) {
        const std::string_view chunk = rest.substr(0, static_cast<std::size_t>(chunkSize_));
        SendChunk(chunk);
        rest.remove_prefix(chunk.size());
    }
    text_.clear();
}

void CZM_TalvoDeviceOstral::StartJob()
{
    delivering_ = false;
    transmitted_.reset();
    spoolDropped_ = false;
    job_.clear();
    commandEnds_.clear();
    endingAt_ = std::string::npos;
    text_.clear();
    rendering_ = true;
}

bool CZM_TalvoDeviceOstral::SendCommands(CZM_TalvoProgress* progress)
{
    SetProgressSink(progress);
    sending_ = true;
    // A cut has started its job in CutJob, with the init text; a job from the local network
    // starts here.
    if (!rendering_) {
        StartJob();
        pageEndText_ = kPageEnd;  // for the lift of a cancel
    }
    RenderJob();
    rendering_ = false;
    // The job's text holds every byte now. Before a send that may take hours at the cutter's
    // pace, the commands it was made from go, and what this thread freed since the job was
    // prepared goes back to the system instead of staying with the thread's heap.
    if (builder_) {
        (void)builder_->Reset();
        (void)malloc_trim(0);
    }
    if (progress_ != nullptr) {
        progress_->SetRange(0, static_cast<int>(job_.size()));
    }
    if (dumping_) {
        dump_ += job_;
        SetProgressValue(static_cast<int>(job_.size()));
    } else if (Transmit() > 0 && error_ == DeviceError::None && ostral_.CanPause()) {
        // The cutter still takes in the last bytes from the line when the last write returns;
        // closing the connection at once can cut them off. A file, a print queue or a network
        // service that takes the job whole has nothing to wait for.
        if (progress_ != nullptr) {
            progress_->EnableCancel(false);  // all of it is at the cutter: nothing is left to stop
            if (!finishing_) {
                progress_->SetStatusTextById(strings::CutLettingCutterFinish);
            }
        }
        Sleep(kSettlePause);
    }
    return error_ == DeviceError::None;
}

std::size_t CZM_TalvoDeviceOstral::Transmit()
{
    if (progress_ != nullptr) {
        progress_->EnablePause(ostral_.CanPause());
    }
    SetProgressValue(0);
    const std::size_t body = std::min(endingAt_, job_.size());
    std::size_t reached = SendPart(0, body, true);
    const bool cancelled = reached < body;
    // A lost link takes nothing more, and a job cancelled before its first byte needs no ending.
    if (error_ == DeviceError::None && (!cancelled || reached > 0)) {
        if (cancelled) {
            // The blade may be down: the command under way is finished, then the blade lifted
            // and the page ended.
            BeginFinishing();
            // A job from the local network cancelled in its last block keeps the sender's ending.
            const std::size_t end = CommandEndAfter(reached);
            std::string ending = end < job_.size() ? CancelledEnding() : std::string();
            job_.resize(end);
            job_ += ending;
        }
        reached = SendPart(reached, job_.size(), false);
    }
    delivering_ = error_ == DeviceError::None && reached == job_.size() && reached > 0;
    transmitted_ = reached;
    if (progress_ != nullptr) {
        progress_->EnablePause(false);
    }
    return reached;
}

std::size_t CZM_TalvoDeviceOstral::SendPart(std::size_t from, std::size_t to, bool stopOnCancel)
{
    std::size_t at = from;
    while (at < to) {
        WaitWhilePaused();
        if (stopOnCancel && CancelRequested()) {
            break;
        }
        const std::size_t length = std::min(static_cast<std::size_t>(chunkSize_), to - at);
        SendChunk(std::string_view(job_).substr(at, length));
        if (error_ == DeviceError::WriteFailed) {
            break;
        }
        at += length;
        SetProgressValue(static_cast<int>(at));
    }
    return at;
}

void CZM_TalvoDeviceOstral::BeginFinishing()
{
    if (finishing_) {
        return;
    }
    finishing_ = true;
    if (progress_ != nullptr) {
        progress_->SetStatusTextById(strings::CutCancelling);
    }
}

std::size_t CZM_TalvoDeviceOstral::CommandEndAfter(std::size_t offset) const
{
    const auto end = std::lower_bound(commandEnds_.begin(), commandEnds_.end(), offset);
    return end != commandEnds_.end() ? *end : job_.size();
}

std::string CZM_TalvoDeviceOstral::CancelledEnding()
{
    const CZM_TalvoCutterSettings* settings = Settings();
    // A job from the local network brings its own ending, which the cancel cut off, and where
    // its design ends is not known here: the blade is lifted where the job stopped.
    const bool received = endingAt_ == std::string::npos;
    if (!received && (settings == nullptr || settings->afterCut != AfterCutAction::Nothing)) {
        // Home, or past the whole design: where the finished job would have left the head.
        return job_.substr(endingAt_);
    }
    // Staying put: the blade is lifted where the cut stopped (a DMPL page end lifts it itself).
    text_ = IsDmpl() ? "" : "PU;";
    FeedPage();
    std::string ending = std::move(text_);
    text_.clear();
    return ending;
}

void CZM_TalvoDeviceOstral::OpenDump()
{
    std::filesystem::path file = *logFilePath_;
    file.replace_extension(".plt");
    if (dumpFor_ != logFilePath_) {
        dump_.clear();  // a new cut: the file is replaced
        dumpFor_ = logFilePath_;
    }
    dumpPath_ = file;
    dumping_ = true;
}

bool CZM_TalvoDeviceOstral::SaveDump()
{
    CZM_SafeFileWriter writer(*dumpPath_);
    if (!writer.Open() || !writer.Write(dump_)) {
        writer.Discard();
        return false;
    }
    return writer.Commit();
}

void CZM_TalvoDeviceOstral::ChooseChunkSize()
{
    chunkSize_ = kChunkSize;
    writePause_ = kWritePause;
    if (ostral_.GetUsbPrinter() != nullptr) {
        chunkSize_ = kUsbPrinterChunkSize;
    } else if (ostral_.GetPrinterQueue() != nullptr) {
        chunkSize_ = kPrinterQueueChunkSize;
    }
}

bool CZM_TalvoDeviceOstral::CutJob(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress)
{
    if (jobLog_ != nullptr) {
        // The jobs of one cut share the file: it is started afresh by the first of them only.
        if (const std::filesystem::path file = LogFile(kJobLogName);
            !file.empty() && jobLog_->GetPath() != file) {
            jobLog_->SetFile(file);
        }
        ostral_.SetLog(jobLog_);
    }
    finishing_ = false;
    if (!CZM_TalvoDevice::CutJob(request, progress)) {
        return false;
    }
    pageEndText_ = kPageEnd;
    const CZM_TalvoCutterSettingsToolData& tool = Settings()->GetToolData(0);
    speed_ = tool.speed;
    pressure_ = tool.pressure;
    if (progress_ != nullptr) {
        // A saved cut reaches no cutter: the window says what is happening.
        progress_->SetStatusTextById(logFilePath_ ? strings::CutSavingToFile : strings::CutConnecting);
        if (!logFilePath_) {
            progress_->EnableCancel(true);  // a cutter on the network may never answer
        }
    }
    if (logFilePath_) {
        OpenDump();
    } else if (!portOpen_ && !OpenPort()) {
        error_ = DeviceError::OpenFailed;
        return false;
    }
    BeginJob();
    if (!logFilePath_) {
        if (portOpen_) {
            (void)ostral_.ConfigurePrinterQueue(Settings()->serial);
        } else if (ostral_.ConnectWithSettings(Settings()->serial)) {
            portOpen_ = true;
        } else {
            error_ = DeviceError::OpenFailed;
            Close();
            return false;
        }
        ChooseChunkSize();
    }
    StartJob();
    // Print-and-cut: a saved job, and a job for the scanning models, start with the distances
    // between the marks; the cut follows.
    const std::uint32_t model = cutter_->GetModelIndex();
    const bool scanning = model >= kFirstScanningModel && model <= kLastScanningModel;
    if (registrationMode_ && request.regMarks && (logFilePath_ || scanning)) {
        (void)SendMediaSize(*request.regMarks, request.matOrientation);
    }
    text_ = InitText();
    Flush();
    if (progress_ != nullptr) {
        if (!logFilePath_)
            progress_->SetStatusTextById(strings::CutSending);
        progress_->EnableCancel(true);
    }
    (void)SendCommands(progress_);
    // A cancelled job's spool is dropped with the connection, never queued. A queued job is sent
    // only once its queue has sent it to the cutter.
    if (CancelRequested()) {
        spoolDropped_ = IsSpoolingToQueue();
    } else if (error_ == DeviceError::None && !(SubmitSpooledJob() && FollowQueuedJob())) {
        error_ = DeviceError::WriteFailed;
    }
    Close();
    return error_ == DeviceError::None;
}

bool CZM_TalvoDeviceOstral::SendMediaSize(const CZM_TalvoRegMarkSpans& spans, int matOrientation)
{
    SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    const int w = static_cast<int>(std::trunc(spans.width));
    const int h = static_cast<int>(std::trunc(spans.height));
    text_ += matOrientation == 1 ? Format("TB25,%d,%d;", w, h) : Format("TB25,%d,%d;", h, w);
    Flush();
    return true;
}

bool CZM_TalvoDeviceOstral::ConnectForControl(CZM_TalvoCutter* cutter, CZM_TalvoProgress* progress)
{
    if (portOpen_) {
        return true;
    }
    if (cutter == nullptr) {
        return false;
    }
    cutter_ = cutter;
    sending_ = false;
    SetProgressSink(progress);
    error_ = DeviceError::None;
    speed_ = Settings()->GetToolData(0).speed;
    pressure_ = Settings()->GetToolData(0).pressure;
    if (OpenPort() && ostral_.ConnectWithSettings(Settings()->serial)) {
        pageEndText_ = kPageEnd;
        portOpen_ = true;
        ChooseChunkSize();
        return true;
    }
    error_ = DeviceError::OpenFailed;
    return false;
}

bool CZM_TalvoDeviceOstral::CutTestPattern(CZM_TalvoCutter* cutter, CZM_TalvoProgress* cancel)
{
    if (cutter == nullptr) {
        return false;
    }
    cutter_ = cutter;
    pageEndText_ = kPageEnd;
    // Every test starts clean: a write that failed before (a lost link, an earlier test) must not
    // swallow this one.
    error_ = DeviceError::None;
    finishing_ = false;
    SetProgressSink(nullptr);  // the test has no Working window to show its waits
    SetUnseenCancel(cancel);
    text_.clear();
    if (const std::filesystem::path file = LogFile(kTestLogName); !file.empty()) {
        testLog_.SetFile(file);
    }
    ostral_.SetLog(testLog_.GetPath().empty() ? nullptr : &testLog_);
    const auto end = [this](bool result) {
        ostral_.SetLog(nullptr);
        SetUnseenCancel(nullptr);  // the record lives as long as the test
        return result;
    };
    if (!OpenPort() || !ostral_.ConnectWithSettings(Settings()->serial)) {
        error_ = DeviceError::OpenFailed;
        return end(false);
    }
    portOpen_ = true;
    ChooseChunkSize();
    static constexpr std::string_view kDmplPattern[] = {";:H A L0 ECN U ", "U0,500 ", "U0,0 ", "U F @ U "};
    static constexpr std::string_view kHpglPattern[] = {"IN;PA;SP1;", "PU0,500;", "PU0,0;", kPageEnd};
    for (std::string_view part : IsDmpl() ? std::span(kDmplPattern) : std::span(kHpglPattern)) {
        text_ = part;
        Flush();
    }
    const bool submitted = SubmitSpooledJob() && FollowQueuedJob();
    Sleep(1000);
    Close();
    return end(submitted && error_ == DeviceError::None);
}

bool CZM_TalvoDeviceOstral::CutTestCross()
{
    const int x = lastPositionX_;
    const int y = lastPositionY_;
    if (cutter_ != nullptr) {
        speed_ = cutter_->PressureToDevice(300);
    }
    headX_ = x;
    headY_ = y;
    PenUp(x - 200, y);
    PenDown(x + 200, y);
    PenUp(x, y - 200);
    PenDown(x, y + 200);
    PenUp(x, y);
    Flush();
    Flush();
    return true;
}

void CZM_TalvoDeviceOstral::JogDown(int stepKind)
{
    const int d = GetToolParameter(stepKind);
    PenUp(lastPositionX_, lastPositionY_ + d);
}

void CZM_TalvoDeviceOstral::JogUp(int stepKind)
{
    const int d = GetToolParameter(stepKind);
    PenUp(lastPositionX_, lastPositionY_ - d);
}

void CZM_TalvoDeviceOstral::JogRight(int stepKind)
{
    const int d = GetToolParameter(stepKind);
    PenUp(lastPositionX_ + d, lastPositionY_);
}

void CZM_TalvoDeviceOstral::JogLeft(int stepKind)
{
    const int d = GetToolParameter(stepKind);
    PenUp(lastPositionX_ - d, lastPositionY_);
}

void CZM_TalvoDeviceOstral::MoveToPoint(int x, int y)
{
    PenUp(x, y);
}

void CZM_TalvoDeviceOstral::MoveToWithPointerOffset(int x, int y)
{
    const CZM_TalvoCutterSettings* settings = Settings();
    PenUp(x + (settings ? settings->laserOffsetX : 0), y + (settings ? settings->laserOffsetY : 0));
}

void CZM_TalvoDeviceOstral::PenUp(int x, int y)
{
    lastPositionX_ = x;
    lastPositionY_ = y;
    // Jogs and moves are pen-up moves: the head position the jog pad reports follows them.
    SetHeadPosition(x, y);
    ApplyOffsets(x, y);
    text_ += Format(IsDmpl() ? " U%d,%d;" : "PU%d,%d;", x, y);
    Write(true);
    lastPenDownX_ = lastPenDownY_ = kNoPenDown;
    penDownCount_ = 0;
    WidenExtent(x, y);
}

void CZM_TalvoDeviceOstral::PenDown(int x, int y)
{
    lastPositionX_ = x;
    lastPositionY_ = y;
    ApplyOffsets(x, y);
    if (!pierce_ && std::abs(lastPenDownX_ - x) <= 2 && std::abs(lastPenDownY_ - y) <= 2) {
        return;
    }
    text_ += Format(IsDmpl() ? "D%d,%d;" : "PD%d,%d;", x, y);
    Write(false);
    ++penDownCount_;
    lastPenDownX_ = x;
    lastPenDownY_ = y;
    WidenExtent(x, y);
}

void CZM_TalvoDeviceOstral::FeedPage()
{
    text_ += IsDmpl() ? std::string_view(" U F @ ") : std::string_view(pageEndText_);
}

void CZM_TalvoDeviceOstral::EndJob()
{
    Write(true);  // what is buffered still belongs to the cut
    if (rendering_) {
        endingAt_ = job_.size();
    }
    CZM_TalvoDeviceHpgl::EndJob();
}
