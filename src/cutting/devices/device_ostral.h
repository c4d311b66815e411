// CZM_TalvoDeviceOstral: the device of the Ostral families. It speaks HPGL or DMPL by the model's
// command language. A cut is rendered whole first, so that its length in bytes is known; then it
// is written to the connection in small chunks with a pause after each (the cutters' input buffers
// are small), the progress bar following the bytes written, or into a ".plt" file instead of the
// cutter. Between chunks the job holds while the user has paused it, where the connection passes
// bytes on as they are written. A Cancel finishes the command under way, also while the cutter's
// full buffer holds a write back, then lifts the blade; only a link that is gone ends the job
// without the lift. It also serves the cutter-control dialogs: connect, jog, move,
// test cross and pattern, whose commands are written at once.
#pragma once

#include "cutting/devices/cutter_link.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/transports/talvo_usb_base.h"
#include "foundation/logs/debug_log.h"

#include <string>
#include <vector>

class CZM_TalvoDeviceOstral : public CZM_TalvoDeviceHpgl {
public:
    static constexpr int kChunkSize = 32;  // bytes per write
    static constexpr int kUsbPrinterChunkSize = 96;
    static constexpr int kPrinterQueueChunkSize = 480;
    static constexpr int kWritePause = 20;  // ms after every write
    static constexpr int kSettlePause = 2000;  // ms after the last write, before the link closes
    /// The models that scan their registration marks (the Pradi line of the Ostral family).
    static constexpr std::uint32_t kFirstScanningModel = 16;
    static constexpr std::uint32_t kLastScanningModel = 18;

    CZM_TalvoDeviceOstral();
    ~CZM_TalvoDeviceOstral() override;

    bool Close() override;
    bool OpenPort() override;
    void InitializeCutter() override;
    void FinishCutter(bool goHome) override;
    bool ConnectForControl(CZM_TalvoCutter* cutter, CZM_TalvoProgress* progress) override;
    bool CutJob(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress) override;
    /// Sends the distances between the registration marks, "TB25,w,h;".
    bool SendMediaSize(const CZM_TalvoRegMarkSpans& spans, int matOrientation) override;
    bool CutTestPattern(CZM_TalvoCutter* cutter, CZM_TalvoProgress* cancel = nullptr) override;
    bool CutTestCross() override;
    void JogDown(int stepKind) override;
    void JogUp(int stepKind) override;
    void JogRight(int stepKind) override;
    void JogLeft(int stepKind) override;
    void MoveToPoint(int x, int y) override;
    void MoveToWithPointerOffset(int x, int y) override;
    /// Renders the job whole, then sends it (or adds it to the file). Over a link that passes
    /// bytes on as written, a job that reached the cutter is given two seconds to settle.
    bool SendCommands(CZM_TalvoProgress* progress) override;
    [[nodiscard]] bool SentNothing() const override
    {
        return transmitted_ == std::size_t {0} || spoolDropped_;
    }
    void PenUp(int x, int y) override;
    void PenDown(int x, int y) override;
    void Flush() override { Write(true); }
    void FeedPage() override;
    /// Marks where the job's ending (the after-cut move and the page end) starts.
    void EndJob() override;

    /// While a job is rendered: adds the buffered text to the job as one command. Otherwise
    /// writes it to the connection, without `force` only once a chunk is full. A write the link
    /// refuses ends the job with DeviceError::WriteFailed.
    void Write(bool force);

    CZM_TalvoUsb_Ostral& GetOstralConnection() { return ostral_; }

private:
    bool IsDmpl() const;
    std::string_view InitText() const;
    void SendChunk(std::string_view chunk);
    /// Starts rendering a job into job_, the connection untouched.
    void StartJob();
    /// Writes the rendered job chunk by chunk, reporting the bytes written against its length.
    /// Returns the bytes written.
    std::size_t Transmit();
    /// Writes job_[from, to) in chunks, holding while paused; with `stopOnCancel` it stops at the
    /// first chunk after a Cancel. Returns the offset reached.
    std::size_t SendPart(std::size_t from, std::size_t to, bool stopOnCancel);
    /// From a Cancel on, every write goes out whole (the command under way, the lift, the page
    /// end) unless the link is gone; the window says so.
    void BeginFinishing();
    /// The end of the command under way at `offset`: a cancelled job never breaks one off.
    std::size_t CommandEndAfter(std::size_t offset) const;
    /// What ends a cancelled job: the blade lifted, by the after-cut action, and the page ended.
    std::string CancelledEnding();
    void OpenDump();
    bool SaveDump();
    void ChooseChunkSize();

    CZM_TalvoUsb_Ostral ostral_;
    CZM_TalvoCutterLink link_;
    int chunkSize_ = kChunkSize;
    int writePause_ = kWritePause;
    std::string pageEndText_;
    CZM_DebugLog testLog_;  // what the connection's transports meet during a connection test
    bool finishing_ = false;  // cancelled: finishing the command under way, then the lift
    // Every byte of the job (or of its cancelled end) has been written: what the connection still
    // holds goes to the cutter whatever Cancel says, since it ends with the lift.
    bool delivering_ = false;
    // The bytes of the last job that went to the connection; none while it went to a file.
    std::optional<std::size_t> transmitted_;
    // The last job was spooled for a print queue and cancelled before it was queued: none of its
    // bytes left the spool.
    bool spoolDropped_ = false;
    // The job being rendered and sent: its bytes, the offset after each command, and where its
    // ending starts (npos for a job from the local network, which brings its own).
    bool rendering_ = false;
    std::string job_;
    std::vector<std::size_t> commandEnds_;
    std::size_t endingAt_ = std::string::npos;
    // A job saved to a file: every sub-job of the cut is appended to the same file.
    std::optional<std::filesystem::path> dumpPath_;
    std::optional<std::filesystem::path> dumpFor_;  // the log-file path the dump was started for
    std::string dump_;
    bool dumping_ = false;
};
