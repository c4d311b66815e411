/*
 * Handles an angle and a length for dialogs whose subclass keeps the settings behind GetAngle,
 * SetAngle, GetLength and SetLength. Lengths are multiplied by UnitFactor when shown and divided
 * by it when read, so the accessors deal in inches throughout.
 */
#include "properties/dialogs/effects/fx_dialog_angle_length.h"

#include "properties/dialogs/effects/fx_fields.h"
#include "ui/base/four_char_code.h"

namespace {

constexpr std::uint32_t kAngle = FourCharCode("eAng");

}  // namespace

CZM_TalvoFxDialogAngleLength::CZM_TalvoFxDialogAngleLength(CZM_TalvoWorkspaceUI& workspace,
                                                           CZM_CanvasOverlay* overlay, CZM_FxKind kind,
                                                           std::uint32_t lengthField)
    : CZM_TalvoFxDialog(workspace, overlay, kind)
    , lengthField_(lengthField)
{ }

bool CZM_TalvoFxDialogAngleLength::BindControls()
{
    const bool angle = AttachControl(kAngle, angle_);
    // The length is attached even if the angle field is missing.
    return AttachControl(lengthField_, length_) && angle;
}

void CZM_TalvoFxDialogAngleLength::SetUpFields()
{
    (void)angle_.SetInputType(EditInputType::SignedDecimal);
    (void)angle_.AttachSpinArrows(-360.0, 360.0, 1.0);
    (void)length_.SetInputType(EditInputType::UnsignedDecimal);
    (void)length_.AttachSpinArrows(0.01, 100.0, 1.0);
    WatchField(angle_);
    WatchField(length_);
}

void CZM_TalvoFxDialogAngleLength::ShowSettings()
{
    // Refreshes factor and label together before the length is scaled: 2 inches read 50.8 in a
    // millimetre document.
    SetDocumentUnits();
    (void)angle_.SetDouble(GetAngle(), 0, 1, true);
    (void)length_.SetDouble(GetLength() * UnitFactor(), 0, 3, true);
}

bool CZM_TalvoFxDialogAngleLength::ReadSettings()
{
    if (const auto angle = ReadNumber(angle_)) {
        (void)SetAngle(*angle);
    }
    const auto length = ReadNumber(length_);
    // An unreadable length keeps the stored one and counts as success. Only a refused length makes
    // the result false.
    return !length || SetLength(*length / UnitFactor());
}

int CZM_TalvoFxDialogAngleLength::OnValueChanged(std::uint32_t control)
{
    if (control == kAngle) {
        const auto angle = ReadNumber(angle_);
        // Nothing is rewritten or previewed on a refusal. After success the field is filled from
        // the getter, so it shows what was really stored.
        if (!angle || !SetAngle(*angle)) {
            return 0;
        }
        (void)angle_.SetDouble(GetAngle(), 0, 1, true);
    } else if (control == lengthField_) {
        const auto length = ReadNumber(length_);
        if (!length || !SetLength(*length / UnitFactor())) {
            return 0;
        }
        (void)length_.SetDouble(GetLength() * UnitFactor(), 0, 3, true);
    } else {
        return 0;
    }
    PreviewIfLive();
    return 1;
}
