/*
 * Keeps one distance in inches in step with a slider and a unit-bound text field, next to a join
 * kind and a miter limit. Commands and focus changes update these values and call the subclass's
 * UpdatePreview, which can turn them into offset settings through BuildSettings. Typed text is
 * checked as a whole before it replaces anything, so the stored values stay usable while a field
 * holds nonsense. The display unit matters only where text is read or written.
 */
#include "properties/dialogs/talvo_offset_distance_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "properties/dialogs/length_unit.h"
#include "ui/base/four_char_code.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kSlider = FourCharCode("slSz");
constexpr std::uint32_t kSizeBox = FourCharCode("eSiz");
constexpr std::uint32_t kInset = FourCharCode("cIns");
constexpr std::uint32_t kJoinList = FourCharCode("mTyp");
constexpr std::uint32_t kMiterLabel = FourCharCode("sMit");
constexpr std::uint32_t kMiterBox = FourCharCode("eMit");

constexpr double kMinDistance = 0.001;  // inches
constexpr double kMaxMiter = 10.0;
constexpr int kSliderMax = 288;  // three inches in 1/96 steps

/// The largest distance the field's unit offers, in inches.
double MaxDistanceInches(double unitFactor)
{
    // Millimetres and centimetres share one limit, 200 / 25.4 = 20 / 2.54, about 7.87 inches; any
    // other factor gets 10 inches. The comparison is exact, so the factor must be the very same
    // literal.
    return unitFactor == 25.4 ? 200.0 / 25.4 : unitFactor == 2.54 ? 20.0 / 2.54 : 10.0;
}

}  // namespace

CZM_TalvoOffsetDistanceDialog::CZM_TalvoOffsetDistanceDialog(CZM_TalvoWorkspaceUI& workspace,
                                                             CZM_CanvasOverlay* overlay, StringId title,
                                                             std::array<StringId, 3> joinItems,
                                                             int distanceDecimals)
    : CZM_EffectDialog(workspace)
    , overlay_(overlay)
    , joinItems_(joinItems)
    , distanceDecimals_(distanceDecimals)
{
    // Page() is used only once the undo step has opened, since without a current page there is
    // nothing to renumber.
    if (OpenUndoStep(CZM_String(title))) {
        Page()->RenumberObjects();
    }
}

std::int32_t CZM_TalvoOffsetDistanceDialog::Run(std::string_view windowName, std::int32_t dialogNumber)
{
    return RunWindow(windowName, dialogNumber);
}

bool CZM_TalvoOffsetDistanceDialog::InitControls()
{
    bool all = AttachControl(kSlider, slider_);
    // The call stands left of && so that each control is attached even after an earlier one
    // failed; the other way round, the first failure would skip the rest.
    all = AttachControl(kSizeBox, sizeBox_) && all;
    all = AttachControl(kInset, inset_) && all;
    all = AttachControl(kJoinList, joinList_) && all;
    all = AttachControl(kMiterLabel, miterLabel_) && all;
    return AttachControl(kMiterBox, miterBox_) && all;
}

bool CZM_TalvoOffsetDistanceDialog::InitValues()
{
    (void)sizeBox_.SetInputType(EditInputType::UnsignedDecimal);
    sizeBox_.SetTabNotify(*this, 0xFFFFFFFF);
    (void)sizeBox_.AttachSpinArrows(kMinDistance, 10.0, 0.1);
    (void)slider_.SetRange(0, kSliderMax, false);
    (void)joinList_.RemoveAll();
    for (const StringId item : joinItems_) {
        (void)joinList_.AddItemById(item);
    }
    (void)miterBox_.SetInputType(EditInputType::UnsignedDecimal);
    miterBox_.SetTabNotify(*this, 0xFFFFFFFF);
    (void)miterBox_.AttachSpinArrows(0.0, kMaxMiter, 1.0);
    // A click on the spin arrows is treated as leaving the field, so it takes the same path as
    // typed text: read, check, show, preview. The signature is copied into the handler because the
    // loop variable is gone when it runs. The cast gives both list entries one pointer type.
    for (CZM_ControlEditBox* box : {static_cast<CZM_ControlEditBox*>(&sizeBox_), &miterBox_}) {
        const std::uint32_t signature = box->GetSignature();
        box->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    return true;
}

void CZM_TalvoOffsetDistanceDialog::SetUnits(int units)
{
    const CZM_LengthUnit unit = LengthUnitFor(units);
    const double maximum = PerUnit(units, 10.0, 200.0, 20.0);
    const double step = PerUnit(units, 0.1, 5.0, 0.2);
    // distance_ stays in inches whatever the unit; only the factor between it and the field's text
    // changes.
    unitFactor_ = unit.factor;
    sizeBox_.SetUnit(unit.measureUnit, true);
    sizeBox_.SetSpinRange(kMinDistance, maximum, step);
}

CZM_TalvoOffsetSettings CZM_TalvoOffsetDistanceDialog::BuildSettings(bool fitCurves) const
{
    CZM_TalvoOffsetSettings settings;
    settings.joinKind = joinIndex_ == kJoinMiter ? 2 : joinIndex_ == kJoinRound ? 1 : 0;
    settings.miterLimit = std::max(0.0, miter_);
    // The sign carries the direction: with a factor of 25.4, a typed 50.8 is stored as 2 inches
    // and becomes 192 units, or -192 with Inset checked.
    settings.distance = distance_ * kUnitsPerInch * (inset_.IsChecked() ? -1.0 : 1.0);
    settings.fitCurves = fitCurves;
    return settings;
}

// The slider takes whole steps and drops the fraction: 0.1 inch is 9.6 units and sets it to 9.
// distance_ itself keeps the exact value.
void CZM_TalvoOffsetDistanceDialog::ShowDistance(int decimals)
{
    (void)slider_.SetValue(static_cast<int>(distance_ * kUnitsPerInch), true);
    (void)sizeBox_.SetDouble(distance_ * unitFactor_, 0, decimals, true);
}

void CZM_TalvoOffsetDistanceDialog::ShowMiter()
{
    (void)miterBox_.SetDouble(miter_, 0, 2, true);
}

void CZM_TalvoOffsetDistanceDialog::ShowJoin()
{
    joinList_.SetCurSel(joinIndex_);
    const bool miter = joinIndex_ == kJoinMiter;
    (void)miterLabel_.Show(miter);
    (void)miterBox_.Show(miter);
}

// Both fields are read and checked before either is stored, so a bad miter also holds back a good
// distance. On failure `changed` is not written, which is why callers start it at false. Zero is
// accepted for both.
bool CZM_TalvoOffsetDistanceDialog::ReadDistanceFields(bool& changed)
{
    double typed = 0.0;
    double miter = 0.0;
    if (!sizeBox_.GetDoubleChecked(typed) || !miterBox_.GetDoubleChecked(miter)) {
        return false;
    }
    const double distance = typed / unitFactor_;
    // Anything past the field's range would only make the page unusable, never a cut line.
    if (!std::isfinite(distance) || distance < 0.0 || distance > MaxDistanceInches(unitFactor_)
        || !std::isfinite(miter) || miter < 0.0 || miter > kMaxMiter) {
        return false;
    }
    changed = distance != distance_ || miter != miter_;
    distance_ = distance;
    miter_ = miter;
    return true;
}

bool CZM_TalvoOffsetDistanceDialog::OnCommand(std::uint32_t command)
{
    if (!IsOpen()) {
        return false;
    }
    if (command == kSlider) {
        // Slider position 48 gives 0.5 inch, which the field shows as 12.7 when the factor is
        // 25.4.
        const double distance = slider_.GetValue() / kUnitsPerInch;
        (void)sizeBox_.SetDouble(distance * unitFactor_, 0, distanceDecimals_, true);
        // Skips rebuilding the preview when the slider reports the position already in use.
        if (distance != distance_) {
            distance_ = distance;
            UpdatePreview();
        }
        return true;
    }
    if (command == kInset) {
        // The distance the user typed stays: Inset only turns its direction. A field that does
        // not read keeps the last good distance.
        bool changed = false;
        (void)ReadDistanceFields(changed);
        ShowDistance(distanceDecimals_);
        // Called whether or not the distance changed, since the flipped direction alone alters the
        // result.
        OnInsetChanged();
        return true;
    }
    if (command == kJoinList) {
        // A list without a valid selection falls back to the nearest entry, so a negative index
        // becomes the miter join.
        const int index = std::clamp(joinList_.GetCurSel(), 0, 2);
        const bool changed = index != joinIndex_;
        joinIndex_ = index;
        ShowJoin();
        if (changed) {
            UpdatePreview();
        }
        return true;
    }
    return CZM_EffectDialog::OnCommand(command);
}

void CZM_TalvoOffsetDistanceDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    // Focus can still move once the dialog has closed; the values must not change or preview by
    // then.
    if (!IsOpen()) {
        return;
    }
    if (previousControl == kSizeBox || previousControl == kMiterBox) {
        bool changed = false;
        if (!ReadDistanceFields(changed)) {
            // An unreadable value goes back to the one in use.
            ShowDistance(3);
            ShowMiter();
            return;
        }
        (void)slider_.SetValue(static_cast<int>(distance_ * kUnitsPerInch), true);
        (void)sizeBox_.SetDouble(distance_ * unitFactor_, 0, 3, true);
        if (changed) {
            UpdatePreview();
        }
        return;
    }
    // Reached only for controls other than the distance and miter fields, which are handled
    // completely above.
    OnOwnFocusLost(previousControl);
}

void CZM_TalvoOffsetDistanceDialog::ClearPreview()
{
    if (overlay_ != nullptr) {
        overlay_->Clear();
    }
}

void CZM_TalvoOffsetDistanceDialog::AddPreview(std::unique_ptr<CZM_TalvoObject> object,
                                               CZM_CanvasOverlay::List list)
{
    // Without an overlay the object is simply destroyed on return, as this function owns it.
    if (overlay_ != nullptr) {
        overlay_->Add(std::move(object), list);
    }
}
