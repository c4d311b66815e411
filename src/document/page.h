// CZM_TalvoPage: one page of a document. It owns the page's object tree (a root whose children
// are the layers, in drawing order), its selection, snap targets and tiling data, and carries the
// page's name, colour, id and registration-mark set-up. Everything that adds, removes, groups,
// reorders, hit-tests or selects objects of a page goes through it, and records undo items when
// the caller passes a recorder.
//
// Units: positions are inches; hit-test tolerances are internal units (1/96 inch).
#pragma once

#include "document/page_hooks.h"
#include "document/pick_index.h"
#include "document/selection/selection.h"
#include "document/snap_targets.h"
#include "document/tiling_data.h"
#include "foundation/strings/string.h"
#include "objects/groups/object_root.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

class CZM_TalvoDocument;
class CZM_TalvoUndoRecorder;

enum class CZM_RegMarkMode : int { None = 0, Margins = 1, Corners = 2 };

/// Which emptied containers RemoveEmptyContainers removes.
enum class CZM_EmptyKinds : std::uint32_t { None = 0, Groups = 1, Folders = 2, Texts = 4, All = 0xFFFF };
template <> struct CZM_IsFlagSet<CZM_EmptyKinds> : std::true_type { };

/// AddLayer and InsertBeside: hand the object the page's next layer colour.
enum class CZM_LayerFlags : std::uint32_t { None = 0, NextColor = 1 };
template <> struct CZM_IsFlagSet<CZM_LayerFlags> : std::true_type { };

/// A rectangle given by its edges, inches.
struct CZM_EdgeRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

class CZM_TalvoPage {
public:
    static constexpr int kLayerColorCount = 17;
    static const std::array<std::uint32_t, kLayerColorCount>& PageLayerColors();

    /// Installed once by the layers that own them; null removes them.
    static void SetTextHooks(CZM_TalvoTextHooks* hooks);
    static void SetOperationHooks(CZM_TalvoObjectOperationHooks* hooks);
    static CZM_TalvoTextHooks* GetTextHooks();

    /// Takes the next page id, name number and colour of the document.
    explicit CZM_TalvoPage(CZM_TalvoDocument& document);
    ~CZM_TalvoPage();
    CZM_TalvoPage(const CZM_TalvoPage&) = delete;
    CZM_TalvoPage& operator=(const CZM_TalvoPage&) = delete;

    /// A new empty root, no registration marks, the document's next name and colour.
    void Reset();

    // ---- Properties
    CZM_TalvoDocument& GetDocument() const { return *document_; }
    const CZM_String& GetName() const { return name_; }
    void SetName(std::string_view name);
    std::uint32_t GetColor() const { return color_; }
    void SetColor(std::uint32_t color);
    int GetId() const { return id_; }
    /// Pages read from a file keep their stored id.
    void SetId(int id) { id_ = id; }
    int GetIndex() const;
    bool IsEmpty() const { return !root_->HasChildren(); }
    CZM_TalvoObjectRoot& GetRoot() const { return *root_; }
    CZM_TalvoSelection& GetSelection() { return selection_; }
    const CZM_TalvoSelection& GetSelection() const { return selection_; }
    CZM_TalvoTilingData& GetTilingData() { return tilingData_; }

    // ---- Registration marks (inches)
    CZM_RegMarkMode GetRegMarkMode() const { return regMarkMode_; }
    void SetRegMarkMode(CZM_RegMarkMode mode) { regMarkMode_ = mode; }
    /// Top-left, top-right, bottom-right, bottom-left.
    const std::array<CZM_PointD, 4>& GetRegMarkCorners() const { return corners_; }
    void SetRegMarkCorners(const std::array<CZM_PointD, 4>& corners) { corners_ = corners; }
    const CZM_EdgeRect& GetRegMarkRect() const { return regMarkRect_; }
    void SetRegMarkRect(double left, double top, double right, double bottom);
    /// The smallest rectangle holding the four corners' outer edges.
    CZM_EdgeRect GetRegMarkCornerBounds() const;

    // ---- Layers and objects
    /// Adds an object as the top-most layer, or types a glyph into the selected text (a new
    /// text when none is selected). False for null or a refused glyph.
    bool AddLayer(std::unique_ptr<CZM_TalvoObject> object, CZM_LayerFlags flags, CZM_TalvoUndoRecorder* undo);
    /// Removes an object from its parent (a child of a path group takes the group along);
    /// containers emptied by it go too. With a recorder the objects are kept for undo, else
    /// destroyed.
    bool DeleteLayer(CZM_TalvoObject* object, CZM_TalvoUndoRecorder* undo);
    /// DeleteLayer of each listed object, none listed twice nor inside another listed one, with each
    /// group giving up its listed members in one pass: the members of a large group go without a
    /// search and a shift of the rest for each. Undo puts back the same tree. Answers how many went.
    int DeleteLayers(std::span<CZM_TalvoObject* const> objects, CZM_TalvoUndoRecorder* undo);
    /// Deletes every selected object once; objects inside another selected one go with it.
    bool DeleteSelected(CZM_TalvoUndoRecorder* undo);
    /// RemoveEmptyContainersIn over the root: answers how many containers went.
    int RemoveEmptyContainers(CZM_EmptyKinds kinds, CZM_TalvoUndoRecorder* undo);
    /// Removes the groups, texts and folders of those kinds that hold nothing, anywhere below
    /// `object`, and what their removal empties; answers how many it removed.
    int RemoveEmptyContainersIn(CZM_TalvoObject& object, CZM_EmptyKinds kinds, CZM_TalvoUndoRecorder* undo);
    void RemoveAllLayers();
    /// Clones the object on top of its siblings; null clones each selected object.
    bool DuplicateObjects(CZM_TalvoObject* object, CZM_TalvoUndoRecorder* undo);
    /// Inserts directly below the reference object, in the reference's parent.
    bool InsertBeside(std::unique_ptr<CZM_TalvoObject> object, CZM_TalvoObject* reference,
                      CZM_LayerFlags flags);
    /// Moves the selected objects into `target` after `after` (first when null); a group they
    /// leave empty goes, a layer folder stays. Refused when the
    /// target is one of the selected objects or inside one, or when the move would nest objects
    /// deeper than kMaxObjectNesting levels.
    bool MoveSelectionInto(CZM_TalvoObject* target, CZM_TalvoObject* after);
    /// Whether moving the selected objects into `target` stays within kMaxObjectNesting levels.
    bool CanMoveSelectionWithinNesting(const CZM_TalvoObject& target) const;
    /// Groups the selected objects into a new top-level group; false, with nothing changed, when
    /// the group would nest objects deeper than kMaxObjectNesting levels.
    bool GroupSelection();
    /// Whether a group around the selected objects stays within kMaxObjectNesting levels.
    bool CanGroupSelectionWithinNesting() const;
    /// Breaks the selected groups up. When none comes apart the page and its selection stay as
    /// they were, and the answer is false.
    bool UngroupSelection();
    /// The layers an eraser cuts into: the visible, unlocked children of the root it touches
    /// that hold something it cuts. `near`, when given, holds the root's children whose boxes may
    /// meet the eraser's, in the root's order, as an index of the page's boxes finds them: only
    /// those are asked. Without it every child is.
    CZM_ObjectList LayersErasedBy(const CZM_TalvoObject& eraser, const CZM_ObjectList* near = nullptr) const;
    /// Every object an erase into those layers may change or remove: the layers, and the empty
    /// groups, texts and folders that erasing sweeps away wherever they are.
    CZM_ObjectList ObjectsErasedBy(const CZM_ObjectList& layers);
    /// Cuts the eraser's shape out of the layers LayersErasedBy gave for it, with nothing changed
    /// since, pictures left whole; answers how many layers it cut into.
    int EraseWith(CZM_TalvoObject& eraser, const CZM_ObjectList& touched, bool flag,
                  CZM_TalvoUndoRecorder* undo);
    CZM_TalvoObject* FindObjectById(int id) const;
    /// Root 1, then every object in pre-order.
    void RenumberObjects();
    void CollectCuttable(CZM_ObjectList& out) { root_->CollectIfCuttable(out); }
    void CollectPrintable(CZM_ObjectList& out) { root_->CollectIfPrintable(out); }
    void CollectImages(CZM_ObjectList& out) { root_->CollectImages(out); }
    void SetAllVisible(bool visible) { root_->SetVisible(visible); }
    void SetAllLocked(bool locked) { root_->SetLocked(locked); }
    void ToggleAllVisible();
    void ToggleAllLocked();
    bool BringSelectionToFront();
    bool BringSelectionForward();
    bool SendSelectionBackward();
    bool SendSelectionToBack();
    /// Backspace or forward delete in the single selected text; with an undo recorder the
    /// deleted glyphs can come back.
    bool DeleteInSelectedText(bool backward, CZM_TalvoUndoRecorder* undo = nullptr);
    /// Hands out the next layer colour to the object.
    void ApplyNextLayerColor(CZM_TalvoObject& object);

    // ---- Selection and hit tests
    CZM_TalvoObject* GetSingleSelectedObject() const { return selection_.GetSingleText(); }
    void ClearSelection() { selection_.Clear(); }
    void DeselectAll() { selection_.Clear(); }
    /// Selects every visible, unlocked layer, top-most first.
    void SetAllSelected(bool selected);
    CZM_TalvoObject* FindObjectAt(double x, double y, double toleranceX, double toleranceY);
    /// The top-most visible, unlocked object whose bounds, widened by the tolerances, hold the
    /// point, as PickObjectAt finds it; nothing is selected.
    CZM_TalvoObject* HitTestTopObject(double x, double y, double toleranceX, double toleranceY);
    CZM_TalvoObject* PickObjectAt(double x, double y, CZM_TalvoSelection* selection, bool clearFirst,
                                  double toleranceX, double toleranceY, CZM_PickFlags flags);
    int SelectTouchingRect(double left, double top, double right, double bottom,
                           CZM_TalvoSelection* selection, CZM_PickFlags flags);
    int SelectEditableInRect(double left, double top, double right, double bottom);
    int SelectInsidePath(const CZM_TalvoPath& lasso, CZM_TalvoSelection* selection, CZM_PickFlags flags);
    /// With objects already selected, the rectangle picks among their members instead of the
    /// page's layers.
    int SelectInRectWithin(double left, double top, double right, double bottom,
                           CZM_TalvoSelection& selection, CZM_PickFlags flags);

private:
    /// After a move: removes the groups among `formerParents` that the move left empty.
    void RemoveEmptiedGroups(std::vector<CZM_TalvoObject*> formerParents);

    static CZM_SelectObject Adder(CZM_TalvoSelection* selection);
    /// Deletes as DeleteLayer does; each object that goes, with all it held, leaves `waiting`.
    void DeleteLayerNow(CZM_TalvoObject& removed, CZM_TalvoUndoRecorder* undo,
                        std::unordered_set<const CZM_TalvoObject*>* waiting = nullptr);
    /// DeleteLayers' pass over one parent and the containers it empties.
    void DeleteChildrenNow(CZM_TalvoObject& parent, std::span<CZM_TalvoObject* const> children,
                           CZM_TalvoUndoRecorder* undo);
    bool GroupSelectionAs(CZM_GroupKind kind);
    bool AddGlyph(std::unique_ptr<CZM_TalvoObject> glyph, CZM_LayerFlags flags, CZM_TalvoUndoRecorder* undo);

    CZM_String name_;
    std::uint32_t color_ = 0;
    std::unique_ptr<CZM_TalvoSnapTargets> snapTargets_;
    CZM_TalvoSelection selection_;
    std::unique_ptr<CZM_TalvoObjectRoot> root_;
    std::vector<std::unique_ptr<CZM_TalvoObject>> attachedList_;
    CZM_RegMarkMode regMarkMode_ = CZM_RegMarkMode::None;
    std::array<CZM_PointD, 4> corners_ {};
    CZM_EdgeRect regMarkRect_;
    std::unique_ptr<CZM_TalvoObject> attached_;
    int nextLayerColor_ = 0;
    CZM_TalvoTilingData tilingData_;
    // Picks by point go through it; it follows the root's revision by itself.
    CZM_TalvoPickIndex pickIndex_;
    int id_ = 0;
    CZM_TalvoDocument* document_;
    bool overlay_ = true;
};
