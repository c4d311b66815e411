/*
 * Edits the number and height of the waves, converting between the effect's inch-based values and
 * the numbers shown. CyclesFactor and UnitFactor multiply on the way to the fields in ShowSettings
 * and divide on the way back in StoreField, so both directions must use the same factors.
 * UpdateUnitLabels switches the labels to match the unit.
 */
#include "properties/dialogs/effects/fx_dialog_wave.h"

#include "properties/dialogs/effects/fx_fields.h"
#include "properties/dialogs/length_unit.h"
#include "string_ids/effects.h"
#include "ui/base/four_char_code.h"

namespace {

constexpr std::uint32_t kCycles = FourCharCode("eCyc");
constexpr std::uint32_t kAmplitude = FourCharCode("eAmp");
constexpr std::uint32_t kCyclesLabel = FourCharCode("tCyc");
constexpr std::uint32_t kAmplitudeLabel = FourCharCode("tAmp");

}  // namespace

CZM_TalvoFxDialog_Wave::CZM_TalvoFxDialog_Wave(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::Wave)
{ }

bool CZM_TalvoFxDialog_Wave::BindControls()
{
    bool all = AttachControl(kCycles, cycles_);
    all = AttachControl(kAmplitude, amplitude_) && all;
    all = AttachControl(kCyclesLabel, cyclesLabel_) && all;
    return AttachControl(kAmplitudeLabel, amplitudeLabel_) && all;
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

void CZM_TalvoFxDialog_Wave::UpdateUnitLabels(int unitCode)
{
    // A unit other than millimetre or centimetre gets the plain labels.
    const bool mm = unitCode == MeasureUnit::Millimetre;
    const bool cm = unitCode == MeasureUnit::Centimetre;
    (void)cyclesLabel_.SetTextById(mm       ? strings::FxCyclesLabelMm
                                       : cm ? strings::FxCyclesLabelCm
                                            : strings::FxCyclesLabel,
                                   true);
    (void)amplitudeLabel_.SetTextById(mm       ? strings::FxAmplitudeLabelMm
                                          : cm ? strings::FxAmplitudeLabelCm
                                               : strings::FxAmplitudeLabel,
                                      true);
}

// Cycles are a count per length, so the factor is that length in inches: 0.5 waves per inch times
// 3.937 shows as 2.0 per 100 mm. UnitFactor() cannot serve, since millimetres and centimetres need
// the same factor here.
double CZM_TalvoFxDialog_Wave::CyclesFactor() const
{
    // 100 mm and 10 cm are both 100 / 25.4 inches.
    return UnitFactor() == 1.0 ? 1.0 : 100.0 / 25.4;
}

int CZM_TalvoFxDialog_Wave::AmplitudePrecision() const
{
    return UnitFactor() == 1.0 ? 1 : 3;
}

// 0.4 / 3.937 stores about 0.1016 waves per inch, which CyclesFactor turns back into 0.4 on
// screen; 5 mm is stored as about 0.197 inch.
void CZM_TalvoFxDialog_Wave::StartFromMetricValues()
{
    // 0.4 waves per 100 mm, 5 mm high.
    (void)effect_.Settings().SetCycles(0.4 / InchesOfMillimetres(100.0));
    (void)effect_.Settings().SetAmplitude(InchesOfMillimetres(5.0));
}

void CZM_TalvoFxDialog_Wave::ShowSettings()
{
    // Comes first because the factors and the precision below depend on the unit in force.
    SetDocumentUnits();
    (void)cycles_.SetDouble(effect_.Settings().GetCycles() * CyclesFactor(), 0, 1, true);
    (void)amplitude_.SetDouble(effect_.Settings().GetAmplitude() * UnitFactor(), 0, AmplitudePrecision(),
                               true);
}

// Takes whatever is not kCycles as the amplitude, so callers must sort out other controls first,
// as OnValueChanged does.
bool CZM_TalvoFxDialog_Wave::StoreField(std::uint32_t control, double shown)
{
    if (control == kCycles) {
        return effect_.Settings().SetCycles(shown / CyclesFactor());
    }
    return effect_.Settings().SetAmplitude(shown / UnitFactor());
}

bool CZM_TalvoFxDialog_Wave::ReadSettings()
{
    // Refused cycles fail the read here, whereas a refused amplitude is passed over. A field
    // without a number keeps its stored value in both cases.
    if (const auto cycles = ReadNumber(cycles_); cycles && !StoreField(kCycles, *cycles)) {
        return false;
    }
    if (const auto amplitude = ReadNumber(amplitude_)) {
        (void)StoreField(kAmplitude, *amplitude);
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
    if (!StoreField(control, *value)) {
        return 0;
    }
    PreviewIfLive();
    return 1;
}
