// CZM_TalvoSelection: the objects a user has selected on one page, in the order they were added,
// and the node selection of node editing. Panels, tools and commands change objects through it:
// it applies each change to every selected object, measures the selection and records undo
// items. It never records undo items by itself; commands add them before they change anything.
//
// A selected object is marked twice: listed here and flagged on the object. A selection made
// without a page is detached: operations run on its objects without touching their flags.
//
// Ownership: the selection holds references only; whoever deletes a listed object removes it
// first. Positions and sizes are inches unless a name says otherwise.
#pragma once

#include "objects/editing/node_selection.h"
#include "objects/object.h"

#include <unordered_set>
#include <vector>

class CZM_TalvoPage;
class CZM_TalvoUndoRecorder;

/// A rectangle given by its corners: x1, y1 top-left, x2, y2 bottom-right.
struct CZM_CornerRect {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

/// GetBounds: only the first listed object's box.
enum class CZM_SelectionBounds : std::uint32_t { All = 0, FirstOnly = 1 };

/// Distribute: leave the first listed object where it is.
enum class CZM_DistributeFlags : std::uint32_t { None = 0, KeepFirst = 1 };
template <> struct CZM_IsFlagSet<CZM_DistributeFlags> : std::true_type { };

class CZM_TalvoSelection {
public:
    explicit CZM_TalvoSelection(CZM_TalvoPage* page);
    CZM_TalvoSelection(const CZM_TalvoSelection&) = delete;
    CZM_TalvoSelection& operator=(const CZM_TalvoSelection&) = delete;

    CZM_TalvoPage* GetPage() const { return page_; }
    bool IsDetached() const { return detached_; }

    // ---- Membership
    void Clear();
    /// Selects a visible (or, with force, hidden) unlocked object; toggle deselects a selected
    /// one. A selected container stands for its contents: its listed descendants leave the list.
    void Add(CZM_TalvoObject* object, bool toggle, bool force);
    bool Remove(CZM_TalvoObject* object);
    /// Lists the object for node editing without flagging it.
    void SetNodeEditObject(CZM_TalvoObject* object, bool replace);
    bool Contains(const CZM_TalvoObject* object) const { return members_.contains(object); }
    /// True when the object or one of its ancestors is listed: adding it changes nothing.
    bool CoversObject(const CZM_TalvoObject* object) const;
    CZM_TalvoObject* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(objects_.size()); }
    bool IsEmpty() const { return objects_.empty(); }
    const CZM_ObjectList& Objects() const { return objects_; }
    void SortByPageOrder();
    CZM_TalvoObject* GetFirstInOrder() const;
    CZM_TalvoObject* GetLayerOfLast() const;
    /// Deselects one listed ancestor after another, listing their still selected children.
    void SplitSelectedAncestors(CZM_TalvoObject* object);
    /// No descendant of the object stays listed by itself.
    void RemoveDescendants(CZM_TalvoObject* object);

    // ---- Structural queries
    int CountLeafObjects(CZM_TalvoObject** last = nullptr) const;
    /// The one selected text (looking through layer folders and a text's path group), or null.
    CZM_TalvoObject* GetSingleText() const;
    CZM_TalvoObject* GetSingleSinglePathObject() const;
    bool IsSingleConvertible() const;
    bool HasSeveralObjectsOrChildren() const;
    bool HasSeveralObjectsOrGroup() const;
    bool HasSeveralPaths() const;
    bool AreAllTexts() const;
    bool AreAllTextPathPairs() const;
    CZM_TalvoObject* FindFirstImage() const;
    bool AreAllImages() const;
    /// Drops the selected texts without glyphs from the page; false when there were none.
    bool DeleteEmptyTexts(CZM_TalvoPage& page, CZM_TalvoUndoRecorder* undo);

    // ---- Bounds
    /// Internal units; an empty selection, or one of empty boxes only, gives (0, 0, 0, 0).
    CZM_CornerRect GetBounds(CZM_SelectionBounds flags = CZM_SelectionBounds::All) const;
    CZM_CornerRect GetBoundsInUnits(CZM_SelectionBounds flags = CZM_SelectionBounds::All) const;
    CZM_PointD GetOrigin() const;
    CZM_PointD GetSize() const;
    CZM_PointD GetCenter() const;

    // ---- Saved selection (undo)
    void SaveSelectedIds(bool after);
    void RestoreSelectedIds(bool after);
    void ClearLoadedIds() { thirdIds_.clear(); }
    const std::vector<int>& GetSavedIds(bool after) const { return after ? afterIds_ : beforeIds_; }
    void SetSavedIds(bool after, std::vector<int> ids) { (after ? afterIds_ : beforeIds_) = std::move(ids); }
    bool GetTextCursorFlag() const { return textCursor_; }
    void SetTextCursorFlag(bool flag) { textCursor_ = flag; }
    bool GetSavedTextCursorFlag(bool after) const { return after ? afterTextCursor_ : beforeTextCursor_; }

    // ---- Undo items and transforms in progress
    void AddTransformUndoItems(CZM_TalvoUndoRecorder& undo) const;
    void AddAppearanceUndoItems(CZM_TalvoUndoRecorder& undo) const;
    void AddAppearanceSimpleUndoItems(CZM_TalvoUndoRecorder& undo, int value) const;
    static void AddAppearanceSimpleUndoItemsFor(CZM_TalvoUndoRecorder& undo, CZM_TalvoObject& object,
                                                int value);
    void BeginTransform();
    void RestoreTransform();
    void EndTransform() { transforming_ = false; }
    bool IsTransforming() const { return transforming_; }
    void ForEachSetFlag(CZM_LatticeUpdate state);
    CZM_TalvoNodeSelection& GetNodeSelection() { return nodes_; }
    /// Paints every listed object highlighted in green with its layer colour.
    void DrawSelected(CZM_DrawContext& context, CZM_DrawFlags flags);

    // ---- Geometry (selection_geometry.cpp)
    void RefreshTopLevelObjects(CZM_TransformFlags flags);
    void PushTopLevelTransforms();
    void TransformPaths(const CZM_Matrix& m, CZM_TransformFlags flags);
    void FlipHorizontal(bool aboutLine, double x);
    void FlipVertical(bool aboutLine, double y);
    void MoveTo(double x, double y);
    void SetLeft(double x);
    void SetTop(double y);
    void MoveLeft(double d) { Nudge(-d, 0.0); }
    void MoveRight(double d) { Nudge(d, 0.0); }
    void MoveUp(double d) { Nudge(0.0, -d); }
    void MoveDown(double d) { Nudge(0.0, d); }
    void AlignLeftIn(const CZM_CornerRect& r);
    void AlignRightIn(const CZM_CornerRect& r);
    void AlignTopIn(const CZM_CornerRect& r);
    void AlignBottomIn(const CZM_CornerRect& r);
    void CenterHorizontallyIn(const CZM_CornerRect& r);
    void CenterVerticallyIn(const CZM_CornerRect& r);
    void DistributeLeftIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void DistributeRightIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void DistributeCentersHorizontallyIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void DistributeSpacingHorizontallyIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void DistributeTopIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void DistributeBottomIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void DistributeCentersVerticallyIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void DistributeSpacingVerticallyIn(const CZM_CornerRect& r, CZM_DistributeFlags flags);
    void ScaleTo(double width, double height, bool keepProportions);
    void SetWidth(double width, bool keepProportions);
    void SetHeight(double height, bool keepProportions);
    void SetReferencePoint(double x, double y);
    void Rotate(double degrees);
    void RotateXY(double degreesX, double degreesY);

private:
    enum class Axis { Horizontal, Vertical };
    enum class Spread { Start, End, Centers, Spacing };

    void Unlist(CZM_TalvoObject* object);
    void TranslateEach(double dx, double dy);
    void Nudge(double dx, double dy);
    template <typename Place> void AlignEach(Place place);
    void Distribute(const CZM_CornerRect& r, CZM_DistributeFlags flags, Axis axis, Spread spread);

    std::vector<int> beforeIds_;
    std::vector<int> afterIds_;
    std::vector<int> thirdIds_;
    bool beforeTextCursor_ = false;
    bool afterTextCursor_ = false;
    CZM_ObjectList objects_;
    // The listed objects again, for membership tests in constant time.
    std::unordered_set<const CZM_TalvoObject*> members_;
    CZM_TalvoNodeSelection nodes_;
    bool textCursor_ = false;
    bool detached_;
    CZM_TalvoPage* page_;
    bool transforming_ = false;
};
