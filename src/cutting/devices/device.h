// CZM_TalvoDevice: the cutter device object: takes one prepared cut and gets it to a cutter. The
// cut flow keeps the device and calls one job entry point per job on its worker thread; the device
// opens its port, lets the cut order feed its command builder, renders the commands in the
// cutter's language, writes them and closes the port. Progress, Pause and Cancel go through the
// progress sink. One job at a time runs on a device; no lock is taken.
#pragma once

#include "cutting/devices/cut_request.h"
#include "geometry/paths/command_builder_base.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class CZM_DebugLog;
class CZM_TalvoCutter;
class CZM_TalvoCutterSettings;
class CZM_TalvoProgress;
class CZM_TalvoUsb_Base;

/// Why the last job failed (CZM_TalvoDevice::GetError).
enum class DeviceError : std::int32_t {
    None = 0,
    NothingToCut = 1,  // nothing to cut, or missing input
    OpenFailed = 19,  // the cutter did not open
    WriteFailed = 21,  // the cutter stopped taking data, or the job could not be handed on
};

enum class PrintJobOutcome;
struct PrintJobWaitNote;

/// How a cut handed to a print queue ended there.
struct CZM_QueuedCutEnd {
    std::string queue;
    PrintJobOutcome outcome {};
    std::string reason;  // what the queue said, to be set within a sentence; "" when nothing
    bool started = false;  // the queue began sending it: some of it may have reached the cutter
    /// The queue had handed it, or was handing it, to another computer's print server, where it
    /// could not be cancelled: that computer may still cut it.
    bool mayHaveHandedOver = false;
    /// Cancelled on the other computer's print server too, before that computer sent any of it.
    bool cancelledThere = false;
    /// Cancelled while it was being handed to the queue's print server, which did not answer when
    /// asked to end it: that server may still hold it, or part of it.
    bool mayRemainOnServer = false;
};

class CZM_TalvoDevice {
public:
    /// Pauses the job's thread; tests replace it to run paced output without waiting.
    using Sleeper = std::function<void(int milliseconds)>;

    CZM_TalvoDevice();
    virtual ~CZM_TalvoDevice();
    CZM_TalvoDevice(const CZM_TalvoDevice&) = delete;
    CZM_TalvoDevice& operator=(const CZM_TalvoDevice&) = delete;

    /// Stores the value as the cut mode of the current model's settings.
    virtual void SetCurrentSettingsValue(int cutMode);
    virtual bool LoadDriver() { return true; }
    /// Drops the builder and the prepared commands and closes the port. The log-file path stays,
    /// so every sub-job of one cut lands in the same file.
    virtual bool Close();
    virtual bool SetCancelled();
    virtual bool OpenPort() { return false; }
    virtual void InitializeCutter() { }
    virtual void FinishCutter(bool /*goHome*/) { }
    /// True when the model's last connection is the local network (the user feeds by hand).
    virtual bool IsManualFeed();
    /// Hands a finished job to a spooling transport. True when there is none (nothing to hand
    /// on), false when handing it on failed.
    virtual bool SubmitSpooledJob();
    /// After SubmitSpooledJob: follows a job handed to a print queue until the queue has sent it
    /// to the cutter (true; true too when no queue took a job) or given it up. Cancel cancels the
    /// job on the queue. A job run without a progress sink is followed for two seconds only, and
    /// counts as handed on when the queue is still at it then.
    [[nodiscard]] bool FollowQueuedJob();
    /// The job goes to a spool file that SubmitSpooledJob hands to a print queue.
    bool IsSpoolingToQueue() const;
    virtual bool ClosePort();
    /// The progress the job reports to and takes Pause and Cancel from; null runs it unseen.
    virtual void SetProgressSink(CZM_TalvoProgress* progress) { progress_ = progress; }
    /// The Cancel of the jobs that follow, which show no window; null takes it away.
    void SetUnseenCancel(const CZM_TalvoProgress* cancel) { unseenCancel_ = cancel; }
    /// Stores how far the job has come, in the unit of the sink's range, and moves the bar there.
    virtual void SetProgressValue(int value);
    virtual bool ConnectForControl(CZM_TalvoCutter* /*cutter*/, CZM_TalvoProgress* /*progress*/)
    {
        return false;
    }
    /// Takes the request; the subclasses call this first and then do the real work.
    virtual bool CutJob(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress);
    /// Sends a job prepared elsewhere (the local network) through the connection as it is.
    virtual bool CutJobThroughConnection(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress);
    /// Opens the connection that CutJobThroughConnection sends through, and closes it again with
    /// nothing written: whether the cutter answers now. A cutter on the network that does not
    /// answer holds the caller for the connection's time limit, so it runs off the window's thread;
    /// a cancel on `cancel` ends the wait.
    [[nodiscard]] bool ReachThroughConnection(CZM_TalvoCutter* cutter, CZM_TalvoProgress* cancel);
    virtual void SetRegistrationMode(bool on) { registrationMode_ = on; }
    virtual bool GetRegistrationMode() const { return registrationMode_; }
    virtual void SetContourMode(bool on) { contourMode_ = on; }
    virtual bool GetContourMode() const { return contourMode_; }
    /// Where the job is written instead of the port; nothing clears it but another call.
    virtual void SetLogFilePath(const std::optional<std::filesystem::path>& path);
    virtual const std::optional<std::filesystem::path>& GetLogFilePath() const { return logFilePath_; }
    virtual bool SendMediaSize(const CZM_TalvoRegMarkSpans& /*spans*/, int /*matOrientation*/)
    {
        return false;
    }
    /// The head position in inches from the model's origin.
    virtual void GetHeadPosition(double& x, double& y) const;
    /// Sends the connection test's small pattern. `cancel`, given, is looked at while the test waits
    /// on the cutter (to connect, to take the bytes, to be handed to a print queue): once it is
    /// cancelled the test ends as soon as it can.
    virtual bool CutTestPattern(CZM_TalvoCutter* /*cutter*/, CZM_TalvoProgress* /*cancel*/ = nullptr)
    {
        return false;
    }
    virtual bool CutTestCross() { return false; }
    /// The tool-change steps of the replace-tool dialog; no device of this program has a tool
    /// changer, so they send nothing.
    virtual void BeginToolChange(int /*tool*/) { }
    virtual void MoveForToolChange(int /*x*/, int /*y*/) { }
    virtual void EndToolChange() { }
    /// Puts the cutter back to its power-on state; false when the device cannot.
    virtual bool Reset() { return false; }
    /// Asks the cutter for its state between jobs; nothing in the devices of this program.
    virtual void Poll() { }
    /// Firmware updates: whether the device takes the file (and keeps it for the transfer), and
    /// the transfer. No cutter of this program can be updated, so both answer false.
    virtual bool CheckFirmwareFile(const std::filesystem::path& /*file*/) { return false; }
    virtual bool UploadFirmware() { return false; }
    /// Called around each stroke in contour mode.
    virtual int BeginContourStroke(int /*value*/) { return 0; }
    virtual int EndContourStroke(int /*value*/) { return 0; }
    virtual void BeforeOpen() { }
    virtual bool SendCommands(CZM_TalvoProgress* /*progress*/) { return false; }
    virtual std::unique_ptr<CZM_TalvoCommandBuilderBase> CreateCommandBuilder() { return nullptr; }

    void SetJobLog(CZM_DebugLog* log) { jobLog_ = log; }
    void SetSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }
    void Sleep(int milliseconds) const;
    /// Adds the origin offset and then the copy offset.
    void ApplyOffsets(int& x, int& y) const;

    static void SetCalibrationOriginX(int value);
    static void SetCalibrationOriginY(int value);
    static void SetCalibrationOffsetX(int value);
    static void SetCalibrationOffsetY(int value);
    static int GetCalibrationOffsetX();
    static int GetCalibrationOffsetY();

    DeviceError GetError() const { return error_; }
    /// How the last job ended on the print queue it was handed to (refused there, too); nothing
    /// for a job that never reached a queue, or one followed without a progress sink that the
    /// queue was still at when the following ended.
    const std::optional<CZM_QueuedCutEnd>& GetQueuedCutEnd() const { return queuedCutEnd_; }
    /// True when the last job reached its cutter's connection but left before any of its bytes
    /// were written to it: a cancel that came that early sent the cutter nothing.
    [[nodiscard]] virtual bool SentNothing() const { return false; }
    bool IsPortOpen() const { return portOpen_; }
    bool IsCancelled() const { return cancelled_; }
    CZM_TalvoCutter* GetCutter() const { return cutter_; }
    /// The model this device serves until a job names another.
    void SetCutter(CZM_TalvoCutter* cutter) { cutter_ = cutter; }
    /// The head position in device steps.
    int GetHeadStepsX() const { return headX_; }
    int GetHeadStepsY() const { return headY_; }
    void SetHeadPosition(int x, int y)
    {
        headX_ = x;
        headY_ = y;
    }

protected:
    /// Opens the port and connects it with the cutter's serial settings, unless it is open; false,
    /// with the error OpenFailed, when the cutter cannot be reached.
    bool OpenConnection();
    CZM_TalvoCutterSettings* Settings() const;
    /// The user asked to stop: the device's own flag, the progress sink's or the unseen cancel's.
    bool CancelRequested() const;
    /// Holds the job's thread while the user has paused it, saying so in the status line, and
    /// returns once the user resumes or cancels. Returns at once when the job is not paused.
    void WaitWhilePaused() const;

    CZM_TalvoCutter* cutter_ = nullptr;  // not owned
    CZM_TalvoProgress* progress_ = nullptr;  // not owned
    /// The Cancel of a job that shows no window (a connection test): looked at as the sink's is,
    /// while the job waits as one with no window does. Not owned; null but during such a job.
    const CZM_TalvoProgress* unseenCancel_ = nullptr;
    int progressValue_ = 0;  // the last value shown on the sink
    const CZM_TalvoCutRequest* request_ = nullptr;  // valid during a job
    std::optional<std::vector<std::string>> preparedCommands_;
    CZM_TalvoUsb_Base* connection_ = nullptr;  // not owned
    std::unique_ptr<CZM_TalvoCommandBuilderBase> builder_;
    std::optional<std::filesystem::path> logFilePath_;
    int originOffsetX_ = 0;
    int originOffsetY_ = 0;
    int lastPositionX_ = 0;
    int lastPositionY_ = 0;
    int headX_ = 0;
    int headY_ = 0;
    int copyOffsetX_ = 0;
    int copyOffsetY_ = 0;
    int copyStepX_ = 0;
    int copyStepY_ = 0;
    int copyColumns_ = 1;
    int copyRows_ = 1;
    int extentMinX_ = 0;
    int extentMaxX_ = 0;
    int extentMinY_ = 0;
    int extentMaxY_ = 0;
    bool extentSet_ = false;
    DeviceError error_ = DeviceError::None;
    std::optional<CZM_QueuedCutEnd> queuedCutEnd_;
    int speed_ = 1;
    int pressure_ = 1;
    int scoringPressure_ = 1;
    bool sending_ = false;
    bool portOpen_ = false;
    bool registrationMode_ = false;
    bool contourMode_ = false;
    bool pointerOffset_ = false;
    std::atomic<bool> cancelled_ {false};  // set from the main thread
    bool manualFeed_ = false;
    CZM_DebugLog* jobLog_ = nullptr;  // not owned

private:
    /// Says in the Working window what the queue's job waits for.
    void ShowQueueWait(const PrintJobWaitNote& wait, const std::string& queue);

    Sleeper sleeper_;
};
