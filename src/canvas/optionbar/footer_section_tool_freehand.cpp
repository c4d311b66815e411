/*
 * Edits the freehand smoothness preference through a whole-number field with arrows. Typed text is
 * checked when the focus leaves the field, and UpdateFromDocument both fills the field at the
 * start and restores it after a refusal.
 */
#include "canvas/optionbar/footer_section_tool_freehand.h"

#include "canvas/optionbar/typed_number.h"

#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"

CZM_TalvoFooterSectionUI_ToolFreehand::CZM_TalvoFooterSectionUI_ToolFreehand(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolFreehand::InitControls()
{
    return AttachControl(kSmoothness, smoothness_);
}

bool CZM_TalvoFooterSectionUI_ToolFreehand::InitValues()
{
    smoothness_.SetInputType(EditInputType::UnsignedInteger);
    smoothness_.SetTabNotify(*this, 0);
    smoothness_.AttachSpinArrows(0.0, kMaxSmoothness, 1.0);
    KeepArrowsBesideField(smoothness_);
    CommitOnSteps(smoothness_);
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolFreehand::UpdateFromDocument()
{
    // The cast cuts off any fraction for display only; showing the value does not change the
    // preference.
    smoothness_.SetInt(static_cast<int>(ThePreferences().freehandSmooth), true);
}

void CZM_TalvoFooterSectionUI_ToolFreehand::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl != kSmoothness) {
        return;
    }
    CZM_String text;
    smoothness_.GetText(text);
    const std::optional<int> value = ParseWholeNumber(text);
    // Text that gives no number and a number such as 101, above kMaxSmoothness, both end in the
    // else branch.
    if (value && *value >= 0 && *value <= kMaxSmoothness) {
        ThePreferences().freehandSmooth = *value;
    } else {
        UpdateFromDocument();
    }
}
