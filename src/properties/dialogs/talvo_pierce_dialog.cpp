/*
 * Edits one spacing value and writes it to the selection as pierce settings. The field shows the
 * document's unit while settings_ keeps the unscaled value, and unitFactor_ converts between them
 * in OnInitDialog and ReadValues. Apply and the commit check both go through ReadValues, so they
 * accept the same input.
 */
#include "properties/dialogs/talvo_pierce_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "document/selection/selection.h"
#include "properties/dialogs/length_unit.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/decorations.h"

namespace {

constexpr std::uint32_t kSpacing = FourCharCode("eSpc");
constexpr std::uint32_t kPreview = FourCharCode("bPrv");

}  // namespace

CZM_TalvoPierceDialog::CZM_TalvoPierceDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoDecorationDialog(workspace, strings::UndoPierce)
{
    SetPreviewCommand(kPreview);
}

bool CZM_TalvoPierceDialog::InitControls()
{
    return AttachControl(kSpacing, spacing_);
}

bool CZM_TalvoPierceDialog::InitValues()
{
    (void)spacing_.SetInputType(EditInputType::UnsignedDecimal);
    (void)spacing_.AttachSpinArrows(0.001, 99.0, 0.1);
    spacing_.SetPrecision(3);
    spacing_.SetTabNotify(*this, 0xFFFFFFFF);
    return true;
}

bool CZM_TalvoPierceDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        const CZM_LengthUnit unit = LengthUnitFor(static_cast<int>(document->GetUnits()));
        // Without a document the factor stays 1.0 and the spacing is shown unscaled.
        unitFactor_ = unit.factor;
        spacing_.SetUnit(unit.measureUnit, false);
        // A selection without its own starts from a round spacing of the document's unit.
        settings_.spacing = RoundLength(settings_.spacing, document->GetUnits());
    }
    bool differs = false;
    // This comes after the rounding, so a spacing found on the selection replaces the rounded
    // default and is shown unrounded by that step.
    if (const CZM_TalvoSelection* selection = Selection()) {
        selection->GetCommonPierce(settings_, differs);
    }
    (void)spacing_.SetDouble(settings_.spacing * unitFactor_, 0, 3, true);
    return true;
}

bool CZM_TalvoPierceDialog::ReadValues()
{
    if (spacing_.GetTextLength() == 0) {
        return true;
    }
    double spacing = 0.0;
    // The negated comparison also refuses a NaN, which a test for spacing <= 0.0 would let
    // through.
    if (!spacing_.GetDoubleChecked(spacing) || !(spacing > 0.0)) {
        return false;
    }
    // This reverses the scaling used for display. With a factor of 25.4, a typed 12.7 is stored as
    // 0.5.
    settings_.spacing = spacing / unitFactor_;
    return true;
}

bool CZM_TalvoPierceDialog::Apply()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr || !ReadValues()) {
        return false;
    }
    selection->SetPierce(settings_);
    return true;
}

void CZM_TalvoPierceDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    double spacing = 0.0;
    // An empty or unreadable field is left as typed, and settings_ is not changed here; only
    // ReadValues stores a spacing.
    if (previousControl == kSpacing && spacing_.GetTextLength() > 0 && spacing_.GetDoubleChecked(spacing)) {
        (void)spacing_.SetDouble(spacing, 0, 3, true);
    }
}
