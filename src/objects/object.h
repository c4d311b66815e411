// CZM_TalvoObject: the base of every drawing object: the page root, layer folders, groups,
// shapes, paths, glyphs, texts, images and the decorations generated from an object's settings.
//
// Units: geometry inside an object is kept in internal units of 1/96 inch (kUnitsPerInch);
// positions and sizes cross this interface in inches, tolerances in internal units. Packed colours
// are 0x00BBGGRR; a top byte of 0xFF is ignored by the colour operations.
//
// Ownership: an object owns its outline (the embedded path list), its generated objects (shadow,
// decorations, pattern object) and, when it is a container, its children. It never owns its
// parent, page or decoration owner. Every child is held once, by its parent's child list.
//
// The outline: every node keeps an original and a current point; the current point is the
// original mapped through the object matrix (see the transform operations). The two cached boxes,
// tight (curves) and hull (all nodes), follow the outline in use.
//
// Change tracking: one program-wide counter tells a command whether its edit changed anything.
// "Modified" setters call SetModified (counter, modified flag, every ancestor); "counted" setters
// only bump the counter.
//
// Implementation by concern: object.cpp (identity, class-wide settings, generated objects),
// object_tree.cpp, object_flags.cpp, object_style.cpp, styles/object_fill_style.cpp (gradient and
// dash style), object_position.cpp, object_transform.cpp, object_bounds.cpp, object_queries.cpp,
// object_walkers.cpp, object_clone.cpp, object_thumbnail.cpp, draw/object_paint.cpp.
#pragma once

#include "foundation/strings/string.h"
#include "geometry/math/bounds.h"
#include "geometry/math/matrix.h"
#include "geometry/math/point.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_list_owner.h"
#include "objects/decorations/lattice_settings.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/draw/draw_flags.h"
#include "objects/object_codes.h"
#include "objects/uniform_move.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class CZM_DrawContext;
class CZM_BitReader;
class CZM_BitStream;
class CZM_TalvoGradient;
class CZM_TalvoPatternFill;
class CZM_TalvoPage;
class CZM_TalvoPath;
struct CZM_TalvoPathNode;
struct CZM_TalvoPathHit;
struct CZM_TalvoPathNode;
class CZM_TalvoStrokeStyle;
class CZM_TalvoStyleRecord;
struct CZM_TalvoPenColor;
struct ZM_ImageRect;
class CZM_TalvoObject;

/// A caller's list of objects it does not own.
using CZM_ObjectList = std::vector<CZM_TalvoObject*>;

/// Called by the page walkers for every object they select; `toggle` asks to invert membership.
/// The page passes its selection's Add here.
using CZM_SelectObject = std::function<void(CZM_TalvoObject& object, bool toggle)>;

/// What ApplyStyleRecord takes from a record.
enum class CZM_StyleParts : std::uint32_t { None = 0, Fill = 1, Stroke = 2 };
template <> struct CZM_IsFlagSet<CZM_StyleParts> : std::true_type { };

/// Where a restack puts each object among its siblings: last, one place up, one down, or first.
enum class CZM_Restack { ToFront, Forward, Backward, ToBack };

class CZM_TalvoObject : public CZM_TalvoPathListOwner {
public:
    // ---- Class-wide constants and settings (main thread only)
    static constexpr double kUnitsPerInch = 96.0;
    static constexpr double kHitTestExtra = 1.0;  // internal units added to wide outline hit tests
    static constexpr std::uint32_t kDefaultColor = 0xFF888888;  // fill and stroke of a new object
    static constexpr int kThumbnailSize = 26;  // pixels, when a caller asks for size 0

    /// The change counter; with `reset` it is zeroed after reading.
    static int GetChangeCount(bool reset);
    static void ResetChangeCount();
    /// Every change counted since the program started, resets or not: while it stands, no object
    /// of any page changed (what a picture kept of objects trusts).
    static std::uint64_t GetChangesEver();
    /// Raises the id counter so that new objects get ids above `id` (objects read from files);
    /// it never goes down.
    static void RaiseNextId(int id);
    /// For edits that bypass the setters (a node drag).
    static void AddToChangeCount(int n);
    static double GetHitTestExtra() { return kHitTestExtra; }
    /// Defaults of new objects; existing objects keep their values.
    static void SetDefaultShadowSize(double inches);
    static double GetDefaultShadowSize();
    static void SetDefaultKeepAspectRatio(bool keep);
    /// Alpha factor of objects painted faded, clamped to 0..1.
    static void SetFadedAlpha(double alpha);
    static double GetFadedAlpha();
    /// The canvas zoom, for sizes that stay constant on screen (node handles).
    static void SetViewZoom(double zoom);
    static double GetViewZoom();
    /// Pixels per inch of the renderer; 96 on screen.
    static void SetRenderResolution(double x, double y);
    static CZM_PointD GetRenderResolution();

    /// True for the kinds that hold children as a container: group, layer folder, clip child.
    static bool IsContainerKind(CZM_ObjectKind kind);

    // ---- Construction
    CZM_TalvoObject();
    virtual ~CZM_TalvoObject();
    CZM_TalvoObject(const CZM_TalvoObject&) = delete;
    CZM_TalvoObject& operator=(const CZM_TalvoObject&) = delete;

    // ---- Identity
    /// Unique per run, taken from a counter at construction and never reused (clones may share).
    int GetId() const { return id_; }
    /// Gives the object the id it was stored under (objects read from files).
    void RestoreId(int id) { id_ = id; }
    /// While one lives on a thread, objects made there take no id (0) from the counter: each is
    /// given one by TakeNextId when it is handed over, so that objects made ahead on a worker
    /// number in the order they are used, as if made then.
    class IdsTakenLater {
    public:
        IdsTakenLater();
        ~IdsTakenLater();
        IdsTakenLater(const IdsTakenLater&) = delete;
        IdsTakenLater& operator=(const IdsTakenLater&) = delete;
    };
    /// The next id of the counter, for an object made under IdsTakenLater.
    void TakeNextId();
    CZM_ObjectKind GetKind() const { return kind_; }
    bool IsContainerKind() const { return IsContainerKind(kind_); }
    bool IsTextGroup() const { return kind_ == CZM_ObjectKind::Text; }
    /// True for every container class (groups, folders, the root).
    virtual bool IsGroup() const { return false; }
    const CZM_String& GetName() const { return Given().name; }
    void SetName(std::string_view name);
    const CZM_String& GetLibraryName() const { return Rare().libraryName; }
    void SetLibraryName(std::string_view name);
    void SetAuxiliaryValue(int value);
    int GetAuxiliaryValue() const { return Given().auxiliaryValue; }
    /// Counted when it changes.
    void SetPermanentGroup(bool permanent);
    bool IsPermanentGroup() const { return permanentGroup_; }
    /// Open in the layers tree; a text group stays closed.
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return expanded_; }
    /// Position in the page's depth-first numbering; selections sort by it.
    int GetOrderIndex() const { return orderIndex_; }
    void SetOrderIndex(int index) { orderIndex_ = index; }
    /// Ids of the pattern images the object's fills use, sorted, without 0 or duplicates.
    const std::vector<int>& GetPatternImageIds() const { return Rare().patternImageIds; }
    /// Adds an id (0 and duplicates are ignored); without `keepOthers` the list is emptied first.
    void AddPatternImageId(int id, bool keepOthers);
    /// Adds the other object's ids.
    void MergePatternImageIds(const CZM_TalvoObject& other);
    /// True when this object or any descendant lists a pattern image.
    bool UsesPatternImages() const;

    // ---- Change tracking
    /// Counts the change, marks this object and every ancestor modified.
    virtual void SetModified();
    /// The thumbnail is out of date.
    bool IsModified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    /// A group whose every member is a plain shape (MovesAlone) or a group of them: moved by a
    /// translation, or its matrix passed down to its members, it looks in its fitted thumbnail as
    /// it did. A walk of the members.
    bool LooksAlikeWhenMoved() const;
    /// LooksAlikeWhenMoved of a container whose every child was just found a plain shape: no walk.
    bool LooksAlikeWhenMovedWithPlainMembers() const;

    // ---- Thumbnail (the layers panel shows it beside each row)
    /// The cached picture, white with a black frame and the object fitted inside, rendered again
    /// when the object changed; a size of 0 means kThumbnailSize. Null when no surface can be made.
    CZM_DrawContext* GetThumbnail(int width, int height);
    void ReleaseThumbnail();
    /// For an exact copy of `source`, which draws as it does: takes a copy of its thumbnail while
    /// that one is up to date, and this object's is then up to date too; otherwise nothing.
    void CopyThumbnailFrom(const CZM_TalvoObject& source);

    // ---- Tree: links
    CZM_TalvoObject* GetParent() const { return parent_; }
    /// Stores the parent link and moves this tree's paint counts from the old parent's to the new
    /// one's (the tree operations call it).
    virtual void SetParent(CZM_TalvoObject* parent);
    CZM_TalvoPage* GetPage() const { return page_; }
    /// Stores the page in this object and every descendant.
    void SetPage(CZM_TalvoPage* page);
    std::uint32_t GetLayerColor() const { return layerColor_; }
    /// Stores the colour (counted when it changes) and passes it down; a layer folder keeps its
    /// children's colours.
    void SetLayerColor(std::uint32_t color);
    /// The object this decoration was generated from, or null.
    CZM_TalvoObject* GetDecorationOwner() const { return rare_ ? rare_->decorationOwner : nullptr; }
    void SetDecorationOwner(CZM_TalvoObject* owner)
    {
        if (owner || rare_)
            EditRare().decorationOwner = owner;
    }

    // ---- Tree: lookups
    const std::vector<std::unique_ptr<CZM_TalvoObject>>& Children() const { return children_; }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    /// Index of a direct child; -1 for null or a stranger.
    int IndexOfChild(const CZM_TalvoObject* child) const;
    /// Null outside 0..count-1.
    CZM_TalvoObject* GetChild(int index) const;
    /// The first direct child with the id (no recursion); writes its index when found.
    CZM_TalvoObject* FindChildById(int id, int* index = nullptr) const;
    /// The child of kind ClipChild that clips this container, or null.
    CZM_TalvoObject* GetClipChild() const { return given_ ? given_->clipChild : nullptr; }
    /// The ancestor just below the page root (or the topmost one without a root); null when the
    /// parent is the root or there is no parent.
    CZM_TalvoObject* GetTopLevelAncestor() const;
    /// GetTopLevelAncestor, but null unless the parent is a container other than the root.
    CZM_TalvoObject* GetTopGroup() const;
    /// The nearest layer-folder ancestor, or null.
    CZM_TalvoObject* GetLayerFolder() const;
    /// Ancestors below the root: 0 for a layer.
    int GetDepth() const;
    /// Levels of objects from this one down to its deepest descendant: 1 for a leaf. Walks the
    /// tree without recursion, so any depth is measured.
    int GetTreeHeight() const;
    /// The sibling before this object; writes max(index - 1, 0).
    CZM_TalvoObject* GetPreviousSibling(int* index = nullptr) const;
    /// The product of the ancestors' matrices, the parent's first; identity without a parent.
    void GetAncestorTransform(CZM_Matrix& out) const;

    // ---- Tree: changes
    /// Takes ownership and inserts at `index` (negative: first; past the end: last). The child
    /// joins this object's page and, below a plain container, its layer colour; the boxes of this
    /// object and its ancestors grow by the child's. Null: nothing, null answer.
    virtual CZM_TalvoObject* InsertChild(std::unique_ptr<CZM_TalvoObject> child, int index);
    CZM_TalvoObject* AddChild(std::unique_ptr<CZM_TalvoObject> child);
    /// Puts `replacement` at old's place and hands old back, keeping its place on the page. Null
    /// when old is not a child (replacement is then destroyed) or either is null.
    std::unique_ptr<CZM_TalvoObject> ReplaceChild(CZM_TalvoObject* old,
                                                  std::unique_ptr<CZM_TalvoObject> replacement);
    /// Takes a child out and hands it back with its ancestors' transform stored in its matrix, so
    /// it keeps its place on the page. Null for a stranger, which changes nothing.
    virtual std::unique_ptr<CZM_TalvoObject> RemoveChild(CZM_TalvoObject* child, int* index = nullptr);
    /// Takes the listed children out in one pass over the children, as RemoveChild of each would:
    /// answers them in the list's order, each with its ancestors' transform stored in its matrix;
    /// the entry of a stranger, a null or a repeat is null.
    virtual std::vector<std::unique_ptr<CZM_TalvoObject>>
    TakeChildren(std::span<CZM_TalvoObject* const> children);
    /// Removes and destroys a child; false for a stranger.
    bool DeleteChild(CZM_TalvoObject* child);
    /// The parent's RemoveChild of this object; null without a parent.
    std::unique_ptr<CZM_TalvoObject> RemoveFromParent();
    /// Destroys every child.
    void DeleteAllChildren();
    /// Hands every child back, each carrying the ancestors' transform in its matrix.
    virtual std::vector<std::unique_ptr<CZM_TalvoObject>> RemoveAllChildren();
    /// Puts many children in, or takes many out, at their indices one after another, shifting the
    /// list once for the run.
    friend class CZM_ChildListEdit;
    /// Destroys every empty container below this object, one level of emptiness per call.
    void RemoveEmptyGroups();
    /// Z-order within the parent; each counts a real move once.
    virtual void BringToFront();
    virtual void BringForward();
    virtual void SendBackward();
    virtual void SendToBack();
    /// The restack of each listed object in turn, as BringToFront, BringForward, SendBackward or
    /// SendToBack of one after the other gives it, in a pass or two over each parent's children:
    /// every object of a page moves at the cost of one.
    static void Restack(std::span<CZM_TalvoObject* const> objects, CZM_Restack how);
    /// Sorts ascending by order index.
    static void SortObjectsByOrder(CZM_ObjectList& list);
    /// A group laid on a path re-fits its text when its path child changes; nothing elsewhere.
    virtual void RefitTextToPath() { }
    /// True for a text group laid on a path (the text classes answer).
    virtual bool IsTextOnPath() const { return false; }

    // ---- Flags
    /// A generated decoration answers for its owner.
    virtual bool IsSelected() const;
    /// Not counted; with `recursive`, reaches the children too. A decoration (a dash, a lattice)
    /// answers for its owner and keeps no flag of its own.
    virtual void SetSelected(bool selected, bool recursive);
    bool IsVisible() const { return visible_; }
    /// Counted when it changes; always passed to the children.
    virtual void SetVisible(bool visible);
    /// Inverts this flag (counted) and each child's own flag.
    virtual void ToggleVisible();
    bool IsLocked() const { return locked_; }
    virtual void SetLocked(bool locked);
    virtual void ToggleLocked();
    virtual CZM_QueryAnswer GetClipType(CZM_ClipType& out) const;
    virtual CZM_ClipType SetClipType(CZM_ClipType type);
    virtual CZM_QueryAnswer GetWeld(bool& out) const;
    virtual bool SetWeld(bool weld);
    virtual CZM_QueryAnswer GetTool(int& out) const;
    /// A negative tool becomes 0.
    virtual void SetTool(int tool);
    CZM_LatticeUpdate GetLatticeUpdateState() const { return latticeUpdate_; }
    /// Sets the pending lattice work of this object and every descendant.
    void SetLatticeUpdateStateRecursive(CZM_LatticeUpdate state);
    /// Sets the pending lattice work of this object alone, written only where it changes: a long
    /// group's members, read by the drawing and every walk, keep their lines shared across the
    /// cores through a move that leaves their marks clear.
    void SetLatticeUpdateState(CZM_LatticeUpdate state)
    {
        if (latticeUpdate_ != state)
            latticeUpdate_ = state;
    }
    bool IsOutsideArea() const { return outsideArea_; }

    // ---- Style (getters answer Same; containers answer for their children)
    virtual void UpdateNameFromContent() { }
    virtual CZM_QueryAnswer GetFillColor(std::uint32_t& out) const;
    virtual void SetFillColor(std::uint32_t color);
    virtual CZM_QueryAnswer GetFillType(CZM_FillType& out) const;
    /// Mixed is ignored; None drops the gradient and the pattern fill.
    virtual void SetFillType(CZM_FillType type);
    /// The object's own gradient (null without one); containers answer for their children.
    virtual CZM_QueryAnswer GetFillGradient(const CZM_TalvoGradient*& out) const;
    using CZM_TalvoPathListOwner::GetStrokeColor;
    /// The colour the outline is drawn in: the pen's under a pen stroke.
    std::uint32_t GetStrokeColor() const override;
    virtual CZM_QueryAnswer GetStrokeColor(std::uint32_t& out) const;
    virtual void SetStrokeColor(std::uint32_t color);
    virtual CZM_QueryAnswer GetStrokeType(CZM_StrokeType& out) const;
    virtual void SetStrokeType(CZM_StrokeType type);
    /// The object's own copy of the pen it draws with under a pen stroke, or null.
    virtual CZM_QueryAnswer GetStrokePen(const CZM_TalvoPenColor*& out) const;
    /// Keeps a copy of the pen; null removes it.
    virtual void SetStrokePen(const CZM_TalvoPenColor* pen);
    virtual CZM_QueryAnswer GetStrokeWidth(double& out) const;
    /// Refuses a width <= 0 (internal units).
    virtual bool SetStrokeWidth(double width);
    /// The frame the stroke is drawn in (objects/styles/stroke_frame.h), of the outline as stored:
    /// identity, the start value, for an even pen.
    const CZM_Matrix& GetStrokeFrame() const;
    /// The frame as painted: the stored one turned with the transform the outline shows.
    const CZM_Matrix& GetPaintedStrokeFrame() const;
    /// Whether the stroke has frames other than the even pen's, which a transform may turn.
    bool HasStrokeFrames() const { return rare_ && rare_->strokeFrames; }
    /// Takes the canonical form of the frame's linear part; false, changing nothing, for a frame
    /// no pen can be drawn in.
    bool SetStrokeFrame(const CZM_Matrix& frame);
    virtual CZM_QueryAnswer GetFillAlpha(double& out) const;
    /// Stores max(alpha, 0); false for a negative alpha.
    virtual bool SetFillAlpha(double alpha);
    virtual CZM_QueryAnswer GetStrokeAlpha(double& out) const;
    virtual bool SetStrokeAlpha(double alpha);
    virtual CZM_QueryAnswer GetStrokeCap(CZM_LineCap& out) const;
    virtual void SetStrokeCap(CZM_LineCap cap);
    virtual CZM_QueryAnswer GetStrokeJoin(CZM_LineJoin& out) const;
    virtual void SetStrokeJoin(CZM_LineJoin join);
    virtual CZM_QueryAnswer GetStrokeMiter(double& out) const;
    /// Refuses a negative limit.
    virtual bool SetStrokeMiter(double miter);
    virtual CZM_QueryAnswer GetCutDrawType(CZM_CutDrawType& out) const;
    /// Counted when it changes; Mixed is ignored.
    virtual void SetCutDrawType(CZM_CutDrawType type);
    virtual CZM_QueryAnswer GetStyle(CZM_ObjectStyle& out) const;
    /// Stores the style kind (modified when it changes); an object whose stored style is Mixed
    /// ignores it. A shadow style builds the missing shadow object, any other style drops it.
    virtual void SetStyle(CZM_ObjectStyle style);
    /// Makes the shadow or blackout outline the object's own and returns to Normal.
    virtual void ExpandStyle();
    virtual CZM_QueryAnswer GetShadowSize(double& out) const;
    /// Inches; always true. A new size builds the shadow anew.
    virtual bool SetShadowSize(double inches);
    /// How far a pointed shadow's corner may reach, in multiples of the shadow's size; false, and
    /// kept, below 0. A new miter builds a pointed shadow anew.
    virtual CZM_QueryAnswer GetShadowMiter(double& out) const;
    virtual bool SetShadowMiter(double miter);
    virtual CZM_QueryAnswer GetShadowType(CZM_ShadowCorner& out) const;
    /// Counted when it changes; a new corner builds the shadow anew.
    virtual void SetShadowType(CZM_ShadowCorner type);
    /// The shadow size in internal units.
    virtual double GetShadowSizeInternal() const { return shadowSize_ * kUnitsPerInch; }
    /// True when this object and `other` are both plain shapes (whose style getters read their
    /// own settings and answer Same) and each of those getters gives both the same value: fill
    /// and stroke type, colour and alpha, the stroke's width, cap, join and miter, the style,
    /// shadow corner, size and miter, weld, cut/draw type and the dash style. Values compare
    /// with ==, so a NaN never matches; a pen stroke never does either (its colour is the pen's).
    bool SharesPlainAppearance(const CZM_TalvoObject& other) const;
    /// Asks the processor for what the style getters and SharesPlainAppearance read. The objects
    /// of a page lie apart in memory, so a walk over many asks it a few objects ahead.
    void PrefetchStyle() const
    {
        __builtin_prefetch(&style_);
        __builtin_prefetch(&strokeWidth_);
        __builtin_prefetch(&fillType_);
        __builtin_prefetch(&shadowSize_);
    }
    /// Asks the processor for what selecting the object reads and writes: its flags, parent and
    /// boxes, and the rare part, whose owner and decoration links IsSelected and SetSelected
    /// follow.
    void PrefetchSelecting() const
    {
        __builtin_prefetch(&visible_, 1);
        __builtin_prefetch(&hullBox_);
        __builtin_prefetch(&tightBox_.bottom);
        __builtin_prefetch(&rare_);
    }
    /// Asks the processor, for a walk that draws `objects` in order and is about to draw the one
    /// at `at`, for what drawing the objects after it reads: each link of an object's chain of
    /// blocks (its own bytes, its outline's paths, their lists of nodes, the nodes) a few objects
    /// before it is drawn, once the link before it has come. The objects of a page lie apart in
    /// memory, and a page of thousands lies far past a core's own caches.
    static void AskAheadForDrawing(std::span<CZM_TalvoObject* const> objects, std::size_t at);
    /// Removes every own path that lies inside another.
    virtual void DeleteInnerPaths();
    /// Grows the shadow object from the own outline's original points by the shadow size, with
    /// the corners of the shadow type, and maps it like the own outline. Nothing when a shadow
    /// object exists or the outline is empty.
    void BuildShadow();
    /// The shadow is generated, never edited or stored: whoever replaces or reshapes the own
    /// outline calls this, and a shadow style builds it anew from the outline (with its blackout
    /// under Shadow and Blackout). Other styles drop it.
    void RefreshShadow();
    /// Grows the shadow outline from the own outline through the polygon engine, 5 internal units
    /// per step, while the steps stay below shadow size / 100 x 1024. Nothing when a shadow object
    /// exists, the outline is empty or the size makes no step.
    virtual void BuildRoundedShadow();
    /// Marks the paths inside others of the own outline (or, onShadow, of an existing shadow
    /// object's) so that painting, cutting and queries skip them.
    virtual void ApplyBlackout(bool onShadow);
    /// Fills `out` with the paths that are cut for this object, owned where they are: nothing
    /// when it cannot be cut; a decoration's outline in place of the object's (a kept outline is
    /// part of a line fill's own); else the display outline, without the paths inside others
    /// under a blackout style, each path coloured with the object's stroke colour.
    void CollectOutputPaths(CZM_TalvoPathListReference& out);
    /// The same paths, appended to a plain list: for callers that want no boxes united over them.
    void CollectOutputPaths(std::vector<CZM_TalvoPath*>& out);
    // Queries on the display outline, for the node tools and the node selection. Under a
    // blackout style the paths inside others are passed over, as the object shows none.
    /// 0 for a locked object; else 1 when the display outline passes within `tolerance` units
    /// of (x, y) inches, with the nearest segment in `hit` and its distance.
    int HitTestDisplayOutline(double x, double y, CZM_TalvoPathHit* hit, double tolerance, double* distance);
    /// 1 when a segment of the display outline lies within `extra` units of (x, y) inches; of
    /// the flags only SkipLastSegment is kept.
    int HitTestDisplaySegment(double x, double y, CZM_TalvoPathHit& out, double extra, CZM_HitTest flags);
    /// Appends the display outline's nodes inside the rectangle (internal units); the count.
    int CollectDisplayNodesInRect(double x1, double y1, double x2, double y2,
                                  std::vector<CZM_TalvoPathNode*>& out);
    /// The first node within reach of (x, y) internal units that passes the flags, or null.
    CZM_TalvoPathNode* FindDisplayNodeRecord(double x, double y, CZM_NodeSearch flags);
    /// The nearest node to (x, y) internal units within reach; null for a locked object.
    CZM_TalvoPathNode* FindDisplayNode(double x, double y, CZM_NodeSearch flags, double* distance);
    /// Inserts a node on the segment from anchor `a` to the anchor `b` that ends it, at the point
    /// nearest (x, y) inches: one anchor on a straight segment; on a cubic, the curve split there
    /// with the same shape (a control, the anchor, a control). False when either is null or they
    /// do not bound one segment of a path. The caller refreshes the object.
    bool InsertNodeOnSegment(double x, double y, CZM_TalvoPathNode* a, CZM_TalvoPathNode* b);
    /// The number of paths of the display outline (the shadow's under a shadow style).
    int GetDisplayPathCount() const { return GetShapeOutline().GetPathCount(); }
    /// Removes and deletes the path from the own outline: 1 when it was there, else 0.
    int RemoveOwnPath(CZM_TalvoPath* path);
    void ApplyStyleRecord(const CZM_TalvoStyleRecord& record, CZM_StyleParts parts);

    // ---- Gradient fill and dash style (objects/styles/object_fill_style.cpp)
    /// The gradient of a gradient fill (owned), or null.
    const CZM_TalvoGradient* GetFillGradient() const { return rare_ ? rare_->fillGradient.get() : nullptr; }
    CZM_TalvoGradient* GetFillGradient() { return rare_ ? rare_->fillGradient.get() : nullptr; }
    /// Copies the gradient into the object's own (fitted to the box when one is given, internal
    /// units) and marks the object modified; null drops the gradient and answers false. The fill
    /// type is left as it is.
    virtual bool SetFillGradient(const CZM_TalvoGradient* gradient, const CZM_Bounds* box);
    /// Places the gradient from inch coordinates; nothing without a gradient.
    virtual void SetFillGradientRect(double x1, double y1, double x2, double y2);
    /// Replaces the pattern object by a new one set up from a copy of the description (the
    /// lattice decoration takes it too); null drops the pattern object. The fill type is left as
    /// it is. True.
    virtual bool SetPatternFill(const CZM_TalvoPatternFill* fill);
    /// The pattern object's description: Same with it, Empty and null without a pattern object;
    /// containers answer for their children.
    virtual CZM_QueryAnswer GetPatternFill(const CZM_TalvoPatternFill*& out) const;

    // ---- Binary object records (objects/object_binary.cpp)
    // The records of the design files: style, matrix and outline, then the children's records.
    // Coordinates and node types are stored with whole-number offsets drawn from two seeds per
    // record and the caller's key; a reader that knows the key takes them off again.
    /// Writes this object's record and its children's (each after its kind byte); an object with
    /// a rhinestone or lattice decoration is stored as that decoration.
    virtual void WriteBinary(CZM_BitStream& stream, std::uint32_t key) const;
    /// Reads a record of the current layout. An object that keeps no children still reads past
    /// the records of the children it states, so the records after it stay in place.
    virtual void ReadBinary(CZM_BitReader& reader, std::uint32_t key);
    /// Reads a record of the older layout.
    virtual void ReadLegacyBinary(CZM_BitReader& reader, std::uint32_t key);
    void WritePathsBinary(CZM_BitStream& stream, std::uint32_t key, std::int32_t seed1,
                          std::int32_t seed2) const;
    void ReadPathsBinary(CZM_BitReader& reader, std::uint32_t key, std::int32_t seed1, std::int32_t seed2);
    /// The transform section: the identity, as the path section already holds the placed outline.
    void WriteTransformBinary(CZM_BitStream& stream) const;
    /// The transform section's layout: the nine cells row by row.
    static void WriteMatrixBinary(CZM_BitStream& stream, const CZM_Matrix& matrix);
    void ReadTransformBinary(CZM_BitReader& reader);
    /// The style section: fill, pattern fill, stroke and dash.
    void ReadStyleBinary(CZM_BitReader& reader);
    /// Fields up to the path section of a current-layout record; the child count it states.
    int ReadRecordBinary(CZM_BitReader& reader, std::uint32_t key);
    /// One child of a record: its kind byte, then its record, read by a new object of the class
    /// that kind is read back as.
    static std::unique_ptr<CZM_TalvoObject> ReadBinaryChild(CZM_BitReader& reader, std::uint32_t key);
    /// The same for the older layout (name, seeds, the child count of a group, the paths).
    std::uint32_t ReadLegacyRecordBinary(CZM_BitReader& reader, std::uint32_t key);
    /// A record's seed: random, below 2^31.
    static std::int32_t DrawBinarySeed();
    /// A text as a 16-bit byte count and its UTF-8 bytes (cut at 65,535 bytes).
    static void WriteBinaryString16(CZM_BitStream& stream, std::string_view text);
    /// The child-count addend of a record with this seed under the key.
    static std::int32_t BinaryChildCountOffset(std::int32_t seed1, std::uint32_t key)
    {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(seed1) & key) & 0xFFFF);
    }

    // ---- Decorations (objects/decorations/object_decorations.cpp)
    /// Rhinestone settings replace every other kind of decoration; with `generate` the stones are
    /// laid out again (false when the outline gives none). Null removes the template. An object
    /// that is a text's baseline takes none. Containers pass the call to every child.
    virtual bool SetRhinestone(const CZM_TalvoRhinestoneSettings* settings, bool generate);
    /// The object's own settings, or null (always null for containers).
    virtual const CZM_TalvoRhinestoneSettings* GetRhinestoneSettings() const
    {
        return Rare().rhinestoneSettings.get();
    }
    /// Lays the stones out again from the current outline.
    virtual void RebuildRhinestone();
    /// True when the object or a descendant carries a rhinestone template.
    bool HasRhinestone() const;
    /// Lattice settings replace every other decoration and, with `generate`, build the mesh;
    /// null removes the lattice. Containers pass the call to every child. True.
    virtual bool SetLattice(const CZM_TalvoLatticeSettings* settings, bool generate);
    virtual const CZM_TalvoLatticeSettings* GetLatticeSettings() const
    {
        return Rare().latticeSettings.get();
    }
    /// Follows the object: with a mesh and update state Move, the mesh moves along (the state goes
    /// back to None); with state None it stays; otherwise it is built again.
    virtual void UpdateLattice();
    /// Settings replace every other decoration and, with `generate`, build the decoration
    /// object; null removes the decoration. An object that is a text's baseline takes none.
    /// Containers pass the call to every child. True.
    virtual bool SetLineFill(const CZM_TalvoLineFillSettings* settings, bool generate);
    /// The object's own settings, or null (always null for containers).
    virtual const CZM_TalvoLineFillSettings* GetLineFillSettings() const
    {
        return Rare().lineFillSettings.get();
    }
    /// Builds the line fill again from the settings; nothing without settings.
    virtual void RebuildLineFill();
    virtual bool SetPierce(const CZM_TalvoPierceSettings* settings, bool generate);
    virtual const CZM_TalvoPierceSettings* GetPierceSettings() const { return Rare().pierceSettings.get(); }
    virtual void RebuildPierce();
    /// Leaves rebuild their line fill and pierce marks; containers pass the call on.
    virtual void RebuildDecorations();
    /// After an outline changed: every decoration of the object and its descendants, the lattice
    /// mesh too, is laid out again on the outline as it now stands.
    void RelayDecorationsOnOutline();
    /// Removes the decorations of the kinds (CZM_DecorationKinds bits) from the object and every
    /// descendant, settings and generated objects alike.
    virtual void RemoveDecorations(std::uint32_t kinds);
    /// True when the object or a descendant carries a generated decoration object.
    virtual bool HasDecorations() const;
    /// HasDecorations of a container whose every child was just found a plain shape (MovesAlone),
    /// which carries none: the container's own alone, no walk.
    bool HasDecorationsWithPlainMembers() const;
    /// The dash pattern of the outline: a style of the stroke-style registry, not owned.
    const CZM_TalvoStrokeStyle* GetDashStyle() const { return rare_ ? rare_->dashStyle : nullptr; }
    /// Stores the style (modified when it changes). A solid style drops the dash object; with
    /// `build` a dashed style cuts the outline into a new dash object. No style keeps an existing
    /// dash object until BuildDashObjects or Clear.
    virtual void SetDashStyle(const CZM_TalvoStrokeStyle* style, bool build = false);
    /// Rebuilds the dash object from the current outline, and with `out` appends a second, owned
    /// by the caller. A welded object, one outside the area, or one without a dashed style loses
    /// its dash object instead: false.
    bool BuildDashObjects(std::vector<std::unique_ptr<CZM_TalvoObject>>* out);
    /// Hands the dash object to the caller; this object forgets it.
    std::unique_ptr<CZM_TalvoObject> DetachDashObject();
    /// A dash style is set and its first length is not 0.
    bool HasDash() const;

    // ---- Cut links (objects/object_cut_links.cpp): what the cut layout put in this object's place
    // for one preparation. None of them is owned here: the layout owns the replacements and clears
    // the links before it prepares again or forgets its results.
    /// The union of the weld cluster this object leads, or with `single` the object itself when it
    /// formed a cluster of its own. Setting one clears the other.
    void SetCutLayoutResult(CZM_TalvoObject* link, bool single);
    /// The piece of this object inside the cut area, made because the object crosses its border.
    void SetCutLayoutReplacement(CZM_TalvoObject* link);
    CZM_TalvoObject* GetCutLayoutReplacement() const { return Rare().cropLink; }
    /// Forgets the weld, single and crop links and the crossing mark.
    void ClearCutLinks();
    /// The object that is cut in this object's place: a crossing object its crop link (as its dash
    /// object when it has one) or nothing; a welded object its weld link (through the link's crop
    /// link and dash object in turn), else its single link, else nothing; any other object its
    /// dash object or itself. The flags drop print-and-cut lines and print-only objects. With
    /// `takeDash` a dash object that answers is detached from its owner and handed over.
    CZM_TalvoObject* FindMappedObject(CZM_CutMapFlags flags,
                                      std::unique_ptr<CZM_TalvoObject>* takeDash = nullptr);

    // ---- Painting (objects/draw/object_paint.cpp); the caller's transform maps internal units to
    // device pixels and the context's scale holds its factor
    /// Paints fill, stroke and markers as the flags ask; a and b are the given fill and stroke
    /// colours. Decorations stand in for the object; containers paint their children.
    virtual void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b);
    /// Saves the context and narrows its clip to this object's outline, so that what is painted
    /// next shows only inside it: how a clip child shapes the siblings after it. The caller
    /// restores the clip.
    void ClipToOutline(CZM_DrawContext& context) const;
    /// The object fitted, aspect kept and centred, into a rectangle of device pixels.
    virtual void DrawFittedInRect(CZM_DrawContext& context, const ZM_ImageRect& rect, CZM_DrawFlags flags,
                                  std::uint32_t a, std::uint32_t b);
    /// The same fit with hairlines, stroke, fill and no decorations added to the flags.
    virtual void DrawStretchedInRect(CZM_DrawContext& context, const ZM_ImageRect& rect, std::uint32_t a,
                                     std::uint32_t b, CZM_DrawFlags flags);
    /// One node's marker: a circle for a control point, a square for an anchor.
    virtual void DrawNodeMarker(const CZM_TalvoPathNode* node, CZM_DrawContext& context, std::uint32_t color,
                                CZM_DrawFlags flags);
    /// Strokes one path, unclosed, in the context's current source and width.
    virtual void DrawPathOutline(CZM_DrawContext& context, const CZM_TalvoPath& path);
    /// The Bezier handles around an anchor of `path` (or a control point's anchor); each control
    /// point painted is marked.
    virtual void DrawNodeHandles(CZM_DrawContext& context, const CZM_TalvoPath& path,
                                 CZM_TalvoPathNode& node);
    /// A pattern object paints its tiles into the clip its owner's fill has set; the base paints
    /// itself filled.
    virtual void DrawPatternFill(CZM_DrawContext& context, bool forOutput);
    /// Clears the handle-shown mark of every node of the outline in use.
    void ClearHandleMarks();
    /// Marks a node's handle as shown; null does nothing.
    static void MarkHandle(CZM_TalvoPathNode* node);
    /// Whether fills leave open paths out (they are stroked on their own); true until the
    /// preferences say otherwise.
    static void SetFillClosedOnly(bool closedOnly);
    static bool GetFillClosedOnly();

    // ---- Position, size and rotation (inches, from the tight box)
    double GetLeft() const { return FreshBoxes().tightBox_.left / kUnitsPerInch; }
    double GetTop() const { return FreshBoxes().tightBox_.top / kUnitsPerInch; }
    CZM_PointD GetPosition() const { return {GetLeft(), GetTop()}; }
    /// The position less the parent's.
    CZM_PointD GetPositionInParent() const;
    CZM_PointD GetCenter() const;
    double GetWidth() const { return FreshBoxes().tightBox_.Width() / kUnitsPerInch; }
    double GetHeight() const { return FreshBoxes().tightBox_.Height() / kUnitsPerInch; }
    virtual bool SetPosition(double x, double y);
    virtual bool SetLeft(double x);
    virtual bool SetTop(double y);
    /// A negative size mirrors the object; keep-aspect lets the changed side decide.
    virtual bool SetSize(double width, double height);
    virtual bool SetWidth(double width);
    virtual bool SetHeight(double height);
    /// Turns about the rotation centre; under Skew only the x axis turns.
    virtual bool Rotate(double degrees);
    virtual bool RotateXY(double degreesX, double degreesY);
    CZM_RotateType GetRotateType() const { return rotateType_; }
    /// Counted when it changes, as is the keep-aspect flag.
    void SetRotateType(CZM_RotateType type);
    bool GetKeepAspectRatio() const { return keepAspectRatio_; }
    void SetKeepAspectRatio(bool keep);
    /// Inches.
    CZM_PointD GetRotationCenter() const { return Given().rotationCenter; }
    void SetRotationCenter(double x, double y);
    /// The source origin as a file stored it.
    CZM_PointD GetStoredSourceOrigin() const { return Given().storedSourceOrigin; }
    double GetSourceScale() const { return Given().sourceScale; }
    virtual void ResetSourceScale() { SetSourceScale(1.0); }
    /// The current geometry becomes the original geometry of this object and its subtree; the
    /// matrices return to the identity (the saved matrix stays).
    virtual void CommitTransform();

    // ---- Transforms (matrices in internal units; see CZM_TransformFlags)
    const CZM_Matrix& GetMatrix() const { return matrix_; }
    /// Stores the object matrix; nothing is mapped (readers and clones map afterwards).
    void StoreMatrix(const CZM_Matrix& m) { matrix_ = m; }
    /// This object's matrix times its ancestors'.
    void GetFullTransform(CZM_Matrix& out) const;
    /// Reverses every own path; counted when there is one.
    virtual void ReversePaths();
    /// Closes every open own path; counted when one was closed.
    virtual void CloseOpenPaths();
    /// Mirrors in place, or about the vertical line at x (inches).
    virtual void FlipHorizontal(bool aboutLine, double x);
    virtual void FlipVertical(bool aboutLine, double y);
    /// The primitive of every edit: the outline shows M x T; with Store M keeps the product.
    virtual void Transform(const CZM_Matrix& t, CZM_TransformFlags flags);
    /// Replaces rather than composes.
    virtual void SetTransform(const CZM_Matrix& t, CZM_TransformFlags flags);
    /// Composes and maps, or with Commit bakes the outline and resets the matrices.
    virtual void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags);
    /// Inches.
    virtual void Translate(double dx, double dy, CZM_TransformFlags flags);
    /// Degrees, about the rotation centre; different angles skew.
    virtual void RotateAboutCenter(double degreesX, double degreesY, CZM_TransformFlags flags);
    /// About the internal-unit origin.
    virtual void Scale(double sx, double sy, CZM_TransformFlags flags);
    virtual void TranslateInLocalFrame(double dx, double dy, CZM_TransformFlags flags);
    virtual void ScaleInLocalFrame(double sx, double sy, CZM_TransformFlags flags);
    virtual void TransformInLocalFrame(const CZM_Matrix& t, CZM_TransformFlags flags);
    /// Applies T to the current points, not from the originals.
    virtual void TransformPaths(const CZM_Matrix& t, CZM_TransformFlags flags);
    /// Re-maps the outline through M and refreshes the boxes.
    virtual void RefreshGeometry(CZM_TransformFlags flags);
    virtual void ReapplyTransform(CZM_TransformFlags flags);
    /// ReapplyTransform on the highest ancestor below the root (or this object).
    virtual void ReapplyTopGroupTransform(CZM_TransformFlags flags);
    /// Re-maps the highest ancestor below the root.
    virtual void RefreshTopGroup();
    /// Keeps the matrices, with the rotate type and the keep-aspect flag that transform commands
    /// change along with them; RestoreTransform puts all of it back.
    virtual void SaveTransform();
    virtual void RestoreTransform();
    /// RestoreTransform of every member, the deepest first, then of this object: what a refresh
    /// moved into the members since the save goes back as well.
    void RestoreTransformOfTree();
    /// The matrix SaveTransform kept.
    const CZM_Matrix& GetSavedMatrix() const { return savedMatrix_; }
    CZM_RotateType GetSavedRotateType() const { return savedRotateType_; }
    bool GetSavedKeepAspectRatio() const { return savedKeepAspectRatio_; }
    /// Moves this object's matrix into its children's matrices; a leaf only resets its frame.
    virtual void PushTransformToChildren();
    /// Containers only: every child takes this matrix into its own.
    virtual void PushTransformToChildrenGroupsOnly();
    /// PushTransformToChildrenGroupsOnly right before a move of this object, which refreshes
    /// every matrix below it and maps every outline below it from its stored points again: each
    /// plain shape below it, in groups at any depth, takes the matrix into its own and leaves its
    /// outline and boxes to the move, with the marks the full pass sets; any other member takes it
    /// as that pass gives it. A long list of plain shapes under the identity is left as the full
    /// pass leaves it, as it is. With `savesMembers`, every member's transform is saved before
    /// the pass changes it, a long list of plain shapes as each is reached.
    void PushTransformBeforeMove(bool savesMembers = false);
    /// PushTransformToChildrenGroupsOnly, answering whether the pass changed nothing drawn: this
    /// object looked alike when moved (LooksAlikeWhenMoved) with a matrix that only moved it, as it
    /// was before the pass. A long list of plain shapes under the identity is read once for both.
    bool PushTransformToChildrenUnseen();
    /// A leaf stores M x P; a container passes M x P down and resets its own matrix.
    virtual void ApplyParentTransform(const CZM_Matrix& p);
    /// Shows the outline through M x the ancestor's matrix (and, upward, its ancestors').
    virtual void ApplyAncestorTransform(const CZM_TalvoObject* ancestor, bool upward);
    /// Called on a leaf when its parent's transform is pushed down.
    virtual void OnTransformReset() { }
    /// Bakes the chosen outline lists of this subtree and resets the matrices.
    virtual void CommitTransformParts(const CZM_Matrix& p, CZM_TransformFlags flags);
    /// Both points of every node of `list` become its original through M.
    virtual void TransformRects(CZM_TalvoPathList& list);
    /// The local frame of the transform; glyphs and highlight boxes compose a work matrix.
    virtual void MapLocalFrame(const CZM_Matrix& in, CZM_Matrix& out) const;
    /// Shifts the originals by (-dx, -dy) and, with flip, mirrors y to height - y; children first.
    virtual void RebaseCoordinates(double dx, double dy, double height, bool flip);
    /// Turns the x axis by degreesX and the y axis by degreesY about `center` (internal units):
    /// equal angles rotate, a point on the positive x axis moving toward negative y.
    static CZM_Matrix RotationAbout(double degreesX, double degreesY, CZM_PointD center);
    struct MatrixLeftToMembers;
    /// Moves every object (each listed once) by (dx, dy) inches into its matrix, brings its boxes
    /// up to date from its children, and refreshes each ancestor's boxes once, however many of its
    /// children moved.
    /// With `refreshFirst`, each object's matrices are refreshed first, as
    /// ReapplyTransform(MatrixOnly | NoPropagate) of each before the move would: a group whose
    /// shapes are mapped with the others' and whose refresh only takes each shape's matrix times
    /// the identity has that done in the mapping, as each shape is reached, and so has a long
    /// group of plain shapes under the identity that maps them on threads of its own.
    /// With `membersKept`, entry i is 1 where object i is a group moved whole on its own threads
    /// whose every member IsKeptAsSaved after the move, read as each was mapped; 0 for any other.
    /// Where `membersMoveAlone` holds a 1 for an object, the caller has just found each of its
    /// members a plain shape (MovesAlone), and nothing changed since.
    /// With `membersShifted`, entry i is 1 where object i is a group whose shapes were mapped with
    /// the others' on several threads, every member a shape of it, each ShiftedSinceSave by one
    /// offset to the bit, read as each was mapped; 0 for any other.
    /// With `marksCleared` beside `membersKept`, each shape mapped with the others', and each member of
    /// a group moved whole on its own threads, has its lattice mark cleared as it is mapped: entry i is
    /// 1 where object i is such a group or one whose every member is a shape so mapped; 0 otherwise.
    /// With `membersLevelSides`, entry i holds, where object i is a group whose shapes were mapped
    /// with the others' on several threads, every member a shape of it, one entry for each member
    /// in order: 1 where StrokesLevelSides holds of it after the move, read as it was mapped.
    /// Empty for any other object.
    /// Where `membersToSave` holds a 1 for an object, its members' transforms are still to be
    /// saved: a group moved whole on its own threads saves each as it maps it, any other object
    /// has its whole transform saved before anything moves.
    /// Where `leftToMove` holds a matrix left for an object (PushTransformBeforeMoveOfEach), its
    /// shapes take it, saved first where it says so, as their shapes are mapped with the others',
    /// or else all of them before anything moves.
    static void TranslateEach(std::span<CZM_TalvoObject* const> objects, double dx, double dy,
                              bool refreshFirst = false, std::vector<std::uint8_t>* membersKept = nullptr,
                              std::span<const std::uint8_t> membersMoveAlone = {},
                              std::vector<std::uint8_t>* membersShifted = nullptr,
                              std::vector<std::uint8_t>* marksCleared = nullptr,
                              std::vector<std::vector<std::uint8_t>>* membersLevelSides = nullptr,
                              std::span<const std::uint8_t> membersToSave = {},
                              std::span<const MatrixLeftToMembers> leftToMove = {});
    /// Each shape of this group, listed in `left`, takes the matrix left to it: saved first where
    /// `left` says so, then its matrix times the matrix, and marked modified unless that is the
    /// identity, as the pass would have left it.
    void TakeMatrixLeftToMembers(const MatrixLeftToMembers& left);
    /// RefreshGeometry(NoPropagate) of each object (each listed once, none inside another), in
    /// the listed order, but the outlines of the shapes of the groups of plain shapes, clipping
    /// outlines and pictures among them mapped together on several threads: what each one's own
    /// refresh leaves. Where `membersMoveAlone` holds a 1 for an object, the caller has just
    /// found its every child a plain shape, and nothing has changed them since: they are not asked
    /// again.
    static void RefreshEach(std::span<CZM_TalvoObject* const> objects,
                            std::span<const std::uint8_t> membersMoveAlone = {});
    /// For each object, 1 where `ask` holds of it: each object's tree read on its own, many
    /// objects' on a few threads, each thread taking the next object none has taken (trees differ
    /// in size by much).
    static std::vector<std::uint8_t> AskEach(std::span<CZM_TalvoObject* const> objects,
                                             bool (CZM_TalvoObject::*ask)() const);
    /// Whether MoveEachBy can move the object: a plain shape of no children, without a fill
    /// gradient or decorations, whose every change of place the matrix and the outline hold.
    bool MovesAlone() const;
    /// Whether every child MovesAlone: a walk of them over `parts` ranges, as InParts splits them,
    /// each range stopping at its first child that does not. A plain group answers from what it
    /// kept of an earlier walk where that still stands (CZM_TalvoObjectGroup).
    virtual bool ChildrenEachMoveAlone(std::size_t parts) const;
    /// Asks the memory for the blocks of this object that a walk of many reads first (its kind,
    /// flags, parent, id, and the pointers that say what it holds and whether it MovesAlone):
    /// asked a few objects before the walk comes to it, the misses of several objects overlap.
    void AskForHeader() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&id_);
        __builtin_prefetch(&rare_);
    }
    /// Moves each object (each listed once) by `offset` (internal units) as the edits `as` names
    /// would, one object after the other; false, having changed nothing, unless every object
    /// MovesAlone. The ancestors' boxes are the caller's to unite. The change marks, the trees' revisions and
    /// their box logs are set on the calling thread, once per batch where once is what they keep; a large
    /// batch then moves disjoint objects on several threads, during which nothing else may read the trees.
    /// With `proof`, the batch notes what a record of the move reads of each object as it moves
    /// it (CZM_UniformMoveProof: the offset, whether each moved exactly by it, its id, and the
    /// places of those that did not but shifted alone). With
    /// `bounds`, the batch unites the ancestors' boxes itself, as an AncestorBoxUpdate of every
    /// object after it would, from the boxes united on the threads as the objects moved, and gives
    /// the union of the objects' tight boxes. With `eachMoved`, each object is handed to it right
    /// after its move, on the thread of its range, with the range's number (below BatchParts of
    /// the batch's size); it may read that object and write what its range alone owns.
    using EachMoved = std::function<void(std::size_t part, const CZM_TalvoObject& object)>;
    /// With `read`, what a walk that read the objects answered (SaveTransformOfEach, or finding
    /// them by their ids), none of them changed since: they are not read again for whether each
    /// can move alone. The objects of the `placed` runs (in order, apart, within the list) take
    /// their runs' translations instead of moving by the offset.
    [[nodiscard]] static bool MoveEachBy(std::span<CZM_TalvoObject* const> objects, CZM_PointD offset,
                                         CZM_MoveAs as, CZM_UniformMoveProof* proof = nullptr,
                                         CZM_MovedBounds* bounds = nullptr,
                                         const EachMoved* eachMoved = nullptr,
                                         const CZM_SavedTransformsReading* read = nullptr,
                                         std::span<const CZM_PlacedRun> placed = {});
    /// Transform(t, NoPropagate) of each child of this container, as a container shows its
    /// matrix through them, when every child is a plain shape (MovesAlone): past a few thousand
    /// on several threads, the change marks, the tree's revision and its box log set here once,
    /// as one child after the other would leave them. False, having changed nothing, otherwise.
    /// With `outlines` false, only the marks: the caller maps every outline and box again.
    /// `membersMoveAlone`: the caller has just found every child a plain shape, and nothing has
    /// changed them since; they are not asked again. With `membersKept` and `outlines`, each
    /// child is also asked, as it is mapped, whether it IsKeptAsSaved: true there when every one
    /// is, false in any other case. With `united` and `outlines`, the children's boxes are united
    /// as they are mapped and the container takes their union, as uniting its children one by
    /// one gives it (none of them clips): true there when it did, false where the caller must
    /// unite them itself (a side that is not a number). With `refreshFirst` and `outlines`, each
    /// child's matrix is first taken times the identity, as it is reached: the refresh its
    /// ApplyMatrix(MatrixOnly) of the identity would make before the move. With `clearsMarks` and
    /// `outlines`, each child's lattice mark is cleared as it is mapped: what the decorations'
    /// rebuild after a nudge leaves of a plain shape, which has none to lay again. With
    /// `savesFirst`, each child's transform is saved as it is reached, before its refresh.
    [[nodiscard]] bool ShowThroughChildren(const CZM_Matrix& t, bool outlines = true,
                                           bool membersMoveAlone = false, bool* membersKept = nullptr,
                                           bool* united = nullptr, bool refreshFirst = false,
                                           bool clearsMarks = false, bool savesFirst = false);
    /// ApplyMatrix(t, flags) of each child of this container with MatrixOnly and no Commit in
    /// `flags`: each child's matrix takes `t`, its outline left as it is. When every child is a
    /// plain shape (ChildrenEachMoveAlone, asked over the ranges the refresh then takes), on
    /// several threads with the change marks set here once, as ShowThroughChildren does; false,
    /// having changed nothing, otherwise.
    [[nodiscard]] bool ApplyMatrixThroughChildren(const CZM_Matrix& t);
    /// SaveTransform of each child: the plain shapes on several threads, as SaveTransformOfEach
    /// saves a page's, and any other child after them on this thread. False, having saved
    /// nothing, where the children are too few for threads. `membersMoveAlone`, where given, tells
    /// whether every child was a plain shape (MovesAlone); `widestStroke`, where given, takes the
    /// tree's WidestStroke then, read as each child was saved, which a plain group whose every
    /// child has an even pen keeps for the next nudge's save (KeepPlainMembersRead).
    [[nodiscard]] bool SaveThroughChildren(bool* membersMoveAlone = nullptr,
                                           std::optional<double>* widestStroke = nullptr);
    /// What this class's SaveTransform does; where the children are saved on threads, each found
    /// a plain shape, `membersMoveAlone` (where given) tells so and `widestStroke` (where given)
    /// takes the tree's WidestStroke.
    void SaveTransformNoting(bool* membersMoveAlone, std::optional<double>* widestStroke);
    /// What ShiftChildMatrices read of the children on the way.
    struct ShiftedChildren {
        bool plain = true;  // every child a plain shape (MovesAlone)
        bool linked = false;  // some child laid on a path or holding a text laid on it (GetPathLink)
    };
    /// Each child of this container that holds no members of its own takes its matrix times
    /// `shift`, stored and nothing else (no outline, box or mark): a long list in ranges on a few
    /// threads. The children that hold members are left as they are and listed in `holders`, in
    /// their order. Answers what it read of the children on the way.
    [[nodiscard]] ShiftedChildren ShiftChildMatrices(const CZM_Matrix& shift,
                                                     std::vector<CZM_TalvoObject*>& holders);
    /// ShiftChildMatrices, and where it finds every child a plain shape, ShowThroughChildren(t,
    /// true, true, nullptr, &united) after it taken in the same pass: each child's outline is
    /// mapped through its matrix times `t` right as that matrix is stored, while the child is at
    /// hand. `shown` says whether it was; where it was not, the children's outlines and boxes are
    /// to be taken again (those of the plain shapes before the first other child may already be,
    /// marked modified where `t` moves them, as that refresh marks them again).
    [[nodiscard]] ShiftedChildren ShiftChildMatricesShowing(const CZM_Matrix& shift, const CZM_Matrix& t,
                                                            std::vector<CZM_TalvoObject*>& holders,
                                                            bool& shown, bool& united);
    /// What `count` children of this container each marked modified leave beyond themselves: the
    /// change counter once for each and once for each of its ancestors, and those ancestors
    /// modified. ShowThroughChildren and ApplyMatrixThroughChildren set it here once.
    void CountChildrenModified(std::size_t count);
    /// PushTransformBeforeMove of each container listed (each its own top-level object, listed
    /// once), in the listed order, as one pass after another leaves them. A group of plain shapes
    /// alone (PassesWithinItsTree) reaches nothing beyond its tree but the marks: its members take
    /// the matrix on a few threads, many groups at once, and the marks are set here afterwards.
    /// `membersMoveAlone`: the caller has just found every member of each container that is no
    /// such group a plain shape (MovesAlone), and nothing changed since: a long one under the
    /// identity, which the pass leaves as it is, is not asked again.
    /// With `savesMembers`, SaveTransformOfEach left the containers' members unsaved
    /// (`membersLeftUnsaved`): each member's transform is saved here first, as the pass reaches it.
    /// With `found`, it is told what the pass read of each container on its way (PassFound).
    /// With `savesLongMembers`, SaveTransformOfEach left the members of the long plain groups
    /// under a matrix to the pass (`membersLeftToPass`): each saves them as it reaches them.
    /// With `leftToMove`, made as long as the list, a group of plain shapes alone passed within
    /// its tree leaves its shapes' part of the pass to the move that follows (TranslateEach's
    /// `leftToMove`), which takes it as it maps each one: the group holds the identity and is
    /// marked as the pass marks it, and entry i holds the matrix its shapes are still to take.
    struct PassFound;
    static void PushTransformBeforeMoveOfEach(std::span<CZM_TalvoObject* const> containers,
                                              bool membersMoveAlone = false, bool savesMembers = false,
                                              PassFound* found = nullptr, bool savesLongMembers = false,
                                              std::vector<MatrixLeftToMembers>* leftToMove = nullptr);
    /// PushTransformToChildrenGroupsOnly; with `outlines` false, PushTransformBeforeMove.
    void PassMatrixToChildren(bool outlines, bool savesMembers = false);
    /// Each child of this container takes `p` as its ApplyParentTransform would, but a plain
    /// shape (MovesAlone) at any depth keeps its outline and boxes: only its matrix and the marks.
    void PassMatrixLeavingOutlines(const CZM_Matrix& p, bool savesMembers = false);
    /// Each child's matrix becomes its product with `p`, a long list on several threads.
    void TakeIntoChildMatrices(const CZM_Matrix& p);
    /// How many ranges MoveEachBy splits a batch of `count` objects into.
    static std::size_t BatchParts(std::size_t count);
    /// SaveTransform of each object (each listed once), those that MovesAlone on several threads
    /// when there are many, the others after them on the calling thread; answers what it read of
    /// them on its way.
    /// Where `widestStrokes` is given, it is left empty, or made as long as the list once a long
    /// group of plain shapes is met: entry i then holds the WidestStroke of object i where it is
    /// such a group, read as its members were saved, and nothing for the others. With
    /// `passFollows`, the caller passes each listed container's matrix to its members next
    /// (PushTransformBeforeMoveOfEach): where every listed object is its own top-level object, a
    /// plain group of fewer than kObjectsPerMovingPart members saves its own transform alone, and
    /// the answer says its members are left to that pass to save (`membersLeftUnsaved`), which
    /// reads each of them anyway. With `nudgeFollows` as well, that pass and a nudge of every
    /// listed object follow (CZM_TalvoSelection::Nudge with this reading): where every listed
    /// object that does not move alone is a group that LeavesMembersToMove and whose kept reading
    /// of its members still stands (KeptWidestOfPlainMembers), all under the identity or all
    /// under matrices of their own, each saves its own transform alone and answers from that
    /// reading, and the answer says their members are left to the move (`membersLeftToMove`) or
    /// to the pass (`membersLeftToPass`) to save.
    static CZM_SavedTransformsReading
    SaveTransformOfEach(std::span<CZM_TalvoObject* const> objects,
                        std::vector<std::optional<double>>* widestStrokes = nullptr, bool passFollows = false,
                        bool nudgeFollows = false);
    /// Whether a save before a pass of the matrices to the members (SaveTransformOfEach's
    /// `passFollows`) leaves this object's members to that pass: a plain group of fewer than
    /// kObjectsPerMovingPart members.
    bool LeavesMembersToPass() const;
    /// Whether a save before a nudge (SaveTransformOfEach's `nudgeFollows`) may leave this
    /// object's members to the pass of its matrix or, under the identity, which that pass leaves
    /// as it is, to the move: a plain group of at least kObjectsPerMovingPart members.
    bool LeavesMembersToMove() const;
    /// What SaveTransformOfEach reads of the objects, saving nothing, and each one's id into
    /// `ids` (as long as the list) on its way, on several threads when there are many. Once an
    /// object cannot move in a batch or is not its own top-level object the walk stops: then
    /// eachMovesAlone or eachTopLevel is false, and the rest of the answer and the ids say nothing.
    static CZM_SavedTransformsReading ReadForBatchOfEach(std::span<CZM_TalvoObject* const> objects,
                                                         std::span<int> ids);
    /// Whether each object's parent is the page root, or it has none (GetTopLevelAncestor is
    /// null), read on several threads when there are many.
    [[nodiscard]] static bool EachIsTopLevel(std::span<CZM_TalvoObject* const> objects);
    /// Whether the saved matrix composed with the offset (internal units) gives the matrix now,
    /// and the matrix now composed with the reverse offset gives the saved one, to the bit (-0
    /// and 0 differ, as a saved number shows them): then moving by the offset and back puts
    /// back exactly what saving and restoring the matrix would.
    bool IsMovedExactlyBy(CZM_PointD offset) const;
    /// The offset (internal units) the matrix moved by since SaveTransform, when that is all that
    /// changed: the rotation handles and the aspect as saved, no fill ramp, every entry of the
    /// matrix but its translation the saved one to the bit, and IsMovedExactlyBy that offset.
    std::optional<CZM_PointD> ShiftedSinceSave() const;
    /// Whether the matrix, the rotation handles and the aspect are what SaveTransform kept, the
    /// matrix to the bit, it has no fill ramp, and it IsMovedExactlyBy no offset: what a group's
    /// step reads of a member to know it moved only with its group.
    bool IsKeptAsSaved() const;
    /// Applies `edit` to each object in turn as one bulk edit: the containers above the edited
    /// objects are re-united once, when the last edit is done or when their boxes are read, so
    /// the result is that of editing one by one and the cost grows with n, not n squared.
    /// Within a bulk edit a further EditEach edits one by one.
    static void EditEach(std::span<CZM_TalvoObject* const> objects,
                         const std::function<void(CZM_TalvoObject&)>& edit);
    /// Brings the ancestors' boxes up to date once after a batch of changed objects
    /// (objects/ancestor_box_update.h).
    class AncestorBoxUpdate;

    // ---- Bounds and extents (internal units)
    const CZM_Bounds& GetTightBox() const { return FreshBoxes().tightBox_; }
    const CZM_Bounds& GetHullBox() const { return FreshBoxes().hullBox_; }
    void SetBoxes(const CZM_Bounds& hull, const CZM_Bounds& tight);
    /// Left, right, top, bottom of the tight box, in that order.
    void GetBoundsRaw(double& left, double& right, double& top, double& bottom) const;
    /// UpdateBoundsFromChildren, then UpdateParentBounds.
    virtual void UpdateBounds();
    /// Re-unites the boxes of this subtree's containers from the leaves up.
    virtual void UpdateBoundsFromChildren();
    /// Re-unites the boxes of every ancestor from its children's cached boxes.
    virtual void UpdateParentBounds();
    /// Refreshes the parent's boxes from its non-empty children, then climbs.
    virtual void PropagateBoundsUp();
    /// A child of the page's root or of a folder (null once it left), with its boxes before.
    struct EditedChild {
        const CZM_TalvoObject* child = nullptr;
        CZM_Bounds hull;
        CZM_Bounds tight;
    };
    /// The page's root or a folder, after the listed children were edited, put in or taken out
    /// and no other child changed: `hull` and `tight` are this object's boxes as they were then,
    /// each listed child's boxes as they were beside them. Where every side of those that a child
    /// held before (one strictly inside held none) is held as far by a listed child now, the
    /// boxes are the old ones grown by the children's new boxes; otherwise every child's are
    /// united again. Within a bulk edit the boxes are marked stale.
    void UniteAfterEdits(const CZM_Bounds& hull, const CZM_Bounds& tight,
                         std::span<const EditedChild> edited);
    /// Sets the boxes to the union of the children's (all of them), optionally recomputing the
    /// leaves' path boxes first.
    virtual void UnionChildBounds(bool recursive);
    /// Recomputes the own path list's boxes and passes the change up.
    virtual void RecomputePathBounds();
    /// The boxes from the given list, then PropagateBoundsUp.
    virtual void SetBoundsFromPathList(const CZM_TalvoPathList& list);
    /// Path list owner: the boxes from the own list, then UpdateBounds.
    void RestoreBoundsFromPaths() override;
    /// Path list owner: the outline was edited in place; the object is marked changed, and a group
    /// laid on a path re-fits its text.
    void NotifyPathGroup() override;
    /// The union of the listed objects' non-empty tight boxes, in inches; false for no objects.
    static bool GetUnionBounds(std::span<CZM_TalvoObject* const> objects, CZM_Bounds& out);
    /// Bounds of auxiliary artwork (a canvas template's), inches; false and zero when none.
    virtual bool GetAuxiliaryBounds(CZM_Bounds& out) const;
    /// Widens the box (internal units); true when there is any.
    virtual bool ComputeAuxiliaryBounds(CZM_Bounds& box) const;
    /// Extent of the subtree under a matrix (containers keep it).
    void GetTransformedExtent(double& xmin, double& xmax, double& ymin, double& ymax) const;
    void ResetTransformedExtent();
    virtual void UpdateTransformedExtent(const CZM_Matrix& m);
    /// Appends the object to `out` when its outline leaves the rectangle (inches). Welded
    /// objects are skipped.
    virtual void CollectIfOutsideArea(double left, double right, double top, double bottom,
                                      CZM_ObjectList& out);
    /// Nodes (control points included) of the outline in use.
    virtual int GetOwnPointCount() const;
    /// Segments of the outline in use.
    virtual int GetOwnNodeCount() const;

    // ---- Outlines and counts
    CZM_TalvoPathList& GetPathList() { return paths_; }
    const CZM_TalvoPathList& GetPathList() const { return paths_; }
    /// The list that is counted, cut and hit: the first decoration's, else the shadow's under a
    /// shadow style, else the own.
    const CZM_TalvoPathList& GetOutlineInUse() const;
    /// The shadow's list under a shadow style, else the own: what is mapped and hit-tested.
    const CZM_TalvoPathList& GetShapeOutline() const;
    CZM_TalvoPathList& GetShapeOutline();
    /// The list a caller asks for by flags.
    const CZM_TalvoPathList& GetOutlinePaths(CZM_OutlineRequest request) const;
    virtual int GetPathCount(bool recursive) const;
    /// GetPathCount(true), or `limit` where that is more: read only until `limit` paths are met.
    int CountPathsUpTo(int limit) const;
    virtual int GetPointCount(bool recursive) const;
    virtual int GetNodeCount(bool recursive) const;
    int GetPathCountRaw() const { return paths_.GetPathCount(); }
    /// The own list becomes copies of `source`'s paths; null leaves it alone.
    void SetPaths(const CZM_TalvoPathList* source, CZM_PathCopy flags);
    bool IsSinglePath() const { return GetOutlineInUse().GetPathCount() == 1; }
    CZM_TalvoObject* GetShadowObject() const { return rare_ ? rare_->shadow.get() : nullptr; }
    /// Installs the generated shadow or blackout outline (owned).
    void SetShadowObject(std::unique_ptr<CZM_TalvoObject> shadow);
    /// The generated decorations, owned: the outline in use follows the first that exists.
    CZM_TalvoObject* GetRhinestoneObject() const { return rare_ ? rare_->rhinestone.get() : nullptr; }
    CZM_TalvoObject* GetLatticeObject() const { return rare_ ? rare_->lattice.get() : nullptr; }
    CZM_TalvoObject* GetLineFillObject() const { return rare_ ? rare_->lineFill.get() : nullptr; }
    CZM_TalvoObject* GetPierceObject() const { return rare_ ? rare_->pierce.get() : nullptr; }
    CZM_TalvoObject* GetDashObject() const { return rare_ ? rare_->dash.get() : nullptr; }
    CZM_TalvoObject* GetPatternObject() const { return rare_ ? rare_->pattern.get() : nullptr; }
    CZM_TalvoObject* GetLinkedPathObject() const { return rare_ ? rare_->linkedPath.get() : nullptr; }
    void SetRhinestoneObject(std::unique_ptr<CZM_TalvoObject> object);
    void SetLatticeObject(std::unique_ptr<CZM_TalvoObject> object);
    void SetLineFillObject(std::unique_ptr<CZM_TalvoObject> object);
    void SetPierceObject(std::unique_ptr<CZM_TalvoObject> object);
    void SetDashObject(std::unique_ptr<CZM_TalvoObject> object);
    void SetPatternObject(std::unique_ptr<CZM_TalvoObject> object);
    void SetLinkedPathObject(std::unique_ptr<CZM_TalvoObject> object);
    /// Makes the linked path object, a text baseline, from the single path of the outline in
    /// use; an existing one stays unless `replace`. False unless the outline is one path.
    bool CreatePathObject(bool replace);
    /// The path object a text follows, or the text that follows this path; not owned.
    CZM_TalvoObject* GetPathLink() const { return Rare().pathLink; }
    void SetPathLink(CZM_TalvoObject* link);

    // ---- Predicates
    /// Not a rhinestone, image or pierce object.
    virtual bool HasVectorOutline() const;
    virtual bool CanBeCut() const;
    virtual bool IsPrintable() const;
    virtual bool HasStroke() const;
    virtual bool HasFill() const;
    virtual bool HasEditableNodes() const { return true; }

    // ---- Collections (append to a caller's list)
    virtual void CollectIfCuttable(CZM_ObjectList& out);
    virtual void CollectIfPrintable(CZM_ObjectList& out);
    virtual void CollectIfStroked(CZM_ObjectList& out);
    virtual void CollectIfFilled(CZM_ObjectList& out);
    virtual void CollectImages(CZM_ObjectList& out);
    virtual void CollectVisibleLeaves(CZM_ObjectList& out, bool skipImages);
    virtual void CollectAllVisibleLeaves(CZM_ObjectList& out);
    /// Every object without children below (and including) this one, by the filter.
    void CollectLeaves(CZM_ObjectList& out, CZM_LeafFilter filter);

    // ---- Hit and area tests (points in inches, tolerances in internal units)
    virtual bool HitTestBounds(double x, double y, double toleranceX, double toleranceY) const;
    /// The first child hit, in list order, else this object when its box is hit.
    virtual CZM_TalvoObject* HitTest(double x, double y, double toleranceX, double toleranceY);
    /// The outline itself; blackout styles count the interior without holes.
    virtual bool HitTestOutline(double x, double y, CZM_HitTest flags);
    /// Even-odd test of (x, y) inches against a closed polygon in internal units.
    static bool IsPointInPolygon(double x, double y, std::span<const CZM_PointD> polygon);
    /// Rectangle in inches, either sign of size; wholly: strictly inside on the right and bottom.
    virtual bool IntersectsRect(double x, double y, double width, double height, bool wholly) const;
    /// Lasso test against a closed path (internal units).
    virtual bool IsInsidePath(const CZM_TalvoPath& lasso, bool wholly);
    bool OverlapsBox(const CZM_TalvoObject* other) const;
    bool ContainsBox(const CZM_TalvoObject* other) const;

    // ---- What painting the tree needs to know (objects/draw/paint_reach.h reads them)
    /// How many objects of the tree below and including this one the painter may not draw on
    /// several threads, how many hold a shadow, how many texts are being edited (their selected
    /// characters' cells may reach past their box) and how many hold a decoration of their own
    /// (HasDecorations of the tree is then true). Kept as objects join and leave the tree and
    /// change their fill type, shadow, decorations or editing, so that a page of any size
    /// answers at once; the first call on a tree counts it. Main thread only: the first call
    /// writes the counts. `pictures` counts the pictures among the single-threaded ones that
    /// hold no decoration: each paints its pixels within its outline.
    struct PaintCounts {
        int singleThreaded = 0;
        int shadows = 0;
        int editedTexts = 0;
        int decorated = 0;
        int pictures = 0;
    };
    PaintCounts GetPaintCounts() const;

    // ---- Page walkers (called on the root; children front to back; folders are descended)
    /// What PickObjectAt asks of each child it visits: visible, unlocked, its box hit and, with
    /// `TestOutline`, its outline too.
    bool IsPickedAt(double x, double y, double toleranceX, double toleranceY, CZM_PickFlags flags);
    /// True when a walker started at the top of this object's tree gets to it: every container
    /// above it is visible and unlocked.
    bool IsReachedByWalkers() const;
    /// Appends the children a walker on this object visits, front to back, descending into
    /// layer folders whether they are visible and unlocked or not.
    void CollectWalkerChildren(CZM_ObjectList& out);
    /// Changes whenever a box or a child list anywhere in the tree below changes; read on the
    /// top of a tree (a page's root) to learn whether what was derived from the tree still holds.
    std::uint64_t GetTreeRevision() const { return treeRevision_; }
    CZM_TalvoObject* FindObjectAt(double x, double y, const CZM_SelectObject& select, double toleranceX,
                                  double toleranceY, CZM_PickFlags flags);
    CZM_TalvoObject* PickObjectAt(double x, double y, const CZM_SelectObject& select, double toleranceX,
                                  double toleranceY, CZM_PickFlags flags);
    int SelectInRect(double x, double y, double width, double height, const CZM_SelectObject& select,
                     CZM_PickFlags flags);
    int SelectEditableInRect(double x, double y, double width, double height, const CZM_SelectObject& select,
                             CZM_PickFlags flags);
    int SelectInsidePath(const CZM_TalvoPath& lasso, const CZM_SelectObject& select, CZM_PickFlags flags);
    /// Inches.
    int SelectAlongLine(double x1, double y1, double x2, double y2, const CZM_SelectObject& select);
    /// SelectAlongLine asking only `near`: children of this object in its order, among them every
    /// one whose box may meet the line (as an index of their boxes answers). The same objects in
    /// the same order as asking every child.
    int SelectAlongLine(double x1, double y1, double x2, double y2, std::span<CZM_TalvoObject* const> near,
                        const CZM_SelectObject& select);

    // ---- Copies
    /// A fresh object of the same class with the defaults.
    virtual std::unique_ptr<CZM_TalvoObject> NewInstance() const;
    /// A new instance with the fill and stroke type and colour, and optionally the matrix.
    virtual std::unique_ptr<CZM_TalvoObject> CloneShell(bool withTransform) const;
    virtual std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const;
    /// Containers rebuild a plain group tree; leaves answer null.
    virtual std::unique_ptr<CZM_TalvoObject> CloneGroupHierarchy(bool canvas) const;
    virtual void CopyPropertiesTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const;
    /// The short appearance copy.
    void CopyStyleTo(CZM_TalvoObject& target) const;
    /// A new shape (or canvas) with copies of the outline in use, original points baked from the
    /// current ones; not inserted anywhere.
    virtual std::unique_ptr<CZM_TalvoObject> ConvertToShape(bool canvas) const;
    /// Hides the direct children named like the part layers of imported designs.
    virtual int HidePartLayers();

    // ---- Clearing
    /// Empties the outline and drops everything generated from it; boxes, style and children stay.
    virtual void Clear();
    /// Empties the outline and the boxes and drops the shadow.
    virtual void ClearPaths();
    bool ClearIf(bool clear);

protected:
    void SetKind(CZM_ObjectKind kind);
    /// The rotate type and the keep-aspect flag into and out of the saved transform: every
    /// SaveTransform and RestoreTransform takes them along.
    void SaveTransformSettings();
    void RestoreTransformSettings();
    void AdoptId(int id) { id_ = id; }
    /// A clone that shares its source's id.
    static void ShareId(const CZM_TalvoObject& from, CZM_TalvoObject& to) { to.id_ = from.id_; }
    /// Copies the outline in use's boxes into this object.
    void TakeBoxesFromOutline();
    class ChildBoxUnion;
    /// True for a group that holds a clip outline: its box is the part of its children that
    /// the clips let show, not the union of its children's boxes.
    bool HidesByClips() const
    {
        return kind_ != CZM_ObjectKind::Root && kind_ != CZM_ObjectKind::LayerFolder && GetClipChild();
    }
    /// The boxes become the union of the non-empty children's cached boxes (zero when none).
    void UniteChildBoxes();
    /// UniteChildBoxes of a group of fewer than kObjectsPerReadingPart children, which writes its
    /// own boxes alone: the caller touches the tree after it (TouchTree), as UniteChildBoxes does.
    void UniteChildBoxesUntouched();
    /// UniteChildBoxes after one child's boxes changed from `hull` and `tight`: where the child
    /// still reaches every side of this object's boxes that it reached before, and no clip
    /// shapes them, the boxes grow by the child's, which is the same union; else all again.
    void UniteAfterChildChanged(const CZM_TalvoObject& child, const CZM_Bounds& hull,
                                const CZM_Bounds& tight);
    /// The climb of PropagateBoundsUp and UpdateParentBounds: each ancestor takes the change of
    /// the one below it; `hull` and `tight`, when given, are this object's boxes before its
    /// change, as its parent last united them.
    void UniteAncestorBoxes(const CZM_Bounds* hull = nullptr, const CZM_Bounds* tight = nullptr);
    /// A group with clips: its boxes grow by what its last clip outline lets show of the child;
    /// false when that is nothing, or the boxes held it already.
    bool GrowByClipped(const CZM_TalvoObject& child);
    /// This object's boxes grew: each ancestor grows by its child's, as long as they change.
    void GrowAncestorBoxes();
    /// Maps the own list (and the shadow's) from the originals through `m`.
    void MapOutlineFromOriginals(const CZM_Matrix& m);
    /// The part of MoveEachBy that touches this object alone; `moves` when the offset is not
    /// (0, 0), which marks the object modified.
    void MoveAloneBy(CZM_PointD offset, bool moves, CZM_MoveAs as);
    /// The same for an object of a placed run: its translation set to `at` (internal units).
    void PlaceAloneAt(CZM_PointD at, CZM_MoveAs as);
    /// What both leave of the object once its matrix is `n`: outline, boxes and marks.
    void TakeMovedMatrix(const CZM_Matrix& n, CZM_MoveAs as);
    /// The boxes of a range of a batch move, united on its thread as its objects moved.
    struct RangeBoxes;
    /// The ancestors' update after a batch move, from its ranges' boxes in order (each object's
    /// again where a NaN would make the joined unions differ); `bounds` takes the objects' tight
    /// union.
    static void UniteAfterBatch(std::span<CZM_TalvoObject* const> objects, std::span<const RangeBoxes> ranges,
                                CZM_MovedBounds& bounds);
    /// This container's boxes become the union of its children's from the unions of the ranges
    /// that moved them in order, none of them a clip outline; false, with nothing stored, where
    /// a side that is not a number would make the joined unions differ from one pass's.
    bool TakeUnionOfRanges(std::span<const RangeBoxes> ranges);
    /// A plain shape's outline mapped through its matrix times `t`, its boxes taken from it: what
    /// its Transform(t, NoPropagate) leaves but the change mark. `exactTranslation` tells that
    /// CZM_Matrix::IsExactTranslation(t) holds, which a walk asks once for all its shapes: the
    /// product is then taken with three multiplications, to the same bits.
    void ShowOutlineThrough(const CZM_Matrix& t, bool exactTranslation = false);
    /// Whether this is a plain group without a fill gradient, of fewer than kObjectsPerMovingPart
    /// members, whose every member is a plain shape (MovesAlone) or such a group: a pass of its
    /// matrix, or a save of its transforms, writes nothing outside its own tree but the marks.
    bool PassesWithinItsTree() const;
    /// What the pass of such a group's matrix leaves to be marked, in the order it marks them.
    struct PassedShapes;
    /// The part of PassMatrixLeavingOutlines(p) of such a group that writes inside its tree: each
    /// shape's matrix and mark, each group's matrix below it; the containers whose shapes the pass
    /// marks, with those shapes, are noted in `passed` in the order the pass marks them.
    /// With `saves`, each member's transform, and each group's below this one, is saved first.
    void PassMatrixWithinTree(const CZM_Matrix& p, PassedShapes& passed, bool saves = false);
    /// SaveTransform of a plain group (no fill ramp) without its members: its matrix and settings.
    void SaveOwnTransform();
    /// Whether this is a plain group whose every member, at any depth, is a plain shape
    /// (MovesAlone), a plain outline clipping its group, a picture, or such a group: its Transform
    /// reaches nothing beyond its members but the marks, so its shapes' outlines may be mapped on
    /// several threads.
    bool HoldsPlainMembersOnly() const;
    /// Whether this is a plain group without a fill gradient, whatever it holds: what
    /// HoldsPlainMembersOnly asks of the group itself.
    bool IsPlainGroup() const;
    /// For each listed object, whether it is such a group, whose shapes a batch maps with the
    /// other such groups' (1) or not (0).
    /// With `refreshedInPass`, it also takes for each such group whether its refresh before a
    /// move would only set its containers' matrices to the identity and take each shape's matrix
    /// times the identity (RefreshesShapesAlone), read on the same threads.
    /// With `onItsOwnThreads`, it also takes for each listed object whether it is a plain group
    /// left out because its own Transform shows its matrix through a long list of plain shapes on
    /// threads of its own, uniting their boxes as it goes. `membersMoveAlone` as RefreshEach takes
    /// it.
    static std::vector<std::uint8_t> ShownTogether(std::span<CZM_TalvoObject* const> objects,
                                                   std::vector<std::uint8_t>* refreshedInPass = nullptr,
                                                   std::vector<std::uint8_t>* onItsOwnThreads = nullptr,
                                                   std::span<const std::uint8_t> membersMoveAlone = {});
    /// Of a group that holds plain members only: every container in it, itself too, holds the
    /// identity and no picture is among its members. Its ReapplyTransform(MatrixOnly) then resets
    /// the containers' matrices and sets each shape's matrix to its product with the identity,
    /// and nothing more: the product of the identity with itself is the identity to the bit.
    bool RefreshesShapesAlone() const;
    /// The shapes of such groups with the matrix each shows, mapped together on several threads.
    struct ShownShapes;
    /// The part of such a group's Transform(t) that comes before its shapes are mapped: the
    /// matrices, the change marks, and its shapes listed with what they show.
    /// With `refresh`, the container's and its shapes' part of a refresh of their matrices comes
    /// first, as a group that RefreshesShapesAlone takes it: each container's matrices reset here,
    /// each shape's matrix taken times the identity as it is mapped. With `membersMoveAlone`, the
    /// caller has just found every child a plain shape, and nothing has changed them since: they
    /// are listed without being read.
    /// With `left`, the pass left this group's shapes the matrix it holds: each takes it first.
    void PlanShowThroughShapes(const CZM_Matrix& t, bool store, ShownShapes& shown, bool refresh = false,
                               bool membersMoveAlone = false, const MatrixLeftToMembers* left = nullptr);
    /// The part that comes after, in the order of the plans: the tree's notes of each shape as
    /// its Transform gives them, each picture's own Transform, and the groups' boxes united, each
    /// after those inside it; with `thumbnailKept`, the group's mark cleared as its Transform
    /// clears it.
    void FinishShowThroughShapes(bool thumbnailKept, ShownShapes& shown);
    /// What FinishShowThroughShapes of a group without pictures leaves to the calling thread, in
    /// the order it would set them: the notes of its runs of shapes, the tree's revisions and the
    /// touches of the containers whose boxes it unites.
    struct FinishedShapes;
    /// FinishShowThroughShapes of such a group from the places `container` and `shape` of its
    /// part of `shown` on, which writes the boxes of its containers alone and notes the rest in
    /// `finished`: it may run on any thread.
    void FinishWithinTree(const ShownShapes& shown, std::size_t& container, std::size_t& shape,
                          FinishedShapes& finished);
    /// Where a listed group's part of the shapes planned together begins, and whether it holds
    /// no picture and no container of kObjectsPerReadingPart members or more: then its finish
    /// unites its boxes on any thread.
    struct PlannedPart;
    /// FinishWithinTree of each planned group that can, many on a few threads.
    static std::vector<FinishedShapes> FinishWithinTrees(std::span<CZM_TalvoObject* const> objects,
                                                         std::span<const PlannedPart> planned,
                                                         const ShownShapes& shapes);
    /// The finish of a listed object: what FinishWithinTrees noted of it set here, or its
    /// FinishShowThroughShapes from its part of `shapes`.
    static void FinishPlanned(CZM_TalvoObject& object, const PlannedPart& planned,
                              const FinishedShapes& finished, bool thumbnailKept, ShownShapes& shapes);
    void ResetMatrices();
    /// Hands out a child by index, ancestors' transform stored, parent cleared.
    std::unique_ptr<CZM_TalvoObject> TakeChildAt(std::size_t index, const CZM_Matrix& ancestors);
    /// A child left: this object's boxes and its ancestors' are united again.
    void ChildLeft();
    /// The clip child becomes the last clip outline among the children (null when none is left),
    /// which clips whatever is appended after it.
    void TakeLastClipOutline();
    /// This object, with its boxes brought up to date first when a bulk edit left them stale.
    const CZM_TalvoObject& FreshBoxes() const
    {
        if (boundsStale_)
            UniteStaleBoxes();
        return *this;
    }
    /// Within a bulk edit, an ancestor of the object being edited is not re-united at once: it
    /// and the containers above it are marked stale instead. True when it was marked.
    static bool MarkStaleIfDeferred(CZM_TalvoObject* container);
    static void MarkStale(CZM_TalvoObject* container);
    /// Re-unites every stale container, the deepest first.
    static void UniteStaleBoxes();
    /// A destroyed object leaves the bulk edit's lists.
    void ForgetBulkEditState();
    /// Moves the child at `from` to `to` in the parent's list and counts the change.
    void MoveInParent(std::size_t from, std::size_t to);
    /// Restack of the listed children, all of this object, in turn.
    void RestackChildren(std::span<CZM_TalvoObject* const> listed, CZM_Restack how);

    /// Gives the top of this object's tree a new revision: a box or a child list below changed.
    void TouchTree();
    /// After a change to the fill type, the shadow, a decoration or whether a text is edited: this
    /// object's own part of the paint counts is taken again, and the counts of the trees it lies
    /// in follow.
    void PaintKindChanged();
    static std::uint64_t NewTreeRevision();

    // The walkers' shared descent: children front to back, folders descended.
    template <typename Visit> bool VisitPickable(Visit&& visit);

    static std::atomic<int>& ChangeCounter();

    /// What only glyphs, their boxes and containers write: the work matrices of a transform in
    /// the local frame and a container's extent under a matrix. Every other object reads the
    /// defaults, so the part is made on the first write and a plain shape stays small.
    struct SeldomPart {
        CZM_Matrix work1;
        CZM_Matrix work2;
        CZM_Matrix work3;
        CZM_Matrix work4;
        double extentXMin = 0.0;
        double extentXMax = 0.0;
        double extentYMin = 0.0;
        double extentYMax = 0.0;
    };
    /// The part, or the defaults when nothing was written yet.
    const SeldomPart& Seldom() const;
    /// The part, made with the defaults on first use.
    SeldomPart& EditSeldom();

    /// What few objects are given other than the default: a name, a rotation centre, the source
    /// origin and scale that a file or a font gave, a tool, the value a shape tool notes, and a
    /// container's clip child (the last clip outline among its children, which clips what is
    /// appended). Made on the first write of anything but the default, so that a plain shape stays
    /// small; an object without one reads the defaults.
    struct GivenPart {
        CZM_String name;
        CZM_PointD rotationCenter {0.0, 0.0};  // inches
        CZM_PointD storedSourceOrigin {1.0, 1.0};
        double sourceScale = 1.0;
        int tool = 0;
        int auxiliaryValue = 0;
        CZM_TalvoObject* clipChild = nullptr;
    };
    /// The part, or the defaults when nothing was written yet.
    const GivenPart& Given() const { return given_ ? *given_ : GivenDefaults(); }
    /// The part, made with the defaults on first use.
    GivenPart& EditGiven();
    void SetStoredSourceOrigin(CZM_PointD origin);
    void SetSourceScale(double scale);
    /// Null clears it.
    void SetClipChild(CZM_TalvoObject* child);

    /// What few objects hold: their decorations' settings and generated objects (shadow,
    /// rhinestone, lattice, line fill, pierce marks, dash, pattern object, a text's linked path),
    /// a fill gradient, a dash style, a pen's stroke frames, the owner a decoration was generated
    /// from, a library name, the pattern images their fills use, a pen stroke's own colour, the
    /// link of a text laid on a path, the cut layout's links and the layers panel's thumbnail.
    /// Made on the first write of anything but the default, so that a plain shape stays small;
    /// an object without one reads the defaults (nulls, empty). The generated objects come last,
    /// so that they are destroyed first, while the links and settings they may read still stand.
    struct StrokeFrames;
    struct RarePart {
        RarePart();
        ~RarePart();
        RarePart(const RarePart&) = delete;
        RarePart& operator=(const RarePart&) = delete;

        CZM_TalvoObject* decorationOwner = nullptr;
        std::unique_ptr<CZM_TalvoRhinestoneSettings> rhinestoneSettings;
        std::unique_ptr<CZM_TalvoLatticeSettings> latticeSettings;
        std::unique_ptr<CZM_TalvoLineFillSettings> lineFillSettings;
        std::unique_ptr<CZM_TalvoPierceSettings> pierceSettings;
        std::unique_ptr<CZM_TalvoPenColor> strokePen;  // own copy; drawn with under a pen stroke
        CZM_String libraryName;
        std::vector<int> patternImageIds;
        CZM_TalvoObject* pathLink = nullptr;  // the text this path carries, or the path this text follows
        CZM_TalvoObject* weldLink = nullptr;  // cut links: see FindMappedObject
        CZM_TalvoObject* singleLink = nullptr;
        CZM_TalvoObject* cropLink = nullptr;
        std::unique_ptr<CZM_DrawContext> thumbnail;
        const CZM_TalvoStrokeStyle* dashStyle = nullptr;  // of the stroke-style registry, not owned
        std::unique_ptr<StrokeFrames> strokeFrames;
        std::unique_ptr<CZM_TalvoObject> shadow;
        std::unique_ptr<CZM_TalvoGradient> fillGradient;
        std::unique_ptr<CZM_TalvoObject> rhinestone;
        std::unique_ptr<CZM_TalvoObject> lattice;
        std::unique_ptr<CZM_TalvoObject> lineFill;
        std::unique_ptr<CZM_TalvoObject> pierce;
        std::unique_ptr<CZM_TalvoObject> dash;
        std::unique_ptr<CZM_TalvoObject> pattern;
        std::unique_ptr<CZM_TalvoObject> linkedPath;
    };
    /// The part, or the defaults when nothing was written yet.
    const RarePart& Rare() const { return rare_ ? *rare_ : RareDefaults(); }
    /// The part, made with the defaults on first use.
    RarePart& EditRare();
    /// Destroys what one of the part's members owns; nothing when there is no part.
    template <typename T> void ResetRare(std::unique_ptr<T> RarePart::*member)
    {
        if (rare_)
            ((*rare_).*member).reset();
    }

    /// A stroke's frames other than the even pen's (objects/styles/stroke_frame.h): the frame of
    /// the stored outline and the one the current points are painted in. Null while both are the
    /// identity; the identity turned by any transform stays the identity, so only SetStrokeFrame
    /// makes them.
    struct StrokeFrames {
        CZM_Matrix stored;
        CZM_Matrix painted;
    };
    /// The painted frame becomes the stored one (a commit of the outline's current points).
    void CommitStrokeFrame()
    {
        if (rare_ && rare_->strokeFrames)
            rare_->strokeFrames->stored = rare_->strokeFrames->painted;
    }
    /// The painted frame becomes the stored one turned by `t` (with `fromPainted`, the painted one
    /// itself turned further).
    void TurnPaintedStrokeFrame(const CZM_Matrix& t, bool fromPainted);

    // The members lie in the order the commonest work reads them, so that a walk or a move of
    // many objects brings in few cache lines of each: first what every walk over the tree reads,
    // with what a nudge's reading of the selection asks of each object (its parent, children and
    // id) and the small settings a move reads and SaveTransform keeps; then what every move reads
    // and writes, with where the moved object paints; then what a nudge reads and writes beside its
    // move (whether the object can move in a batch, the save of its transform and the step's check
    // of how it moved); and the rest after. What few objects hold lies in the rare part, the given
    // part and the seldom part. Access labels come and go below to keep that order, and the small
    // fields sit together so that no padding is left between them.

    // Read by every walk over the tree (hit tests, bounds, collections).
    CZM_ObjectKind kind_ = CZM_ObjectKind::Base;
    bool visible_ = true;
    bool locked_ = false;
    bool selected_ = false;
    bool weld_ = false;
    CZM_ObjectStyle style_ = CZM_ObjectStyle::Normal;
    // Bulk edits: an ancestor of the object being edited, and a container whose boxes await
    // re-uniting (every container above a stale one is stale too).
    bool boundsDeferred_ = false;
    bool boundsStale_ = false;
    // The thumbnail is out of date; set by every change.
    bool modified_ = true;
    CZM_LatticeUpdate latticeUpdate_ = CZM_LatticeUpdate::None;

private:
    // GetPaintCounts of the tree, and this object's own part of it; paintCounted_ is false until
    // the tree is first counted (a counted tree's children are all counted).
    mutable bool paintCounted_ = false;

protected:
    bool keepAspectRatio_;
    bool savedKeepAspectRatio_;  // as SaveTransform found it
    CZM_LineJoin strokeJoin_ = CZM_LineJoin::Miter;
    CZM_RotateType rotateType_ = CZM_RotateType::Rotate;
    CZM_RotateType savedRotateType_ = CZM_RotateType::Rotate;  // as SaveTransform found them
    CZM_TalvoObject* parent_ = nullptr;
    std::vector<std::unique_ptr<CZM_TalvoObject>> children_;
    int id_;

private:
    // This object's own part of its tree's paint counts, each of them 0 or 1, as one bit each in
    // the order of PaintCounts.
    mutable std::uint8_t ownPaint_ = 0;

protected:
    CZM_ClipType clipType_ = CZM_ClipType::None;
    CZM_Bounds hullBox_;
    CZM_Bounds tightBox_;
    // Read or written by every move: the matrix, where the object paints (its paint counts and
    // stroke), and the outline's list itself last (a list of one path keeps its boxes in the
    // path). A shadow mapped with the outline and a pen's stroke frame turned with it lie in the
    // rare part.
    CZM_Matrix matrix_;

protected:
    double strokeWidth_ = 1.0;  // internal units
    double strokeMiter_ = 10.0;

private:
    mutable PaintCounts paintCounts_;

protected:
    int orderIndex_ = 0;

private:
    // Read or written by a nudge beside its move: the rare part's gradient and decorations.
    std::unique_ptr<RarePart> rare_;

protected:
    CZM_TalvoPage* page_ = nullptr;
    // On a cache line of its own: a walk over many outlines asks for it in one.
    CZM_TalvoPathList paths_ {this};
    CZM_Matrix savedMatrix_;
    // The style's other fields, which its getters and SharesPlainAppearance read together; then
    // the rest.
    CZM_FillType fillType_ = CZM_FillType::Color;
    CZM_StrokeType strokeType_ = CZM_StrokeType::Color;
    CZM_CutDrawType cutDrawType_ = CZM_CutDrawType::Cut;
    CZM_LineCap strokeCap_ = CZM_LineCap::Butt;
    CZM_ShadowCorner shadowType_ = CZM_ShadowCorner::Rounded;
    // A group with clips: its clip child is the last clip outline among the children, so it clips
    // what is appended; and whether the clips hide all the group holds (its box is then all of it).
    bool clipsTail_ = false;
    bool permanentGroup_ = false;
    bool clipsHideAll_ = false;
    std::uint32_t fillColor_ = kDefaultColor;
    std::uint32_t strokeColor_ = kDefaultColor;
    double fillAlpha_ = 1.0;
    double strokeAlpha_ = 1.0;
    double shadowMiter_ = 1.0;
    double shadowSize_;  // inches
    // Unique across all trees, so a new root never repeats the revision of one destroyed.
    std::uint64_t treeRevision_ = NewTreeRevision();
    std::uint32_t layerColor_ = 0;
    bool blackout_ = false;
    bool outsideArea_ = false;
    bool expanded_ = false;

private:
    std::unique_ptr<SeldomPart> seldom_;
    std::unique_ptr<GivenPart> given_;

    static const RarePart& RareDefaults()
    {
        static const RarePart defaults;
        return defaults;
    }
    static const GivenPart& GivenDefaults()
    {
        static const GivenPart defaults;
        return defaults;
    }

    /// What this object counts by itself, without its children.
    PaintCounts OwnPaintCounts() const;
    /// Counts the tree where it is not counted yet.
    void CountPaint() const;
    /// Adds the difference to the counts of this object and of the counted trees it lies in.
    void AddPaintCountsUp(const PaintCounts& difference);

    /// The painter of groups, folders and the page root: children in order, clip children
    /// clipping the siblings after them.
    void DrawChildren(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b);
    /// Gives the target this object's pattern fill, when it has one.
    void CopyPatternFillTo(CZM_TalvoObject& target) const;
    /// Gives the target this object's line-fill and pierce settings as the flags ask (none
    /// removes the target's), built.
    void CopyDecorationsTo(CZM_TalvoObject& target, CZM_PropertyFlags flags) const;
};

/// What a pass of a group's matrix before a move left to that move for the group's plain shapes
/// (`left`): each still takes the product of its matrix with `matrix`, its transform saved first
/// where `saves`.
struct CZM_TalvoObject::MatrixLeftToMembers {
    CZM_Matrix matrix;
    bool saves = false;
    bool left = false;

    /// One of those shapes takes its part: saved first where `saves`, then its matrix times
    /// `matrix`, and marked modified where `changes`, the caller's one reading for all of them
    /// that `matrix` is not the identity. Defined here, so that the move's walk of its shapes
    /// inlines it.
    void TakeInto(CZM_TalvoObject& shape, bool changes) const
    {
        if (saves)
            shape.SaveOwnTransform();
        shape.matrix_ = CZM_Matrix::Product(shape.matrix_, matrix);
        if (changes)
            shape.modified_ = true;
    }
};

/// What PushTransformBeforeMoveOfEach read of each listed container on its way, entry i of
/// container i: what later steps of the same move would otherwise walk the members again for.
struct CZM_TalvoObject::PassFound {
    /// Whether it looked alike when moved (LooksAlikeWhenMoved) before its matrix passed down: a
    /// group of plain shapes alone at any depth as the pass's own walk read it, any other asked
    /// right before its pass.
    std::vector<std::uint8_t> alike;
    /// Whether it is a plain group (IsPlainGroup) every member of which is a plain shape
    /// (MovesAlone), as the pass's own walk read it.
    std::vector<std::uint8_t> plainMembers;
};
