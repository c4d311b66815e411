/*
 * Pairs a field's text with its exact length, so rounding is not read back.
 */
#include "properties/dialogs/shown_measure.h"

#include "ui/controls/control_edit_box_measure.h"

void CZM_ShownMeasure::Load(const CZM_ControlEditBoxMeasure& box, double inches)
{
    shown_ = box.GetFullText();
    inches_ = inches;
    loaded_ = true;
}

bool CZM_ShownMeasure::Read(const CZM_ControlEditBoxMeasure& box, double unitFactor, double& inches) const
{
    double typed = 0.0;
    if (!box.GetDoubleChecked(typed)) {
        return false;
    }
    // If 1.23456 inches shows as 1.235, the untouched text returns 1.23456; retyping another
    // number returns that number divided by unitFactor.
    inches = loaded_ && box.GetFullText() == shown_ ? inches_ : typed / unitFactor;
    return true;
}
