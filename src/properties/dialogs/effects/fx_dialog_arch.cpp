/*
 * Edits an arch by two diameters, an offset, a position and an alignment. The lengths are stored
 * as soon as their fields change and can update the live preview. The two choice lists wait until
 * ReadSettings, at Update or OK. Settings hold inches, and UnitFactor converts on the way to and
 * from the fields.
 */
#include "properties/dialogs/effects/fx_dialog_arch.h"

#include "properties/dialogs/effects/fx_fields.h"
#include "properties/dialogs/length_unit.h"
#include "string_ids/effects.h"
#include "ui/base/four_char_code.h"

namespace {

// Index 0 is the X diameter, 1 the Y diameter and 2 the offset; Stored, Store and SetUpFields rely
// on this order.
constexpr std::array<std::uint32_t, 3> kLengths {FourCharCode("eXdi"), FourCharCode("eYdi"),
                                                 FourCharCode("eOff")};
constexpr std::uint32_t kPosition = FourCharCode("mPos");
constexpr std::uint32_t kAlignment = FourCharCode("mAli");

}  // namespace

CZM_TalvoFxDialog_Arch::CZM_TalvoFxDialog_Arch(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::Arch)
{ }

bool CZM_TalvoFxDialog_Arch::BindControls()
{
    bool all = AttachControl(kPosition, position_);
    all = AttachControl(kAlignment, alignment_) && all;
    for (std::size_t i = 0; i < kLengths.size(); ++i) {
        all = AttachControl(kLengths[i], lengths_[i]) && all;
    }
    return all;
}

void CZM_TalvoFxDialog_Arch::SetUpFields()
{
    // Only the offset may be negative; the arrows of the diameters stop at 0.01 and so never step
    // to zero.
    for (int i = 0; i < 3; ++i) {
        (void)lengths_[i].SetInputType(i == 2 ? EditInputType::SignedDecimal
                                              : EditInputType::UnsignedDecimal);
        (void)lengths_[i].AttachSpinArrows(i == 2 ? -100.0 : 0.01, 100.0, 0.25);
        WatchField(lengths_[i]);
    }
    (void)position_.RemoveAll();
    // An entry's place in the list is the value kept in the settings: top 0, bottom 1, left 2,
    // right 3. Reordering the entries would change what a stored position selects. The same holds
    // for the alignments, outside 0 and inside 1.
    for (const StringId item : {strings::FxArchPositionTop, strings::FxArchPositionBottom,
                                strings::FxArchPositionLeft, strings::FxArchPositionRight}) {
        (void)position_.AddItemById(item);
    }
    (void)alignment_.RemoveAll();
    for (const StringId item : {strings::FxArchAlignOutside, strings::FxArchAlignInside}) {
        (void)alignment_.AddItemById(item);
    }
}

void CZM_TalvoFxDialog_Arch::UpdateUnitLabels(int unitCode)
{
    for (CZM_ControlEditBoxMeasure& length : lengths_) {
        length.SetUnit(FxMeasureUnit(unitCode), true);
    }
}

double CZM_TalvoFxDialog_Arch::Stored(int index) const
{
    const CZM_TalvoFxArchSettings& s = effect_.Settings();
    return index == 0 ? s.GetXDiameter() : index == 1 ? s.GetYDiameter() : s.GetOffset();
}

bool CZM_TalvoFxDialog_Arch::Store(int index, double inches)
{
    CZM_TalvoFxArchSettings& s = effect_.Settings();
    return index == 0 ? s.SetXDiameter(inches) : index == 1 ? s.SetYDiameter(inches) : s.SetOffset(inches);
}

// Replaces the two diameters, so that a millimetre document opens with 75 and 50 and a centimetre
// one with 7.5 and 5. The offset is left alone.
void CZM_TalvoFxDialog_Arch::StartFromMetricValues()
{
    (void)Store(0, InchesOfMillimetres(75.0));
    (void)Store(1, InchesOfMillimetres(50.0));
}

void CZM_TalvoFxDialog_Arch::ShowSettings()
{
    SetDocumentUnits();
    position_.SetCurSel(effect_.Settings().GetPosition());
    alignment_.SetCurSel(effect_.Settings().GetAlignment());
    for (int i = 0; i < 3; ++i) {
        (void)lengths_[i].SetDouble(Stored(i) * UnitFactor(), 0, 3, true);
    }
}

bool CZM_TalvoFxDialog_Arch::ReadSettings()
{
    for (int i = 0; i < 3; ++i) {
        // An unreadable length is skipped and keeps its setting, whereas a refused one ends the
        // reading before either choice is stored.
        if (const auto value = ReadNumber(lengths_[i]); value && !Store(i, *value / UnitFactor())) {
            return false;
        }
    }
    effect_.Settings().SetPosition(position_.GetCurSel());
    effect_.Settings().SetAlignment(alignment_.GetCurSel());
    return true;
}

// Here an unreadable length is refused as well. The field keeps the text as typed, since an
// accepted value is not written back. With 25.4 typed in a millimetre document, Store receives 1
// inch.
int CZM_TalvoFxDialog_Arch::OnValueChanged(std::uint32_t control)
{
    for (int i = 0; i < 3; ++i) {
        if (control == kLengths[i]) {
            const auto value = ReadNumber(lengths_[i]);
            if (!value || !Store(i, *value / UnitFactor())) {
                return 0;
            }
            PreviewIfLive();
            return 1;
        }
    }
    return 0;
}

// Returning true marks the choice as handled without storing it. A live preview set off by a
// length in the meantime therefore still uses the former position and alignment.
bool CZM_TalvoFxDialog_Arch::OnOwnCommand(std::uint32_t command)
{
    // The choices are read at the next update or at OK.
    return command == kPosition || command == kAlignment;
}
