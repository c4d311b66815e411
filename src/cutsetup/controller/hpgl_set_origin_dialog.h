// CZM_TalvoHpglSetOriginDialog: the user jogs the cutter head to where the next cut is to start
// and confirms (OK or the pad's centre); the cutter is finished with the head left there. Cancel
// sends the head back to (0, 0). Without a reachable cutter the user is told and the dialog ends
// before it shows.
#pragma once

#include "cutsetup/controller/hpgl_controller_dialog_base.h"
#include "ui/controls/control_button.h"

#include <string_view>

class CZM_TalvoHpglSetOriginDialog : public CZM_TalvoHpglControllerDialogBase {
public:
    static constexpr std::string_view kWindowName = "IDD_SET_ORIGIN";
    static constexpr std::int32_t kDialogNumber = 2206;
    /// The finish flags: leave the head where it is, or take it home first.
    static constexpr std::uint32_t kStayHere = 512;
    static constexpr std::uint32_t kGoHome = 1;

    using CZM_TalvoHpglControllerDialogBase::CZM_TalvoHpglControllerDialogBase;

    /// "ok  " with the head at the new origin, else "not!".
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool InitPage() override;
    bool OnCommand(std::uint32_t command) override;
    void OnPadConfirm(int x, int y) override;
    void OnOk() override;
    void OnCancel() override;

    void ConnectDevice();
    void OnReset();
    void EndWith(std::int32_t result);

private:
    CZM_ControlStaticText moveX_;
    CZM_ControlStaticText moveY_;
    CZM_ControlButton reset_;
};
