// CZM_TalvoDeviceOstral: the device of the Ostral families. It speaks HPGL or DMPL by the model's
// command language, buffers the command text and writes it to its connection in small chunks with
// a pause after each (the cutters' input buffers are small), or into a ".plt" file instead of the
// cutter. It also serves the cutter-control dialogs: connect, jog, move, test cross and pattern.
#pragma once

#include "cutting/devices/cutter_link.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/transports/talvo_usb_base.h"
#include "foundation/logs/debug_log.h"

#include <string>

class CZM_TalvoDeviceOstral : public CZM_TalvoDeviceHpgl {
public:
    static constexpr int kChunkSize = 32;  // bytes per write
    static constexpr int kUsbPrinterChunkSize = 96;
    static constexpr int kPrinterQueueChunkSize = 480;
    static constexpr int kWritePause = 20;  // ms after every write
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
    bool CutTestPattern(CZM_TalvoCutter* cutter) override;
    bool CutTestCross() override;
    void JogDown(int stepKind) override;
    void JogUp(int stepKind) override;
    void JogRight(int stepKind) override;
    void JogLeft(int stepKind) override;
    void MoveToPoint(int x, int y) override;
    void MoveToWithPointerOffset(int x, int y) override;
    void PenUp(int x, int y) override;
    void PenDown(int x, int y) override;
    void Flush() override { Write(true); }
    void FeedPage() override;
    /// Also after Cancel: what is buffered goes out whole, then the lift and the page end.
    void EndJob() override;

    /// Writes the buffered text: without `force` only once a chunk is full. A write the link
    /// refuses ends the job with DeviceError::WriteFailed.
    void Write(bool force);

    CZM_TalvoUsb_Ostral& GetOstralConnection() { return ostral_; }

private:
    bool IsDmpl() const;
    std::string_view InitText() const;
    void SendChunk(std::string_view chunk);
    void OpenDump();
    bool SaveDump();
    void ChooseChunkSize();

    CZM_TalvoUsb_Ostral ostral_;
    CZM_TalvoCutterLink link_;
    int chunkSize_ = kChunkSize;
    int writePause_ = kWritePause;
    std::string pageEndText_;
    CZM_DebugLog testLog_;  // what the connection's transports meet during a connection test
    bool ending_ = false;  // writing the lift and page end after a cancel
    // A job saved to a file: every sub-job of the cut is appended to the same file.
    std::optional<std::filesystem::path> dumpPath_;
    std::optional<std::filesystem::path> dumpFor_;  // the log-file path the dump was started for
    std::string dump_;
    bool dumping_ = false;
};
