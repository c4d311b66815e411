// CZM_TalvoCutSettings2Dialog: the window in which the user confirms a cut. It names the cutter
// and model the cut goes to and the serial port it is reached through, and ends with what the cut
// flow does next: cut now, save the cut to a file (after the save dialog pointed the flow's device
// at it), or cancel. The port the user typed is stored in the cutter's settings before the cut.
#pragma once

#include "cutting/flow/cut_flow_host.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

class CZM_TalvoCutUI;
class QWidget;

class CZM_TalvoCutSettings2Dialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_GENERIC_VINYL2";
    static constexpr std::int32_t kDialogNumber = 2914;
    static constexpr std::uint32_t kCut = 0x62437574;  // 'bCut'
    static constexpr std::uint32_t kSave = 0x62536176;  // 'bSav'

    /// Asks for the file a saved cut goes to; nothing when the user cancelled.
    using SaveChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    CZM_TalvoCutSettings2Dialog(CZM_TalvoCutUI& flow, SaveChooser chooseFile);
    ~CZM_TalvoCutSettings2Dialog() override;

    /// Runs the dialog over the parent and tells what the flow does next.
    CZM_CutSettingsResult Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    /// Writes the port into the cutter's settings; false (and a message) when it is unusable.
    bool SaveToSettings();
    /// Asks for the file and points the device at it; false when the user cancelled or it failed.
    bool ChooseSaveFile();

    CZM_ControlStaticText cutterName_;
    CZM_ControlEditBox port_;
    CZM_ControlButton cut_;
    CZM_ControlButton save_;
    CZM_TalvoCutUI& flow_;
    SaveChooser chooseFile_;
    CZM_CutSettingsResult result_ = CZM_CutSettingsResult::Cancel;
};
