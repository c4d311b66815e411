/*
 * Adds a tip shape list and a keep-closed box to the thickness field of the section it derives
 * from. Attaching, filling and refreshing each run the base class's step too, while
 * StoredThickness supplies the eraser's own preference by reference. Choices in the two added
 * controls go straight into the preferences.
 */
#include "canvas/optionbar/footer_section_tool_erase.h"

#include "foundation/preferences/preferences.h"
#include "string_ids/freehand_tools.h"

CZM_TalvoFooterSectionUI_ToolErase::CZM_TalvoFooterSectionUI_ToolErase(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI_ToolTip(workspace)
{ }

double& CZM_TalvoFooterSectionUI_ToolErase::StoredThickness()
{
    return ThePreferences().eraseThickness;
}

bool CZM_TalvoFooterSectionUI_ToolErase::InitControls()
{
    return CZM_TalvoFooterSectionUI_ToolTip::InitControls() && AttachControl(kShape, shape_)
        && AttachControl(kKeepClosed, keepClosed_);
}

bool CZM_TalvoFooterSectionUI_ToolErase::InitValues()
{
    // Round is item 0 and square item 1, the same numbers that OnCommand stores in eraseShape.
    shape_.RemoveAll();
    shape_.AddItemById(strings::EraserTipRound);
    shape_.AddItemById(strings::EraserTipSquare);
    return CZM_TalvoFooterSectionUI_ToolTip::InitValues();
}

void CZM_TalvoFooterSectionUI_ToolErase::UpdateFromDocument()
{
    CZM_TalvoFooterSectionUI_ToolTip::UpdateFromDocument();
    // Every stored value other than 0 shows as square.
    shape_.SetCurSel(ThePreferences().eraseShape == 0 ? 0 : 1);
    keepClosed_.SetCheck(ThePreferences().eraseKeepClosed ? 1 : 0, true);
}

bool CZM_TalvoFooterSectionUI_ToolErase::OnCommand(std::uint32_t command)
{
    if (command == kKeepClosed) {
        ThePreferences().eraseKeepClosed = keepClosed_.IsChecked();
        return true;
    }
    if (command == kShape) {
        const int index = shape_.GetCurSel();
        if (index >= 0) {
            ThePreferences().eraseShape = index;
        }
        return true;
    }
    return false;
}
