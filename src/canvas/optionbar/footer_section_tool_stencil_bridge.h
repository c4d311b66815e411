// CZM_TalvoFooterSectionUI_ToolStencilBridge: the stencil bridge tool's section of the option bar:
// the bridge width (`stencil_width`, a length in the document's units; zero or less is refused).
// The invert option (`stencil_neg`) has a check box in the window that stays hidden, so the
// preference keeps its value.
#pragma once

#include "canvas/optionbar/footer_section_tool_tip.h"
#include "ui/controls/control_check_box.h"

class CZM_TalvoFooterSectionUI_ToolStencilBridge : public CZM_TalvoFooterSectionUI_ToolTip {
public:
    static constexpr std::uint32_t kInvert = 0x634E6567;  // 'cNeg'

    explicit CZM_TalvoFooterSectionUI_ToolStencilBridge(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    void UpdateFromDocument() override;
    bool OnCommand(std::uint32_t command) override;

protected:
    double& StoredThickness() override;

private:
    CZM_ControlCheckBox invert_;
};
