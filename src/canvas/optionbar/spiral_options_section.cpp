/*
 * Moves the spiral settings between the preferences and four controls, and notifies the current
 * tool after each accepted change. Numbers are written back by Commit, the check box by OnCommand.
 * The inner radius is kept in inches but shown in the document's units, so unitFactor_ has to
 * match the field's unit whenever the radius is shown or read.
 */
#include "canvas/optionbar/spiral_options_section.h"

#include "document/document.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

namespace {

namespace Control {
constexpr std::uint32_t Turns = FourCharCode("eTrn");
constexpr std::uint32_t Growth = FourCharCode("eDiv");
constexpr std::uint32_t InnerRadius = FourCharCode("eIrd");
constexpr std::uint32_t Clockwise = FourCharCode("cClk");
}  // namespace Control

}  // namespace

CZM_TalvoFooterSectionUI_ToolShapeSpiral::CZM_TalvoFooterSectionUI_ToolShapeSpiral(
    CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

bool CZM_TalvoFooterSectionUI_ToolShapeSpiral::InitControls()
{
    // The chain stops at the first control that cannot be attached, leaving those after it
    // unbound.
    const bool bound = AttachControl(Control::Turns, turns_) && AttachControl(Control::Growth, growth_)
        && AttachControl(Control::InnerRadius, innerRadius_) && AttachControl(Control::Clockwise, clockwise_);
    return bound;
}

bool CZM_TalvoFooterSectionUI_ToolShapeSpiral::InitValues()
{
    // Holds a reference, so the loop below configures the member fields themselves and not copies.
    struct Spin {
        CZM_ControlEditBox& field;
        double minimum;
        double maximum;
        double step;
        int precision;
    };
    for (const Spin& spin : {Spin {turns_, 1.0, 50.0, 1.0, 2}, Spin {growth_, 0.1, 100.0, 0.01, 2},
                             Spin {innerRadius_, 0.0, 100.0, 0.1, 3}}) {
        spin.field.SetInputType(EditInputType::UnsignedDecimal);
        spin.field.SetTabNotify(*this, 0);
        spin.field.AttachSpinArrows(spin.minimum, spin.maximum, spin.step);
        KeepArrowsBesideField(spin.field);
        spin.field.SetPrecision(spin.precision);
        CommitOnSteps(spin.field);
    }
    UpdateFromDocument();
    return true;
}

void CZM_TalvoFooterSectionUI_ToolShapeSpiral::SetUnits(int unitIndex)
{
    // Factor and field unit change together; the number already shown is not converted here. A
    // stored 0.5 inch reads 12.7 with the millimetre factor and 1.27 with the centimetre one. Any
    // other index falls back to inches.
    switch (unitIndex) {
    case 1:
        unitFactor_ = 25.4;
        innerRadius_.SetUnit(MeasureUnit::Millimetre, false);
        break;
    case 2:
        unitFactor_ = 2.54;
        innerRadius_.SetUnit(MeasureUnit::Centimetre, false);
        break;
    default:
        unitFactor_ = 1.0;
        innerRadius_.SetUnit(MeasureUnit::Inch, false);
        break;
    }
}

void CZM_TalvoFooterSectionUI_ToolShapeSpiral::UpdateFromDocument()
{
    const CZM_TalvoDocument* document = Workspace().GetDocument();
    if (document == nullptr) {
        return;
    }
    // Must come before the fields are filled, because the radius below is multiplied by the factor
    // this sets.
    SetUnits(static_cast<int>(document->GetUnits()));
    const CZM_Preferences& preferences = ThePreferences();
    turns_.SetDouble(preferences.spiralTurns, 0, 2, true);
    innerRadius_.SetDouble(preferences.spiralInnerRadius * unitFactor_, 0, 3, true);
    growth_.SetDouble(preferences.spiralGrowth, 0, 2, true);
    clockwise_.SetCheck(preferences.spiralClockwise ? 1 : 0, true);
}

void CZM_TalvoFooterSectionUI_ToolShapeSpiral::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    Commit(previousControl);
}

void CZM_TalvoFooterSectionUI_ToolShapeSpiral::Commit(std::uint32_t control)
{
    CZM_Preferences& preferences = ThePreferences();
    CZM_ControlEditBox* field = control == Control::Turns ? &turns_
        : control == Control::Growth                      ? &growth_
        : control == Control::InnerRadius                 ? &innerRadius_
                                                          : nullptr;
    double value = 0.0;
    // Leaving a control that is not one of the three number fields ends here too.
    if (field == nullptr || !field->GetDoubleChecked(value)) {
        return;
    }
    if (control == Control::InnerRadius) {
        // Zero is a valid inner radius, unlike the turns and growth below, which must be above
        // zero.
        if (value < 0.0) {
            innerRadius_.SetDouble(preferences.spiralInnerRadius * unitFactor_, 0, 3, true);
            return;
        }
        // Back to inches: 50.8 typed in millimetres is stored as 2.0.
        preferences.spiralInnerRadius = value / unitFactor_;
    } else {
        double& stored = control == Control::Turns ? preferences.spiralTurns : preferences.spiralGrowth;
        // Written as a negation so that a NaN, which fails every comparison, is refused as well.
        if (!(value > 0.0)) {
            field->SetDouble(stored, 0, 2, true);
            return;
        }
        stored = value;
    }
    NotifyCurrentTool();
}

bool CZM_TalvoFooterSectionUI_ToolShapeSpiral::OnCommand(std::uint32_t command)
{
    if (command != Control::Clockwise) {
        return false;
    }
    // Copies the state the box now has instead of flipping the stored value, so the two cannot
    // drift apart.
    ThePreferences().spiralClockwise = clockwise_.IsChecked();
    NotifyCurrentTool();
    return true;
}
