// CZM_TalvoBatchFcmDialog: the batch FCM window. The user picks an output folder (the Desktop at
// every opening) and drops drawings or folders on the window; each drawing is converted into an
// FCM cutting file in that folder, with a count and the last problem shown as it goes. The two
// check boxes (include subfolders of dropped folders, keep their folder structure) are remembered
// while the program runs.
#pragma once

#include "exchange/cad/fcm_batch.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

class CZM_TalvoBatchFcmDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_BATCH_FCM";
    static constexpr std::int32_t kDialogNumber = 2241;

    std::int32_t Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnDropFile(const std::filesystem::path& file, int x, int y) override;

    /// Converts the dropped paths into the output folder and shows how it went.
    void Convert(std::span<const std::filesystem::path> dropped);
    const std::filesystem::path& GetOutputFolder() const { return outputFolder_; }
    /// Takes the folder when it exists; false leaves the previous one.
    bool SetOutputFolder(const std::filesystem::path& folder);
    /// The folder chooser; a cancelled or vanished choice changes nothing.
    void ChooseOutputFolder();

private:
    bool InitControls() override;
    bool InitValues() override;

    std::filesystem::path outputFolder_;
    CZM_ControlCheckBox subfolders_;
    CZM_ControlButton choose_;
    CZM_ControlStaticText outputPath_;
    CZM_ControlCheckBox keepFolders_;
    CZM_ControlStaticText count_;
    CZM_ControlStaticText status_;
    CZM_ControlProgressBar progress_;
    int converted_ = 0;
    int tried_ = 0;
    CZM_FcmBatchWritten written_;  // since the window opened
};
