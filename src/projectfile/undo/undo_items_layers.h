// The undo items that move whole things in and out of a document: objects added to or removed
// from a page (AddLayer, DeleteLayer), pages added or removed (AddPage, DeletePage), a page's
// name and colour (EditPage), its registration marks (EditPageMarks), a layer's name and flags
// (EditLayer), and glyphs typed into or deleted from a text (AddGlyph, DeleteGlyph).
//
// Ownership: while recording, AddLayer and AddGlyph point at the live object, which stays the
// page's; DeleteLayer, DeletePage and DeleteGlyph own what was removed until the item is written,
// and a DeleteLayer past that, until the item goes or puts it back. While an action is applied
// every held object or page is a copy read from the file, the very object the step's do, undo or
// redo took out and kept, or the copy its recording took of an object before an edit, owned by
// the item until it is handed back to the document. A group taken apart holds pointers to the
// items of its members, which belong to the same step and go with it.
#pragma once

#include "foundation/strings/string.h"
#include "geometry/math/point.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_item.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoObjectGroupText;
class CZM_TalvoPage;

/// Kind 4; DeleteLayer (kind 6) is the same record applied the other way round.
class CZM_UndoActionItem_Talvo_AddLayer : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_AddLayer();
    /// The object has just been added to its page; it stays the page's.
    explicit CZM_UndoActionItem_Talvo_AddLayer(CZM_TalvoObject& added);
    /// What an edit left standing at `index` of its parent, where it had taken objects out
    /// (CZM_UndoTouchedObjects). The edit moved objects within the page, so the fonts in use
    /// stay as they are.
    struct Standing {
        int index = -1;
    };
    CZM_UndoActionItem_Talvo_AddLayer(CZM_TalvoObject& standing, Standing place);
    ~CZM_UndoActionItem_Talvo_AddLayer() override;

    void Undo(CZM_UndoApplyContext& context) override { Remove(context); }
    void Redo(CZM_UndoApplyContext& context) override { Insert(context); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    /// The object read ahead where the item puts it in; its id alone where it takes it out.
    CZM_RecordReading ReadsAhead(CZM_UndoApplyContext& context) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    /// An object written by reading it alone (plain shapes, groups, texts, clip outlines, pictures
    /// and pattern fills named by their stored files; no decoration or text on a path) is written
    /// apart, as is a form written before unless it is long (it then goes to the file as it
    /// stands).
    std::size_t WritesApart() const override;

    void ReleaseHeldObject() override;
    /// Whether Remove knows the id of the object to take out: read so, or once the item has
    /// written or put in its object.
    bool KnowsWhatToTakeOut() const { return heldId_.has_value(); }
    /// The object Insert would put back without reading the item's element: the one Remove took
    /// out of its page, or the one a recorded deletion took out, which the item keeps past its
    /// write; null when there is none.
    const CZM_TalvoObject* GetObjectToPutBack() const
    {
        return removed_ ? (removedMapped_ ? nullptr : removed_.get()) : owned_.get();
    }
    /// After Remove: the item holds the object it took out as the one Insert puts back, so that
    /// the step's next apply need not read the item's element again. The caller vouches that the
    /// object is still as the element holds it.
    void KeepRemovedForInsert()
    {
        if (!removed_)
            return;
        owned_ = std::move(removed_);
        held_ = owned_.get();
    }
    /// Recording an object written before its edit: a copy of it taken then (CloneForStep), which
    /// the step's undo may put back instead of reading the object's element (TakeCopyIfAsWritten).
    void KeepCopyBeforeEdit(std::unique_ptr<CZM_TalvoObject> copy);
    bool HoldsCopyBeforeEdit() const { return copy_ != nullptr; }
    /// Once written: the copy becomes the object Insert puts back when `codec` writes it as the
    /// element the item wrote; otherwise it is freed. Answers whether it did.
    [[nodiscard]] bool TakeCopyIfAsWritten(CZM_TalvoDrelmV4& codec);
    /// The object element WriteXml wrote for an object added on top of its page, as a recovery
    /// form, unless it is one of the large ones whose recovery form is made in pieces. Taking
    /// it leaves the item without it.
    std::optional<CZM_TalvoAutosave::MadeForm> TakeWrittenTopForm();

    /// Recording a large plain group on top of its page, unmoved, written before an edit that
    /// may take it apart: WriteXml keeps its element until TakeApartInto has read it.
    void NoteTakenApart();
    /// Once the step's file is written: when the elements written of the objects `after` puts on
    /// the page where the group stood, in their order, are the group's members' elements as its
    /// own element holds them, the item keeps the group's element without them (a few hundred
    /// bytes) and takes those items as the group's members: the undo that follows while nothing
    /// changed puts them into the group built from that element, and the redo after it hands them
    /// back, neither reading the file. The group's element is let go either way.
    /// A group whose members the edit took out whole, as its element holds them, and handed to the
    /// step (KeepMembersTakenOut), keeps its element without them and those objects instead: the
    /// undo that follows puts them into the group built from it. Nothing is kept where the file
    /// was not `written`.
    void TakeApartInto(std::span<CZM_UndoActionItem_Talvo_AddLayer* const> after, bool written);
    /// Recording such a group: the very objects that were its members when its element was
    /// written, in its order, which the edit took out of it unchanged.
    void KeepMembersTakenOut(std::vector<std::unique_ptr<CZM_TalvoObject>> members);
    /// Whether the item puts back a group taken apart from its members as they stand (those
    /// items then serve as kept too), and whether it is one of those members.
    bool RegroupsMembers() const;
    bool IsMemberTakenApart() const { return takenApartFrom_ != nullptr; }
    /// Before an undo that regroups the members: builds the group without them from its kept
    /// element, unless the item holds it. False when the element does not read.
    [[nodiscard]] bool BuildGroupWithoutMembers(CZM_TalvoDrelmV4& codec);

    /// Whether an item of the kind, applied in the direction, takes its object out of the page:
    /// it then reads only the object's id, and what the object element holds is never built.
    static bool TakesOut(CZM_UndoItemKind kind, CZM_UndoDirection direction)
    {
        return (kind == CZM_UndoItemKind::AddLayer && direction == CZM_UndoDirection::Undo)
            || (kind == CZM_UndoItemKind::DeleteLayer && direction == CZM_UndoDirection::Redo);
    }

protected:
    explicit CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind kind)
        : CZM_UndoActionItem_Talvo(kind)
    { }
    CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind kind, std::unique_ptr<CZM_TalvoObject> removed,
                                      CZM_TalvoObject& formerParent, int formerIndex);
    CZM_UndoActionItem_Talvo_AddLayer(CZM_UndoItemKind kind, int pageId, int parentId, int index,
                                      std::string writtenForm);
    /// Takes the live object with the held copy's id out of its page; the item frees it unless
    /// it is kept (KeepRemovedForInsert).
    void Remove(CZM_UndoApplyContext& context);
    /// Puts the held copy back into its parent at its index.
    void Insert(CZM_UndoApplyContext& context);
    /// Whether Insert takes the ancestors' transform, which an object taken out of its parent
    /// holds, out of the object's matrix: a deletion's object, not one an edit left standing.
    bool UnfoldsAncestors() const { return GetKind() == CZM_UndoItemKind::DeleteLayer && !standing_; }

private:
    CZM_TalvoObject* held_ = nullptr;  // the live object (recording AddLayer), else owned_
    std::unique_ptr<CZM_TalvoObject> owned_;
    std::unique_ptr<CZM_TalvoObject> removed_;  // taken out by Remove
    // Remove took removed_ out from under ancestors whose transform it now holds in its own
    // matrix, which Insert would not take off again: it puts back only what the element holds.
    bool removedMapped_ = false;
    // To take the object out: the id of its object element, which is all Remove looks for, as
    // read, written or put in.
    std::optional<int> heldId_;
    // Recording an object written before its edit: its object element, instead of held_. What
    // only a recording holds is kept apart, so that the items an apply reads, one for each object
    // of a large step, hold no room for it.
    std::unique_ptr<std::string> writtenForm_;
    // A copy of the object written before its edit, with that element once the item has written
    // it (KeepCopyBeforeEdit): apart too, and only in a step's newest recording.
    struct CopyBeforeEdit {
        std::unique_ptr<CZM_TalvoObject> object;
        std::string form;
    };
    std::unique_ptr<CopyBeforeEdit> copy_;
    // The object Insert puts back is that copy, whose up-to-date thumbnails are the ones the
    // object showed: putting it back where it stood leaves them so.
    bool ownedIsCopy_ = false;
    int parentId_ = -1;
    int index_ = -1;
    CZM_PointD insertion_ {0.0, 0.0};
    // Written as it stood in its parent, not as taken out with its ancestors' transform.
    bool standing_ = false;
    // From WriteXml until its step takes it: the object element written of a top-level object
    // added, which the recovery forms may take as theirs.
    std::unique_ptr<CZM_TalvoAutosave::MadeForm> topForm_;
    // A group taken apart (NoteTakenApart): its element until TakeApartInto, then, when its
    // members stood as it held them, its element without them and the items of those members in
    // its order, which belong to the same step. Insert puts the members the items took out into
    // the group, and Remove hands them back out of it; the emptied group is the one Insert puts
    // back next.
    // Or, for a group whose members the edit took out whole, those objects, until Insert puts
    // them back into it.
    struct TakenApart {
        std::string form;
        std::string withoutMembers;
        std::vector<CZM_UndoActionItem_Talvo_AddLayer*> members;
        std::vector<std::unique_ptr<CZM_TalvoObject>> takenOut;
    };
    std::unique_ptr<TakenApart> apart_;
    const CZM_UndoActionItem_Talvo_AddLayer* takenApartFrom_ = nullptr;  // the group's item
    /// Insert's and Remove's side of a group taken apart.
    void GatherMembers();
    void HandOutMembers();
};

class CZM_UndoActionItem_Talvo_DeleteLayer : public CZM_UndoActionItem_Talvo_AddLayer {
public:
    CZM_UndoActionItem_Talvo_DeleteLayer();
    /// The object has been taken out of `formerParent` at `formerIndex`; the item keeps it.
    CZM_UndoActionItem_Talvo_DeleteLayer(std::unique_ptr<CZM_TalvoObject> removed,
                                         CZM_TalvoObject& formerParent, int formerIndex);
    /// An object of the page `pageId` written as it stood at `index` of its parent before an edit
    /// took it out or changed it (CZM_UndoTouchedObjects); `writtenForm` is its object element.
    CZM_UndoActionItem_Talvo_DeleteLayer(int pageId, int parentId, int index, std::string writtenForm);

    void Undo(CZM_UndoApplyContext& context) override { Insert(context); }
    void Redo(CZM_UndoApplyContext& context) override { Remove(context); }
};

/// Kind 1; DeletePage (kind 2) applies it the other way round.
class CZM_UndoActionItem_Talvo_AddPage : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_AddPage();
    /// The page has just been added to its document; it stays the document's.
    explicit CZM_UndoActionItem_Talvo_AddPage(CZM_TalvoPage& added);
    ~CZM_UndoActionItem_Talvo_AddPage() override;

    void Undo(CZM_UndoApplyContext& context) override { Remove(context); }
    void Redo(CZM_UndoApplyContext& context) override { Insert(context); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    /// The page read ahead where the item puts it in; left bare where it takes it out.
    CZM_RecordReading ReadsAhead(CZM_UndoApplyContext& context) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;

protected:
    explicit CZM_UndoActionItem_Talvo_AddPage(CZM_UndoItemKind kind)
        : CZM_UndoActionItem_Talvo(kind)
    { }
    CZM_UndoActionItem_Talvo_AddPage(std::unique_ptr<CZM_TalvoPage> removed, int formerIndex);
    /// Whether the item applied in the direction takes its page out (and reads none).
    bool TakesOut(CZM_UndoDirection direction) const
    {
        return (GetKind() == CZM_UndoItemKind::AddPage) == (direction == CZM_UndoDirection::Undo);
    }
    /// Deletes the page with the item's page id; never adds a filler page.
    void Remove(CZM_UndoApplyContext& context);
    /// Puts the held page back at its index and makes it current.
    void Insert(CZM_UndoApplyContext& context);

private:
    CZM_TalvoPage* held_ = nullptr;
    std::unique_ptr<CZM_TalvoPage> owned_;
    int index_ = -1;
};

class CZM_UndoActionItem_Talvo_DeletePage : public CZM_UndoActionItem_Talvo_AddPage {
public:
    CZM_UndoActionItem_Talvo_DeletePage();
    CZM_UndoActionItem_Talvo_DeletePage(std::unique_ptr<CZM_TalvoPage> removed, int formerIndex);

    void Undo(CZM_UndoApplyContext& context) override { Insert(context); }
    void Redo(CZM_UndoApplyContext& context) override { Remove(context); }
};

/// Kind 3: a page's name and colour.
class CZM_UndoActionItem_Talvo_EditPage : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_EditPage();
    /// Before the page is renamed or recoloured.
    explicit CZM_UndoActionItem_Talvo_EditPage(CZM_TalvoPage& page);

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;

private:
    struct State {
        CZM_String name;
        std::uint32_t color = 0;
    };
    void Apply(CZM_UndoApplyContext& context, const State& state);

    CZM_TalvoPage* page_ = nullptr;
    State before_;
    State after_;
    int index_ = -1;
};

/// Kind 20: a page's registration marks: their mode, the four corners and the margins' rectangle
/// (inches), all three whichever mode is on, so that undo gives back what a later mode shows.
class CZM_UndoActionItem_Talvo_EditPageMarks : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_EditPageMarks();
    /// Before the page's marks change; the after state is read from the page when written.
    explicit CZM_UndoActionItem_Talvo_EditPageMarks(CZM_TalvoPage& page);

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;

private:
    struct State {
        int mode = 0;  // CZM_RegMarkMode
        std::array<CZM_PointD, 4> corners {};  // clockwise from the top left
        std::array<double, 4> rect {};  // left, top, right, bottom
    };
    static State Of(const CZM_TalvoPage& page);
    void Apply(CZM_UndoApplyContext& context, const State& state);

    CZM_TalvoPage* page_ = nullptr;
    State before_;
    State after_;
};

/// Gives `object` the names (`names`) and the visibility, lock and layer colour (`layer`) of
/// `copy`, a copy holding only those, one by one: copying its properties would also give the
/// object the copy's weld, cut type, clip type and tool, and a group all its members.
void PutLayerProperties(const CZM_TalvoObject& copy, CZM_TalvoObject& object, bool names, bool layer);

/// Kind 5: a layer's name, library name, visibility, lock and layer colour.
class CZM_UndoActionItem_Talvo_EditLayer : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_EditLayer();
    /// Before the layer's attributes change.
    explicit CZM_UndoActionItem_Talvo_EditLayer(CZM_TalvoObject& layer);
    ~CZM_UndoActionItem_Talvo_EditLayer() override;

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_.get()); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_.get()); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    void ReleaseHeldObject() override;

private:
    void Apply(CZM_UndoApplyContext& context, const CZM_TalvoObject* holder);

    CZM_TalvoObject* live_ = nullptr;
    std::unique_ptr<CZM_TalvoObject> before_;
    std::unique_ptr<CZM_TalvoObject> after_;
    int objectId_ = -1;
    int parentId_ = -1;
};

/// Kind 11: a typed glyph; DeleteGlyph (kind 12) is the same record applied the other way round.
/// A typed glyph keeps its page in a field of its own, so it brings no selection lists.
class CZM_UndoActionItem_Talvo_AddGlyph : public CZM_UndoActionItem_Talvo {
public:
    /// What the text is called after a glyph goes in or out: the name it had when the edit was
    /// recorded, or one taken from its new content.
    enum class TextName { AsRecorded, FromContent };

    CZM_UndoActionItem_Talvo_AddGlyph();
    /// The glyph has just been inserted into its text.
    explicit CZM_UndoActionItem_Talvo_AddGlyph(CZM_TalvoObject& glyph);
    ~CZM_UndoActionItem_Talvo_AddGlyph() override;

    int GetChangedPageId() const override { return glyphPageId_; }
    void Undo(CZM_UndoApplyContext& context) override { Remove(context, TextName::AsRecorded); }
    void Redo(CZM_UndoApplyContext& context) override { Insert(context, TextName::FromContent); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    /// A typed glyph is its text's: only a removed glyph or a copy read back is freed.
    void ReleaseHeldObject() override;
    /// Whether an undo of a typed glyph takes out what an undo read from the step's file takes
    /// out, from what the item holds alone: the text, the glyph's place and the text's name as
    /// recorded, which the file gives back to the byte. A name the file could not hold as it is
    /// (a character a file drops or refuses) is read from the file.
    bool UndoesAsItsFileGives() const;
    /// Whether a clone of the glyph, in a straight text, is what reading its element in a step's
    /// file gives: a letter laid on a line, with no decorations, whose name the reader keeps.
    static bool ClonesAsItsFileGives(const CZM_TalvoObject& glyph);
    /// The next undo, from a text that stands as the step left it with no object changed since,
    /// keeps a clone of the glyph it takes out for the redo, where it clones as its file gives.
    void CloneGlyphAtUndo() { clonesGlyph_ = true; }
    int GetTextId() const { return textId_; }
    /// Whether the item holds, in memory, the glyph its redo puts back, as its file gives it.
    bool HoldsGlyphToPutBack() const;

protected:
    explicit CZM_UndoActionItem_Talvo_AddGlyph(CZM_UndoItemKind kind)
        : CZM_UndoActionItem_Talvo(kind)
    { }
    CZM_UndoActionItem_Talvo_AddGlyph(std::unique_ptr<CZM_TalvoObject> removed, CZM_TalvoObject& text,
                                      int formerIndex);
    int TextPageId() const { return GetKind() == CZM_UndoItemKind::AddGlyph ? glyphPageId_ : GetPageId(); }
    /// Takes the glyph at the index out of the text.
    void Remove(CZM_UndoApplyContext& context, TextName name);
    /// Puts the held glyph back into the text at the index.
    void Insert(CZM_UndoApplyContext& context, TextName name);

private:
    void NameText(CZM_TalvoObjectGroupText& text, TextName name) const;

    CZM_TalvoObject* held_ = nullptr;
    std::unique_ptr<CZM_TalvoObject> owned_;
    int glyphPageId_ = -1;
    int textId_ = -1;
    int index_ = -1;
    /// The text's name when the edit was recorded: before typing renamed it after its content,
    /// and what a deletion left it (a deletion keeps the name), so a pasted or renamed text gets
    /// its own name back.
    std::optional<std::string> textName_;
    bool clonesGlyph_ = false;
};

class CZM_UndoActionItem_Talvo_DeleteGlyph : public CZM_UndoActionItem_Talvo_AddGlyph {
public:
    CZM_UndoActionItem_Talvo_DeleteGlyph();
    /// The glyph has been taken out of `text` at `formerIndex`; the item keeps it.
    CZM_UndoActionItem_Talvo_DeleteGlyph(std::unique_ptr<CZM_TalvoObject> removed, CZM_TalvoObject& text,
                                         int formerIndex);

    int GetChangedPageId() const override { return GetPageId(); }
    void Undo(CZM_UndoApplyContext& context) override { Insert(context, TextName::AsRecorded); }
    void Redo(CZM_UndoApplyContext& context) override { Remove(context, TextName::AsRecorded); }
};
