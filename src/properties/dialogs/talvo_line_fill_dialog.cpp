/*
 * Collects line fill settings from three number fields and the check boxes and gives them to the
 * selection. OnInitDialog attaches the controls, picks the document's unit, loads the selection's
 * common settings and shows them. Apply reads the controls through ReadValues and stops if the
 * spacing is refused. With the live box ticked, leaving or stepping a field, or clicking certain
 * boxes, applies the settings and shows the result at once through PreviewIfLive. The spacing is
 * kept in inches and multiplied by unitFactor_ for display.
 */
#include "properties/dialogs/talvo_line_fill_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "document/selection/selection.h"
#include "properties/dialogs/length_unit.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/decorations.h"

namespace {

constexpr std::uint32_t kSpacing = FourCharCode("eSpc");
constexpr std::uint32_t kAngle = FourCharCode("eAng");
constexpr std::uint32_t kHatches = FourCharCode("eHat");
constexpr std::uint32_t kAlternate = FourCharCode("cAlt");
constexpr std::uint32_t kKeepOutline = FourCharCode("cKep");
constexpr std::uint32_t kLivePreview = FourCharCode("cPrv");
constexpr std::uint32_t kPreview = FourCharCode("bPrv");

}  // namespace

CZM_TalvoLineFillDialog::CZM_TalvoLineFillDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoDecorationDialog(workspace, strings::UndoLineFill)
{
    SetPreviewCommand(kPreview);
}

bool CZM_TalvoLineFillDialog::InitControls()
{
    // Each attach call comes before && all, so one failure does not keep the later controls from
    // being attached.
    bool all = AttachControl(kSpacing, spacing_);
    all = AttachControl(kAngle, angle_) && all;
    all = AttachControl(kHatches, hatches_) && all;
    all = AttachControl(kAlternate, alternate_) && all;
    all = AttachControl(kKeepOutline, keepOutline_) && all;
    return AttachControl(kLivePreview, livePreview_) && all;
}

bool CZM_TalvoLineFillDialog::InitValues()
{
    (void)spacing_.SetInputType(EditInputType::UnsignedDecimal);
    (void)spacing_.AttachSpinArrows(0.001, 99.0, 0.1);
    spacing_.SetPrecision(3);
    (void)angle_.SetInputType(EditInputType::UnsignedInteger);
    (void)angle_.AttachSpinArrows(0.0, 360.0, 15.0);
    (void)hatches_.SetInputType(EditInputType::UnsignedInteger);
    (void)hatches_.AttachSpinArrows(0.0, 10.0, 1.0);
    // The cast gives the three pointers one common type, without which the braced list could not
    // be deduced. Signatures are read here, so InitControls must have run before.
    for (CZM_ControlEditBox* box : {static_cast<CZM_ControlEditBox*>(&spacing_), &angle_, &hatches_}) {
        box->SetTabNotify(*this, 0xFFFFFFFF);
        const std::uint32_t signature = box->GetSignature();
        box->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    // Starts unticked, so opening the dialog and moving between fields leaves the selection
    // unchanged until the user asks for a preview.
    livePreview_.SetCheck(0, false);
    return true;
}

bool CZM_TalvoLineFillDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        const CZM_LengthUnit unit = LengthUnitFor(static_cast<int>(document->GetUnits()));
        unitFactor_ = unit.factor;
        spacing_.SetUnit(unit.measureUnit, false);
        // A selection without its own starts from a round spacing of the document's unit.
        settings_.spacing = RoundLength(settings_.spacing, document->GetUnits());
    }
    bool differs = false;
    if (const CZM_TalvoSelection* selection = Selection()) {
        // Comes after the rounding, so a spacing taken from the selection is shown as stored.
        // Without a selection the rounded defaults remain.
        selection->GetCommonLineFill(settings_, differs);
    }
    (void)spacing_.SetDouble(settings_.spacing * unitFactor_, 0, 3, true);
    (void)angle_.SetInt(static_cast<int>(settings_.angle), true);
    (void)hatches_.SetInt(settings_.extraDirections, true);
    alternate_.SetCheck(settings_.alternate ? 1 : 0, true);
    keepOutline_.SetCheck(settings_.keepOutline ? 1 : 0, true);
    return true;
}

bool CZM_TalvoLineFillDialog::ReadValues()
{
    // Values gather in a copy, and settings_ is replaced only at the end, so a refused spacing
    // leaves the earlier settings whole. An empty spacing field keeps the old spacing instead of
    // failing.
    CZM_TalvoLineFillSettings read = settings_;
    if (spacing_.GetTextLength() > 0) {
        double spacing = 0.0;
        // Written as a negated comparison so that NaN is refused together with zero and negative
        // numbers.
        if (!spacing_.GetDoubleChecked(spacing) || !(spacing > 0.0)) {
            return false;
        }
        // With a factor of 25.4, a typed 2.54 is stored as 0.1 inch.
        read.spacing = spacing / unitFactor_;
    }
    int angle = 0;
    if (angle_.GetIntChecked(angle)) {
        // A full turn wraps round: 360 becomes 0 and 725 becomes 5. An angle that cannot be read
        // keeps its setting.
        read.angle = angle >= 360 ? angle % 360 : angle;
    }
    int hatches = 0;
    if (hatches_.GetIntChecked(hatches)) {
        read.extraDirections = hatches;
    }
    read.alternate = alternate_.IsChecked();
    read.keepOutline = keepOutline_.IsChecked();
    settings_ = read;
    return true;
}

bool CZM_TalvoLineFillDialog::Apply()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr || !ReadValues()) {
        return false;
    }
    selection->SetLineFill(settings_);
    return true;
}

void CZM_TalvoLineFillDialog::PreviewIfLive()
{
    // The order of the tests matters: Apply changes the selection, so it must not run while the
    // live box is off, and nothing is shown when it refuses the values.
    if (livePreview_.IsChecked() && Apply()) {
        ShowPreview();
    }
}

bool CZM_TalvoLineFillDialog::OnCommand(std::uint32_t command)
{
    // Unticking the live box comes here too; PreviewIfLive then does nothing, and the last applied
    // fill stays on the selection.
    if (command == kLivePreview || command == kKeepOutline) {
        PreviewIfLive();
        return true;
    }
    return CZM_TalvoDecorationDialog::OnCommand(command);
}

void CZM_TalvoLineFillDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    // The number is typed and shown in the same unit, so it is rewritten without the factor:
    // 2.54567 becomes 2.546. This happens before the live preview, which reads the field again.
    double spacing = 0.0;
    if (previousControl == kSpacing && spacing_.GetTextLength() > 0 && spacing_.GetDoubleChecked(spacing)) {
        (void)spacing_.SetDouble(spacing, 0, 3, true);
    }
    if (previousControl == kSpacing || previousControl == kAngle || previousControl == kHatches) {
        PreviewIfLive();
    }
}
