// CZM_TalvoFooterSectionUI_ToolRuler: the ruler's section of the option bar, its readout: the
// start of the measured line, its horizontal and vertical extent, its length (all in the
// document's units) and its angle in degrees, positive downward to the right. It is empty each
// time it is shown and keeps the last measurement until then. While shown it is the ruler tool's
// readout.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "canvas/tools/ruler_tool.h"
#include "ui/controls/control_static_text.h"

class CZM_TalvoFooterSectionUI_ToolRuler : public CZM_TalvoFooterSectionUI, public CZM_RulerReadout {
public:
    explicit CZM_TalvoFooterSectionUI_ToolRuler(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI_ToolRuler() override;

    bool InitControls() override;
    bool InitValues() override { return true; }
    /// Empties the readout.
    void UpdateFromDocument() override;
    /// Becomes the ruler tool's readout while shown.
    void OnShow(bool shown) override;
    void ShowMeasurement(double x1, double y1, double x2, double y2) override;

    const CZM_ControlStaticText& Position() const { return position_; }
    const CZM_ControlStaticText& Size() const { return size_; }
    const CZM_ControlStaticText& Distance() const { return distance_; }
    const CZM_ControlStaticText& Angle() const { return angle_; }

private:
    CZM_TalvoToolUI_Ruler* Ruler() const;

    CZM_ControlStaticText position_;
    CZM_ControlStaticText size_;
    CZM_ControlStaticText distance_;
    CZM_ControlStaticText angle_;
};
