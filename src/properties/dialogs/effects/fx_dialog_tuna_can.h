// CZM_TalvoFxDialog_TunaCan: the tilt angle and the can's diameter, which opens at 1.1 times the
// selection's width.
#pragma once

#include "operations/effects/fx_tuna_can.h"
#include "properties/dialogs/effects/fx_dialog_angle_length.h"
#include "ui/base/four_char_code.h"

class CZM_TalvoFxDialog_TunaCan : public CZM_TalvoFxDialogAngleLength {
public:
    explicit CZM_TalvoFxDialog_TunaCan(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr)
        : CZM_TalvoFxDialogAngleLength(workspace, overlay, CZM_FxKind::TunaCan, FourCharCode("eDia"))
    { }

protected:
    CZM_TalvoFx& Effect() override { return effect_; }
    double GetAngle() const override { return effect_.Settings().GetAngle(); }
    bool SetAngle(double degrees) override { return effect_.Settings().SetAngle(degrees); }
    double GetLength() const override { return effect_.Settings().GetDiameter(); }
    bool SetLength(double inches) override { return effect_.Settings().SetDiameter(inches); }
    void ShowSettings() override
    {
        // An empty selection keeps the default diameter: a can of no size has no shape.
        (void)effect_.Settings().SetDiameter(1.1 * effect_.GetFrame().Width());
        CZM_TalvoFxDialogAngleLength::ShowSettings();
    }

private:
    CZM_TalvoFxTunaCan effect_;
};
