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

#include "document/page_hooks.h"
#include "document/selection/object_set.h"
#include "objects/editing/node_selection.h"
#include "objects/object.h"
#include "objects/uniform_move.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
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

/// The mixed answers of the two settings whose codes have no mixed value of their own.
inline constexpr CZM_ShadowCorner kMixedShadowCorner = static_cast<CZM_ShadowCorner>(3);
inline constexpr CZM_RotateType kMixedRotateType = static_cast<CZM_RotateType>(2);

class CZM_TalvoGradient;
class CZM_TalvoPatternFill;
struct CZM_TalvoPenColor;
class CZM_TalvoStrokeStyle;
struct CZM_TalvoLatticeSettings;
struct CZM_TalvoLineFillSettings;
struct CZM_TalvoPierceSettings;
struct CZM_TalvoRhinestoneSettings;

/// Which texts CollectTexts gathers.
enum class CZM_TextFilter : std::uint32_t { None = 0, Straight = 1, Vertical = 2, OnPath = 4, OnArc = 8 };
template <> struct CZM_IsFlagSet<CZM_TextFilter> : std::true_type { };

/// Distribute: leave the first listed object where it is.
enum class CZM_DistributeFlags : std::uint32_t { None = 0, KeepFirst = 1 };
template <> struct CZM_IsFlagSet<CZM_DistributeFlags> : std::true_type { };

/// What PushTopLevelTransforms found of PassesMatricesUnseen before its pass.
enum class CZM_PassUnseen {
    Yes,
    No,
    /// No container was listed, so nothing was passed: the answer is whether each listed object
    /// is a plain shape (MovesAlone), which the pass had no need to read.
    IfEachMovesAlone,
};

class CZM_TalvoSelection {
public:
    explicit CZM_TalvoSelection(CZM_TalvoPage* page);
    CZM_TalvoSelection(const CZM_TalvoSelection&) = delete;
    CZM_TalvoSelection& operator=(const CZM_TalvoSelection&) = delete;

    CZM_TalvoPage* GetPage() const { return page_; }

    // ---- Membership
    void Clear();
    /// Selects a visible (or, with force, hidden) unlocked object; toggle deselects a selected
    /// one. A selected container stands for its contents: its listed descendants leave the list.
    void Add(CZM_TalvoObject* object, bool toggle, bool force);
    /// When the selection lists exactly the objects of the ids, in their order, each visible and
    /// unlocked, clears only the node selection, which is what Clear and an Add of each of them
    /// would leave, and answers true; else changes nothing.
    bool KeepIfListing(std::span<const int> ids);
    /// KeepIfListing for a caller that saw the selection list such objects when its membership
    /// revision was `membership`, and knows no object changed since: true, the node selection
    /// cleared, while the membership is still that; else changes nothing.
    bool KeepIfStillListing(std::uint64_t membership);
    /// Takes the union of the listed objects' boxes from a batch that moved exactly them, in the
    /// listed order, and measured them as they moved: GetBounds gives it until the listing or the
    /// objects change, rather than read every object again.
    void KeepMeasuredBounds(const CZM_MovedBounds& moved);
    bool Remove(CZM_TalvoObject* object);
    /// Selects exactly the visible, unlocked children of `parent`, its last child first, with the
    /// flags and order that Clear and then an Add of each child would leave. A selection that
    /// already lists them so is left as it is, its membership revision with it.
    void SelectAllChildren(const CZM_TalvoObject& parent);
    /// Lists the object for node editing without flagging it.
    void SetNodeEditObject(CZM_TalvoObject* object, bool replace);
    bool Contains(const CZM_TalvoObject* object) const { return members_.Contains(object); }
    /// Changes whenever the listed objects or their order may have changed: whoever shows what
    /// it read of the selection can tell whether that was of the same objects.
    std::uint64_t GetMembershipRevision() const { return membershipRevision_; }
    /// Whether every child of `parent` is listed, and nothing else: what Select All lists on a
    /// page none of whose objects is hidden or locked.
    bool ListsEveryChildOf(const CZM_TalvoObject& parent) const;
    /// True when the object or one of its ancestors is listed: adding it changes nothing.
    bool CoversObject(const CZM_TalvoObject* object) const;
    CZM_TalvoObject* GetAt(int index) const;
    int GetCount() const { return static_cast<int>(objects_.size()); }
    bool IsEmpty() const { return objects_.empty(); }
    const CZM_ObjectList& Objects() const { return objects_; }
    void SortByPageOrder();
    CZM_TalvoObject* GetFirstInOrder() const;
    /// Deselects one listed ancestor after another, listing their still selected children.
    void SplitSelectedAncestors(CZM_TalvoObject* object);
    /// No descendant of the object stays listed by itself.
    void RemoveDescendants(CZM_TalvoObject* object);
    /// Unlists the object and everything inside it before it leaves the page, so that the list
    /// never holds a removed object; the objects' flags are left alone.
    void Forget(const CZM_TalvoObject& object);

    /// Copies the selected objects onto another page and selects them there; without
    /// `keepSource` they leave this page. One undo action records both halves.
    bool SendToPage(CZM_TalvoPage* target, bool keepSource, CZM_TalvoUndoRecorder* undo);

    // ---- Structural queries
    int CountLeafObjects(CZM_TalvoObject** last = nullptr) const;
    /// CountLeafObjects, but no higher than `limit`: it stops counting there, so asking whether
    /// anything, or more than one, is selected costs the same for a selection of 100,000.
    int CountLeafObjectsUpTo(int limit) const;
    bool HasLeafObjects() const { return CountLeafObjectsUpTo(1) > 0; }
    /// The selected objects hold more than one path between them (counting stops at two).
    bool HoldsSeveralPaths() const;
    /// Merge has paths of more than one object to join: several paths, in several objects or in
    /// the members of one group or text. A single shape of several paths is one already.
    bool HoldsPathsToMerge() const;
    /// The one selected text (looking through layer folders and a text's path group), or null.
    CZM_TalvoObject* GetSingleText() const;
    CZM_TalvoObject* GetSingleSinglePathObject() const;
    /// One group or text is selected that Ungroup takes apart.
    bool IsSingleConvertible() const;
    bool AreAllTexts() const;
    bool AreAllTextPathPairs() const;
    CZM_TalvoObject* FindFirstImage() const;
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
    void SetSavedIds(bool after, std::vector<int> ids)
    {
        idsReadAt_.reset();
        if (!after)
            nudgeReadAt_.reset();
        (after ? afterIds_ : beforeIds_) = std::move(ids);
    }
    bool GetSavedTextCursorFlag(bool after) const { return after ? afterTextCursor_ : beforeTextCursor_; }

    // ---- Undo items and transforms in progress
    /// The transform items of the listed objects, as BeginTransform saved them; a member of a
    /// container is kept with its whole top-level object, unless passing that object's matrix
    /// down leaves its tree as it is.
    void AddTransformUndoItems(CZM_TalvoUndoRecorder& undo) const;
    void AddAppearanceUndoItems(CZM_TalvoUndoRecorder& undo) const;
    void AddAppearanceSimpleUndoItems(CZM_TalvoUndoRecorder& undo, int value) const;
    static void AddAppearanceSimpleUndoItemsFor(CZM_TalvoUndoRecorder& undo, CZM_TalvoObject& object,
                                                int value);
    /// Saves each listed object's transform, and that of the top-level object of each member
    /// listed where passing some such object's matrix down changes its tree; answers what it
    /// read of them on its way, which holds for a move of them until anything changes them.
    CZM_SavedTransformsReading BeginTransform();
    /// BeginTransform in two parts, for a transform that leaves every object as it is until the
    /// save: the selection's own marks now, and the save (SaveTransforms) before anything changes
    /// the objects. The save writes only what each object keeps of its transform, which nothing
    /// reads until the transform ends, so it may run on another thread while the objects are read.
    void BeginTransformUnsaved();
    /// Saves every listed object's transform, or finds them saved: where the last such save saved
    /// each tree whole and nothing has changed since, each saved form is the form now, and what
    /// that save read is given again.
    CZM_SavedTransformsReading SaveTransforms();
    /// The WidestStroke of each listed object that is a long group of plain shapes, as BeginNudge
    /// read it while saving the group's members, and nothing for the others, while nothing has
    /// changed since; empty otherwise.
    std::span<const std::optional<double>> SavedWidestStrokes() const;
    /// BeginTransform for a nudge: many plain shapes, each its own top-level object, are only read
    /// (leftUnsaved), the nudge's batch saving each transform as it moves it, and their ids are
    /// read on the way for the next SaveSelectedIds(false) while the listing stays the same. The
    /// members of plain groups are left to the pass of their matrices that follows, which saves
    /// each as it reaches it (`membersLeftUnsaved`): PushTopLevelTransforms with this reading comes
    /// next.
    CZM_SavedTransformsReading BeginNudge();
    /// After a nudge's batch: the listing still reads as BeginNudge read it, for the next nudge,
    /// until anything changes.
    void KeepNudgeReading();
    /// Whether the next BeginNudge takes what Select All or the last nudge read of the listing.
    bool NudgeReadingStands() const;
    /// After a step that did nothing but move the listed objects, each by the same offset, the
    /// listing as it was, where NudgeReadingStands held before the step: it holds again. A move
    /// leaves each object's id and whether it moves alone on the page as they were.
    void KeepNudgeReadingAcrossMove();
    void RestoreTransform();
    /// RestoreTransform of each listed object and of every member it holds, for a transform that
    /// refreshed the objects while under way: the refresh moves a group's matrix into its members,
    /// which the group's own restore would leave where the refresh put them. Where members of
    /// containers are listed, the containers saved by BeginTransform are restored whole.
    void RestoreTransformOfMembers();
    /// After BeginTransform, for an edit that places, turns or sizes the listed objects by their
    /// box in the page's frame: a container holding listed members hands its own matrix down to
    /// them, as a flip does, so that a member turns, scales and moves about where it is shown.
    void PassMatricesToListedMembers();
    /// RestoreTransformOfMembers before the next preview of a transform, then
    /// PassMatricesToListedMembers.
    void RestartTransform();
    void EndTransform() { transforming_ = false; }
    bool IsTransforming() const { return transforming_; }
    void ForEachSetFlag(CZM_LatticeUpdate state);
    CZM_TalvoNodeSelection& GetNodeSelection() { return nodes_; }
    /// Every visible anchor of the listed objects' outlines in use joins the node selection.
    void SelectAllNodes();
    /// The anchors inside the rectangle (inches; a negative size extends left or up).
    void SelectNodesInRect(double x, double y, double width, double height, bool clearFirst);
    /// Paints every listed object highlighted in green with its layer colour.
    void DrawSelected(CZM_DrawContext& context, CZM_DrawFlags flags);
    /// DrawSelected of the listed objects that `keep` answers true for, in the list's order: a
    /// part of a picture leaves out what cannot paint into it.
    void DrawSelected(CZM_DrawContext& context, CZM_DrawFlags flags,
                      const std::function<bool(const CZM_TalvoObject&)>& keep);
    /// Paints the given objects highlighted as DrawSelected does, in the given order: a part of a
    /// picture whose objects were sorted out of the list beforehand.
    static void DrawEachHighlighted(CZM_DrawContext& context, CZM_DrawFlags flags,
                                    std::span<CZM_TalvoObject* const> objects);
    /// Whether the object, highlighted with `flags`, paints exactly what its members each paint,
    /// one after another, as members of it (DrawEachHighlighted with it as their owner): a plain
    /// group that is shown, clips none of them and paints no layer of its own under a highlight.
    static bool HighlightsAsItsMembers(const CZM_TalvoObject& object, CZM_DrawFlags flags);
    /// DrawEachHighlighted where each of `objects` is highlighted as a member of the object of
    /// the same place in `owners` (itself, where it is listed on its own), as HighlightsAsItsMembers
    /// tells of that owner.
    static void DrawEachHighlighted(CZM_DrawContext& context, CZM_DrawFlags flags,
                                    std::span<CZM_TalvoObject* const> objects,
                                    std::span<const CZM_TalvoObject* const> owners);

    // ---- Common appearance values (selection_appearance.cpp). Same: every object agrees and
    // `out` holds the value; Empty: no objects, `out` untouched; Mixed: they differ, `out` holds
    // the setting's mixed code where it has one, else the first object's value.
    CZM_QueryAnswer GetCommonStyle(CZM_ObjectStyle& out) const;
    CZM_QueryAnswer GetCommonShadowType(CZM_ShadowCorner& out) const;
    CZM_QueryAnswer GetCommonCutDrawType(CZM_CutDrawType& out) const;
    CZM_QueryAnswer GetCommonFillType(CZM_FillType& out);
    CZM_QueryAnswer GetCommonStrokeType(CZM_StrokeType& out);
    CZM_QueryAnswer GetCommonFillColor(std::uint32_t& out);
    CZM_QueryAnswer GetCommonStrokeColor(std::uint32_t& out);
    CZM_QueryAnswer GetCommonFillAlpha(double& out);
    CZM_QueryAnswer GetCommonStrokeAlpha(double& out);
    CZM_QueryAnswer GetCommonStrokeWidth(double& out);
    CZM_QueryAnswer GetCommonStrokeCap(CZM_LineCap& out);
    CZM_QueryAnswer GetCommonStrokeJoin(CZM_LineJoin& out);
    CZM_QueryAnswer GetCommonStrokeMiter(double& out);
    CZM_QueryAnswer GetCommonShadowMiter(double& out) const;
    CZM_QueryAnswer GetCommonShadowSize(double& out) const;
    CZM_QueryAnswer GetCommonWeld(bool& out) const;
    /// Groups only: any other object answers Empty.
    CZM_QueryAnswer GetCommonClipType(CZM_ClipType& out) const;
    /// The first object's value; a later difference sets the values-differ flag.
    bool GetCommonKeepProportions();
    bool GetValuesDiffer() const { return valuesDiffer_; }
    CZM_RotateType GetCommonRotateType() const;
    /// The one style record every object shares, or null.
    const CZM_TalvoStrokeStyle* GetCommonDashStyle() const;
    /// What a comparison of the listed objects' looks stands for while it is the same: the
    /// listing's membership revision, and the objects' appearance and listing revisions read
    /// before the comparison began.
    struct LooksStamp {
        std::uint64_t membership = 0;
        std::pair<std::uint64_t, std::uint64_t> revisions;
        bool operator==(const LooksStamp&) const = default;
    };
    LooksStamp LooksStampNow() const;
    /// Whether a comparison found every listed object after the first to share the first's plain
    /// appearance (SharesPlainAppearance) with nothing changed since that it compares: the
    /// summary of such a listing is the first object's answers.
    bool KeepsListingAlike() const { return alikeAt_ && *alikeAt_ == LooksStampNow(); }
    /// Notes that a comparison begun at `begun` found every listed object after the first to
    /// share the first's plain appearance.
    void KeepListingAlike(const LooksStamp& begun) const { alikeAt_ = begun; }
    /// Null first; objects without a gradient agree with each other only.
    CZM_QueryAnswer GetCommonGradient(const CZM_TalvoGradient*& out) const;
    /// The same for the stroke pens; two objects without a pen agree.
    CZM_QueryAnswer GetCommonPenColor(const CZM_TalvoPenColor*& out) const;
    /// The first object's pattern fill (or null); objects without one are passed over, and a
    /// later pattern that differs, or one after a first object without any, answers Mixed.
    CZM_QueryAnswer GetCommonPatternFill(const CZM_TalvoPatternFill*& out) const;

    // ---- Appearance setters: the value goes to every listed object
    void SetFillColor(std::uint32_t color);
    void SetPatternFill(const CZM_TalvoPatternFill* fill);
    void SetPenColor(const CZM_TalvoPenColor* pen);
    void SetFillType(CZM_FillType type);
    void SetFillAlpha(double alpha);
    /// One gradient spans the whole selection.
    void SetGradient(const CZM_TalvoGradient* gradient);
    void SetGradientRect(double x1, double y1, double x2, double y2);
    void SetStrokeColor(std::uint32_t color);
    void SetStrokeType(CZM_StrokeType type);
    void SetStrokeAlpha(double alpha);
    void SetStrokeWidth(double width);
    void SetStrokeCap(CZM_LineCap cap);
    void SetStrokeJoin(CZM_LineJoin join);
    void SetStrokeMiter(double miter);
    void SetCutDrawType(CZM_CutDrawType type);
    /// Shadow styles commit the top-level transforms first, so shadows follow the outline shown.
    void SetStyle(CZM_ObjectStyle style);
    void SetShadowType(CZM_ShadowCorner type);
    void SetShadowSize(double inches);
    void SetShadowMiter(double miter);
    void SetDashStyle(const CZM_TalvoStrokeStyle* style);
    void SetWeld(bool weld);
    void SetTool(int tool);
    void SetRotateType(CZM_RotateType type);
    void SetKeepProportions(bool keep);
    void SetVisible(bool visible);
    void SetLocked(bool locked);
    void ReversePaths();
    void CloseOpenPaths();

    // ---- Decorations (selection_decorations.cpp)
    /// The first listed object's record that exists is copied into `out` (nothing is written for
    /// an empty selection or when no object has one); `differs` is set, never cleared, when a
    /// later object's record differs. Objects without a record are skipped.
    void GetCommonRhinestone(CZM_TalvoRhinestoneSettings& out, bool& differs) const;
    void GetCommonLattice(CZM_TalvoLatticeSettings& out, bool& differs) const;
    void GetCommonLineFill(CZM_TalvoLineFillSettings& out, bool& differs) const;
    void GetCommonPierce(CZM_TalvoPierceSettings& out, bool& differs) const;
    bool HasDecorations() const;
    /// Builds the stones on every listed object; `stoneCount`, when given, receives the number of
    /// stones over the listed objects afterwards.
    void SetRhinestone(const CZM_TalvoRhinestoneSettings& settings, int* stoneCount = nullptr);
    void SetLattice(const CZM_TalvoLatticeSettings& settings);
    void SetLineFill(const CZM_TalvoLineFillSettings& settings);
    void SetPierce(const CZM_TalvoPierceSettings& settings);
    /// The kinds are CZM_DecorationKinds bits.
    void RemoveDecorations(std::uint32_t kinds);
    /// Every listed object builds its decorations again on its present outline.
    void UpdateAttachments();
    /// UpdateAttachments after a change made outside a canvas drag (which marks its objects
    /// itself): every lattice is moved (Move) or built again (Rebuild) with its object, and the
    /// marks are cleared afterwards.
    void RebuildDecorationsAfter(CZM_LatticeUpdate change);

    // ---- Text settings (selection_text.cpp). The targets are the listed texts and the texts of
    // listed texts on a path; each changed text gets its undo item right before the change.
    /// Answers how many texts took the font.
    int SetFont(const CZM_TalvoFont& font, CZM_TalvoFontFaceCache* cache, CZM_TalvoFontManager* manager,
                bool wholeText, CZM_TalvoUndoRecorder* undo);
    void SetFontSize(double size, bool wholeText, CZM_TalvoUndoRecorder* undo);
    void SetCharWidth(double value, bool wholeText, CZM_TalvoUndoRecorder* undo);
    void SetTracking(double value, bool wholeText, CZM_TalvoUndoRecorder* undo);
    void SetBaselineOffset(double value, bool wholeText, CZM_TalvoUndoRecorder* undo);
    void SetGlyphRotation(double value, bool wholeText, CZM_TalvoUndoRecorder* undo);
    void SetGlyphSkew(double value, bool wholeText, CZM_TalvoUndoRecorder* undo);
    /// Listed texts only, not those on a path.
    void SetLineSpacing(double inches, CZM_TalvoUndoRecorder* undo);
    /// Straight texts anywhere in the selection; no undo items.
    void SetJustification(int justification);
    static void CollectTexts(CZM_TalvoObject& object, CZM_ObjectList& out, CZM_TextFilter filter);
    int GetTextFormat(CZM_TalvoTextFormat& format, bool wholeText) const;
    void ClearTextEditFlags();
    /// Of the first listed text on a path; 0 without one.
    double GetTextPathOffset() const;
    bool SetTextPathOffset(double value, CZM_TalvoUndoRecorder* undo);
    /// Of the first listed arc text; without one, 0 (the radius: the default radius).
    int GetArcPlacement() const;
    int GetArcAngle() const;
    double GetArcRadius() const;
    void SetArcPlacement(int placement, CZM_TalvoUndoRecorder* undo);
    /// Stops at the first arc text that refuses the value: false.
    bool SetArcAngle(int angle, CZM_TalvoUndoRecorder* undo);
    bool SetArcRadius(double radius, CZM_TalvoUndoRecorder* undo);

    // ---- Geometry (selection_geometry.cpp)
    void RefreshTopLevelObjects(CZM_TransformFlags flags);
    /// The distinct top-level objects of the listed ones: each itself, or the object on the page
    /// that holds it.
    CZM_ObjectList GetTopLevelObjects() const;
    /// RefreshTopLevelObjects after an edit that left every container's boxes up to date: only the
    /// ancestors of a top-level object whose boxes the refresh changed are united again.
    void RefreshEditedTopLevelObjects(CZM_TransformFlags flags);
    /// With `read`, what BeginTransform or BeginNudge read of the listed objects, none of them
    /// changed since; the members it left unsaved are saved here first, or as the pass reaches
    /// each.
    /// With `eachMovedAfter`, every listed object is moved right after the pass (its outlines
    /// mapped from their stored points again, and nothing reading them in between): the plain
    /// shapes inside a listed container leave their outlines and boxes to that move. The ids of
    /// the top-level objects whose matrix the pass handed down: their saved form changed, though
    /// nothing drawn did. With `unseen`, it is told what PassesMatricesUnseen answered before the
    /// pass, as far as the pass's own walk read it. With `eachMovedAfter` and `plainMembers`, where
    /// every listed object is its own top-level object and some is a container, entry i of
    /// `plainMembers` tells whether listed object i is a plain group every member of which the pass
    /// found a plain shape (MovesAlone), which the move may take without reading them again; it is
    /// left empty otherwise. With `eachMovedAfter` and `leftToMove` as well, entry i of
    /// `leftToMove` holds the matrix a group of plain shapes alone, listed object i, left its
    /// shapes to take in that move (CZM_TalvoObject::PushTransformBeforeMoveOfEach): the move
    /// must be NudgeBy with it, nothing reading those shapes' matrices before.
    std::vector<int> PushTopLevelTransforms(const CZM_SavedTransformsReading* read = nullptr,
                                            bool eachMovedAfter = false, CZM_PassUnseen* unseen = nullptr,
                                            std::vector<std::uint8_t>* plainMembers = nullptr,
                                            std::vector<CZM_TalvoObject::MatrixLeftToMembers>* leftToMove
                                            = nullptr);
    /// Every listed object is a top-level object, a plain shape or a group of them
    /// (LooksAlikeWhenMoved) whose matrix does nothing but move it: passing the matrices down
    /// changes nothing drawn, and nothing the panels and menus read of the objects but their
    /// matrices. A walk of them all and their members.
    bool PassesMatricesUnseen() const;
    /// PassesMatricesUnseen, with what BeginTransform read of the listed objects, none of them
    /// changed since: a long group of plain shapes it found is not walked again.
    bool PassesMatricesUnseen(const CZM_SavedTransformsReading& read) const;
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
    /// Moves by (dx, dy) inches as the four above do, with what BeginTransform read of the listed
    /// objects, none of them changed since. Where they move as one batch, each is handed to
    /// `eachMoved` (or nothing) right after its move, as CZM_TalvoObject::MoveEachBy hands it.
    /// `passedUnseen`: PassesMatricesUnseen answered true of the listing before the pass of its
    /// matrices, which neither the pass nor the move changes, so each listed object that does not
    /// move alone looks alike moved and the decorations' rebuild does not ask its members again.
    /// `plainMembers`: what PushTopLevelTransforms found of each listed object's members right
    /// before, nothing changed since, or nothing; `leftToMove`, what that pass left to the move.
    void NudgeBy(double dx, double dy, const CZM_SavedTransformsReading& read,
                 const CZM_TalvoObject::EachMoved* eachMoved = nullptr, bool passedUnseen = false,
                 std::span<const std::uint8_t> plainMembers = {},
                 std::span<const CZM_TalvoObject::MatrixLeftToMembers> leftToMove = {})
    {
        Nudge(dx, dy, &read, eachMoved, passedUnseen, plainMembers, leftToMove);
    }
    /// MoveTo, SetLeft or SetTop of a transform under way, given as the offset (dx, dy) inches
    /// they would move each object by, for a selection of plain shapes each its own top-level
    /// object: one batch moves them as each object's own move would, and notes what the step's
    /// record reads of each; it leaves no mark of the drag's steps pending on any (their lattice
    /// update is None). `read` is what BeginTransform read of the listed objects, none of them
    /// changed since; `eachMoved` (or nothing) is handed each object right after its move, as
    /// CZM_TalvoObject::MoveEachBy hands it. False, having changed nothing, for any other selection.
    [[nodiscard]] bool MoveInBatch(double dx, double dy, const CZM_SavedTransformsReading& read,
                                   const CZM_TalvoObject::EachMoved* eachMoved = nullptr);
    /// Whether the last change to the listed objects was a nudge of them all as one batch of plain
    /// shapes (or MoveInBatch): it moved them and changed nothing else of them.
    bool LastChangeWasBatchMove() const { return LastMoveProof() != nullptr; }
    /// What the last move of the listed groups whole read of their members' outlines as it mapped
    /// them (CZM_UniformMoveProof's membersLevelSides, entry i of listed object i), handed over
    /// while nothing changed since the move; empty otherwise, and once handed.
    std::vector<std::vector<std::uint8_t>> TakeMembersLevelSides();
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
    /// Clears the flags of every listed object and of everything inside it.
    void ClearFlags();
    void TranslateEach(double dx, double dy);
    /// Saves whole each listed object that does not move alone: the long plain groups whose
    /// members' save the nudge's save left to the pass or the move (`membersLeftToPass`,
    /// `membersLeftToMove`), where neither of them is to take it.
    void SaveGroupsLeftUnsaved();
    /// Keeps the ids of the top-level objects a pass of PushTopLevelTransforms handed matrices
    /// down from, where no transform is in progress, in passedUnsaved_.
    void NotePassedOutsideTransform(std::span<const int> passed);
    /// Notes what the move that just ended found of the listed groups it moved whole
    /// (CZM_TalvoObject::TranslateEach's `membersKept`, `membersShifted` and
    /// `membersLevelSides`), while nothing changes since.
    void NoteGroupsMovedWhole(std::vector<std::uint8_t> membersKept,
                              std::vector<std::uint8_t> membersShifted = {},
                              std::vector<std::vector<std::uint8_t>> membersLevelSides = {});
    /// RefreshTopLevelObjects(None) before a move of every listed object. When each listed object
    /// is its own top-level object, the move maps all of their nodes from the originals anyway, so
    /// only the matrices are brought up to date here and every node is touched once, by the move.
    void RefreshBeforeMovingAll();
    void Nudge(double dx, double dy, const CZM_SavedTransformsReading* read = nullptr,
               const CZM_TalvoObject::EachMoved* eachMoved = nullptr, bool passedUnseen = false,
               std::span<const std::uint8_t> plainMembers = {},
               std::span<const CZM_TalvoObject::MatrixLeftToMembers> leftToMove = {});
    /// RebuildDecorationsAfter, where `alike` holds for each listed object whether it looks alike
    /// moved (LooksAlikeWhenMoved): 1 where it does, 2 where it does and every member's lattice
    /// mark is already clear, so that only its own is cleared.
    void RebuildDecorationsAfter(CZM_LatticeUpdate change, const std::vector<std::uint8_t>& alike);
    /// Nudge (or, `as` Transform, TranslateEach) of objects that each MovesAlone and are each their
    /// own top-level object, in one batch; false, having changed nothing, for any other selection.
    bool MoveAlike(double dx, double dy, CZM_MoveAs as, const CZM_SavedTransformsReading* read,
                   const CZM_TalvoObject::EachMoved* eachMoved = nullptr);
    template <typename Place> void AlignEach(Place place);
    void Distribute(const CZM_CornerRect& r, CZM_DistributeFlags flags, Axis axis, Spread spread);
    CZM_ObjectList TextTargets(bool includePathTexts) const;
    CZM_ObjectList ArcTexts() const;
    void SetGlyphSetting(CZM_GlyphSetting setting, double value, bool wholeText, CZM_TalvoUndoRecorder* undo);
    bool SetArcSetting(CZM_ArcSetting setting, double value, CZM_TalvoUndoRecorder* undo);

    std::vector<int> beforeIds_;
    std::vector<int> afterIds_;
    // The membership revision at which BeginNudge read the listed objects' ids into beforeIds_,
    // until SaveSelectedIds(false) takes them.
    std::optional<std::uint64_t> idsReadAt_;
    std::vector<int> thirdIds_;
    bool beforeTextCursor_ = false;
    bool afterTextCursor_ = false;
    CZM_ObjectList objects_;
    // The listed objects again, for membership tests in constant time.
    CZM_ObjectSet members_;
    std::uint64_t membershipRevision_ = 0;
    CZM_TalvoNodeSelection nodes_;
    bool valuesDiffer_ = false;
    bool textCursor_ = false;
    bool detached_;
    CZM_TalvoPage* page_;
    bool transforming_ = false;
    // The membership revision of the listing whose members' top-level objects BeginTransform
    // saved too, some of them handing their matrices down: their steps keep those objects whole.
    std::optional<std::uint64_t> topsSavedAt_;
    // The top-level objects whose matrices a pass handed down outside a transform (a press of
    // the arrow tool) since a step last saved them whole, by id: the undo and redo of the steps
    // before put back their matrices as those steps left them, which a step of a member alone
    // would not take down again.
    std::unordered_set<int> passedUnsaved_;
    // What the last batch nudge proved of each listed object, with what says it still holds: the
    // listing's membership revision, the revision of the objects' tree and the change count.
    struct MoveRecord {
        CZM_UniformMoveProof proof;
        std::uint64_t membership = 0;
        std::uint64_t revision = 0;
        int changes = 0;
    };
    std::optional<MoveRecord> lastMove_;
    // What the last move of groups whole found of their members (the proof's membersKept,
    // membersShifted and membersLevelSides alone), with what says it still holds, as for lastMove_.
    std::optional<MoveRecord> lastGroupsMove_;
    // The union GetBounds gave of the whole listing last, with what says it still holds: the
    // listing's membership revision, the revision of the objects' tree and the changes counted
    // ever, as they were once it was read (the change count itself is zeroed as each undo step is
    // recorded, and may come back to the same figure). The canvas's frame and the panel's fields
    // each ask it after a step, and the frame again at every composition of the view.
    // What a reading of the whole listing stands for while it is the same: the listing's
    // membership revision, the revision of the objects' tree and the changes counted ever.
    struct ListingStamp {
        std::uint64_t membership = 0;
        std::uint64_t revision = 0;
        std::uint64_t changes = 0;
        bool operator==(const ListingStamp&) const = default;
    };
    /// The listing's stamp now; the listing holds an object at least.
    ListingStamp StampNow() const;
    struct BoundsRecord {
        CZM_CornerRect bounds;
        ListingStamp stamp;
    };
    mutable std::optional<BoundsRecord> lastBounds_;
    // The stamp at which a comparison found every listed object alike: the summary's
    // (KeepListingAlike), or the walk of a Select All from nothing. A Select All of a page it
    // already lists, and the undo of a move, keep the membership revision, and so this too.
    mutable std::optional<LooksStamp> alikeAt_;
    // The parent whose every selectable child a Select All from nothing last listed and found
    // alike, with the revisions of visibility, listing and looks read before that walk: while
    // none has changed, those children, and any part of them, are alike still.
    struct ChildrenAlike {
        const CZM_TalvoObject* parent = nullptr;
        std::uint64_t visibility = 0;
        std::uint64_t listing = 0;
        std::uint64_t appearance = 0;
        bool operator==(const ChildrenAlike&) const = default;
    };
    std::optional<ChildrenAlike> childrenAlike_;
    // What BeginNudge's save read of the listed long groups' strokes, with what says it holds.
    struct StrokesRecord {
        std::vector<std::optional<double>> widest;
        ListingStamp stamp;
    };
    std::optional<StrokesRecord> savedStrokes_;
    // What the last SaveTransforms() read, with what says that every listed tree still holds the
    // forms it saved: the listing's stamp and the objects' makeup and listing revisions before it
    // saved. Kept only where the listed objects are each their own top-level object, plain shapes
    // or long groups of plain shapes, each saved whole: every change of form in such trees, a
    // group's matrix passed to its members among them, counts a change.
    struct SaveRecord {
        CZM_SavedTransformsReading read;
        ListingStamp stamp;
        std::uint64_t makeup = 0;
        std::uint64_t listing = 0;
    };
    std::optional<SaveRecord> lastSave_;
    /// SaveTransforms, each listed long group of plain shapes reading its strokes as it saves its
    /// members, as SaveTransformOfEach reads them into `widestStrokes`.
    /// With `passFollows`, as SaveTransformOfEach's: the members of plain groups may be left to the
    /// pass that PushTopLevelTransforms with this reading makes next (`membersLeftUnsaved`); with
    /// `nudgeFollows` too, those of long plain groups to the Nudge after it (`membersLeftToMove`).
    CZM_SavedTransformsReading SaveTransforms(std::vector<std::optional<double>>* widestStrokes,
                                              bool passFollows = false, bool nudgeFollows = false);
    // A listing whose every object moves alone as its own top-level object, each one's id in
    // readIds_, as a walk of it found them (Select All of a page's objects, or the last nudge's
    // reading), with what says it still holds, as for lastBounds_: BeginNudge then need not read
    // every object again.
    std::optional<ListingStamp> nudgeReading_;
    std::vector<int> readIds_;
    // The membership revision at which BeginNudge found every listed object to move alone on the
    // page itself, until KeepNudgeReading takes it.
    std::optional<std::uint64_t> nudgeReadAt_;
    // The parent whose children SelectAllChildren listed last, while the listing is still that
    // one (its membership revision): every listed object then lies in the parent's tree, whose
    // kept counts answer for all of them at once. The objects' visibility and listing revisions
    // as the listing was made tell whether any object has been shown, hidden, locked, unlocked or
    // moved to another parent since.
    struct ChildrenRecord {
        const CZM_TalvoObject* parent = nullptr;
        std::uint64_t membership = 0;
        std::uint64_t visibility = 0;
        std::uint64_t listing = 0;
    };
    std::optional<ChildrenRecord> listedChildren_;
    /// Whether the listing is what SelectAllChildren of `parent` would make now, every flag with
    /// it: made by it, every child listed in its order, and nothing changed since that it reads.
    bool StillListsAllChildrenOf(const CZM_TalvoObject& parent) const;
    /// SelectAllChildren but for the record of it.
    void ListAllChildren(const CZM_TalvoObject& parent);
    /// SelectAllChildren from an empty selection.
    void SelectChildrenOfNothing(const CZM_TalvoObject& parent);
    /// The revision of the tree the object lies in.
    static std::uint64_t TreeRevisionOf(const CZM_TalvoObject& object);
    /// lastMove_'s proof while nothing changed since, else null.
    const CZM_UniformMoveProof* LastMoveProof() const;
    /// The proof of `record` while nothing changed since it was noted, else null.
    const CZM_UniformMoveProof* ProofStanding(const std::optional<MoveRecord>& record) const;
};
