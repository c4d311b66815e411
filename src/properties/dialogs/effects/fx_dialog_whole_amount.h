// CZM_TalvoFxDialogWholeAmount: what the barrel distortion and spherical map dialogs share, one
// whole-number field from -100 to 100; a refused value puts the stored one back.
#pragma once

#include "properties/dialogs/effects/fx_dialog.h"

class CZM_TalvoFxDialogWholeAmount : public CZM_TalvoFxDialog {
protected:
    CZM_TalvoFxDialogWholeAmount(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay, CZM_FxKind kind,
                                 std::uint32_t field);

    virtual int GetAmount() const = 0;
    virtual bool SetAmount(int amount) = 0;

    bool BindControls() override { return AttachControl(field_, amount_); }
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;

private:
    std::uint32_t field_;
    CZM_ControlEditBox amount_;
};
