/*
 * Reuses the thickness section for the stencil bridge width and adds an invert option.
 * StoredThickness points the inherited field at the width preference, while the invert box is
 * attached, hidden and still loaded from its own preference.
 */
#include "canvas/optionbar/footer_section_tool_stencil_bridge.h"

#include "foundation/preferences/preferences.h"

CZM_TalvoFooterSectionUI_ToolStencilBridge::CZM_TalvoFooterSectionUI_ToolStencilBridge(
    CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI_ToolTip(workspace)
{ }

double& CZM_TalvoFooterSectionUI_ToolStencilBridge::StoredThickness()
{
    return ThePreferences().stencilWidth;
}

bool CZM_TalvoFooterSectionUI_ToolStencilBridge::InitControls()
{
    if (!CZM_TalvoFooterSectionUI_ToolTip::InitControls() || !AttachControl(kInvert, invert_)) {
        return false;
    }
    invert_.Show(false);
    return true;
}

void CZM_TalvoFooterSectionUI_ToolStencilBridge::UpdateFromDocument()
{
    CZM_TalvoFooterSectionUI_ToolTip::UpdateFromDocument();
    // The hidden box must mirror the preference, because OnCommand stores whatever the box holds.
    invert_.SetCheck(ThePreferences().stencilNegative ? 1 : 0, true);
}

bool CZM_TalvoFooterSectionUI_ToolStencilBridge::OnCommand(std::uint32_t command)
{
    if (command != kInvert) {
        return false;
    }
    ThePreferences().stencilNegative = invert_.IsChecked();
    return true;
}
