// CZM_TalvoFooterSectionUI_ToolCrop: the crop tool's section of the option bar: whether the crop
// cuts only the selected objects instead of every object of the page (`crop_selection`).
#pragma once

#include "canvas/optionbar/footer_section_ui.h"
#include "ui/controls/control_check_box.h"

class CZM_TalvoFooterSectionUI_ToolCrop : public CZM_TalvoFooterSectionUI {
public:
    static constexpr std::uint32_t kSelectionOnly = 0x6353656C;  // 'cSel'

    explicit CZM_TalvoFooterSectionUI_ToolCrop(CZM_TalvoWorkspaceUI& workspace);

    bool InitControls() override;
    void UpdateFromDocument() override;
    bool OnCommand(std::uint32_t command) override;

    CZM_ControlCheckBox& SelectionOnlyBox() { return selectionOnly_; }

private:
    CZM_ControlCheckBox selectionOnly_;
};
