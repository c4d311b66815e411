// CZM_TalvoFxDialog_BarrelDistortion: the barrel distortion's amount, -100 to 100.
#pragma once

#include "operations/effects/fx_barrel_distortion.h"
#include "properties/dialogs/effects/fx_dialog_whole_amount.h"
#include "ui/base/four_char_code.h"

// Ties the shared whole-number field to the distortion effect. The base class reads and shows the
// field and calls GetAmount and SetAmount, which pass the number unchanged to the effect's
// settings; a false from SetAmount tells the base that the number was refused.
class CZM_TalvoFxDialog_BarrelDistortion : public CZM_TalvoFxDialogWholeAmount {
public:
    explicit CZM_TalvoFxDialog_BarrelDistortion(CZM_TalvoWorkspaceUI& workspace,
                                                CZM_CanvasOverlay* overlay = nullptr)
        : CZM_TalvoFxDialogWholeAmount(workspace, overlay, CZM_FxKind::BarrelDistortion, FourCharCode("eThr"))
    { }

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    int GetAmount() const override { return effect_.Settings().GetAmount(); }
    bool SetAmount(int amount) override { return effect_.Settings().SetAmount(amount); }

private:
    CZM_TalvoFxBarrelDistortion effect_;
};
