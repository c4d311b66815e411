// The laser-pointer calibration wizard: the cutter cuts a small cross where the user put the
// blade, the user then jogs the laser pointer onto the cross, and the distance the head moved is
// the pointer's offset from the blade. The offset goes into the cutter settings and into the
// offset the print-and-cut flow reads at once. Cancel ends at any step without storing anything;
// every way out finishes the cutter (head back to (0, 0)) and closes the device.
//
// CZM_TalvoHpglCalibrateDialog holds the steps; CZM_TalvoOstralCalibrateDialog is the wizard of
// the reseller's cutters, which polls the cutter while connected.
#pragma once

#include "cutsetup/controller/hpgl_controller_dialog_base.h"
#include "ui/controls/control_button.h"

#include <string_view>

class CZM_TalvoHpglCalibrateDialog : public CZM_TalvoHpglControllerDialogBase {
public:
    static constexpr std::string_view kWindowName = "IDD_CALIBRATE_HPGL";
    static constexpr std::int32_t kDialogNumber = 2155;
    /// The result that asks for the manual entry dialog.
    static constexpr std::uint32_t kEdit = 0x62456474;  // 'bEdt'

    enum Step : int { kIntro = 0, kMoveBlade = 1, kMoveLaser = 2 };

    using CZM_TalvoHpglControllerDialogBase::CZM_TalvoHpglControllerDialogBase;

    /// "ok  " with the offset stored, "bEdt" for typing it, else "not!".
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool InitPage() override;
    bool OnCommand(std::uint32_t command) override;
    void OnPadConfirm(int x, int y) override;
    void OnCancel() override;

    virtual void ConnectDevice();
    void ShowStep(int step);
    void OnNext();
    void OnPrevious();
    void OnEdit();
    void StepBy(int delta);
    void RememberPosition();
    void EndWith(std::int32_t result);
    int GetStep() const { return step_; }

protected:
    void EnterStep0();
    void EnterStep1();
    virtual void EnterStep2() = 0;
    virtual void ApplyCalibration() = 0;
    /// Buttons and pad of the laser step, once the head is back over the cross.
    void ShowLaserStep();

    int rememberedX_ = 0;
    int rememberedY_ = 0;
    int startX_ = 0;
    int startY_ = 0;

private:
    CZM_ControlButton next_;
    CZM_ControlButton previous_;
    int step_ = kIntro;
};

class CZM_TalvoOstralCalibrateDialog final : public CZM_TalvoHpglCalibrateDialog {
public:
    using CZM_TalvoHpglCalibrateDialog::CZM_TalvoHpglCalibrateDialog;

    void ConnectDevice() override;
    void OnPollTimer() override;

protected:
    void EnterStep2() override;
    void ApplyCalibration() override;
};
