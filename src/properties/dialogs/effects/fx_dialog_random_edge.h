// CZM_TalvoFxDialog_RandomEdge: the largest displacement (storage units) of the random edge.
#pragma once

#include "operations/effects/fx_random_edge.h"
#include "properties/dialogs/effects/fx_dialog.h"
#include "ui/base/four_char_code.h"

// Holds the effect and its single field, which the base class reaches through the overrides.
// BindControls has to attach maximum_ before the other methods use it, since OnValueChanged
// recognises the field by the signature of the attached control.
class CZM_TalvoFxDialog_RandomEdge : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_RandomEdge(CZM_TalvoWorkspaceUI& workspace,
                                          CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override { return AttachControl(FourCharCode("eMax"), maximum_); }
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;

private:
    CZM_TalvoFxRandomEdge effect_;
    CZM_ControlEditBox maximum_;
};
