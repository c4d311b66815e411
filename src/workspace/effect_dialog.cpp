/*
 * Runs a modal dialog whose edits belong to one undo bracket. OpenUndoStep makes the bracket and
 * sets open_, which RunWindow and OnCommand check. OK closes the dialog once CommitEdit agrees;
 * Cancel and the close box go straight to CloseWithResult. That clears the preview first, then
 * EndWithUndoStep commits or cancels the bracket, redraws the canvas and ends the window.
 */
#include "workspace/effect_dialog.h"

#include "document/page.h"
#include "foundation/strings/string.h"
#include "ui/base/four_char_code.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <optional>

CZM_EffectDialog::CZM_EffectDialog(CZM_TalvoWorkspaceUI& workspace)
    : workspace_(workspace)
    , page_(workspace.GetCurrentPage())
{ }

CZM_EffectDialog::~CZM_EffectDialog()
{
    // EndWithUndoStep resets the bracket, so one is left here only when the dialog goes away
    // without having been closed.
    if (undo_) {
        undo_->Cancel();
    }
}

bool CZM_EffectDialog::OpenUndoStep(const CZM_String& title)
{
    if (page_ == nullptr || workspace_.GetDocument() == nullptr) {
        return false;
    }
    undo_ = std::make_unique<CZM_UndoBracket>(workspace_, title, CZM_UndoMode::Items);
    open_ = true;
    return true;
}

bool CZM_EffectDialog::OpenSelectionUndoStep(const CZM_String& title)
{
    if (!OpenUndoStep(title)) {
        return false;
    }
    undo_->RecordObjects(*page_, page_->GetSelection().Objects());
    return true;
}

// Reverses what the step has recorded so far but leaves undo_ and open_ alone, so the dialog stays
// open and its close still settles the bracket.
void CZM_EffectDialog::TakeBackUndoStep()
{
    CZM_UndoAction_Talvo* action = undo_ ? undo_->Action() : nullptr;
    if (action == nullptr) {
        return;
    }
    // The step's items are made and written as the stack would, then applied backwards.
    if (action->EndObjectEdit() && action->FinishItems()) {
        (void)action->Undo();
    }
}

CZM_TalvoSelection* CZM_EffectDialog::Selection() const
{
    return page_ != nullptr ? &page_->GetSelection() : nullptr;
}

std::int32_t CZM_EffectDialog::RunWindow(std::string_view window, std::int32_t dialogNumber)
{
    // Needs a successful OpenUndoStep first.
    if (!open_ || window.empty()) {
        return -1;
    }
    const std::int32_t result = DoModal(window, workspace_.GetMainDialog().GetWindowRef(), dialogNumber);
    // The close box ends the loop without an answer: that is a Cancel.
    if (open_) {
        CloseWithResult(CommonCommand::Cancel);
    }
    return result;
}

std::optional<ZM_RECT> CZM_EffectDialog::AreaToKeepClear() const
{
    return workspace_.EditedAreaOnScreen();
}

bool CZM_EffectDialog::OnCommand(std::uint32_t command)
{
    if (!open_) {
        return false;
    }
    if (command == CommonCommand::Ok) {
        // The close draws again where the preview was drawn as well as where the step changed.
        pageShownAtOk_ = workspace_.CanvasShowsPageBesidePreview();
        // When CommitEdit refuses, the dialog and its step stay open, yet the command counts as
        // handled.
        if (CommitEdit()) {
            CloseWithResult(CommonCommand::Ok);
        }
        return true;
    }
    if (command == CommonCommand::Cancel) {
        CloseWithResult(CommonCommand::Cancel);
        return true;
    }
    return OnOwnCommand(command);
}

void CZM_EffectDialog::CloseWithResult(std::int32_t result)
{
    if (!open_) {
        return;
    }
    ClearPreview();
    EndWithUndoStep(result);
}

void CZM_EffectDialog::EndWithUndoStep(std::int32_t result)
{
    // Cleared before the calls below, so a command or second close that arrives during them is
    // ignored.
    open_ = false;
    std::optional<CZM_Bounds> area;
    if (undo_) {
        if (result == CommonCommand::Ok) {
            (void)undo_->Commit();
            if (pageShownAtOk_) {
                // Read before the reset below destroys the bracket. A cancelled step leaves the
                // area empty, which redraws the whole canvas.
                area = undo_->ChangedArea();
            }
        } else {
            undo_->Cancel();
        }
        undo_.reset();
    }
    if (area) {
        workspace_.RedrawCanvasArea(*area);
    } else {
        workspace_.RedrawCanvas(false);
    }
    workspace_.RefreshProperties(false);
    (void)EndDialog(result);
}
