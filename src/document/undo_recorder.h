// CZM_TalvoUndoRecorder: what the document, its pages and the selection record into the undo
// action a command has opened. The undo layer implements it over its action; a null recorder
// records nothing, and whatever the page removes is then destroyed at once.
//
// Ownership: an item that keeps a removed object or page alive for undo takes it over.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

class CZM_TalvoObject;
struct CZM_UniformMoveProof;
class CZM_TalvoPage;

class CZM_TalvoUndoRecorder {
public:
    virtual ~CZM_TalvoUndoRecorder() = default;

    /// About `count` objects are about to be added, each recorded by RecordAddLayer: the
    /// recorder may make room for them at once.
    virtual void ExpectAddedLayers(std::size_t count) { (void)count; }
    /// The object has just been added to its page (a layer, a clone, a new text).
    virtual void RecordAddLayer(CZM_TalvoObject& object) = 0;
    /// The object has been taken out of `formerParent` at `formerIndex`; undo puts it back.
    virtual void RecordDeleteLayer(std::unique_ptr<CZM_TalvoObject> object, CZM_TalvoObject& formerParent,
                                   int formerIndex)
        = 0;
    /// A typed glyph has been inserted into a text; marks the action as typing.
    virtual void RecordAddGlyph(CZM_TalvoObject& glyph) = 0;
    /// The glyph has been taken out of `text` at `formerIndex`; undo puts it back there.
    virtual void RecordDeleteGlyph(std::unique_ptr<CZM_TalvoObject> glyph, CZM_TalvoObject& text,
                                   int formerIndex)
        = 0;
    /// The page has just been appended to its document.
    virtual void RecordAddPage(CZM_TalvoPage& page) = 0;
    /// The page has been taken out of its document at `formerIndex`; undo reinserts it there.
    virtual void RecordDeletePage(std::unique_ptr<CZM_TalvoPage> page, int formerIndex) = 0;
    /// A copy of the text before the command changes its settings.
    virtual void RecordEditText(CZM_TalvoObject& text) = 0;
    /// The arc settings of an arc text before the command changes them.
    virtual void RecordEditTextArch(CZM_TalvoObject& text) = 0;
    /// The object's transform, before the command changes it.
    virtual void RecordObjectTransform(CZM_TalvoObject& object) = 0;
    /// The transforms of the objects of one edit, once it is done, each object listed once. A
    /// recorder may keep a move of many alike more compactly than one transform each; `moved`,
    /// when given, is what the batch that moved exactly these objects proved of each.
    virtual void RecordObjectTransforms(std::span<CZM_TalvoObject* const> objects,
                                        const CZM_UniformMoveProof* moved = nullptr)
    {
        (void)moved;
        for (CZM_TalvoObject* object : objects)
            RecordObjectTransform(*object);
    }
    /// The object's appearance (style, fills, decorations) before the command changes it.
    virtual void RecordObjectAppearance(CZM_TalvoObject& object, int value) = 0;
    /// One appearance value of the object alone (its children get their own items).
    virtual void RecordObjectAppearanceSimple(CZM_TalvoObject& object, int value) = 0;
};
