#include "properties/dialogs/effects/fx_dialog_wave.h"

#include "properties/dialogs/effects/fx_fields.h"
#include "ui/base/four_char_code.h"

namespace {

constexpr std::uint32_t kCycles = FourCharCode("eCyc");
constexpr std::uint32_t kAmplitude = FourCharCode("eAmp");

}  // namespace

CZM_TalvoFxDialog_Wave::CZM_TalvoFxDialog_Wave(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::Wave)
{ }

bool CZM_TalvoFxDialog_Wave::BindControls()
{
    const bool cycles = AttachControl(kCycles, cycles_);
    return AttachControl(kAmplitude, amplitude_) && cycles;
}

void CZM_TalvoFxDialog_Wave::SetUpFields()
{
    (void)cycles_.SetInputType(EditInputType::UnsignedDecimal);
    (void)cycles_.AttachSpinArrows(0.01, 100.0, 0.1);
    (void)amplitude_.SetInputType(EditInputType::SignedDecimal);
    (void)amplitude_.AttachSpinArrows(-100.0, 100.0, 0.1);
    WatchField(cycles_);
    WatchField(amplitude_);
}

void CZM_TalvoFxDialog_Wave::ShowSettings()
{
    (void)cycles_.SetDouble(effect_.Settings().GetCycles(), 0, 1, true);
    (void)amplitude_.SetDouble(effect_.Settings().GetAmplitude(), 0, 1, true);
}

bool CZM_TalvoFxDialog_Wave::ReadSettings()
{
    if (const auto cycles = ReadNumber(cycles_); cycles && !effect_.Settings().SetCycles(*cycles)) {
        return false;
    }
    if (const auto amplitude = ReadNumber(amplitude_)) {
        (void)effect_.Settings().SetAmplitude(*amplitude);
    }
    return true;
}

int CZM_TalvoFxDialog_Wave::OnValueChanged(std::uint32_t control)
{
    if (control != kCycles && control != kAmplitude) {
        return 0;
    }
    const auto value = ReadNumber(control == kCycles ? cycles_ : amplitude_);
    if (!value) {
        return 0;
    }
    const bool accepted
        = control == kCycles ? effect_.Settings().SetCycles(*value) : effect_.Settings().SetAmplitude(*value);
    if (!accepted) {
        return 0;
    }
    PreviewIfLive();
    return 1;
}
