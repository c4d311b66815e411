// CZM_TalvoCutterSaveCutDialog: asks for the folder and the name of the file a cut is saved to.
// On OK it points the cut flow's device at that file, so that every sub-job of the cut is written
// there and nothing goes to the cutter. The folder chosen last is offered again for the rest of
// the run, as long as it still exists.
#pragma once

#include "cutting/flow/cut_save_target.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

class CZM_TalvoDevice;

class CZM_TalvoCutterSaveCutDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_SAVE";
    static constexpr std::int32_t kDialogNumber = 2973;
    static constexpr std::uint32_t kChooseFolder = 0x624c6f63;  // 'bLoc'
    static constexpr std::uint32_t kName = 0x654e616d;  // 'eNam'
    static constexpr std::uint32_t kAsMarked = 0x63526567;  // 'cReg'

    /// Asks for a folder; nothing when the user cancelled.
    using FolderChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    /// The device is the flow's and outlives the dialog. Without a chooser the desktop asks.
    explicit CZM_TalvoCutterSaveCutDialog(CZM_TalvoDevice& device, FolderChooser chooseFolder = {});
    ~CZM_TalvoCutterSaveCutDialog() override;

    /// Runs the dialog; true when the device now writes to the chosen file.
    bool Run(QWidget* parent);

    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// The desktop's folder chooser.
    static std::optional<std::filesystem::path> AskForFolder(QWidget* parent);

private:
    void LoadValues();
    /// False, with the message, when the folder or the name cannot be used.
    bool Validate();
    void ShowFolder();

    CZM_ControlButton chooseFolder_;
    CZM_ControlStaticText folder_;
    CZM_ControlEditBox name_;
    CZM_ControlCheckBox asMarked_;
    CZM_TalvoCutSaveTarget target_;
    CZM_TalvoDevice& device_;
    FolderChooser chooser_;
};
