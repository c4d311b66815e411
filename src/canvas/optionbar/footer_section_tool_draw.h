// CZM_TalvoFooterSectionUI_ToolDraw: the pen tool's section of the option bar: four buttons that
// make nodes corners, cusps, smooth or symmetric. While a path is being drawn they set the kind
// of the node the pen places next (no undo step: the node is not placed yet); while the node
// tool edits the pen's path as a temporary tool they convert the selected nodes, as one undo step.
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "geometry/paths/path_flags.h"
#include "ui/controls/control_button.h"

#include <array>

class CZM_TalvoFooterSectionUI_ToolDraw : public CZM_TalvoFooterSectionUI {
public:
    explicit CZM_TalvoFooterSectionUI_ToolDraw(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoFooterSectionUI_ToolDraw() override;

    bool InitControls() override;
    bool OnCommand(std::uint32_t command) override;

    void ConvertNodes(CZM_NodeKind kind);

private:
    std::array<CZM_ControlButton, 4> buttons_;  // corner, cusp, smooth, symmetric
};
