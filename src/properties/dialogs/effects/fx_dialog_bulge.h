// CZM_TalvoFxDialog_Bulge: the amount (document unit) and tangent (percent) of each side of the
// bulge, and how the bottom follows the top and the right the left.
#pragma once

#include "operations/effects/fx_bulge.h"
#include "properties/dialogs/effects/fx_dialog.h"
#include "ui/controls/control_drop_list.h"

#include <array>

class CZM_TalvoFxDialog_Bulge : public CZM_TalvoFxDialog {
public:
    explicit CZM_TalvoFxDialog_Bulge(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;
    bool OnOwnCommand(std::uint32_t command) override;
    void UpdateUnitLabels(int unitCode) override;

private:
    /// Sides in the order top, bottom, left, right.
    void StoreAmount(int side, double inches);
    void StoreTangent(int side, double percent);
    void ShowSide(int side);
    /// Greys out the second side of a linked pair.
    void ShowLinks();

    CZM_TalvoFxBulge effect_;
    std::array<CZM_ControlEditBoxMeasure, 4> amounts_;
    std::array<CZM_ControlEditBox, 4> tangents_;
    CZM_ControlDropList topBottom_;
    CZM_ControlDropList leftRight_;
};
