// CZM_TalvoFooterSectionUI_ToolArrowNode: the node tool's section of the option bar: four buttons
// that make the selected nodes corners, cusps, smooth or symmetric, each through the window's
// node command of that kind (one undo step each).
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_button.h"

#include <array>

class CZM_TalvoFooterSectionUI_ToolArrowNode : public CZM_TalvoFooterSectionUI {
public:
    explicit CZM_TalvoFooterSectionUI_ToolArrowNode(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI_ToolArrowNode() override;

    bool InitControls() override;
    /// The conversion buttons run the node commands and answer their result; 'bFEn' and 'bFEp'
    /// set the document's node option to 0 and 1.
    bool OnCommand(std::uint32_t command) override;

private:
    std::array<CZM_ControlButton, 4> buttons_;  // corner, cusp, smooth, symmetric
};
