// CZM_TalvoObjectUtilsBase: the base of every object operation. A command, tool or dialog makes
// one on the stack, feeds it objects, runs the operation and drops it. The base keeps the input
// objects in the order added and their leaves (the objects found through layer folders), and
// knows how to put a result in the place of its inputs.
//
// Ownership: the utility owns none of the objects it lists. Inputs stay in the document until
// ReplaceInputsWithResult or ReplaceObject deletes them; their entries are null afterwards.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/object.h"

#include <memory>
#include <span>
#include <vector>

/// Why an operation gave no result; read only after it gave none.
enum class CZM_UtilsError : int { None = 0, NothingToWorkOn = 2, NeedsTwoObjects = 3 };

class CZM_TalvoObjectUtilsBase {
public:
    CZM_TalvoObjectUtilsBase() = default;
    virtual ~CZM_TalvoObjectUtilsBase() = default;
    CZM_TalvoObjectUtilsBase(const CZM_TalvoObjectUtilsBase&) = delete;
    CZM_TalvoObjectUtilsBase& operator=(const CZM_TalvoObjectUtilsBase&) = delete;

    /// Empties the input and leaf lists and marks the inputs changed.
    virtual void Reset();
    /// Every object of a page: AddObject for each of its layers, the children of the page's root,
    /// in drawing order.
    virtual void AddPageObjects(const CZM_TalvoObject& pageRoot, CZM_LeafFilter filter);
    /// AddObject for each object in order.
    virtual void AddObjects(std::span<CZM_TalvoObject* const> objects, CZM_LeafFilter filter);
    /// Appends the object when it yields at least one leaf under the filter (see CountLeaves).
    virtual void AddObject(CZM_TalvoObject* object, CZM_LeafFilter filter);
    /// Every leaf's innermost objects in order (CZM_TalvoObject::CollectLeaves), consecutive
    /// repeats removed.
    virtual void CollectLeaves(CZM_ObjectList& out, CZM_LeafFilter filter) const;
    /// The top-level objects of the list, each reapplying its transform.
    virtual void RefreshTopLevelObjects(std::span<CZM_TalvoObject* const> objects);
    /// For each object its highest ancestor below the page root (or itself), consecutive repeats
    /// removed; `out` is emptied first.
    virtual void GetTopLevelObjects(std::span<CZM_TalvoObject* const> objects, CZM_ObjectList& out) const;
    /// The first input; null when there is none.
    virtual CZM_TalvoObject* GetReferenceObject() const;
    /// For every input, the objects of its subtree (children before their parent) that have an
    /// outline; clip outlines are none.
    virtual void CollectOutlineObjects(CZM_ObjectList& out) const;
    /// Null and filtered-out objects count 0; a layer folder counts its children's leaves; any
    /// other object is appended to the leaf list and counts 1.
    virtual int CountLeaves(CZM_TalvoObject* object, CZM_LeafFilter filter);
    /// Puts `replacement` at old's place in old's parent and deletes old; a replacement of a
    /// letter that is no letter goes just above its text (or the text's group on a path). False,
    /// and nothing changed, when old has no parent, either is null or no container takes it.
    virtual bool ReplaceObject(CZM_TalvoObject* old, std::unique_ptr<CZM_TalvoObject> replacement);
    /// Inserts the result where the reference input's top input ancestor stands, then removes and
    /// deletes every input. False (nothing changed) when there is no anchor with a parent.
    virtual bool ReplaceInputsWithResult(std::unique_ptr<CZM_TalvoObject> result);
    /// Takes each listed object out of its parent, in the list's order, null for one without a
    /// parent, as RemoveFromParent of each from the last to the first would. Each parent gives up
    /// its listed children in one pass (CZM_TalvoObject::TakeChildren), the parents met as the list
    /// is read last first, as one bulk edit: a page's root hands over thousands of children without
    /// a search or a shift of the rest for each.
    static std::vector<std::unique_ptr<CZM_TalvoObject>>
    TakeFromParents(std::span<CZM_TalvoObject* const> objects);
    /// The object when it is an input, else the nearest ancestor that is; null when none is.
    virtual CZM_TalvoObject* FindInputAncestor(CZM_TalvoObject* object) const;

    /// The subtree walk of CollectOutlineObjects for one object.
    static void CollectOutlineObjectsOf(CZM_TalvoObject* object, CZM_ObjectList& out);
    /// The box covering every object's tight box (internal units); false for no objects.
    static bool UnionBounds(std::span<CZM_TalvoObject* const> objects, CZM_Bounds& out);

    const CZM_ObjectList& GetInputObjects() const { return inputs_; }
    const CZM_ObjectList& GetLeafObjects() const { return leaves_; }
    CZM_UtilsError GetLastError() const { return lastError_; }
    /// Set when inputs were added since the cached geometry was built.
    bool IsChanged() const { return changed_; }

protected:
    void SetLastError(CZM_UtilsError error) { lastError_ = error; }
    void ClearChanged() { changed_ = false; }

private:
    CZM_ObjectList inputs_;
    CZM_ObjectList leaves_;
    CZM_UtilsError lastError_ = CZM_UtilsError::None;
    bool changed_ = true;
};
