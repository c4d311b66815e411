#include "workspace/undo_bracket.h"

#include "document/page.h"
#include "foundation/strings/string.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"
#include "objects/root_union_deferral.h"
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

void CZM_UndoBracket::RecordObjects(CZM_TalvoPage& page, const std::vector<CZM_TalvoObject*>& objects,
                                    const std::vector<CZM_TalvoObject*>& arriving, CZM_GroupsInEdit groups)
{
    // A step whose objects could not be written is refused at the end, as one whose before
    // state could not be stored: the edit still runs.
    if (action_ && !finished_ && mode_ == CZM_UndoMode::Items) {
        (void)action_->BeginObjectEdit(page, objects, arriving, groups);
        recordsObjects_ = true;
    }
}

void CZM_UndoBracket::KeepTakenOut(std::vector<std::unique_ptr<CZM_TalvoObject>> objects)
{
    if (action_ && !finished_ && recordsObjects_)
        action_->KeepTakenOut(std::move(objects));
}

void CZM_UndoBracket::RecordFlags(std::span<CZM_TalvoObject* const> objects, CZM_ObjectFlag flag,
                                  std::optional<bool> value)
{
    if (!action_ || finished_ || mode_ != CZM_UndoMode::Items)
        return;
    recordsFlags_ = true;
    const auto changes = [flag, value](const CZM_TalvoObject& object) {
        const bool now = flag == CZM_ObjectFlag::Visible ? object.IsVisible() : object.IsLocked();
        return !value || now != *value;
    };
    std::vector<CZM_TalvoObject*> stack(objects.rbegin(), objects.rend());
    while (!stack.empty()) {
        CZM_TalvoObject* object = stack.back();
        stack.pop_back();
        if (changes(*object)) {
            action_->RecordObjectFlags(*object);
            // The root draws nothing itself: what it holds counts by itself.
            if (object->GetKind() != CZM_ObjectKind::Root)
                NoteFlagsReach(*object);
        }
        for (auto it = object->Children().rbegin(); it != object->Children().rend(); ++it)
            stack.push_back(it->get());
    }
}

void CZM_UndoBracket::NoteFlagsReach(const CZM_TalvoObject& object)
{
    if (!flagsAreaKnown_)
        return;
    const std::optional<CZM_Bounds> reach = PaintReach(object);
    if (!reach) {
        flagsAreaKnown_ = false;
        flagsArea_.reset();
        return;
    }
    if (flagsArea_)
        flagsArea_->Unite(*reach);
    else
        flagsArea_ = reach;
}

void CZM_UndoBracket::KeepRootBoxes(const CZM_TalvoPage& page)
{
    // A root whose union still waits has no boxes to keep.
    if (!action_ || finished_ || mode_ != CZM_UndoMode::Items || CZM_RootUnionDeferral::Active())
        return;
    rootPage_ = &page;
    rootHull_ = page.GetRoot().GetHullBox();
    rootTight_ = page.GetRoot().GetTightBox();
}

bool CZM_UndoBracket::Commit()
{
    std::unique_ptr<CZM_UndoAction_Talvo> action = std::move(action_);
    if (finished_)
        return false;
    finished_ = true;
    if (CZM_TalvoObject::GetChangeCount(false) == 0) {
        changedNothing_ = true;
        return false;
    }
    if (action && recordsFlags_)
        changedArea_ = flagsArea_;
    if (action && recordsObjects_) {
        if (!action->EndObjectEdit())
            action.reset();
        else if (action->GetChangedArea())
            changedArea_ = action->GetChangedArea()->second;
    } else if (action && rootPage_) {
        action->NoteRootBoxesAround(*rootPage_, rootHull_, rootTight_);
    }
    // An edit that runs unrecorded (its before state could not be stored) or whose step cannot
    // be kept still changed the document, which must count as unsaved.
    if (!action || !action->SaveRedoSnapshot(mode_)) {
        host_.SetDocumentModified();
        return false;
    }
    // The stack writes the recorded items when it takes the step.
    host_.AddUndoAction(std::move(action));
    return true;
}
