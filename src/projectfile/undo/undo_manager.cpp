/*
 * Moves one index, position_, through a vector of actions ordered oldest to newest. Undo runs the
 * action just below it and Redo the one at it; the index moves only after success, and then
 * ActionApplied lets a derived class react. AddAction always leaves the index at the end.
 */
#include "projectfile/undo/undo_manager.h"

#include <algorithm>

class CZM_UndoManager::StateScope {
public:
    StateScope(CZM_UndoState& state, CZM_UndoState during)
        : state_(state)
    {
        state_ = during;
    }
    ~StateScope() { state_ = CZM_UndoState::Idle; }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    CZM_UndoState& state_;
};

CZM_UndoManager::~CZM_UndoManager()
{
    // Explicit, because the standard promises no order in which a vector destroys its elements.
    DeleteActions();
}

void CZM_UndoManager::DeleteActions()
{
    // Oldest first, so that an action never outlives the ones recorded before it.
    for (auto& action : actions_)
        action.reset();
    actions_.clear();
}

void CZM_UndoManager::Clear()
{
    DeleteActions();
    position_ = 0;
    // further_ and maxDepth_ outlive a clear.
    saved_ = false;
    state_ = CZM_UndoState::Idle;
}

bool CZM_UndoManager::AddAction(std::unique_ptr<CZM_UndoAction> action)
{
    // Commit comes before any removal, so a refused action leaves the redo history intact.
    if (action == nullptr || !action->Commit())
        return false;
    // The redo history goes, newest first.
    while (GetActionCount() > position_)
        actions_.pop_back();
    actions_.push_back(std::move(action));
    const auto keep = static_cast<std::size_t>(std::max(maxDepth_, 1));
    // With depth 5 and a sixth action pushed, drop is 1 and the position ends at 5.
    if (actions_.size() > keep) {
        const auto drop = static_cast<std::ptrdiff_t>(actions_.size() - keep);
        for (auto it = actions_.begin(); it != actions_.begin() + drop; ++it)
            it->reset();
        actions_.erase(actions_.begin(), actions_.begin() + drop);
    }
    position_ = GetActionCount();
    redoPossible_ = false;
    saved_ = false;
    return true;
}

bool CZM_UndoManager::Undo()
{
    if (!CanUndo())
        return false;
    // Lives until return, so ActionApplied still sees Undoing from GetState.
    StateScope scope(state_, CZM_UndoState::Undoing);
    if (!actions_[position_ - 1]->Undo())
        return false;
    --position_;
    redoPossible_ = true;
    saved_ = false;
    // After the decrement, position_ indexes the action just undone, which is also the next to
    // redo.
    ActionApplied(*actions_[position_], CZM_UndoState::Undoing);
    return true;
}

bool CZM_UndoManager::Redo()
{
    if (!CanRedo())
        return false;
    StateScope scope(state_, CZM_UndoState::Redoing);
    if (!actions_[position_]->Redo())
        return false;
    ++position_;
    saved_ = false;
    ActionApplied(*actions_[position_ - 1], CZM_UndoState::Redoing);
    return true;
}

CZM_UndoAction* CZM_UndoManager::GetUndoAction() const
{
    return CanUndo() ? actions_[position_ - 1].get() : nullptr;
}

CZM_UndoAction* CZM_UndoManager::GetRedoAction() const
{
    return CanRedo() ? actions_[position_].get() : nullptr;
}
