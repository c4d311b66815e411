// CZM_UndoAction: one user-visible step on the undo stack, made of the undo items its command
// recorded. The stack owns its actions; an action owns whatever it keeps to undo and redo. Its
// name is what the Undo and Redo menu items show after their own titles.
#pragma once

#include "foundation/strings/string.h"

#include <string_view>

class CZM_UndoAction {
public:
    CZM_UndoAction() = default;
    explicit CZM_UndoAction(std::string_view name)
        : name_(name)
    { }
    virtual ~CZM_UndoAction() = default;
    CZM_UndoAction(const CZM_UndoAction&) = delete;
    CZM_UndoAction& operator=(const CZM_UndoAction&) = delete;

    const CZM_String& GetName() const { return name_; }
    void SetName(std::string_view name) { name_ = CZM_String(name); }
    /// A step that goes on from the one before it (the second and later letters of a typed
    /// word): the Edit menu's Undo and Redo take such a run as one.
    void SetJoinsPrevious(bool joins) { joinsPrevious_ = joins; }
    bool JoinsPrevious() const { return joinsPrevious_; }

    /// Called once, when the stack takes the action: the change is complete and can be stored.
    /// False when it could not be stored; the stack then refuses the action.
    [[nodiscard]] virtual bool Commit() = 0;
    /// Reverts the change; false when it could not be reverted (the document is then as before).
    [[nodiscard]] virtual bool Undo() = 0;
    /// Applies the change again; false when it could not be applied.
    [[nodiscard]] virtual bool Redo() = 0;

private:
    CZM_String name_;
    bool joinsPrevious_ = false;
};
