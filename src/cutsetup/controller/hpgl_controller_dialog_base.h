// CZM_TalvoHpglControllerDialogBase: the base of the dialogs in which the user drives the cutter
// by hand (set origin, replace tool, laser-pointer calibration, print-and-cut marks). It owns the
// jog pad (`uDir`), the position read-out (`sPos`), the hint view (`uHlp`, local HTML pages of a
// hint folder) and an optional poll timer. The cutter is reached only through its device; the
// subclasses connect and finish it, and the device is closed whenever a dialog ends.
#pragma once

#include "cutsetup/controller/control_blade_mover_hpgl.h"
#include "ui/controls/control.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

class CZM_TalvoDeviceHpgl;
class QTimer;

class CZM_TalvoHpglControllerDialogBase : public CZM_Dialog {
public:
    /// Seconds between two polls once a subclass starts the timer.
    static constexpr int kPollIntervalMs = 2000;

    /// Tells the user the cutter could not be reached (over the dialog's window).
    using NotFoundReport = std::function<void(QWidget* parent)>;

    /// The device is not owned and outlives the dialog.
    explicit CZM_TalvoHpglControllerDialogBase(CZM_TalvoDeviceHpgl& device);
    ~CZM_TalvoHpglControllerDialogBase() override;

    /// Runs the window; one closed by its close box ends as Cancel does, so the cutter is finished
    /// and its device closed on that way out too.
    std::int32_t DoModal(std::string_view windowName, QWidget* parent, std::int32_t dialogNumber) override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnKeyDown(const CZM_KeyEvent& key) override;
    bool OnKeyRepeat(const CZM_KeyEvent& key) override;
    bool OnKeyUp(const CZM_KeyEvent& key) override;

    /// The pad's centre was pressed with the head at (x, y) device steps; the base shows the
    /// position in inches.
    virtual void OnPadConfirm(int x, int y);
    virtual void OnPollTimer() { }
    /// Installs the poll timer once; a second call changes nothing.
    bool StartPollTimer();
    void StopPollTimer();
    bool IsPolling() const;
    virtual bool InitPage() { return true; }
    virtual void OnOk();
    virtual void OnCancel();

    void SetNotFoundReport(NotFoundReport report) { notFound_ = std::move(report); }
    CZM_TalvoControlBladeMoverHpgl& Pad() { return pad_; }
    CZM_TalvoDeviceHpgl& Device() const { return device_; }
    bool IsConnected() const { return connected_; }

    /// The folder <resources>/Hints/hpgl/<name>.
    static std::filesystem::path HintFolder(std::string_view name);

protected:
    bool AttachHelpView();
    /// Shows the page of the hint folder, in the user's language when there is one; a missing
    /// page leaves the view as it was.
    void ShowHint(std::string_view page);
    void SetHintFolder(std::filesystem::path folder) { hintFolder_ = std::move(folder); }
    /// Connects the cutter for control off the window's thread (ReachCutterForControl); false
    /// when it cannot be reached (and the user told) or when the user cancelled the wait for it.
    bool Connect();
    /// Finishes the cutter when connected (bit 0 of the flags: back to (0, 0) first), closes the
    /// device and ends the dialog with the result. Every way out goes through it.
    void FinishAndEnd(std::int32_t result, std::uint32_t finishFlags);
    void SetConnected(bool connected) { connected_ = connected; }

private:
    CZM_TalvoDeviceHpgl& device_;
    CZM_TalvoControlBladeMoverHpgl pad_;
    CZM_ControlStaticText position_;
    CZM_Control help_;
    std::filesystem::path hintFolder_;
    std::unique_ptr<QTimer> pollTimer_;
    NotFoundReport notFound_;
    bool connected_ = false;
};
