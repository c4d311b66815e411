/*
 * Edits a bulge through an amount and a tangent for each side, and two lists that link the bottom
 * to the top and the right to the left. Typed values reach the settings in effect_ through
 * StoreAmount and StoreTangent and come back through ShowSide, so the settings hold the state and
 * the controls mirror it. Amounts are inches in the settings and are multiplied by UnitFactor()
 * for display, while tangents are plain percentages. ShowSettings calls SetDocumentUnits before it
 * writes an amount, so that number and unit agree.
 */
#include "properties/dialogs/effects/fx_dialog_bulge.h"

#include "properties/dialogs/effects/fx_fields.h"
#include "string_ids/effects.h"
#include "ui/base/four_char_code.h"

namespace {

constexpr std::array<std::uint32_t, 4> kAmounts {FourCharCode("eTof"), FourCharCode("eBof"),
                                                 FourCharCode("eLof"), FourCharCode("eRof")};
constexpr std::array<std::uint32_t, 4> kTangents {FourCharCode("eTan"), FourCharCode("eBan"),
                                                  FourCharCode("eLan"), FourCharCode("eRan")};
constexpr std::uint32_t kTopBottom = FourCharCode("mTop");
constexpr std::uint32_t kLeftRight = FourCharCode("mLef");
// Indexes kAmounts, kTangents, amounts_ and tangents_ alike, so the four arrays must keep this
// order. The loops from 0 to 3 run over these same values.
enum Side { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

}  // namespace

CZM_TalvoFxDialog_Bulge::CZM_TalvoFxDialog_Bulge(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::Bulge)
{ }

bool CZM_TalvoFxDialog_Bulge::BindControls()
{
    bool all = AttachControl(kTopBottom, topBottom_);
    // AttachControl stands before && all so that it still runs after an earlier failure; the other
    // way round, one missing control would leave the later ones unattached.
    all = AttachControl(kLeftRight, leftRight_) && all;
    for (int i = 0; i < 4; ++i) {
        all = AttachControl(kAmounts[i], amounts_[i]) && all;
        all = AttachControl(kTangents[i], tangents_[i]) && all;
    }
    return all;
}

void CZM_TalvoFxDialog_Bulge::SetUpFields()
{
    for (int i = 0; i < 4; ++i) {
        // Signed: a side bulges inwards with a negative amount, and "-" must be typable.
        (void)amounts_[i].SetInputType(EditInputType::SignedDecimal);
        (void)amounts_[i].AttachSpinArrows(-100.0, 100.0, 0.1);
        (void)tangents_[i].SetInputType(EditInputType::SignedInteger);
        (void)tangents_[i].AttachSpinArrows(0, 100, 5);
        WatchField(amounts_[i]);
        WatchField(tangents_[i]);
    }
    for (CZM_ControlDropList* list : {&topBottom_, &leftRight_}) {
        (void)list->RemoveAll();
        // The items must stand in the order of CZM_BulgeLink, because ShowLinks turns the enum
        // into a list index and OnOwnCommand casts the index back.
        for (const StringId item :
             {strings::FxBulgeLinkIndependent, strings::FxBulgeLinkMirrored, strings::FxBulgeLinkSame}) {
            (void)list->AddItemById(item);
        }
    }
}

void CZM_TalvoFxDialog_Bulge::UpdateUnitLabels(int unitCode)
{
    for (CZM_ControlEditBoxMeasure& amount : amounts_) {
        amount.SetUnit(FxMeasureUnit(unitCode), true);
    }
}

void CZM_TalvoFxDialog_Bulge::StoreAmount(int side, double inches)
{
    CZM_TalvoFxBulgeSettings& s = effect_.Settings();
    side == kTop          ? s.SetTopAmount(inches)
        : side == kBottom ? s.SetBottomAmount(inches)
        : side == kLeft   ? s.SetLeftAmount(inches)
                          : s.SetRightAmount(inches);
}

void CZM_TalvoFxDialog_Bulge::StoreTangent(int side, double percent)
{
    CZM_TalvoFxBulgeSettings& s = effect_.Settings();
    side == kTop          ? s.SetTopTangent(percent)
        : side == kBottom ? s.SetBottomTangent(percent)
        : side == kLeft   ? s.SetLeftTangent(percent)
                          : s.SetRightTangent(percent);
}

void CZM_TalvoFxDialog_Bulge::ShowSide(int side)
{
    const CZM_TalvoFxBulgeSettings& s = effect_.Settings();
    const double amount = side == kTop ? s.GetTopAmount()
        : side == kBottom              ? s.GetBottomAmount()
        : side == kLeft                ? s.GetLeftAmount()
                                       : s.GetRightAmount();
    const double tangent = side == kTop ? s.GetTopTangent()
        : side == kBottom               ? s.GetBottomTangent()
        : side == kLeft                 ? s.GetLeftTangent()
                                        : s.GetRightTangent();
    (void)amounts_[side].SetDouble(amount * UnitFactor(), 0, 1, true);
    (void)tangents_[side].SetInt(static_cast<int>(tangent), true);
}

// The bottom and right fields can be edited only while their pair is independent. Both are then
// rewritten from the settings, because a link can change the values of the side that follows.
void CZM_TalvoFxDialog_Bulge::ShowLinks()
{
    const CZM_TalvoFxBulgeSettings& s = effect_.Settings();
    topBottom_.SetCurSel(static_cast<int>(s.GetTopBottomLink()));
    leftRight_.SetCurSel(static_cast<int>(s.GetLeftRightLink()));
    const bool bottomFree = s.GetTopBottomLink() == CZM_BulgeLink::Independent;
    const bool rightFree = s.GetLeftRightLink() == CZM_BulgeLink::Independent;
    (void)amounts_[kBottom].Enable(bottomFree);
    (void)tangents_[kBottom].Enable(bottomFree);
    (void)amounts_[kRight].Enable(rightFree);
    (void)tangents_[kRight].Enable(rightFree);
    ShowSide(kBottom);
    ShowSide(kRight);
}

void CZM_TalvoFxDialog_Bulge::ShowSettings()
{
    SetDocumentUnits();
    for (int side = 0; side < 4; ++side) {
        ShowSide(side);
    }
    ShowLinks();
}

bool CZM_TalvoFxDialog_Bulge::ReadSettings()
{
    for (int side = 0; side < 4; ++side) {
        // A field that gives no number leaves the stored value as it is, and reading goes on with
        // the next. With a factor of 25.4, a typed 12.7 is stored as 0.5 inch.
        if (const auto amount = ReadNumber(amounts_[side])) {
            StoreAmount(side, *amount / UnitFactor());
        }
        if (const auto tangent = ReadWhole(tangents_[side])) {
            StoreTangent(side, *tangent);
        }
    }
    return true;
}

int CZM_TalvoFxDialog_Bulge::OnValueChanged(std::uint32_t control)
{
    for (int side = 0; side < 4; ++side) {
        if (control == kAmounts[side]) {
            const auto amount = ReadNumber(amounts_[side]);
            // Text that gives no number changes neither the settings, the field nor the preview,
            // so typing can go on.
            if (!amount) {
                return 0;
            }
            StoreAmount(side, *amount / UnitFactor());
        } else if (control == kTangents[side]) {
            const auto tangent = ReadWhole(tangents_[side]);
            if (!tangent) {
                return 0;
            }
            StoreTangent(side, *tangent);
            // A tangent is redrawn from the settings at once. A top or left amount is not, so the
            // text being typed there stays as it is.
            ShowSide(side);
        } else {
            continue;
        }
        // The linked side follows at once.
        ShowSide(side == kTop ? kBottom : side == kLeft ? kRight : side);
        PreviewIfLive();
        return 1;
    }
    return 0;
}

bool CZM_TalvoFxDialog_Bulge::OnOwnCommand(std::uint32_t command)
{
    if (command != kTopBottom && command != kLeftRight) {
        return false;
    }
    const int index = (command == kTopBottom ? topBottom_ : leftRight_).GetCurSel();
    // With nothing selected the index is negative. The command still belongs to this dialog and
    // counts as handled, but the link stays as it was.
    if (index < 0 || index > 2) {
        return true;
    }
    const auto link = static_cast<CZM_BulgeLink>(index);
    command == kTopBottom ? effect_.Settings().SetTopBottomLink(link)
                          : effect_.Settings().SetLeftRightLink(link);
    ShowLinks();
    PreviewIfLive();
    return true;
}
