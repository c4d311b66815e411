// CZM_TalvoFooterSectionUI_ToolTip: the part the brush and eraser sections share: the thickness of
// the tool's tip, a length shown in the document's units and stored in inches in the preferences.
// A thickness of zero or less is refused and the stored one shown again.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_edit_box_measure.h"

class CZM_TalvoFooterSectionUI_ToolTip : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kThickness = 0x65526164;  // 'eRad'

    bool InitControls() override;
    bool InitValues() override;
    void UpdateFromDocument() override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    CZM_ControlEditBoxMeasure& ThicknessField() { return thickness_; }
    /// Inches to the unit shown: 1.0, 25.4 or 2.54.
    double GetUnitFactor() const { return unitFactor_; }

protected:
    explicit CZM_TalvoFooterSectionUI_ToolTip(CZM_TalvoWorkspaceUI& workspace);
    /// The preference the field edits, inches.
    virtual double& StoredThickness() = 0;

private:
    void ShowStored();

    CZM_ControlEditBoxMeasure thickness_;
    double unitFactor_ = 1.0;
};

/// The brush's section: the tip thickness (`brush_thick`).
class CZM_TalvoFooterSectionUI_ToolBrush : public CZM_TalvoFooterSectionUI_ToolTip {
public:
    explicit CZM_TalvoFooterSectionUI_ToolBrush(CZM_TalvoWorkspaceUI& workspace);

protected:
    double& StoredThickness() override;
};
