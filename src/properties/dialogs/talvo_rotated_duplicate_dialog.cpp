/*
 * Collects the count, direction, angle and turning centre for rotated copies and passes them to
 * BuildRotatedDuplicates. The fields and settings_ mirror each other: FillValues writes the
 * settings into the controls, ReadValues takes them back, and BuildCopies uses only settings_, so
 * edits count once ReadValues has succeeded. Offsets are kept in the document's own measure and
 * multiplied by UnitFactor() for display.
 */
#include "properties/dialogs/talvo_rotated_duplicate_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/object_dialogs.h"

#include <cmath>

namespace {

constexpr std::uint32_t kCountBox = FourCharCode("eDup");
constexpr std::uint32_t kDirectionList = FourCharCode("mDir");
constexpr std::uint32_t kModeList = FourCharCode("mRot");
constexpr std::uint32_t kStepBox = FourCharCode("eDeg");

}  // namespace

CZM_TalvoRotatedDuplicateDialog::CZM_TalvoRotatedDuplicateDialog(CZM_TalvoWorkspaceUI& workspace,
                                                                 CZM_CanvasOverlay* overlay)
    : CZM_TalvoDuplicateDialogBase(workspace, overlay, CZM_CanvasOverlay::List::Copies)
{ }

bool CZM_TalvoRotatedDuplicateDialog::InitControls()
{
    bool all = CZM_TalvoDuplicateDialogBase::InitControls();
    all = AttachControl(kCountBox, countBox_) && all;
    all = AttachControl(kDirectionList, directionList_) && all;
    all = AttachControl(kModeList, modeList_) && all;
    return AttachControl(kStepBox, stepBox_) && all;
}

// The order of the list items is part of the logic: their positions are stored as direction (0
// clockwise, 1 counter-clockwise) and angleMode (0 spread evenly, 1 fixed step). A new item must
// not shift these.
bool CZM_TalvoRotatedDuplicateDialog::InitValues()
{
    (void)CZM_TalvoDuplicateDialogBase::InitValues();
    (void)countBox_.SetInputType(EditInputType::UnsignedInteger);
    (void)countBox_.AttachSpinArrows(1, kMaxCount, 1);
    (void)stepBox_.SetInputType(EditInputType::UnsignedDecimal);
    (void)stepBox_.AttachSpinArrows(1, 360, 1);
    for (CZM_ControlEditBox* box : {&countBox_, &stepBox_}) {
        box->SetTabNotify(*this, 0xFFFFFFFF);
    }
    (void)directionList_.RemoveAll();
    (void)directionList_.AddItemById(strings::DuplicateClockwise);
    (void)directionList_.AddItemById(strings::DuplicateCounterClockwise);
    (void)modeList_.RemoveAll();
    (void)modeList_.AddItemById(strings::DuplicateSpreadEvenly);
    (void)modeList_.AddItemById(strings::DuplicateFixedStep);
    return true;
}

bool CZM_TalvoRotatedDuplicateDialog::IsNumericField(std::uint32_t control) const
{
    return control == kCountBox || control == kStepBox;
}

// Called whenever settings_ has changed, so that the field shows the step in use and can be edited
// only in fixed step mode.
void CZM_TalvoRotatedDuplicateDialog::ShowStep()
{
    (void)stepBox_.SetDouble(settings_.stepAngle, 0, 2, true);
    (void)stepBox_.Enable(settings_.angleMode == 1);
}

void CZM_TalvoRotatedDuplicateDialog::FillValues()
{
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        SetUnits(static_cast<int>(document->GetUnits()));
    }
    // The copies turn about a point below the selection's centre.
    CZM_EdgeRect bounds;
    if (CZM_TalvoPage* page = Page();
        page != nullptr && GetObjectListBounds(page->GetSelection().Objects(), bounds)) {
        // Measured from the centre, three quarters of the height lies a quarter below the lower
        // edge: a selection 40 high gets an offset of 30, 10 past its edge. Without a page or
        // bounds the earlier offset stays.
        settings_.centreOffsetY = 0.75 * (bounds.bottom - bounds.top);
    }
    settings_.SetAngleMode(settings_.angleMode);
    (void)countBox_.SetInt(settings_.count, true);
    directionList_.SetCurSel(settings_.direction);
    modeList_.SetCurSel(settings_.angleMode);
    ShowStep();
    (void)HorizontalBox().SetDouble(settings_.centreOffsetX * UnitFactor(), 0, 3, true);
    (void)VerticalBox().SetDouble(settings_.centreOffsetY * UnitFactor(), 0, 3, true);
    GroupBox().SetCheck(settings_.group ? 1 : 0, true);
}

// Gathers everything in a copy and assigns it to settings_ at the end, so an invalid count returns
// false and leaves the old settings whole. `show` only decides whether the offsets are written
// back to their fields; the step is rewritten either way.
bool CZM_TalvoRotatedDuplicateDialog::ReadValues(bool show)
{
    CZM_TalvoRotatedDuplicateSettings read = settings_;
    if (!ReadCount(countBox_, strings::DuplicateCountInvalid, read.count)) {
        return false;
    }
    read.direction = directionList_.GetCurSel() == 1 ? 1 : 0;
    // Runs after the count is read and before the typed step is stored, so in fixed step mode the
    // typed value has the last word. A list position other than 1 counts as 0.
    read.SetAngleMode(modeList_.GetCurSel() == 1 ? 1 : 0);
    if (read.angleMode == 1) {
        double step = 0.0;
        // An unreadable step is no error here: it becomes 0 and the reading goes on.
        if (!stepBox_.GetDoubleChecked(step) || !std::isfinite(step)) {
            step = 0.0;
        }
        // A typed turn of more than a circle counts from the last full circle.
        read.stepAngle = step > 360.0 ? std::fmod(step, 360.0) : step;
        // Whole turns leave a remainder of 0 and are kept as a full circle instead: 450 becomes
        // 90, but 720 becomes 360. A typed 0 stays 0.
        if (read.stepAngle == 0.0 && step > 0.0) {
            read.stepAngle = 360.0;
        }
    }
    read.centreOffsetX = ReadOffset(HorizontalBox());
    read.centreOffsetY = ReadOffset(VerticalBox());
    read.group = GroupBox().IsChecked();
    settings_ = read;
    ShowStep();
    if (show) {
        (void)HorizontalBox().SetDouble(settings_.centreOffsetX * UnitFactor(), 0, 3, true);
        (void)VerticalBox().SetDouble(settings_.centreOffsetY * UnitFactor(), 0, 3, true);
    }
    return true;
}

// A new choice in either list refreshes the preview at once; false leaves any other command
// unhandled here.
bool CZM_TalvoRotatedDuplicateDialog::OnOwnCommand(std::uint32_t command)
{
    if (command == kDirectionList || command == kModeList) {
        UpdatePreview();
        return true;
    }
    return false;
}

bool CZM_TalvoRotatedDuplicateDialog::BuildCopies(std::span<CZM_TalvoObject* const> objects,
                                                  CZM_ObjectOwners& out) const
{
    return BuildRotatedDuplicates(objects, out, settings_);
}
