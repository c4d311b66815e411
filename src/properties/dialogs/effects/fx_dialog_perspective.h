// CZM_TalvoFxDialog_Perspective: the three rotation angles of the perspective effect, in degrees
// whatever the document's unit.
#pragma once

#include "operations/effects/fx_perspective.h"
#include "properties/dialogs/effects/fx_dialog.h"

#include <array>

// Keeps the angles in effect_ and mirrors them in angles_, while the base class works through the
// overrides to bind, fill and read the fields.
class CZM_TalvoFxDialog_Perspective : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_Perspective(CZM_TalvoWorkspaceUI& workspace,
                                           CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;

private:
    // Index 0 is X, 1 is Y and anything else Z; false means that the settings refused the angle.
    bool Store(int index, double degrees);

    CZM_TalvoFxPerspective effect_;
    std::array<CZM_ControlEditBox, 3> angles_;
};
