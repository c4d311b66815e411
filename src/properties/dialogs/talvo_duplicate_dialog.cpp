/*
 * Adds column and row counts to the shared spacing and group fields, and supplies the hooks the
 * base class calls. FillValues moves the settings into the fields, ReadValues moves them back, and
 * BuildCopies hands them to the grid builder for both the preview and the final edit. Spacings are
 * stored in inches and scaled by the unit factor only for display.
 */
#include "properties/dialogs/talvo_duplicate_dialog.h"

#include "document/document.h"
#include "document/length_format.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/object_dialogs.h"

namespace {

constexpr std::uint32_t kColumnsBox = FourCharCode("eCol");
constexpr std::uint32_t kRowsBox = FourCharCode("eRow");

}  // namespace

CZM_TalvoDuplicateDialog::CZM_TalvoDuplicateDialog(CZM_TalvoWorkspaceUI& workspace,
                                                   CZM_CanvasOverlay* overlay)
    : CZM_TalvoDuplicateDialogBase(workspace, overlay, CZM_CanvasOverlay::List::Front)
{ }

bool CZM_TalvoDuplicateDialog::InitControls()
{
    bool all = CZM_TalvoDuplicateDialogBase::InitControls();
    // The call stands before `&& all` so that the remaining fields are attached even when an
    // earlier one failed.
    all = AttachControl(kColumnsBox, columnsBox_) && all;
    return AttachControl(kRowsBox, rowsBox_) && all;
}

bool CZM_TalvoDuplicateDialog::InitValues()
{
    (void)CZM_TalvoDuplicateDialogBase::InitValues();
    for (CZM_ControlEditBox* box : {&columnsBox_, &rowsBox_}) {
        (void)box->SetInputType(EditInputType::UnsignedInteger);
        (void)box->AttachSpinArrows(1, kMaxCount, 1);
        box->SetTabNotify(*this, 0xFFFFFFFF);
    }
    return true;
}

bool CZM_TalvoDuplicateDialog::IsNumericField(std::uint32_t control) const
{
    return control == kColumnsBox || control == kRowsBox;
}

void CZM_TalvoDuplicateDialog::FillValues()
{
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        // Must come before the fields are filled, because it sets the factor used below: at 25.4 a
        // spacing of 0.5 shows as 12.7.
        SetUnits(static_cast<int>(document->GetUnits()));
        settings_.horizontalSpacing = RoundLength(settings_.horizontalSpacing, document->GetUnits());
        settings_.verticalSpacing = RoundLength(settings_.verticalSpacing, document->GetUnits());
    }
    (void)columnsBox_.SetInt(settings_.columns, true);
    (void)rowsBox_.SetInt(settings_.rows, true);
    (void)HorizontalBox().SetDouble(settings_.horizontalSpacing * UnitFactor(), 0, 3, true);
    (void)VerticalBox().SetDouble(settings_.verticalSpacing * UnitFactor(), 0, 3, true);
    GroupBox().SetCheck(settings_.group ? 1 : 0, true);
}

bool CZM_TalvoDuplicateDialog::ReadValues(bool show)
{
    // Works on a copy, so a bad row count does not leave a new column count behind in the
    // settings.
    CZM_TalvoDuplicateSettings read = settings_;
    // Stops at the first bad count, so the user gets one message at a time. Counts above kMaxCount
    // are lowered: 5000 is stored as 1000.
    if (!ReadCount(columnsBox_, strings::DuplicateCountInvalid, read.columns)
        || !ReadCount(rowsBox_, strings::DuplicateRowsInvalid, read.rows)) {
        return false;
    }
    read.horizontalSpacing = ReadOffset(HorizontalBox());
    read.verticalSpacing = ReadOffset(VerticalBox());
    read.group = GroupBox().IsChecked();
    settings_ = read;
    // Shows the distance really used, for instance the 1 that stands in for an unreadable field.
    if (show) {
        (void)HorizontalBox().SetDouble(settings_.horizontalSpacing * UnitFactor(), 0, 3, true);
        (void)VerticalBox().SetDouble(settings_.verticalSpacing * UnitFactor(), 0, 3, true);
    }
    return true;
}

bool CZM_TalvoDuplicateDialog::BuildCopies(std::span<CZM_TalvoObject* const> objects,
                                           CZM_ObjectOwners& out) const
{
    return BuildDuplicateGrid(objects, out, settings_);
}
