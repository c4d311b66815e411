// CZM_TalvoFooterSectionUI_ToolErase: the eraser's section of the option bar: the tip thickness
// (`erase_thick`), the tip shape, round or square (`erase_shape`), and whether erased closed
// outlines stay closed (`erase_keep_closed`). The eraser reads them at its next stroke.
#pragma once

#include "canvas/optionbar/footer_section_tool_tip.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"

class CZM_TalvoFooterSectionUI_ToolErase : public CZM_TalvoFooterSectionUI_ToolTip {
public:
    static constexpr std::uint32_t kShape = 0x6D536870;  // 'mShp'
    static constexpr std::uint32_t kKeepClosed = 0x63436C73;  // 'cCls'

    explicit CZM_TalvoFooterSectionUI_ToolErase(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    /// The thickness field, and the two tip shapes in the list.
    bool InitValues() override;
    void UpdateFromDocument() override;
    bool OnCommand(std::uint32_t command) override;

    CZM_ControlDropList& ShapeList() { return shape_; }
    CZM_ControlCheckBox& KeepClosedBox() { return keepClosed_; }

protected:
    double& StoredThickness() override;

private:
    CZM_ControlDropList shape_;
    CZM_ControlCheckBox keepClosed_;
};
