/*
 * Ties one check box to the cropSelection preference: UpdateFromDocument shows the stored value,
 * and the box's command writes it back.
 */
#include "canvas/optionbar/footer_section_tool_crop.h"

#include "foundation/preferences/preferences.h"

CZM_TalvoFooterSectionUI_ToolCrop::CZM_TalvoFooterSectionUI_ToolCrop(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolCrop::InitControls()
{
    return AttachControl(kSelectionOnly, selectionOnly_);
}

void CZM_TalvoFooterSectionUI_ToolCrop::UpdateFromDocument()
{
    selectionOnly_.SetCheck(ThePreferences().cropSelection ? 1 : 0, true);
}

bool CZM_TalvoFooterSectionUI_ToolCrop::OnCommand(std::uint32_t command)
{
    if (command != kSelectionOnly) {
        return false;
    }
    // The command carries no state of its own, so the box is read.
    ThePreferences().cropSelection = selectionOnly_.IsChecked();
    return true;
}
