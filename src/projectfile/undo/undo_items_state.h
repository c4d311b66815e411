// The undo items that record the state of an object that stays in place: its transform (with the
// transforms of everything inside it), its appearance, its layer attributes, the content of a
// text and the shape of a text on an arc. Each keeps a before state taken when it is recorded
// and takes the after state from the live object when its action writes the item file; undo puts
// the before state back onto the object found again by page and object id, redo the after state.
//
// Ownership: the live object is the page's; the copies and holders are the item's.
#pragma once

#include "geometry/math/matrix.h"
#include "objects/object_codes.h"
#include "projectfile/undo/undo_item.h"
#include "projectfile/undo/undo_items_move.h"

#include <memory>
#include <optional>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoObjectGroupText;

/// One object of an edited object's tree: its matrices before and after, its fill gradient's,
/// its rotate type and keep-aspect flag when the edit changed them, and one child node per child
/// object.
struct CZM_UndoTransformNode {
    /// The rotate type and keep-aspect flag on one side of the edit.
    struct Settings {
        CZM_RotateType rotateType = CZM_RotateType::Rotate;
        bool keepAspectRatio = false;
    };

    CZM_Matrix before;
    CZM_Matrix after;
    CZM_Matrix gradientBefore;
    CZM_Matrix gradientAfter;
    std::optional<Settings> settingsBefore;  // none when the edit left them as they were
    std::optional<Settings> settingsAfter;
    std::vector<CZM_UndoTransformNode> children;

    /// Puts the matrices onto the object and, while the tree still has the node's shape, onto
    /// its children pairwise; a level whose child count changed since is left as it is.
    void ApplyBefore(CZM_TalvoObject& object) const { Apply(object, false); }
    void ApplyAfter(CZM_TalvoObject& object) const { Apply(object, true); }
    /// What putting one side's matrices on the object does to what its tree shows: nothing, one
    /// translation of all of it by `shift` (internal units), or more.
    struct ShownChange {
        enum class Kind { Nothing, OneShift, More } kind = Kind::Nothing;
        CZM_PointD shift;
    };
    /// Asked before Apply, which stores the matrices unmarked: marks modified each object of the
    /// tree whose look in its own box they change (a thumbnail is fitted to the box), and answers
    /// what they do to the whole tree.
    ShownChange MarkChanged(CZM_TalvoObject& object, bool after) const;

private:
    void Apply(CZM_TalvoObject& object, bool after) const;
    ShownChange MarkChanged(CZM_TalvoObject& object, bool after, const CZM_Matrix& above,
                            const CZM_Matrix& aboveApplied) const;
};

/// Kind 8. The recorder saves every transform (CZM_TalvoObject::SaveTransform) before the
/// change and records the item after it.
class CZM_UndoActionItem_Talvo_EditObjectTransform : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_EditObjectTransform();
    explicit CZM_UndoActionItem_Talvo_EditObjectTransform(CZM_TalvoObject& object);

    void Undo(CZM_UndoApplyContext& context) override;
    void Redo(CZM_UndoApplyContext& context) override;
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    int GetObjectId() const { return objectId_; }
    /// What the last apply did, as the view sees it: the object, one object of its page, moved
    /// whole by one offset (internal units), its transform settings as they were. None when it
    /// did anything else or nothing, or the object was not found.
    const std::optional<CZM_UndoAppliedMove>& GetApplied() const { return applied_; }

    /// Whether the item holds what its element in the step's file gives, for either direction:
    /// read from it, or written, with the matrices and settings kept as the element reads back.
    bool HoldsCopyFor(CZM_UndoDirection) const { return asItsFile_; }
    /// The item is kept for the step's next apply, its file written: it points at no live object
    /// any more.
    void KeepCopies() { live_ = nullptr; }

    static void WriteTransformElement(const CZM_TalvoObject& object, CZM_XmlWriter& writer);
    static void ReadTransformElement(const CZM_XmlNode& element, CZM_UndoTransformNode& node);
    /// The node ReadTransformElement gives of the element WriteTransformElement writes of the
    /// object; false, with the node part-filled, where a matrix holds a cell that is not a
    /// finite number, which the element writes as a word.
    static bool NodeAsWritten(const CZM_TalvoObject& object, CZM_UndoTransformNode& node);

private:
    void Apply(CZM_UndoApplyContext& context, bool after);
    /// Lays out the object, whose matrices the item placed, as RefreshTop lays it out.
    static void RefreshPlaced(CZM_TalvoObject& object, CZM_UndoApplyContext& context);
    /// One side's matrices onto the object, which is marked modified where that changes how it
    /// or a group holding it looks; answers what they did to what its tree shows.
    CZM_UndoTransformNode::ShownChange ApplySide(CZM_TalvoObject& object, bool after) const;

    CZM_TalvoObject* live_ = nullptr;
    int objectId_ = -1;
    CZM_UndoPlaces::Place place_;  // where the object stands once the step is done
    CZM_UndoTransformNode root_;
    std::optional<CZM_UndoAppliedMove> applied_;
    bool asItsFile_ = false;  // read from the step's file, or written to it as it stands
};

/// Kind 21. A large group moved whole, as a nudge moves it: its own matrix before and after,
/// and the one offset by which each member that holds no others moved, to the bit both ways;
/// the containers inside it kept theirs. A few attributes where a transform item lists the
/// matrices of every member.
class CZM_UndoActionItem_Talvo_ShiftGroup : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_ShiftGroup();
    /// Recorded after the change; `offset` in internal units, as MembersShift gives it.
    CZM_UndoActionItem_Talvo_ShiftGroup(CZM_TalvoObject& group, CZM_PointD offset);

    /// The offset by which every member of `group` that holds no others moved since
    /// SaveTransform, when each did so exactly and the containers inside kept their matrices,
    /// and nothing the item does not give back changed (rotation handles, aspect, fill ramps).
    static std::optional<CZM_PointD> MembersShift(const CZM_TalvoObject& group);
    /// The offset MembersShift proves of every member: that of the first member holding no
    /// others that a walk from the last member meets. None with `ruledOut` where the group or a
    /// member on the way already rules a shift out; none without it where no member holds no
    /// others (the shift is then zero).
    static std::optional<CZM_PointD> FirstMemberShift(const CZM_TalvoObject& group, bool& ruledOut);

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, false); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, true); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    int GetObjectId() const { return objectId_; }
    /// What the last apply did, as the view sees it: the group, one object of its page, moved by
    /// one offset (internal units). None when its matrix on either side does more than move it,
    /// or the group was not found or stands inside another.
    const std::optional<CZM_UndoAppliedMove>& GetApplied() const { return applied_; }

private:
    void Apply(CZM_UndoApplyContext& context, bool after);

    CZM_TalvoObject* live_ = nullptr;
    int objectId_ = -1;
    CZM_UndoPlaces::Place place_;
    CZM_Matrix before_;
    CZM_Matrix after_;
    CZM_PointD offset_;
    std::optional<CZM_UndoAppliedMove> applied_;
};

/// Kinds 7 and 9: a whole copy of the object before and after. Kind 9 is recorded before the
/// change from a clone of the object; kind 7 is only ever read.
class CZM_UndoActionItem_Talvo_EditObject : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_EditObject();
    ~CZM_UndoActionItem_Talvo_EditObject() override;

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_.get()); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_.get()); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    /// The copy the direction gives back, read ahead; the other is never built.
    CZM_RecordReading ReadsAhead(CZM_UndoApplyContext& context) override;
    /// Reads the copy of the context's direction: before the edit for an undo, after it for a redo.
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    void ReleaseHeldObject() override;

    /// The copy's properties onto the object, then onto its children matched by id, recursively.
    static void CopyPropertiesTree(const CZM_TalvoObject& copy, CZM_TalvoObject& object);

protected:
    CZM_UndoActionItem_Talvo_EditObject(CZM_UndoItemKind kind, CZM_TalvoObject* live, int edit);
    void Apply(CZM_UndoApplyContext& context, const CZM_TalvoObject* copy);
    /// The object elements of an attr0 or attr1 element, read into one copy.
    static std::unique_ptr<CZM_TalvoObject> ReadObjectCopy(const CZM_XmlNode& element,
                                                           CZM_TalvoDrelmV4& codec);

    CZM_TalvoObject* live_ = nullptr;
    int edit_ = 0;  // the recorder's edit mask, kept as it came
    int objectId_ = -1;
    std::unique_ptr<CZM_TalvoObject> before_;
    std::unique_ptr<CZM_TalvoObject> after_;
};

class CZM_UndoActionItem_Talvo_EditObjectAppearance : public CZM_UndoActionItem_Talvo_EditObject {
public:
    CZM_UndoActionItem_Talvo_EditObjectAppearance();
    /// Before the change: clones the object whole, its id kept.
    CZM_UndoActionItem_Talvo_EditObjectAppearance(CZM_TalvoObject& object, int edit);
};

/// The base of kinds 10 and 14: some attributes of one object, copied before the change and taken
/// from the live object when the item is written, under the elements attr0 and attr1. The
/// subclass says which attributes the copies hold and what applying one puts back.
class CZM_UndoActionItem_Talvo_ObjectAttributes : public CZM_UndoActionItem_Talvo {
public:
    ~CZM_UndoActionItem_Talvo_ObjectAttributes() override;

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_.get()); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_.get()); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    void ReleaseHeldObject() override;

    /// Whether the item holds, in memory, the copy an apply of the direction takes, as the
    /// step's file gives it: one read from the file, or, once written, one the subclass copies
    /// as its element reads back (CopiesAsWritten).
    bool HoldsCopyFor(CZM_UndoDirection direction) const;
    /// The item is kept for the step's next apply, its file written: a recorded one takes both
    /// copies as the file gives them, and points at no live object any more.
    void KeepCopies();

protected:
    /// How the item file writes the attr elements: with an empty body, or closed in their tag.
    enum class ElementForm { EmptyBody, SelfClosing };

    CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind kind, ElementForm form);
    /// Before the change: copies all the object's properties.
    CZM_UndoActionItem_Talvo_ObjectAttributes(CZM_UndoItemKind kind, ElementForm form,
                                              CZM_TalvoObject& object, int edit);

    /// The attributes of the object into the start tag being written.
    virtual void WriteAttributes(CZM_TalvoDrelmV4& codec, const CZM_TalvoObject& object,
                                 CZM_XmlWriter& writer) const = 0;
    /// The attributes of an attr element into the copy.
    virtual void ReadAttributes(CZM_TalvoDrelmV4& codec, CZM_TalvoObject& copy,
                                const CZM_XmlNode& element) const = 0;
    /// Puts the copy's attributes onto the object found again; nothing without a copy.
    virtual void Apply(CZM_UndoApplyContext& context, const CZM_TalvoObject* holder) = 0;
    /// Whether CopyAsWritten gives, of what Apply takes from a copy, what reading the attr
    /// elements written of the copy before the change and of the object as it is now gives.
    virtual bool CopiesAsWritten(const CZM_TalvoObject& /*before*/, const CZM_TalvoObject& /*now*/) const
    {
        return false;
    }
    /// A new copy holding, of what Apply takes, what the attr element written of `source` reads
    /// back as.
    virtual std::unique_ptr<CZM_TalvoObject> CopyAsWritten(const CZM_TalvoObject& source) const;

    int GetEdit() const { return edit_; }
    int GetObjectId() const { return objectId_; }

private:
    ElementForm form_;
    CZM_TalvoObject* live_ = nullptr;
    int edit_ = 0;
    int objectId_ = -1;
    std::unique_ptr<CZM_TalvoObject> before_;
    std::unique_ptr<CZM_TalvoObject> after_;
    bool copiesAsItsFile_ = false;  // read from the step's file, or kept as it gives them
};

/// Kind 10: the common attributes of one object alone (its children get items of their own).
/// `edit` 1 restores the fill, 2 the stroke; kWeld tells a step that changed the weld alone,
/// which shows in no pixel.
class CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple : public CZM_UndoActionItem_Talvo_ObjectAttributes {
public:
    static constexpr int kWeld = 4;

    CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple();
    CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple(CZM_TalvoObject& object, int edit);

private:
    void WriteAttributes(CZM_TalvoDrelmV4& codec, const CZM_TalvoObject& object,
                         CZM_XmlWriter& writer) const override;
    void ReadAttributes(CZM_TalvoDrelmV4& codec, CZM_TalvoObject& copy,
                        const CZM_XmlNode& element) const override;
    void Apply(CZM_UndoApplyContext& context, const CZM_TalvoObject* holder) override;
    /// Any edit but the fill's takes the weld, cut type, clip type and tool, and a stroke's the
    /// stroke and the pen besides, where the pen's names read back whole. What a fill's copy
    /// carries (gradients, patterns) is left to the file.
    bool CopiesAsWritten(const CZM_TalvoObject& before, const CZM_TalvoObject& now) const override;
    std::unique_ptr<CZM_TalvoObject> CopyAsWritten(const CZM_TalvoObject& source) const override;
};

/// Kind 14: name and library name (bit 0 of `edit`), visibility, lock and layer colour (bits 1
/// to 3), as the layer properties dialog changes them. An item of the colour alone (kColour)
/// puts back nothing else: a group's colour is its members', and its flags go down to them too.
class CZM_UndoActionItem_Talvo_EditObjectLayerAttributes : public CZM_UndoActionItem_Talvo_ObjectAttributes {
public:
    static constexpr int kAll = 0xFFFF;
    static constexpr int kAllButName = 0xFFFE;
    static constexpr int kColour = 8;

    CZM_UndoActionItem_Talvo_EditObjectLayerAttributes();
    CZM_UndoActionItem_Talvo_EditObjectLayerAttributes(CZM_TalvoObject& object, int edit);

private:
    void WriteAttributes(CZM_TalvoDrelmV4& codec, const CZM_TalvoObject& object,
                         CZM_XmlWriter& writer) const override;
    void ReadAttributes(CZM_TalvoDrelmV4& codec, CZM_TalvoObject& copy,
                        const CZM_XmlNode& element) const override;
    void Apply(CZM_UndoApplyContext& context, const CZM_TalvoObject* holder) override;
    /// Every layer attribute is written; the names read back whole where they are plain.
    bool CopiesAsWritten(const CZM_TalvoObject& before, const CZM_TalvoObject& now) const override;
    std::unique_ptr<CZM_TalvoObject> CopyAsWritten(const CZM_TalvoObject& source) const override;
};

/// Kind 18: the visibility and lock of one object alone, before and after. A flag set on a folder
/// goes down to everything in it, and every object whose flag that changed has an item of its
/// own: putting one object's flags back leaves the objects inside it as they are.
class CZM_UndoActionItem_Talvo_EditObjectFlags : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_EditObjectFlags();
    /// Before the change.
    explicit CZM_UndoActionItem_Talvo_EditObjectFlags(CZM_TalvoObject& object);

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;
    void ReleaseHeldObject() override
    {
        live_ = nullptr;
        asItsFile_ = false;
    }

    /// Whether the item holds what its element in the step's file gives, for either direction:
    /// read from it, or written (both flags and the place it wrote are kept).
    bool HoldsCopyFor(CZM_UndoDirection) const { return asItsFile_; }
    /// The item is kept for the step's next apply, its file written: it points at no live object
    /// any more.
    void KeepCopies() { live_ = nullptr; }

private:
    struct Flags {
        bool visible = true;
        bool locked = false;
    };
    static Flags Read(const CZM_TalvoObject& object);
    void Apply(CZM_UndoApplyContext& context, const Flags& flags) const;

    CZM_TalvoObject* live_ = nullptr;
    int objectId_ = -1;
    CZM_UndoPlaces::Place place_;  // where the object stands once the step is done
    Flags before_;
    Flags after_;
    bool asItsFile_ = false;  // read from the step's file, or written to it as it stands
};

/// Kind 13: the content and settings of a text, as a copy before and after. Applied in the order
/// the items were recorded, so two edits of one text in one action redo to the newer state.
///
/// An apply gives its copy away to the live text. A step kept in memory for its next apply (see
/// CZM_UndoAction_Talvo::KeepAdds) holds its copies instead, and each apply gives away a clone.
class CZM_UndoActionItem_Talvo_EditText : public CZM_UndoActionItem_Talvo_EditObject {
public:
    CZM_UndoActionItem_Talvo_EditText();
    explicit CZM_UndoActionItem_Talvo_EditText(CZM_TalvoObject& text);

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, false); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, true); }

    /// Whether a clone of the text gives an apply what its element in a step's file gives back: a
    /// straight text of letters laid out by settings the element holds all of (neither carries
    /// the marks of a selection).
    /// A text on a path or an arc is laid out again as it is read, an empty one is kept by the
    /// reader alone, a glyph's long name is dropped, and a full justification's own settings
    /// are not written.
    static bool ClonesAsItsFileGives(const CZM_TalvoObject& text);
    /// Whether the item holds, in memory, the copy an apply of the direction gives back, one
    /// that gives what the step's file gives.
    bool HoldsCopyFor(CZM_UndoDirection direction) const;
    /// The item is kept for the step's next apply: it keeps its copies through it, and points at
    /// no live text any more (it is written already).
    void KeepCopies()
    {
        keepsCopies_ = true;
        live_ = nullptr;
    }
    /// The live text stands as the step left it, with no object changed since: the next undo
    /// takes a clone of it as the copy a redo gives back, where it clones as its file gives.
    void CloneLiveAtUndo() { clonesLive_ = true; }
    int GetTextId() const { return objectId_; }

private:
    void Apply(CZM_UndoApplyContext& context, bool redo);
    /// The live text takes the copy's glyphs and settings; the copy is left without its glyphs.
    void Replace(CZM_UndoApplyContext& context, CZM_TalvoObjectGroupText& text, CZM_TalvoObject& copy);

    bool keepsCopies_ = false;
    bool clonesLive_ = false;
};

/// Kind 15: radius (inches), angle (whole degrees) and placement of a text on an arc.
class CZM_UndoActionItem_Talvo_EditTextArchProperties : public CZM_UndoActionItem_Talvo {
public:
    CZM_UndoActionItem_Talvo_EditTextArchProperties();
    /// Before the change; needs the installed text services.
    explicit CZM_UndoActionItem_Talvo_EditTextArchProperties(CZM_TalvoObject& text);

    void Undo(CZM_UndoApplyContext& context) override { Apply(context, before_); }
    void Redo(CZM_UndoApplyContext& context) override { Apply(context, after_); }
    void WriteXml(CZM_XmlWriter& writer, CZM_TalvoDrelmV4& codec) override;
    bool ReadXml(const CZM_XmlNode& element, CZM_UndoApplyContext& context) override;

private:
    struct Arc {
        double radius = 1.0;
        int angle = 0;
        int placement = 0;
    };
    static Arc Read(const CZM_TalvoObject& text);
    void Apply(CZM_UndoApplyContext& context, const Arc& arc);

    CZM_TalvoObject* live_ = nullptr;
    int objectId_ = -1;
    Arc before_;
    Arc after_;
};
