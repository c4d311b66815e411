// CZM_TalvoHpglFirmwareUpdateDialog: the user picks a firmware file ("*.bin"), the device checks
// it, and Update connects to the cutter off the window's thread (the Working window shows a slow
// connect, with a Cancel) and sends the file on a worker thread behind the please-wait box. The
// cutter's port settings are loosened for the transfer and put back afterwards, whatever the
// outcome; the outcome is told once the box has gone. A cutter that cannot be reached is told
// as such and is sent nothing.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

class CZM_TalvoCutter;
class CZM_TalvoDevice;
class QWidget;

class CZM_TalvoHpglFirmwareUpdateDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_FIRMWARE_UPDATE";
    static constexpr std::int32_t kDialogNumber = 2236;
    /// How long the cutter is given to restart before the outcome is told.
    static constexpr int kSettleMs = 1000;

    /// Asks for the firmware file; nothing when the user cancelled.
    using FileChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    /// Neither the cutter nor the device is owned.
    CZM_TalvoHpglFirmwareUpdateDialog(CZM_TalvoCutter& cutter, CZM_TalvoDevice& device);
    ~CZM_TalvoHpglFirmwareUpdateDialog() override;

    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    void SetSettleTime(int milliseconds) { settleMs_ = milliseconds; }
    /// "ok  " after a successful update, else "not!".
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    void ChooseFile();
    void Upload();

private:
    /// Loosens the port settings, connects, transfers, closes and restores them. Whether the
    /// transfer succeeded; nothing when the user cancelled the connect, or the cutter could not
    /// be reached (the user is told).
    std::optional<bool> ConnectAndTransfer();
    /// The transfer itself, on the please-wait box's worker once the cutter is reached: true when
    /// the cutter took the whole file.
    bool UploadThreadMain();
    void TellOutcome(bool succeeded);

    CZM_TalvoCutter& cutter_;
    CZM_TalvoDevice& device_;
    FileChooser chooser_;
    CZM_ControlStaticText file_;
    CZM_ControlButton update_;
    int settleMs_ = kSettleMs;
    bool uploading_ = false;
};
