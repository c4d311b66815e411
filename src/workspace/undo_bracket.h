// CZM_UndoBracket: groups the edits of one command into one undo step. It opens the step on the
// current document when it is made, the edit records into it, and when it ends (Commit, or the
// end of its scope) it hands the step to the document's undo stack only if the edit changed
// something: no command ever leaves an empty step behind.
//
//     CZM_UndoBracket undo(host, CZM_String(strings::UndoGroup));
//     page->GroupSelection();
//
// Item mode records what each object was; whole-page mode stores the current page before and
// after the edit, for edits that rebuild a page. An edit of a few objects that regroups, restacks
// or replaces them records just those objects (RecordObjects):
//
//     CZM_UndoBracket undo(host, CZM_String(strings::UndoGroup));
//     undo.RecordObjects(*page, page->GetSelection().Objects());
//     page->GroupSelection();
//
// Hiding, showing, locking and unlocking record only the objects whose flag changes (RecordFlags),
// as small items of their own flags.
#pragma once

#include "geometry/math/bounds.h"
#include "projectfile/undo/undo_action_talvo.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class CZM_DocumentHost;
class CZM_String;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoUndoRecorder;

/// The flag that hiding, showing, locking and unlocking change.
enum class CZM_ObjectFlag { Visible, Locked };

class CZM_UndoBracket {
public:
    /// Opens the step named `title` on the host's current document; without a document the
    /// bracket records nothing and the edit runs unrecorded.
    CZM_UndoBracket(CZM_DocumentHost& host, const CZM_String& title, CZM_UndoMode mode = CZM_UndoMode::Items);
    /// Commits unless Commit or Cancel ran.
    ~CZM_UndoBracket();
    CZM_UndoBracket(const CZM_UndoBracket&) = delete;
    CZM_UndoBracket& operator=(const CZM_UndoBracket&) = delete;

    /// What the edit records into (the page, selection and document take it); null without an
    /// open step.
    CZM_TalvoUndoRecorder* Recorder() const { return action_.get(); }
    CZM_UndoAction_Talvo* Action() const { return action_.get(); }

    /// Before an edit of the objects on the page (in item mode): the step records the page's
    /// objects that hold them as they stand, and at its end what stands in their places and
    /// what the edit added, instead of the page. The edit may change, move, regroup or remove
    /// those objects and add new ones, and must leave every other object as it is. Objects made
    /// before the step opened count as new when they are given as `arriving`; `groups` says
    /// whether the edit may take a group it records apart (CZM_GroupsInEdit).
    void RecordObjects(CZM_TalvoPage& page, const std::vector<CZM_TalvoObject*>& objects,
                       const std::vector<CZM_TalvoObject*>& arriving = {},
                       CZM_GroupsInEdit groups = CZM_GroupsInEdit::MayBeTakenApart);
    /// After such an edit took `objects` out of the page whole and unchanged (the inputs a
    /// conversion replaced): the step may keep them for its undo to put back instead of reading
    /// them from its record (CZM_UndoAction_Talvo::KeepTakenOut).
    void KeepTakenOut(std::vector<std::unique_ptr<CZM_TalvoObject>> objects);
    /// Before `flag` of the objects, and so of everything in them, is set to `value`, or flipped
    /// where there is none (in item mode): records every object whose own flag that changes, and
    /// where it is drawn, for ChangedArea.
    void RecordFlags(std::span<CZM_TalvoObject* const> objects, CZM_ObjectFlag flag,
                     std::optional<bool> value);
    /// Before an edit that changes the page only through what the step records (in item mode):
    /// the step keeps the page's root boxes as they stand now and as the edit leaves them, so
    /// that its undo and redo give the root those instead of uniting every object of the page.
    void KeepRootBoxes(const CZM_TalvoPage& page);
    /// Ends the step now. True when the edit changed something and the step went to the stack.
    bool Commit();
    /// For an edit that records into Recorder() and knows where it changed what is drawn: the
    /// area (internal units) ChangedArea answers, nothing when that is not known.
    void NoteChangedArea(const std::optional<CZM_Bounds>& area) { changedArea_ = area; }
    /// After Commit, for a step of RecordObjects, RecordFlags or NoteChangedArea: the area (internal
    /// units) outside which the edit changed nothing drawn on the page; nothing when that is not known.
    const std::optional<CZM_Bounds>& ChangedArea() const { return changedArea_; }
    /// After Commit: true when the edit changed nothing, and no step was kept for that reason. A
    /// step that could not be kept (Commit false for another reason) may still have changed the
    /// document.
    bool ChangedNothing() const { return changedNothing_; }
    /// Drops the step, whatever the edit changed.
    void Cancel()
    {
        action_.reset();
        finished_ = true;
    }

private:
    void NoteFlagsReach(const CZM_TalvoObject& object);

    CZM_DocumentHost& host_;
    std::unique_ptr<CZM_UndoAction_Talvo> action_;
    CZM_UndoMode mode_;
    bool finished_ = false;  // Commit or Cancel ran
    bool recordsObjects_ = false;  // RecordObjects began an edit of objects
    bool changedNothing_ = false;  // Commit found the edit changed nothing
    std::optional<CZM_Bounds> changedArea_;
    // RecordFlags: where the objects it recorded are drawn; unknown once one may paint past its box.
    bool recordsFlags_ = false;
    bool flagsAreaKnown_ = true;
    std::optional<CZM_Bounds> flagsArea_;
    // KeepRootBoxes: the page and its root's boxes before the edit.
    const CZM_TalvoPage* rootPage_ = nullptr;
    CZM_Bounds rootHull_;
    CZM_Bounds rootTight_;
};
