// CZM_TalvoFooterSectionUI_ToolTextArch: the arch text tool's section of the option bar: the
// radius (a length in the document's units), the angle in degrees and the position (over the top
// or along the bottom) of the selected arch texts. Each change is one undo step. The radius and
// the position also become what the next new arch text starts with, even when no arch text is
// selected.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"

class CZM_TalvoFooterSectionUI_ToolTextArch : public CZM_TalvoFooterSectionUI {
public:
    explicit CZM_TalvoFooterSectionUI_ToolTextArch(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI_ToolTextArch() override;

    bool InitControls() override;
    bool InitValues() override;
    /// The position list.
    bool OnCommand(std::uint32_t command) override;
    /// Leaving the radius or the angle commits it; an empty field commits nothing.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void UpdateFromDocument() override;
    /// Shows the first selected arch text's values, or the defaults of new ones.
    void OnTextOptionChanged(CZM_TalvoSelection* selection) override;

    CZM_ControlEditBoxMeasure& RadiusField() { return radius_; }
    CZM_ControlEditBox& AngleField() { return angle_; }
    CZM_ControlDropList& PositionList() { return position_; }

private:
    void CommitRadius();
    void CommitAngle();

    CZM_ControlEditBoxMeasure radius_;
    CZM_ControlEditBox angle_;
    CZM_ControlDropList position_;
    double unitFactor_ = 1.0;  // display units per inch
};
