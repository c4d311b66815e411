// CZM_TalvoFxDialog_SphericalMap: the spherical map's strength in percent, -100 to 100.
#pragma once

#include "operations/effects/fx_spherical_map.h"
#include "properties/dialogs/effects/fx_dialog_whole_amount.h"
#include "ui/base/four_char_code.h"

// Maps the shared whole-number field onto the effect's strength. Field handling, spin arrows and
// previews come from the base class, which asks GetAmount for the number to show and offers
// SetAmount each number it reads; false refuses it.
class CZM_TalvoFxDialog_SphericalMap : public CZM_TalvoFxDialogWholeAmount {
public:
    explicit CZM_TalvoFxDialog_SphericalMap(CZM_TalvoWorkspaceUI& workspace,
                                            CZM_CanvasOverlay* overlay = nullptr)
        : CZM_TalvoFxDialogWholeAmount(workspace, overlay, CZM_FxKind::SphericalMap, FourCharCode("eMax"))
    { }

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    int GetAmount() const override { return effect_.Settings().GetStrength(); }
    bool SetAmount(int amount) override { return effect_.Settings().SetStrength(amount); }

private:
    CZM_TalvoFxSphericalMap effect_;
};
