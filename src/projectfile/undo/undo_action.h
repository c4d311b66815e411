// CZM_UndoAction: one user-visible step on the undo stack, made of the undo items its command
// recorded. The stack owns its actions; an action owns whatever it keeps to undo and redo.
#pragma once

class CZM_UndoAction {
public:
    virtual ~CZM_UndoAction() = default;

    /// Called once, when the stack takes the action: the change is complete and can be stored.
    /// False when it could not be stored; the stack then refuses the action.
    [[nodiscard]] virtual bool Commit() = 0;
    /// Reverts the change; false when it could not be reverted (the document is then as before).
    [[nodiscard]] virtual bool Undo() = 0;
    /// Applies the change again; false when it could not be applied.
    [[nodiscard]] virtual bool Redo() = 0;
};
