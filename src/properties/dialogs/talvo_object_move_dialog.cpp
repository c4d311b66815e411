/*
 * Moves the selection to a typed corner, or by a typed distance, through two measure fields.
 * Opening records the selection's origin in inches and shows it in the document's unit. Leaving a
 * field or stepping its arrows asks the base class for a quiet preview, while Apply reads both
 * fields, restarts the transform and moves from the recorded origin. The values applied last go to
 * the shared dialog memory, which gives the next opening its kind of move.
 */
#include "properties/dialogs/talvo_object_move_dialog.h"

#include "document/document.h"
#include "document/selection/selection.h"
#include "properties/dialogs/length_unit.h"
#include "properties/dialogs/object_dialog_memory.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include "string_ids/canvas_tools.h"
#include "string_ids/properties.h"

namespace {

constexpr std::uint32_t kTypeList = FourCharCode("mOmt");
constexpr std::uint32_t kXBox = FourCharCode("eOmx");
constexpr std::uint32_t kYBox = FourCharCode("eOmy");
constexpr std::uint32_t kApply = FourCharCode("bOma");
constexpr double kLimit = 1000.0;

}  // namespace

CZM_TalvoObjectMoveDialog::CZM_TalvoObjectMoveDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoObjectTransformDialog(workspace, strings::UndoMove, kApply)
{ }

bool CZM_TalvoObjectMoveDialog::InitControls()
{
    bool all = AttachControl(kTypeList, typeList_);
    // The attach call stands before `all`, so a control that fails does not keep the later ones
    // from being attached.
    all = AttachControl(kXBox, xBox_) && all;
    return AttachControl(kYBox, yBox_) && all;
}

bool CZM_TalvoObjectMoveDialog::InitValues()
{
    for (CZM_ControlEditBoxMeasure* box : {&xBox_, &yBox_}) {
        (void)box->SetInputType(EditInputType::SignedDecimal);
        box->SetTabNotify(*this, 0xFFFFFFFF);
        (void)box->AttachSpinArrows(-kLimit, kLimit, 0.25);
        box->SetPrecision(3);
        const std::uint32_t signature = box->GetSignature();
        // An arrow step reports the box's own signature as the control just left, so it takes the
        // same path as a real change of focus.
        box->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    (void)typeList_.RemoveAll();
    (void)typeList_.AddItemById(strings::MoveToPosition);
    (void)typeList_.AddItemById(strings::MoveByOffset);
    typeList_.SetCurSel(0);
    return true;
}

bool CZM_TalvoObjectMoveDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (const CZM_TalvoDocument* document = Workspace().GetDocument()) {
        // The unit has to be set before the first Show, which multiplies by unitFactor_.
        SetUnits(static_cast<int>(document->GetUnits()));
    }
    if (const CZM_TalvoSelection* selection = Selection()) {
        const CZM_PointD origin = selection->GetOrigin();
        startX_ = origin.x;
        startY_ = origin.y;
    }
    // The fields show where the selection is, whichever kind of move was chosen last.
    Show(xBox_, startX_);
    Show(yBox_, startY_);
    shownX_.Load(xBox_, startX_);
    shownY_.Load(yBox_, startY_);
    typeList_.SetCurSel(TheObjectDialogMemory().moveType);
    return true;
}

void CZM_TalvoObjectMoveDialog::SetUnits(int units)
{
    const CZM_LengthUnit unit = LengthUnitFor(units);
    const double step = PerUnit(units, 0.25, 1.0, 0.5);
    unitFactor_ = unit.factor;
    for (CZM_ControlEditBoxMeasure* box : {&xBox_, &yBox_}) {
        box->SetUnit(unit.measureUnit, true);
        // The limit is kept in inches and converted here: a factor of 25.4 gives -25400 to 25400.
        box->SetSpinRange(-kLimit * unitFactor_, kLimit * unitFactor_, step);
    }
}

void CZM_TalvoObjectMoveDialog::Show(CZM_ControlEditBoxMeasure& box, double inches)
{
    (void)box.SetDouble(inches * unitFactor_, 0, 3, true);
}

void CZM_TalvoObjectMoveDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    CZM_ControlEditBoxMeasure* box = previousControl == kXBox ? &xBox_
        : previousControl == kYBox                            ? &yBox_
                                                              : nullptr;
    // A field that cannot be read is neither rewritten nor previewed.
    double value = 0.0;
    if (box != nullptr && box->GetDoubleChecked(value)) {
        (void)box->SetDouble(value, 0, 3, true);
        PreviewQuietly();
    }
}

bool CZM_TalvoObjectMoveDialog::Apply(bool refresh)
{
    CZM_TalvoSelection* selection = Selection();
    double x = 0.0;
    double y = 0.0;
    if (selection == nullptr || !shownX_.Read(xBox_, unitFactor_, x)
        || !shownY_.Read(yBox_, unitFactor_, y)) {
        return false;
    }
    // Any row other than the relative one, including no row at all, counts as a position.
    const int type = typeList_.GetCurSel() == kRelative ? kRelative : kAbsolute;
    // Measured from the position at opening, so repeated previews never add up.
    selection->RestartTransform();
    if (type == kRelative) {
        // With a start of 2 and an offset of 1.5 the corner lands on 3.5, however often this runs.
        selection->MoveTo(startX_ + x, startY_ + y);
    } else {
        selection->MoveTo(x, y);
    }
    selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
    if (refresh) {
        if (!IsQuiet()) {
            Show(xBox_, x);
            Show(yBox_, y);
        }
        ShowPreview();
    }
    CZM_ObjectDialogMemory& memory = TheObjectDialogMemory();
    // Reached only after a successful move, so a failed read leaves the remembered values as they
    // were.
    memory.moveType = type;
    memory.moveX = x;
    memory.moveY = y;
    return true;
}
