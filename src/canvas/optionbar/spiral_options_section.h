// CZM_TalvoFooterSectionUI_ToolShapeSpiral: the option bar's section for the spiral tool: how many
// turns, how fast the spiral grows, its inner radius (a length in the document's units) and
// whether it turns clockwise. The values live in the preferences for the run only; each accepted
// change reaches the current tool, which rebuilds the spiral it drew last.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"

class CZM_TalvoFooterSectionUI_ToolShapeSpiral : public CZM_TalvoFooterSectionUI {
public:
    static constexpr const char* kWindowName = "IDD_FOOTER_TOOL_SHAPESPIRAL4";
    static constexpr std::uint32_t kPaneCode = 0x7646746E;  // 'vFtn'
    static constexpr std::int32_t kDialogNumber = 2205;

    explicit CZM_TalvoFooterSectionUI_ToolShapeSpiral(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    bool InitValues() override;
    bool OnCommand(std::uint32_t command) override;
    /// Leaving a field commits it: an unreadable number changes nothing, an invalid one is put
    /// back to the value in use.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void UpdateFromDocument() override;

    /// Display units: 0 inches, 1 millimetres, 2 centimetres.
    void SetUnits(int unitIndex);
    double GetUnitFactor() const { return unitFactor_; }

private:
    void Commit(std::uint32_t control);

    CZM_ControlEditBox turns_;
    CZM_ControlEditBox growth_;
    CZM_ControlEditBoxMeasure innerRadius_;
    CZM_ControlCheckBox clockwise_;
    double unitFactor_ = 1.0;  // document units per inch
};
