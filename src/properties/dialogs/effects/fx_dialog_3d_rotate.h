// CZM_TalvoFxDialog_3dRotate: three angles and the perspective, each as a field and a slider.
#pragma once

#include "operations/effects/fx_3d_rotate.h"
#include "properties/dialogs/effects/fx_dialog.h"
#include "ui/controls/control_slider.h"

#include <array>

class CZM_TalvoFxDialog_3dRotate : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_3dRotate(CZM_TalvoWorkspaceUI& workspace,
                                        CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;
    bool OnOwnCommand(std::uint32_t command) override;

private:
    /// Gives value `index` (0..2 the angles, 3 the perspective) to the settings.
    bool Store(int index, double value);
    double Stored(int index) const;
    void ShowValue(int index);

    CZM_TalvoFx3dRotate effect_;
    std::array<CZM_ControlEditBox, 4> fields_;
    std::array<CZM_ControlSlider, 4> sliders_;
};
