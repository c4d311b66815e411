// CZM_TalvoFxDialog_Arch: the ellipse's two diameters, the offset and the position and alignment
// choices of the arch effect; lengths in the document's unit.
#pragma once

#include "operations/effects/fx_arch.h"
#include "properties/dialogs/effects/fx_dialog.h"
#include "ui/controls/control_drop_list.h"

#include <array>

class CZM_TalvoFxDialog_Arch : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_Arch(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;
    bool OnOwnCommand(std::uint32_t command) override;
    void UpdateUnitLabels(int unitCode) override;
    void StartFromMetricValues() override;

private:
    bool Store(int index, double inches);
    double Stored(int index) const;

    CZM_TalvoFxArch effect_;
    std::array<CZM_ControlEditBoxMeasure, 3> lengths_;  // X diameter, Y diameter, offset
    CZM_ControlDropList position_;
    CZM_ControlDropList alignment_;
};
