/*
 * Ties a drop list to the preference that says what the eyedropper samples. The list position is
 * stored as the enum value itself, so the filling of the list, UpdateFromDocument and OnCommand
 * all depend on one item order.
 */
#include "canvas/optionbar/footer_section_tool_dropper.h"

#include "foundation/preferences/preferences.h"
#include "string_ids/freehand_tools.h"

CZM_TalvoFooterSectionUI_ToolEyeDropper::CZM_TalvoFooterSectionUI_ToolEyeDropper(
    CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolEyeDropper::InitControls()
{
    return AttachControl(kSample, sample_);
}

bool CZM_TalvoFooterSectionUI_ToolEyeDropper::InitValues()
{
    // The list is emptied first so that a second call does not double its items.
    sample_.RemoveAll();
    sample_.AddItemById(strings::DropperFillAndStroke);
    sample_.AddItemById(strings::DropperFill);
    sample_.AddItemById(strings::DropperStroke);
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolEyeDropper::UpdateFromDocument()
{
    sample_.SetCurSel(static_cast<int>(ThePreferences().dropperSample));
}

bool CZM_TalvoFooterSectionUI_ToolEyeDropper::OnCommand(std::uint32_t command)
{
    if (command != kSample) {
        return false;
    }
    const int index = sample_.GetCurSel();
    // An index outside the enum's range leaves the preference alone, yet the command still counts
    // as handled.
    if (index >= 0 && index <= static_cast<int>(DropperSample::Stroke)) {
        ThePreferences().dropperSample = static_cast<DropperSample>(index);
    }
    return true;
}
