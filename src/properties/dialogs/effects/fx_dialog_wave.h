// CZM_TalvoFxDialog_Wave: cycles per inch and amplitude (inches) of the wave effect.
#pragma once

#include "operations/effects/fx_wave.h"
#include "properties/dialogs/effects/fx_dialog.h"

class CZM_TalvoFxDialog_Wave : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_Wave(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;

private:
    CZM_TalvoFxWave effect_;
    CZM_ControlEditBox cycles_;
    CZM_ControlEditBox amplitude_;
};
