// CZM_UndoManager: the bounded stack of undo actions a document carries. The done actions sit
// below the position, the undone ones that can still be redone above it; adding an action drops
// the redo history and, beyond the maximum depth, the oldest actions. The stack owns every
// action it holds.
#pragma once

#include "projectfile/undo/undo_action.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

/// What the stack is doing, for actions that must know whether they run as undo or redo.
enum class CZM_UndoState : int {
    Idle = 0,
    Undoing = 3,
    Redoing = 4,
};

class CZM_UndoManager {
public:
    static constexpr int kDefaultDepth = 5;

    CZM_UndoManager() = default;
    /// Deletes the actions oldest first.
    virtual ~CZM_UndoManager();
    CZM_UndoManager(const CZM_UndoManager&) = delete;
    CZM_UndoManager& operator=(const CZM_UndoManager&) = delete;

    /// Deletes every action, oldest first.
    virtual void Clear();
    /// Drops the actions above the position, commits the new one and keeps the newest
    /// `maximum depth` actions. A null action, or one that fails to commit, changes nothing and
    /// answers false.
    virtual bool AddAction(std::unique_ptr<CZM_UndoAction> action);
    /// Undoes the action below the position. When it fails the position stays and false is
    /// returned, so the stack never claims a step the document did not take.
    bool Undo();
    /// Redoes the action at the position, under the same rule.
    bool Redo();

    /// Set after a successful save; adding, undoing, redoing and clearing drop it again.
    void MarkSaved() { saved_ = true; }
    bool IsSaved() const { return saved_; }
    /// A change that no action holds (a recovered document, for one) still wants saving.
    void SetFurtherChanges(bool further) { further_ = further; }
    bool HasFurtherChanges() const { return further_; }
    /// What the close prompt asks: is there anything a save would keep?
    bool HasUnsavedChanges() const { return (CanUndo() || further_) && !saved_; }

    /// Takes effect at the next AddAction. Depths below 1 keep one action.
    void SetMaxDepth(int depth) { maxDepth_ = depth; }

    bool CanUndo() const { return position_ > 0; }
    CZM_UndoAction* GetUndoAction() const;
    bool CanRedo() const { return redoPossible_ && position_ < GetActionCount(); }
    CZM_UndoAction* GetRedoAction() const;

    int GetActionCount() const { return static_cast<int>(actions_.size()); }
    int GetPosition() const { return position_; }
    CZM_UndoState GetState() const { return state_; }

protected:
    /// Every action the stack holds, oldest first.
    std::span<const std::unique_ptr<CZM_UndoAction>> Actions() const { return actions_; }
    /// Runs after an action was undone or redone successfully.
    virtual void ActionApplied(CZM_UndoAction& action, CZM_UndoState how)
    {
        (void)action;
        (void)how;
    }

private:
    /// Resets the state to idle however the action returns.
    class StateScope;
    void DeleteActions();

    std::vector<std::unique_ptr<CZM_UndoAction>> actions_;  // oldest first
    int maxDepth_ = kDefaultDepth;
    int position_ = 0;  // the number of done actions
    bool redoPossible_ = false;
    bool saved_ = false;
    bool further_ = false;
    CZM_UndoState state_ = CZM_UndoState::Idle;
};
