/*
 * Edits three rotation angles, each in its own field, with index 0, 1 and 2 standing for X, Y and
 * Z throughout. A change goes from the field through ReadNumber and Store into the effect's
 * settings, and an accepted one refreshes the preview. Angles are degrees in both places, so no
 * unit factor takes part.
 */
#include "properties/dialogs/effects/fx_dialog_perspective.h"

#include "properties/dialogs/effects/fx_fields.h"
#include "ui/base/four_char_code.h"

namespace {

constexpr std::array<std::uint32_t, 3> kAngles {FourCharCode("eOfx"), FourCharCode("eOfy"),
                                                FourCharCode("eOfz")};

}  // namespace

CZM_TalvoFxDialog_Perspective::CZM_TalvoFxDialog_Perspective(CZM_TalvoWorkspaceUI& workspace,
                                                             CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::Perspective)
{ }

bool CZM_TalvoFxDialog_Perspective::BindControls()
{
    bool all = true;
    for (std::size_t i = 0; i < kAngles.size(); ++i) {
        all = AttachControl(kAngles[i], angles_[i]) && all;
    }
    return all;
}

void CZM_TalvoFxDialog_Perspective::SetUpFields()
{
    for (CZM_ControlEditBox& angle : angles_) {
        (void)angle.SetInputType(EditInputType::SignedDecimal);
        (void)angle.AttachSpinArrows(-360.0, 360.0, 1.0);
        WatchField(angle);
    }
}

// An index other than 0 or 1 goes to Z. The result tells whether the settings took the angle.
bool CZM_TalvoFxDialog_Perspective::Store(int index, double degrees)
{
    CZM_TalvoFxPerspectiveSettings& s = effect_.Settings();
    return index == 0 ? s.SetAngleX(degrees) : index == 1 ? s.SetAngleY(degrees) : s.SetAngleZ(degrees);
}

void CZM_TalvoFxDialog_Perspective::ShowSettings()
{
    const CZM_TalvoFxPerspectiveSettings& s = effect_.Settings();
    (void)angles_[0].SetDouble(s.GetAngleX(), 0, 3, true);
    (void)angles_[1].SetDouble(s.GetAngleY(), 0, 3, true);
    (void)angles_[2].SetDouble(s.GetAngleZ(), 0, 3, true);
}

bool CZM_TalvoFxDialog_Perspective::ReadSettings()
{
    for (int i = 0; i < 3; ++i) {
        // A field without a number, or with a refused one, keeps the stored angle and does not
        // fail the read.
        if (const auto degrees = ReadNumber(angles_[i])) {
            (void)Store(i, *degrees);
        }
    }
    return true;
}

int CZM_TalvoFxDialog_Perspective::OnValueChanged(std::uint32_t control)
{
    for (int i = 0; i < 3; ++i) {
        if (control == kAngles[i]) {
            const auto degrees = ReadNumber(angles_[i]);
            // A refused angle stays in the field as typed, without a preview.
            if (!degrees || !Store(i, *degrees)) {
                return 0;
            }
            PreviewIfLive();
            return 1;
        }
    }
    return 0;
}
