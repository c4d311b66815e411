/*
 * Turns the selection by one angle or skews it by two, starting over from the opening state at
 * each preview. Opening fixes the reference point and restores the kind and both angles used last.
 * A change of kind applies at once, while leaving an angle field or stepping its arrows previews
 * quietly. Both ways are meant to end in Apply, which reads the fields, picks rotation or skew,
 * and stores what it applied in the shared dialog memory.
 */
#include "properties/dialogs/talvo_object_rotate_dialog.h"

#include "document/selection/selection.h"
#include "objects/object.h"
#include "properties/dialogs/object_dialog_memory.h"
#include "ui/base/four_char_code.h"

#include <QFormLayout>
#include <QWidget>

#include "string_ids/canvas_tools.h"
#include "string_ids/properties.h"

namespace {

constexpr std::uint32_t kTypeList = FourCharCode("mOrt");
constexpr std::uint32_t kAngleBox = FourCharCode("eOra");
constexpr std::uint32_t kSecondAngleBox = FourCharCode("eOrs");
constexpr std::uint32_t kApply = FourCharCode("bOra");

}  // namespace

CZM_TalvoObjectRotateDialog::CZM_TalvoObjectRotateDialog(CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoObjectTransformDialog(workspace, strings::UndoRotate, kApply)
{ }

bool CZM_TalvoObjectRotateDialog::InitControls()
{
    bool all = AttachControl(kTypeList, typeList_);
    all = AttachControl(kAngleBox, angleBox_) && all;
    return AttachControl(kSecondAngleBox, secondAngleBox_) && all;
}

bool CZM_TalvoObjectRotateDialog::InitValues()
{
    for (CZM_ControlEditBox* box : {&angleBox_, &secondAngleBox_}) {
        (void)box->SetInputType(EditInputType::SignedDecimal);
        box->SetTabNotify(*this, 0xFFFFFFFF);
        (void)box->AttachSpinArrows(-360.0, 360.0, 5.0);
        const std::uint32_t signature = box->GetSignature();
        // The step handler names this box as the control just left, so arrows and focus changes
        // preview alike.
        box->StepEvent().Subscribe([this, signature](CZM_ControlEditBox*) { OnFocusChange(0, signature); });
    }
    (void)typeList_.RemoveAll();
    (void)typeList_.AddItemById(strings::RotateOneAngle);
    (void)typeList_.AddItemById(strings::RotateTwoAngles);
    typeList_.SetCurSel(0);
    return true;
}

bool CZM_TalvoObjectRotateDialog::OnInitDialog()
{
    (void)InitControls();
    (void)InitValues();
    if (CZM_TalvoSelection* selection = Selection()) {
        // Every object turns about the centre of the selection's bounds at opening.
        const CZM_PointD centre = selection->GetCenter();
        selection->SetReferencePoint(centre.x, centre.y);
    }
    const CZM_ObjectDialogMemory& memory = TheObjectDialogMemory();
    // The row is selected before ShowTypeControls, which reads the list to decide whether the
    // second angle is visible.
    typeList_.SetCurSel(memory.rotateType);
    ShowTypeControls();
    (void)angleBox_.SetDouble(memory.rotateAngle, 0, 2, true);
    (void)secondAngleBox_.SetDouble(memory.rotateSecondAngle, 0, 2, true);
    return true;
}

void CZM_TalvoObjectRotateDialog::ShowTypeControls()
{
    // The field sits in a holder of its own (for its arrows); the holder and its label go together.
    const bool show = typeList_.GetCurSel() == kTwoAngles;
    QWidget* field = secondAngleBox_.GetWidget();
    QWidget* holder = field != nullptr ? field->parentWidget() : nullptr;
    // Without a holder or a window there is nothing to show or hide.
    if (holder == nullptr || GetWindowRef() == nullptr) {
        return;
    }
    holder->setVisible(show);
    // The form that lays out the holder is not known here, so all forms in the window are asked;
    // one without a label for the holder returns null.
    for (auto* form : GetWindowRef()->findChildren<QFormLayout*>()) {
        if (QWidget* label = form->labelForField(holder)) {
            label->setVisible(show);
        }
    }
}

bool CZM_TalvoObjectRotateDialog::OnCommand(std::uint32_t command)
{
    if (command == kTypeList) {
        ShowTypeControls();
        (void)Apply(true);
        // The command counts as handled even when Apply refused an empty or unreadable field.
        return true;
    }
    return CZM_TalvoObjectTransformDialog::OnCommand(command);
}

void CZM_TalvoObjectRotateDialog::OnFocusChange(std::uint32_t /*newControl*/, std::uint32_t previousControl)
{
    if (previousControl == kAngleBox || previousControl == kSecondAngleBox) {
        PreviewQuietly();
    }
}

bool CZM_TalvoObjectRotateDialog::Apply(bool refresh)
{
    CZM_TalvoSelection* selection = Selection();
    double angle = 0.0;
    double second = 0.0;
    // An empty field applies nothing rather than some angle it does not show.
    if (selection == nullptr || angleBox_.GetFullText().empty() || !angleBox_.GetDoubleChecked(angle)) {
        return false;
    }
    const int type = typeList_.GetCurSel() == kTwoAngles ? kTwoAngles : kOneAngle;
    // The second field is checked only in two-angle mode, so a hidden field with bad text cannot
    // block a plain rotation. Both checks come before the restart, and a refused value leaves the
    // current transform in place.
    if (type == kTwoAngles
        && (secondAngleBox_.GetFullText().empty() || !secondAngleBox_.GetDoubleChecked(second))) {
        return false;
    }
    // Every preview starts from the state at opening.
    selection->RestartTransform();
    if (type == kTwoAngles) {
        selection->SetRotateType(CZM_RotateType::Skew);
        // The sign is turned because a positive typed angle means clockwise: 30 is passed on as
        // -30.
        selection->RotateXY(-angle, -second);
    } else {
        selection->SetRotateType(CZM_RotateType::Rotate);
        selection->Rotate(-angle);
        // One angle counts for both, so the memory holds the same value twice and a later switch
        // to two angles begins with equal fields. A quiet preview leaves the second field's text
        // alone.
        second = angle;
        if (!IsQuiet()) {
            (void)secondAngleBox_.SetDouble(angle, 0, 2, true);
        }
    }
    selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
    if (refresh) {
        ShowPreview();
    }
    CZM_ObjectDialogMemory& memory = TheObjectDialogMemory();
    memory.rotateType = type;
    memory.rotateAngle = angle;
    memory.rotateSecondAngle = second;
    return true;
}
