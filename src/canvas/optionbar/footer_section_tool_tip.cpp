/*
 * Edits one thickness preference through a length field, converting between stored inches and the
 * unit shown. The base class does the work and reaches the preference through the virtual
 * StoredThickness, so a tool's section only names which value it edits. UpdateFromDocument picks
 * the unit factor that both showing and committing rely on.
 */
#include "canvas/optionbar/footer_section_tool_tip.h"

#include "document/document.h"
#include "foundation/preferences/preferences.h"
#include "workspace/workspace_ui.h"

#include <cmath>

namespace {

// These limits are given to the spin arrows. OnFocusChange itself asks only for a finite length
// above zero.
constexpr double kMinimum = 0.1;  // in the unit shown
constexpr double kMaximum = 99999.0;
constexpr double kStep = 0.25;

}  // namespace

CZM_TalvoFooterSectionUI_ToolTip::CZM_TalvoFooterSectionUI_ToolTip(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolTip::InitControls()
{
    return AttachControl(kThickness, thickness_);
}

bool CZM_TalvoFooterSectionUI_ToolTip::InitValues()
{
    thickness_.SetInputType(EditInputType::SignedDecimal);
    thickness_.SetTabNotify(*this, 0);
    thickness_.AttachSpinArrows(kMinimum, kMaximum, kStep);
    KeepArrowsBesideField(thickness_);
    thickness_.SetPrecision(3);
    CommitOnSteps(thickness_);
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolTip::UpdateFromDocument()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    const int units = document != nullptr ? static_cast<int>(document->GetUnits()) : 0;
    // Value 1 selects millimetres and 2 centimetres; any other value, or no document, falls to
    // inches.
    switch (units) {
    case 1:
        unitFactor_ = 25.4;
        thickness_.SetUnit(MeasureUnit::Millimetre, true);
        break;
    case 2:
        unitFactor_ = 2.54;
        thickness_.SetUnit(MeasureUnit::Centimetre, true);
        break;
    default:
        unitFactor_ = 1.0;
        thickness_.SetUnit(MeasureUnit::Inch, true);
        break;
    }
    ShowStored();
}

void CZM_TalvoFooterSectionUI_ToolTip::ShowStored()
{
    // A stored 0.5 inch shows as 12.7 in millimetres or 1.27 in centimetres.
    thickness_.SetDouble(StoredThickness() * unitFactor_, 0, 3, true);
}

void CZM_TalvoFooterSectionUI_ToolTip::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    if (previousControl != kThickness) {
        return;
    }
    double value = 0.0;
    if (!thickness_.GetDoubleChecked(value)) {
        ShowStored();
        return;
    }
    const double inches = value / unitFactor_;
    // NaN fails the first test; infinity passes it and is stopped by the second.
    if (inches > 0.0 && std::isfinite(inches)) {
        // Writes through the reference into the preference itself, with no undo step.
        StoredThickness() = inches;
    } else {
        ShowStored();
    }
}

CZM_TalvoFooterSectionUI_ToolBrush::CZM_TalvoFooterSectionUI_ToolBrush(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI_ToolTip(workspace)
{ }

// Returning a reference lets the base class both read and replace the value.
double& CZM_TalvoFooterSectionUI_ToolBrush::StoredThickness()
{
    return ThePreferences().brushThickness;
}
