/*
 * Carries a selection edit from opening to close. The constructor saves the transforms, previews
 * then change the real objects, and CloseWithResult either records the outcome or hands over to
 * Restore. Both endings call EndTransform to match the BeginTransform made at opening, and the
 * destructor covers a dialog that is still open.
 */
#include "properties/dialogs/talvo_object_transform_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

CZM_TalvoObjectTransformDialog::CZM_TalvoObjectTransformDialog(CZM_TalvoWorkspaceUI& workspace,
                                                               StringId title, std::uint32_t applyCommand)
    : CZM_EffectDialog(workspace)
    , applyCommand_(applyCommand)
{
    CZM_TalvoSelection* selection = Selection();
    if (selection == nullptr) {
        return;
    }
    // The saved transforms are the state that Cancel and every Apply return to.
    selection->BeginTransform();
    (void)OpenUndoStep(CZM_String(title));
    // Taken before the first preview, so that preview can also redraw the place the objects leave.
    shown_.emplace(Workspace(), selection->Objects());
}

CZM_TalvoObjectTransformDialog::~CZM_TalvoObjectTransformDialog()
{
    if (IsOpen()) {
        Restore();
    }
}

std::int32_t CZM_TalvoObjectTransformDialog::Run(std::string_view windowName, std::int32_t dialogNumber)
{
    return RunWindow(windowName, dialogNumber);
}

void CZM_TalvoObjectTransformDialog::ShowPreview()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection != nullptr) {
        selection->RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
        (void)Workspace().OnSelectionChanged(selection, 0);
    }
    if (!shown_ || selection == nullptr) {
        Workspace().RedrawCanvas(false);
        return;
    }
    // Redraw has to run before the area is replaced: the old one still knows where the selection
    // was drawn, the new one only where it is now.
    shown_->Redraw();
    shown_.emplace(Workspace(), selection->Objects());
}

void CZM_TalvoObjectTransformDialog::PreviewQuietly()
{
    quiet_ = true;
    (void)Apply(true);
    quiet_ = false;
}

bool CZM_TalvoObjectTransformDialog::OnOwnCommand(std::uint32_t command)
{
    if (command != applyCommand_) {
        return false;
    }
    (void)Apply(true);
    // True even when Apply could not read a field: the command was still handled here.
    return true;
}

// Needs no refresh of its own, as CloseWithResult ends with ShowPreview.
bool CZM_TalvoObjectTransformDialog::CommitEdit()
{
    (void)Apply(false);
    return true;
}

void CZM_TalvoObjectTransformDialog::Restore()
{
    MarkClosed();
    if (std::unique_ptr<CZM_UndoBracket>& undo = UndoStep()) {
        undo->Cancel();
        undo.reset();
    }
    if (CZM_TalvoSelection* selection = Selection()) {
        selection->RestoreTransformOfMembers();
        // Outlines and their decorations follow the restored transforms.
        selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
        selection->EndTransform();
        selection->RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
    }
}

void CZM_TalvoObjectTransformDialog::CloseWithResult(std::int32_t result)
{
    if (!IsOpen()) {
        return;
    }
    CZM_TalvoSelection* selection = Selection();
    // OK without a change takes the Restore branch, so no empty step enters the history.
    const bool changed = CZM_TalvoObject::GetChangeCount(false) != 0;
    std::unique_ptr<CZM_UndoBracket>& undo = UndoStep();
    if (result == CommonCommand::Ok && changed && selection != nullptr && undo) {
        selection->RefreshTopLevelObjects(CZM_TransformFlags::None);
        selection->EndTransform();
        selection->RebuildDecorationsAfter(CZM_LatticeUpdate::Rebuild);
        if (CZM_TalvoUndoRecorder* recorder = undo->Recorder()) {
            selection->AddTransformUndoItems(*recorder);
            // Runs while the recorder is still open, so what a subclass changes here joins the
            // same undo step.
            BeforeCommit(*recorder);
        }
        (void)undo->Commit();
        undo.reset();
        MarkClosed();
    } else {
        Restore();
    }
    ShowPreview();
    (void)EndDialog(result);
}
