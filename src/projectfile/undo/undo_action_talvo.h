// CZM_UndoAction_Talvo: one undoable user action of a document. Its change lives on disk, in
// files of its manager's working folder, not in memory. It keeps the change in one of two ways:
//
//  - item mode: while the edit runs the action collects undo items (it is the recorder the
//    document, pages and selection record into); FinishItems writes them as one item file and
//    frees them; Undo and Redo read the file back and apply it. The step done, undone or redone
//    last may keep what its file holds in memory for its next apply (a move of many objects; the
//    objects a paste puts in or its undo took out; the objects a deletion took out or its undo
//    put back; the objects an edit of a few objects took out, as copied before it, or its last
//    undo or redo took out; the copies of an edited text; the place of a typed letter; the
//    matrices a flip, a turn or an alignment placed), which then reads no file;
//  - whole-page mode: the current page is written before and after the edit (page snapshots);
//    Undo and Redo replace the page's content by the matching snapshot.
//
// Every action also records, for each page its items touch, the selection before and after, and
// rebuilds it after an undo or redo.
//
// A command uses it like this (CZM_UndoManager_Talvo::NewAction and FinishAction do the
// bracketing for it):
//
//     auto action = manager.NewAction(title, CZM_UndoMode::Items);   // saves the before state
//     page.DeleteSelected(action.get());                             // the edit records into it
//     manager.FinishAction(std::move(action));                        // kept only if it changed
//
// A dialog with a live preview adds its items, calls SaveUndoSnapshot and SaveTemporaryCopy on
// opening, Undo on Cancel (which restores from the copy) and hands the action over on OK.
//
// Files: "cp_N" (items), "_undoN" and "_redoN" (snapshots), with N unique in the process; they
// are deleted on the releasing thread once the action goes. "tmp_cp" is the live-preview copy.
#pragma once

#include "document/undo_recorder.h"
#include "foundation/files/file_path.h"
#include "projectfile/held_pictures.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_action.h"
#include "projectfile/undo/undo_item.h"
#include "projectfile/undo/undo_items_move.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoDrelmV4;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_UndoTouchedObjects;
class CZM_XmlWriter;

/// How an action stores its change.
enum class CZM_UndoMode : int { Items = 0, WholePage = 1 };

/// What an edit of a few objects may do to a large plain group on top of the page that it
/// records: take it apart, leaving its members on the page as the group's element holds them (an
/// ungroup, a conversion), for which the recording lists the group's members so that the step's
/// undo may take them back unread; or keep it a group (a node edit, a layer's colour), sparing
/// that walk of every member.
enum class CZM_GroupsInEdit { MayBeTakenApart, StayWhole };

class CZM_UndoAction_Talvo : public CZM_UndoAction, public CZM_TalvoUndoRecorder {
public:
    /// Names the action's files in the working folder; item mode, no items.
    CZM_UndoAction_Talvo(CZM_TalvoDocument& document, std::string_view name,
                         const CZM_FilePath& workingFolder, int creatorFlags);
    /// Deletes the action's files and whatever items it still holds.
    ~CZM_UndoAction_Talvo() override;

    // ---- Recording
    /// Appends an item; the action owns it. A typed glyph marks the action as typing.
    void AddItem(std::unique_ptr<CZM_UndoActionItem_Talvo> item);
    /// Stores the mode; in whole-page mode writes the current page's undo snapshot; then saves
    /// every page's selection as its before list. False when a file could not be written.
    [[nodiscard]] bool SaveUndoSnapshot(CZM_UndoMode mode);
    /// Stores the mode; in whole-page mode writes the current page's redo snapshot.
    [[nodiscard]] bool SaveRedoSnapshot(CZM_UndoMode mode);
    /// Writes the items as the item file (taking their after states from the live objects now)
    /// and frees them. False when the file could not be written or an object could not be
    /// stored; the action then cannot be undone and the manager refuses it.
    [[nodiscard]] bool FinishItems();
    /// Writes the items to "tmp_cp" and keeps them: Undo then restores from that copy.
    [[nodiscard]] bool SaveTemporaryCopy();

    // ---- Edits of a few objects
    /// Before an edit of the objects on the page: writes the page's objects that hold them, as
    /// they stand (CZM_UndoTouchedObjects), so that the step records those objects and not the
    /// page. `arriving`: objects already made that the edit puts on the page; `groups`: what the
    /// edit may do to the groups it records. False when one could not be written; the step is
    /// then refused.
    [[nodiscard]] bool BeginObjectEdit(CZM_TalvoPage& page, const std::vector<CZM_TalvoObject*>& objects,
                                       const std::vector<CZM_TalvoObject*>& arriving = {},
                                       CZM_GroupsInEdit groups = CZM_GroupsInEdit::MayBeTakenApart);
    /// Once that edit is done: records the written objects as taken out and what now stands in
    /// their places, with everything the edit added, as put in; GetChangedArea then tells where
    /// drawing changed. False when the edit moved objects outside them: the step is refused,
    /// since its undo could not give the page back.
    [[nodiscard]] bool EndObjectEdit();
    /// Between BeginObjectEdit and EndObjectEdit: objects the edit took out of the page whole (the
    /// inputs a conversion replaced). Every member of a large plain group the step wrote before
    /// the edit, when they are all among them, as they stood when written, the step keeps for its
    /// undo, which puts them back into the group built from its element without them instead of
    /// reading them; the others are freed with the edit's end.
    void KeepTakenOut(std::vector<std::unique_ptr<CZM_TalvoObject>> objects);
    /// After an edit whose every change the step records, the page's root having had `hull` and
    /// `tight` before the first: undo and redo give the root its boxes at either end instead of
    /// uniting its children (as they do after BeginObjectEdit and EndObjectEdit).
    void NoteRootBoxesAround(const CZM_TalvoPage& page, const CZM_Bounds& hull, const CZM_Bounds& tight);

    // ---- The stack's side
    /// Writes items still held in memory; false when anything the action must keep was lost.
    [[nodiscard]] bool Commit() override;
    /// True when the whole change was read and applied; on false the document is as before.
    [[nodiscard]] bool Undo() override;
    [[nodiscard]] bool Redo() override;
    /// The next Undo or Redo need not find where drawing changes: its caller shows the page on
    /// the step's other side from a picture it kept. GetChangedArea then answers nothing.
    void LeaveNextAreaUnmeasured() { areaUnmeasured_ = true; }

    // ---- Queries
    CZM_TalvoDocument& GetDocument() const { return document_; }
    bool IsTyping() const { return typing_; }
    /// The step was just added to the stack: the objects' change count as it stands now tells
    /// its undo whether any object changed since.
    void NoteChangesAfterStep();
    /// Lets go of what the step keeps in memory for its next apply (its move, keptMove_, and the
    /// objects it took out, keptAdds_): another step was done, undone or redone since, so this
    /// one's can no longer vouch for the page.
    void ForgetKept()
    {
        keptMove_.reset();
        keptAdds_.reset();
        addedForms_.clear();
        formsDue_ = false;
    }
    CZM_UndoMode GetMode() const { return mode_; }
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    bool HasItemFile() const { return itemFileWritten_; }
    /// The pages this action changes, by id (for autosave).
    const std::vector<int>& GetChangedPageIds() const { return changedPages_; }
    /// The ids of the top-level objects (children of a page's root) the action adds, removes or
    /// changes, as they stood when it recorded; with ChangesUnknownObjects, others may change too
    /// (a whole-page step, a page added or removed, an item its caller made).
    const std::vector<int>& GetChangedTopIds() const { return changedTops_; }
    /// The ids of the top-level objects that a move item of the action moves by its offset and
    /// nothing else touches alike: plain shapes whose saved form differs only in its transform,
    /// and a large group moved alone, whose form differs only in its own transform.
    /// An id may be in GetChangedTopIds too, when another item changes the object otherwise.
    const std::vector<int>& GetMovedTopIds() const { return movedTops_; }
    bool ChangesUnknownObjects() const { return changesUnknownObjects_; }
    /// Whether a top-level object the action noted held, when noted, so many others that the
    /// recovery forms make its form in pieces (see CZM_TalvoAutosave::IsLarge).
    bool NotesLargeTop() const { return notesLargeTop_; }
    /// The pages whose selection undo and redo give back (typing alone leaves the selection).
    const std::vector<int>& GetSelectionPageIds() const { return selectionPages_; }
    const CZM_FilePath& GetItemFilePath() const { return itemFile_; }
    const CZM_FilePath& GetUndoSnapshotPath() const { return undoSnapshot_; }
    /// After the last Undo, Redo or EndObjectEdit: the page and the area on it (internal units)
    /// outside which nothing drawn changed, or nothing when that is not known (see
    /// CZM_UndoApplyContext::ChangedArea; a whole-page step never knows).
    const std::optional<std::pair<int, CZM_Bounds>>& GetChangedArea() const { return changedArea_; }
    /// After the last Undo or Redo of a step that was one uniform move and nothing else: the move.
    /// A step of several items is one when each moved its objects by the same offset.
    const std::optional<CZM_UndoAppliedMove>& GetAppliedMove() const { return appliedMove_; }
    /// Once the step was done, or redone with the very objects its undo took out, and no object
    /// changed since: hands `autosave` the recovery forms of the top-level objects it put on a
    /// page, as its file wrote their elements (CZM_TalvoAutosave::KeepMadeForms). Nothing
    /// otherwise, or when asked again. The step keeps them for its next redo while it keeps what
    /// it put in.
    void HandFormsTo(CZM_TalvoAutosave& autosave);

    // ---- CZM_TalvoUndoRecorder
    void ExpectAddedLayers(std::size_t count) override;
    void RecordAddLayer(CZM_TalvoObject& object) override;
    void RecordDeleteLayer(std::unique_ptr<CZM_TalvoObject> object, CZM_TalvoObject& formerParent,
                           int formerIndex) override;
    void RecordAddGlyph(CZM_TalvoObject& glyph) override;
    void RecordDeleteGlyph(std::unique_ptr<CZM_TalvoObject> glyph, CZM_TalvoObject& text,
                           int formerIndex) override;
    void RecordAddPage(CZM_TalvoPage& page) override;
    void RecordDeletePage(std::unique_ptr<CZM_TalvoPage> page, int formerIndex) override;
    void RecordEditText(CZM_TalvoObject& text) override;
    void RecordEditTextArch(CZM_TalvoObject& text) override;
    void RecordObjectTransform(CZM_TalvoObject& object) override;
    /// The objects that moved alike go into one move item; the others get a transform item each.
    void RecordObjectTransforms(std::span<CZM_TalvoObject* const> objects,
                                const CZM_UniformMoveProof* moved = nullptr) override;
    void RecordObjectAppearance(CZM_TalvoObject& object, int value) override;
    void RecordObjectAppearanceSimple(CZM_TalvoObject& object, int value) override;
    /// The object's own visibility and lock, before a command changes them.
    void RecordObjectFlags(CZM_TalvoObject& object);
    /// The page's registration marks, before a command sets them; no object changes by it.
    void RecordPageMarks(CZM_TalvoPage& page);

private:
    void Append(std::unique_ptr<CZM_UndoActionItem_Talvo> item);
    /// Notes the top-level object holding the object (for autosave).
    void NoteChangedTop(const CZM_TalvoObject& object);
    bool WriteItemFile(const CZM_FilePath& path);
    /// Once the item file is `written`: each large group the step took apart keeps its members'
    /// items where the objects they put in are its members as its element holds them.
    void FindGroupsTakenApart(bool written);
    /// Once the item file is `written`: keeps the step's move in memory (keptMove_) when the step
    /// is the one move recorded, with both its selection lists the move's ids.
    void KeepRecordedMove(bool written);
    /// Once the item file is `written`: takes the elements its items wrote of the top-level
    /// objects they add (addedForms_), those the recovery forms may take as they are.
    void TakeTopForms(bool written);
    /// After an apply that took the items it kept (`fromKept`): whether the forms it had then,
    /// `forms`, serve the next redo, or are due to be handed over after this one.
    void KeepFormsAfterApply(bool redo, bool fromKept, std::vector<CZM_TalvoAutosave::MadeForm> forms);
    /// The `select0` and `select1` blocks of every page the items touch.
    void WriteSelectionLists(CZM_XmlWriter& writer);
    bool WriteSnapshot(const CZM_FilePath& path);
    /// A codec that reads a page snapshot back as it was written.
    void PrepareSnapshotCodec(CZM_TalvoDrelmV4& codec);
    bool RestoreSnapshot(const CZM_FilePath& path);
    /// `measured`: whether the area where drawing changes is found (GetChangedArea).
    bool ApplyItemFile(CZM_UndoDirection direction, bool measured);
    /// The kept move, when the page stands as the step last left it with no object changed since
    /// (`stood`): what reading the item file would give, and the objects it moves.
    struct KeptMove;
    /// One page's selection as an item file lists it for one direction: the ids, and their
    /// places when the file has them (undo_selection::PlacesOf).
    struct SelectList {
        CZM_TalvoPage* page = nullptr;
        std::vector<int> ids;
        std::vector<int> places;
        bool idsOfMove = false;  // the ids are those of the page's first move item
    };
    /// Both directions' selection lists, select0 then select1, each page named by its id.
    using KeptLists = std::array<std::vector<std::pair<int, SelectList>>, 2>;
    static std::vector<std::pair<int, SelectList>> ById(const std::vector<SelectList>& lists);
    /// Keeps the items of a step that puts objects on a page, takes them off it, or both, edits
    /// texts or types letters (keptAdds_), in file order, with both selection lists, and empties
    /// `items`, when every one serves the next apply (`forRedo`, or an undo): each item that takes
    /// an object out then knowing its id; each that puts one in holding the copy its recording
    /// took before an edit, or, when `asWritten` (what the items hold is as the file holds it),
    /// the object the step took out, plain and unselected; each text edit holding the text's
    /// copy the file gives that apply; each typed letter, for an undo, knowing its place, for a
    /// redo, holding it; each edit of an object's common attributes or its layer properties
    /// holding the copy the file gives that apply, each of an object's visibility and lock or of
    /// its matrices holding what its element holds, and a move beside other items holding an
    /// offset and places its element reads back. Leaves `items` otherwise.
    void KeepAdds(std::vector<std::unique_ptr<CZM_UndoActionItem_Talvo>>& items, KeptLists lists,
                  bool forRedo, bool asWritten);
    /// Before an undo from the kept items: each copy a recording took before its edit becomes the
    /// object its item puts back where it writes as the item's element. False when one does not.
    bool TakeCopiesAsWritten(std::span<const std::unique_ptr<CZM_UndoActionItem_Talvo>> items);
    struct KeptAdds;
    /// The kept items, and this direction's selection lists and the other's, when every page
    /// they name is still the document's; false, with nothing taken, otherwise.
    bool TakeKeptAdds(KeptAdds& kept, bool redo, std::vector<std::unique_ptr<CZM_UndoActionItem_Talvo>>& read,
                      std::vector<SelectList>& selects, std::vector<SelectList>& others);
    std::optional<KeptMove> TakeStandingMove(bool stood);
    void NoteChangedPage(int pageId);
    /// Notes the text a letter of the step went into or came out of (typedTexts_).
    void NoteTypedText(const CZM_TalvoObject& text);
    /// After an apply: each typed text's path as the apply left it; one it did not find is
    /// dropped.
    void PlaceTypedTexts(const CZM_UndoApplyContext& context);

    CZM_TalvoDocument& document_;
    int creatorFlags_;
    std::vector<std::unique_ptr<CZM_UndoActionItem_Talvo>> items_;  // recording order
    bool typing_ = false;
    CZM_UndoDirection direction_ = CZM_UndoDirection::Undo;
    CZM_FilePath undoSnapshot_;
    CZM_FilePath redoSnapshot_;
    CZM_FilePath itemFile_;
    CZM_FilePath temporaryCopy_;  // empty unless a live preview is running
    CZM_UndoMode mode_ = CZM_UndoMode::Items;
    int snapshotPageId_ = -1;
    bool itemFileWritten_ = false;
    bool storeFailed_ = false;
    std::vector<int> changedPages_;
    std::vector<int> changedTops_;
    std::unordered_set<int> changedTopSet_;  // the same ids, to find one without a scan
    // The objects this step added: each is written as the step leaves it, with what went into it
    // afterwards.
    std::unordered_set<int> addedIds_;
    std::vector<int> movedTops_;
    bool changesUnknownObjects_ = false;
    bool notesLargeTop_ = false;
    std::vector<int> selectionPages_;
    // Where each page's selection stood among its top-level objects when the step opened, for
    // the `select0` lists: the ids saved then and their places (undo_selection::PlacesOf).
    struct PlacedSelection {
        int pageId = -1;
        std::vector<int> ids;
        std::vector<int> places;
    };
    std::vector<PlacedSelection> placesBefore_;
    // The texts the step's letters went into or came out of, each with its path
    // (undo_selection::PathOf) on the page as the step last left it. The step's file names a text
    // by its id alone: the next undo or redo finds it at its path instead of indexing the page.
    struct TypedText {
        int pageId = -1;
        int id = -1;
        std::vector<int> path;
    };
    std::vector<TypedText> typedTexts_;
    // The stored pictures the action's files name: a deleted picture's pixels stay on disk for
    // as long as the step may bring it back.
    CZM_HeldPictures heldPictures_;
    std::optional<std::pair<int, CZM_Bounds>> changedArea_;
    bool areaUnmeasured_ = false;  // for the next Undo or Redo alone
    std::optional<CZM_UndoAppliedMove> appliedMove_;
    // Between BeginObjectEdit and EndObjectEdit: the objects written before the edit, and copies
    // of the small plain ones by id, for the DeleteLayer items that give them back.
    std::unique_ptr<CZM_UndoTouchedObjects> touched_;
    std::vector<std::pair<int, std::unique_ptr<CZM_TalvoObject>>> copiesBefore_;
    // The ids of the large plain groups too large to copy that the edit may take apart, and
    // whether an item of the step notes one (until the item file is written).
    std::vector<int> takenApart_;
    bool notesTakenApart_ = false;
    // Of those groups, the ones whose members an edit may take out whole and hand to the step
    // (KeepTakenOut) as the group's element holds them: each group's id and its members, in its
    // order, by address alone. Then the objects handed, until EndObjectEdit.
    struct MembersWritten {
        int id = -1;
        std::vector<const CZM_TalvoObject*> members;
    };
    std::vector<MembersWritten> membersWritten_;
    std::vector<std::unique_ptr<CZM_TalvoObject>> takenOut_;
    /// The objects of takenOut_ that are the members written, in their order, taken out of it;
    /// nothing where any is missing.
    std::vector<std::unique_ptr<CZM_TalvoObject>> TakeMembersTakenOut(const MembersWritten& written);
    // The page's root boxes at either end of a step that is one edit of a few objects, kept
    // beside the step's file. An undo or redo that starts from the end the page was last left at
    // (the root's revision then: nothing changed since) gives the page back as it stood at the
    // other end, and the root takes the boxes it had there instead of uniting every child again.
    struct RootEnds {
        int pageId = -1;
        std::array<CZM_Bounds, 2> hull;  // [before the edit, after it]
        std::array<CZM_Bounds, 2> tight;
        std::uint64_t revision = 0;  // the root's when the page was left at `at`
        std::size_t at = 0;
    };
    std::optional<RootEnds> rootEnds_;
    // The objects' changes ever when the step was last done, undone or redone (a step opened
    // since that changed nothing resets the change count, not these). An undo that takes out
    // what the step added, with the count as it stood (no object changed since), keeps those
    // objects for the redo that follows where they hold nothing apart from the step's file.
    std::optional<std::uint64_t> changesAfter_;
    // A step that only puts objects on a page (a paste, a fill's folder of copies) keeps its
    // items in memory for its next apply, with both selection lists, so that neither reads the
    // step's file: once recorded or redone, the ids of the objects its undo takes out, which is
    // what the file gives an undo; once undone, the objects themselves, which its redo puts back
    // while no object changed since (as much memory as they held on the page). A step that only
    // takes objects off a page (a delete, a cut) keeps them alike the other way round: once
    // recorded or redone, the objects, which its undo puts back while no object changed since;
    // once undone, their ids, for the redo. A step that takes a few objects out and puts others
    // in their place (a group or ungroup, a weld, a restack) keeps both: the ids of what the next
    // apply takes out, and what it puts back: after the recording, the copies of small plain
    // objects taken before the edit, which serve once they write as the file holds them; after
    // an undo or a redo, the objects it took out while no object had changed since the apply
    // before it. A large plain group taken apart, whose members the edit left standing as its
    // element holds them, is put back by the undo from its element without them and the members
    // the undo takes out, and its redo hands them out of it again, while no object changed since
    // (CZM_UndoActionItem_Talvo_AddLayer::TakeApartInto). A step of text edits keeps its copies of each text
    // alike (a clone of the text as the step left it, taken by an undo while no object changed since, for the
    // redo), and a typed letter its place for the undo. A step of edits of objects' common attributes (a weld
    // tick, a cut type) keeps each item's copies as its file gives them, taken when the file is
    // written or read, and a step that places objects' matrices (a flip, a turn, an alignment)
    // each object's matrices alike, with the move of those it shifted by one offset. Kept for as
    // long as the step is the one done, undone or redone last (ForgetKept).
    struct KeptAdds {
        std::vector<std::unique_ptr<CZM_UndoActionItem_Talvo>> items;
        KeptLists lists;
        bool forRedo = false;
        bool putsIn = false;  // an item puts back an object an apply or a deletion took out
    };
    std::optional<KeptAdds> keptAdds_;
    // The selection lists WriteSelectionLists wrote last.
    KeptLists writtenLists_;
    // The elements the file holds of the plain objects the step adds on top of a page, which
    // are those objects' recovery forms while they stand as the step put them: from FinishItems,
    // for as long as the step keeps its items (keptAdds_) and its undo keeps those objects as
    // they were. `formsDue_`: the last recording or redo put them in, and the objects' count of
    // changes ever was `formsAt_` then.
    std::vector<CZM_TalvoAutosave::MadeForm> addedForms_;
    std::uint64_t formsAt_ = 0;
    bool formsDue_ = false;
    // A step that is one move item and the selection lists it gives back, both the move's ids:
    // the item as its file holds it, and the objects it moves, while the page stands as the step
    // last left it (its root's revision then, no object changed since, the selection listing the
    // move's objects at its membership revision then). An undo and redo back and forth then read
    // no file and walk no page to find them. One step of a stack keeps it at a time.
    struct KeptMove {
        std::unique_ptr<CZM_UndoActionItem_Talvo_MoveObjects> item;
        CZM_TalvoPage* page = nullptr;
        std::vector<CZM_TalvoObject*> objects;
        std::optional<CZM_SavedTransformsReading> read;
        std::array<std::vector<int>, 2> places;  // of select0 and select1, as written
        std::uint64_t revision = 0;
        std::optional<std::uint64_t> listing;  // the selection's membership revision
    };
    std::optional<KeptMove> keptMove_;
    // From the recording of a move until the item file is written: the objects it moved.
    struct RecordedMove {
        std::vector<CZM_TalvoObject*> objects;
        std::optional<CZM_SavedTransformsReading> read;
        std::uint64_t revision = 0;
    };
    std::optional<RecordedMove> recordedMove_;
    // What WriteSelectionLists wrote of the one page it wrote, when both its lists were the
    // move's ids: their places and the selection's membership revision then.
    struct MoveSelection {
        int pageId = -1;
        std::array<std::vector<int>, 2> places;
        std::uint64_t listing = 0;
    };
    std::optional<MoveSelection> moveSelection_;
};
