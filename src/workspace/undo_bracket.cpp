#include "workspace/undo_bracket.h"

#include "foundation/strings/string.h"
#include "objects/object.h"
#include "workspace/document_host.h"

CZM_UndoBracket::CZM_UndoBracket(CZM_DocumentHost& host, const CZM_String& title, CZM_UndoMode mode)
    : host_(host)
    , mode_(mode)
{
    CZM_TalvoObject::ResetChangeCount();
    action_ = host_.NewUndoAction(title, 0);
    // A step whose before state could not be stored could never be undone: the edit then runs
    // unrecorded rather than leaving a step that breaks the document when it is undone.
    if (action_ && !action_->SaveUndoSnapshot(mode_))
        action_.reset();
}

CZM_UndoBracket::~CZM_UndoBracket()
{
    (void)Commit();
}

bool CZM_UndoBracket::Commit()
{
    std::unique_ptr<CZM_UndoAction_Talvo> action = std::move(action_);
    if (!action || CZM_TalvoObject::GetChangeCount(false) == 0)
        return false;
    if (!action->SaveRedoSnapshot(mode_))
        return false;
    // The stack writes the recorded items when it takes the step.
    host_.AddUndoAction(std::move(action));
    return true;
}
