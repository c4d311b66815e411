/*
 * Keeps live edits of the selection reversible while a dialog is open. The constructor opens an
 * undo step and saves the starting appearance, derived classes change the real objects in Apply,
 * and CloseWithResult either commits the step or undoes it. The area last shown is carried from
 * preview to preview so that old and new places are both redrawn.
 */
#include "properties/dialogs/talvo_decoration_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

CZM_TalvoDecorationDialog::CZM_TalvoDecorationDialog(CZM_TalvoWorkspaceUI& workspace, StringId title)
    : CZM_EffectDialog(workspace)
{
    CZM_TalvoSelection* selection = Selection();
    // The order matters: the step is opened only once there is something selected to record.
    if (selection == nullptr || selection->IsEmpty() || !OpenUndoStep(CZM_String(title))) {
        return;
    }
    // The recorded appearance is what Cancel returns to, however many previews ran; without a
    // step the previews could never be taken back.
    CZM_UndoAction_Talvo* action = UndoStep()->Action();
    if (action != nullptr) {
        selection->AddAppearanceUndoItems(*action);
    }
    if (action == nullptr || !action->SaveTemporaryCopy()) {
        UndoStep().reset();
        MarkClosed();
        return;
    }
    shown_.emplace(Workspace(), selection->Objects());
}

CZM_TalvoDecorationDialog::~CZM_TalvoDecorationDialog()
{
    if (IsOpen()) {
        Restore();
    }
}

std::int32_t CZM_TalvoDecorationDialog::Run(std::string_view windowName, std::int32_t dialogNumber)
{
    return RunWindow(windowName, dialogNumber);
}

void CZM_TalvoDecorationDialog::ShowPreview()
{
    CZM_TalvoSelection* selection = Selection();
    if (selection != nullptr) {
        (void)Workspace().OnSelectionChanged(selection, 0);
    }
    if (!shown_ || selection == nullptr) {
        Workspace().RedrawCanvas(false);
        return;
    }
    // The old area goes first, since replacing it loses where the objects stood before this
    // change.
    shown_->Redraw();
    shown_.emplace(Workspace(), selection->Objects());
}

bool CZM_TalvoDecorationDialog::OnOwnCommand(std::uint32_t command)
{
    // 0 means that no preview command was set, so a command of 0 is not taken for one.
    if (previewCommand_ == 0 || command != previewCommand_) {
        return false;
    }
    if (Apply()) {
        ShowPreview();
    }
    return true;
}

bool CZM_TalvoDecorationDialog::CommitEdit()
{
    // An unreadable field keeps the dialog open, so that nothing is taken for applied.
    if (!CanCommit()) {
        return false;
    }
    (void)Apply();
    return true;
}

void CZM_TalvoDecorationDialog::Restore()
{
    // Closed is marked first, so the destructor does not restore a second time.
    MarkClosed();
    shown_.reset();
    if (std::unique_ptr<CZM_UndoBracket>& undo = UndoStep()) {
        if (CZM_UndoAction_Talvo* action = undo->Action()) {
            (void)action->Undo();
        }
        undo->Cancel();
        undo.reset();
    }
}

void CZM_TalvoDecorationDialog::CloseWithResult(std::int32_t result)
{
    if (!IsOpen()) {
        return;
    }
    // OK without an open step falls to the other branch, as there is nothing to commit.
    if (std::unique_ptr<CZM_UndoBracket>& undo = UndoStep(); result == CommonCommand::Ok && undo) {
        // A step that changed nothing is dropped by the bracket.
        (void)undo->Commit();
        undo.reset();
        MarkClosed();
    } else {
        Restore();
    }
    ShowPreview();
    (void)EndDialog(result);
}
