// CZM_TalvoFxDialogAngleLength: what the title crawl and tuna can dialogs share, an angle in
// degrees and a length shown in the document's unit.
#pragma once

#include "properties/dialogs/effects/fx_dialog.h"

class CZM_TalvoFxDialogAngleLength : public CZM_TalvoFxDialog {
protected:
    CZM_TalvoFxDialogAngleLength(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay, CZM_FxKind kind,
                                 std::uint32_t lengthField);

    virtual double GetAngle() const = 0;
    virtual bool SetAngle(double degrees) = 0;
    /// Inches.
    virtual double GetLength() const = 0;
    virtual bool SetLength(double inches) = 0;

    bool BindControls() override;
    void SetUpFields() override;
    void ShowSettings() override;
    bool ReadSettings() override;
    int OnValueChanged(std::uint32_t control) override;
    void UpdateUnitLabels(int unitCode) override { length_.SetUnit(FxMeasureUnit(unitCode), true); }

private:
    std::uint32_t lengthField_;
    CZM_ControlEditBox angle_;
    CZM_ControlEditBoxMeasure length_;
};
