/*
 * Carries one drag's undo action from press to release: Begin takes the before snapshot,
 * CommitUndo the after snapshot, and End clears what is left, so a tool has to commit before it
 * calls End.
 */
#include "canvas/tools/mat_drag_state.h"

#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "workspace/workspace_ui.h"

CZM_TalvoMatDragState::CZM_TalvoMatDragState(CZM_TalvoWorkspaceUI* workspace)
    : workspace_(workspace)
{ }

CZM_TalvoMatDragState::~CZM_TalvoMatDragState() = default;

void CZM_TalvoMatDragState::Begin(double x, double y, int dragMode,
                                  std::unique_ptr<CZM_UndoAction_Talvo> action)
{
    action_.reset();
    if (action != nullptr) {
        CZM_TalvoObject::ResetChangeCount();
        // A snapshot that cannot be written would make the step impossible to undo: keep none.
        if (action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
            action_ = std::move(action);
        }
    }
    dragging = true;
    moved = false;
    start = {x, y};
    current = {x, y};
    mode = dragMode;
}

void CZM_TalvoMatDragState::End()
{
    mode = 0;
    dragging = false;
    action_.reset();
}

bool CZM_TalvoMatDragState::CommitUndo()
{
    // Moving the action out first empties the held slot on every path below, so a second commit
    // returns false and a failed one leaves nothing behind.
    std::unique_ptr<CZM_UndoAction_Talvo> action = std::move(action_);
    if (action == nullptr || workspace_ == nullptr || CZM_TalvoObject::GetChangeCount(false) == 0) {
        return false;
    }
    // The redo snapshot records the objects as they are now, so this must run after the drag's
    // last change.
    if (!action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        return false;
    }
    workspace_->AddUndoAction(std::move(action));
    return true;
}

void CZM_TalvoMatDragState::DiscardUndo()
{
    action_.reset();
}
