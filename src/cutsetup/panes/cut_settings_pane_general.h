// CZM_TalvoCutSettings2Pane_General4: the first pane of the cut settings dialog, the window of the
// general cut settings controls (CZM_TalvoCutSettingsGeneralControls4): the cutter's model, its
// connection and port, the placement, the after-cut move, selection only, mirroring, and the
// material, tool and blade group.
#pragma once

#include "cutsetup/panes/cut_settings_general_controls4.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoCutSettings2Dialog;

class CZM_TalvoCutSettings2Pane_General4 : public CZM_Dialog, public CZM_TalvoCutSettingsGeneralControls4 {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_SETTINGS_GENERAL_SP4";
    static constexpr std::int32_t kDialogNumber = 2915;

    /// The dialog owns the pane and outlives it. Without a lister the system's ports are listed.
    explicit CZM_TalvoCutSettings2Pane_General4(CZM_TalvoCutSettings2Dialog& dialog, PortLister lister = {});
    ~CZM_TalvoCutSettings2Pane_General4() override;

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    bool OnKeyDown(const CZM_KeyEvent&) override { return false; }
    bool OnKeyUp(const CZM_KeyEvent&) override { return false; }
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
};
