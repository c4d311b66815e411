/*
 * Edits three rotation angles and a perspective value, each through a field and a slider that
 * follow one another. One index, 0 to 3, ties together the control ids, the control arrays and the
 * setting reached by Stored and Store. A changed field goes to the settings and then moves its
 * slider; a moved slider writes its field and then the settings. Both paths end in PreviewIfLive.
 */
#include "properties/dialogs/effects/fx_dialog_3d_rotate.h"

#include "properties/dialogs/effects/fx_fields.h"
#include "ui/base/four_char_code.h"

#include <cmath>

namespace {

// The order here, in kSliders and in the switches of Stored and Store must agree, with the
// perspective at kPerspective; swapping two entries would send one control's value to another
// setting.
constexpr std::array<std::uint32_t, 4> kFields {FourCharCode("eOfx"), FourCharCode("eOfy"),
                                                FourCharCode("eOfz"), FourCharCode("ePer")};
constexpr std::array<std::uint32_t, 4> kSliders {FourCharCode("sOfx"), FourCharCode("sOfy"),
                                                 FourCharCode("sOfz"), FourCharCode("sPer")};
constexpr int kPerspective = 3;

}  // namespace

CZM_TalvoFxDialog_3dRotate::CZM_TalvoFxDialog_3dRotate(CZM_TalvoWorkspaceUI& workspace,
                                                       CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::Rotate3d)
{ }

bool CZM_TalvoFxDialog_3dRotate::BindControls()
{
    bool all = true;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // AttachControl comes before `&& all` so that one missing control does not keep the rest
        // from being attached.
        all = AttachControl(kFields[i], fields_[i]) && all;
        all = AttachControl(kSliders[i], sliders_[i]) && all;
    }
    return all;
}

void CZM_TalvoFxDialog_3dRotate::SetUpFields()
{
    // Sliders get the same limits as the spin arrows of their fields. Only the fields are watched;
    // slider moves arrive through OnOwnCommand.
    for (int i = 0; i < 3; ++i) {
        (void)fields_[i].SetInputType(EditInputType::SignedInteger);
        (void)fields_[i].AttachSpinArrows(-360, 360, 10);
        (void)sliders_[i].SetRange(-360, 360, false);
        WatchField(fields_[i]);
    }
    (void)fields_[kPerspective].SetInputType(EditInputType::UnsignedDecimal);
    (void)fields_[kPerspective].AttachSpinArrows(0, 100, 5);
    (void)sliders_[kPerspective].SetRange(0, 100, false);
    WatchField(fields_[kPerspective]);
}

double CZM_TalvoFxDialog_3dRotate::Stored(int index) const
{
    const CZM_TalvoFx3dRotateSettings& s = effect_.Settings();
    switch (index) {
    case 0:
        return s.GetAngleX();
    case 1:
        return s.GetAngleY();
    case 2:
        return s.GetAngleZ();
    default:
        return s.GetPerspective();
    }
}

bool CZM_TalvoFxDialog_3dRotate::Store(int index, double value)
{
    CZM_TalvoFx3dRotateSettings& s = effect_.Settings();
    switch (index) {
    case 0:
        return s.SetAngleX(value);
    case 1:
        return s.SetAngleY(value);
    case 2:
        return s.SetAngleZ(value);
    default:
        return s.SetPerspective(value);
    }
}

void CZM_TalvoFxDialog_3dRotate::ShowValue(int index)
{
    // Truncation goes toward zero: -12.7 shows as -12, not -13.
    const int whole = static_cast<int>(std::trunc(Stored(index)));
    (void)fields_[index].SetInt(whole, true);
    (void)sliders_[index].SetValue(whole, true);
}

void CZM_TalvoFxDialog_3dRotate::ShowSettings()
{
    for (int i = 0; i < 4; ++i) {
        ShowValue(i);
    }
}

bool CZM_TalvoFxDialog_3dRotate::ReadSettings()
{
    for (int i = 0; i < 4; ++i) {
        // A field without a readable number is passed over and its setting stays as it was.
        // Reading stops at the first refused value, with the earlier ones already stored.
        if (const auto value = ReadWhole(fields_[i]); value && !Store(i, *value)) {
            return false;
        }
    }
    return true;
}

int CZM_TalvoFxDialog_3dRotate::OnValueChanged(std::uint32_t control)
{
    for (int i = 0; i < 4; ++i) {
        if (control != kFields[i]) {
            continue;
        }
        std::optional<double> value;
        // The perspective may have a fraction while the angles are read as whole numbers.
        if (i == kPerspective) {
            value = ReadNumber(fields_[i]);
        } else if (const auto whole = ReadWhole(fields_[i])) {
            value = *whole;
        }
        // Unlike in ReadSettings, an unreadable field is a refusal here: slider and preview stay
        // unchanged. On success the slider is set from the stored value, so a perspective stored
        // as 37.8 puts it at 37.
        if (!value || !Store(i, *value)) {
            return 0;
        }
        (void)sliders_[i].SetValue(static_cast<int>(std::trunc(Stored(i))), true);
        PreviewIfLive();
        return 1;
    }
    return 0;
}

// The slider's value is copied to the field as well, because ReadSettings reads the fields and
// would bring back an old number at OK.
bool CZM_TalvoFxDialog_3dRotate::OnOwnCommand(std::uint32_t command)
{
    for (int i = 0; i < 4; ++i) {
        if (command == kSliders[i]) {
            const int value = sliders_[i].GetValue();
            (void)fields_[i].SetInt(value, true);
            (void)Store(i, value);
            PreviewIfLive();
            return true;
        }
    }
    return false;
}
