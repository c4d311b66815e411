// CZM_TalvoToolCanvas: everything a tool may ask of the canvas it works on, and nothing more. The
// view of the mat implements it; tools see the canvas only through it, so they never reach the
// view's surfaces, menus or layout.
//
// Units: view coordinates are integer pixels of the canvas view (conversions truncate toward
// zero); document coordinates are inches; kPixelsPerInch x zoom view pixels make an inch; object
// geometry is in 1/96 inch.
//
// Feedback drawing: the view keeps its mat layer (the mat alone) and its objects layer (the mat
// and the page's objects as last drawn), and shows its composed view. A tool draws its rubber
// bands, outlines and previews on the composed view (under ApplyViewTransform for document
// geometry), wipes them with ClearFeedback, which shows the objects layer there again, and calls
// Invalidate to put the composed view on the screen. A tool never draws on the mat or objects
// layers; it may copy them (PaintObjectsLayer, PaintMatLayer). The scratch layer is a spare
// surface of the view's size for a tool that keeps part of the composed view to put back later.
//
// Ownership: the canvas owns its tools, the tool box and the drag record; a tool holds the canvas
// by reference for its whole life.
#pragma once

#include "document/tool_data.h"
#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "objects/draw/draw_context.h"
#include "ui/base/rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CZM_TalvoMatDragState;
enum class CZM_DrawFlags : std::uint32_t;
struct CZM_SavedTransformsReading;
class CZM_TalvoObject;
class CZM_TalvoToolUI;
class CZM_TalvoWorkspaceUI;
class CZM_ToolBox;
class CZM_UndoAction_Talvo;
class QWidget;

/// Mode of the text caret and the pen (the canvas's tool mode).
enum class CZM_CanvasToolMode : int { Normal = 0, TextReady = 1, TextEditing = 2, Pen = 3 };

class CZM_TalvoToolCanvas {
public:
    /// Pixels per inch at zoom 1.
    static constexpr double kPixelsPerInch = 96.0;

    CZM_TalvoToolCanvas() = default;
    CZM_TalvoToolCanvas(const CZM_TalvoToolCanvas&) = delete;
    CZM_TalvoToolCanvas& operator=(const CZM_TalvoToolCanvas&) = delete;

    // ---- The document and the window
    /// The workspace whose current page the canvas shows; null for a canvas without one.
    virtual CZM_TalvoWorkspaceUI* GetWorkspace() const = 0;
    /// The widget the canvas paints into, the parent of a tool's messages; null off screen.
    virtual QWidget* GetViewRef() const = 0;

    // ---- Coordinates, zoom and scrolling
    virtual void ViewToDocument(double vx, double vy, double& x, double& y) const = 0;
    virtual void DocumentToView(double x, double y, double& vx, double& vy) const = 0;
    /// Both corners converted and truncated toward zero.
    virtual ZM_RECT DocumentRectToView(const CZM_Bounds& inches) const = 0;
    virtual double GetZoom() const = 0;
    /// Inches to the document's display units: 1, 25.4 or 2.54.
    virtual double GetUnitFactor() const = 0;
    /// The pointer now, in document inches.
    virtual void GetMouseInDocument(double& x, double& y) const = 0;
    virtual int GetScrollX() const = 0;
    virtual int GetScrollY() const = 0;
    /// Sets the scroll position (negative becomes 0); UpdateAfterScroll then shows it.
    virtual void SetScrollPosition(int x, int y) = 0;
    virtual void UpdateAfterScroll() = 0;
    /// Fits the rectangle (1/96 inch) into the view; the zoom used.
    virtual double ZoomToRect(const CZM_Bounds& pixels96) = 0;
    /// The middle of the part of the mat in view, inches.
    virtual void GetVisibleMatCenter(double& x, double& y) const = 0;

    // ---- The current tool and the temporary-tool stack
    virtual void SelectArrowTool() = 0;
    virtual void SelectArrowNodeTool() = 0;
    virtual void SelectZoomTool() = 0;
    virtual void SelectZoomOutTool() = 0;
    virtual bool HasTemporaryTool() const = 0;
    /// The kind at the bottom of the stack: the one the user chose.
    virtual CZM_ToolKind GetBaseToolKind() const = 0;
    /// The tool just below the top of the stack and its kind; null with fewer than two kinds.
    virtual CZM_TalvoToolUI* GetPreviousTool(CZM_ToolKind* kind) const = 0;
    virtual CZM_ToolKind GetCurrentToolKind() const = 0;
    /// The canvas's tool of a kind; null for a kind that names no tool.
    virtual CZM_TalvoToolUI* GetTool(CZM_ToolKind kind) const = 0;
    /// The tools and the working state they share with the canvas.
    virtual CZM_ToolBox& GetToolBox() = 0;
    /// A pinch begins: the zoom tool takes over the gesture until it ends.
    virtual bool BeginZoomGesture(int x, int y, double magnification, std::uint32_t modifiers) = 0;

    // ---- Drags and the selection's transforms (each step redraws what it changed)
    virtual CZM_TalvoMatDragState& GetDragState() = 0;
    /// Starts a drag at the point (inches) of the kind `mode`, holding the undo action, if any,
    /// until the drag ends.
    virtual void BeginDragTracking(double x, double y, int mode, std::unique_ptr<CZM_UndoAction_Talvo> undo)
        = 0;
    /// Ends the drag, committing its undo step when it changed something.
    virtual void EndDragTracking(bool popTool) = 0;
    virtual void MoveSelectedNodesBy(double dx, double dy) = 0;
    virtual void DragMoveSelection(double x, double y, std::uint32_t flags) = 0;
    /// A press began a move of the selection: the picture its first step shows is drawn in the
    /// time before that step, between events, where the selection is large enough to need it.
    /// `save` is the press's save of the objects' transforms, which writes only what nothing
    /// reads until the drag ends: it runs first on the thread of a picture drawn beside the
    /// events, and otherwise on this thread at the picture's first slice or at once; in any case
    /// before any event but the drag's own motions and the paints is handled.
    virtual void DrawMovingPictureBeforeTheFirstStep(std::function<void()> save) = 0;
    /// Draws what is left of the page's sharp drawing at once, where the view still shows a scaled
    /// stand-in: for a press that is about to draw from the objects layer.
    virtual void FinishSharpening() = 0;
    /// Waits for the picture drawn beside the events, and runs the press's save if it is still
    /// due: what reads the saved transforms, or may change the objects, asks this first.
    virtual void JoinPictureBeside() = 0;
    /// A press let go of where nothing moved and nothing changed (a click) needs none of its save:
    /// the save left for the picture's first slice is dropped, and true says it never ran. False
    /// where it ran or runs (JoinPictureBeside then waits for it).
    [[nodiscard]] virtual bool DropPressSave() = 0;
    /// The release of a drag whose steps moved the picture of every object of the page, each a
    /// plain shape on its own (`read`, what BeginTransform read of them when the drag began):
    /// the objects go where the last step put the picture in one batch, the drag's undo action
    /// takes the step, and the page is shown as a nudge of everything is, moved from its picture
    /// and then drawn sharply, or the area of the move drawn again. False, having changed
    /// nothing, for any other move.
    [[nodiscard]] virtual bool DropMoveOfEverything(const CZM_SavedTransformsReading& read) = 0;
    virtual void TransformSelectionWithGrip(double dx, double dy, double dw, double dh, bool keepProportions,
                                            std::uint32_t flags)
        = 0;
    virtual void ScaleSelectionByFactors(double sx, double sy, bool keepProportions, std::uint32_t flags) = 0;
    virtual void RotateSelectionTo(double vx, double vy, std::uint32_t flags) = 0;
    virtual void RotateSelectionBy(double degrees) = 0;
    /// Direction 0 left, 1 right, 2 up, 3 down; one undoable step.
    virtual void NudgeSelection(int direction) = 0;
    virtual void DeleteSelectedNodes() = 0;
    [[nodiscard]] virtual bool GetSelectionViewRect(ZM_RECT& rect) const = 0;
    /// Forgets the area the last drag step repainted.
    virtual void ClearTransformDirtyRect() = 0;

    // ---- The page's objects
    /// The children of the page's root whose boxes may meet `box` (1/96 inch), in the root's
    /// order, as the index the view culls by finds them: every one that does, and maybe a few
    /// more. Null for a canvas that keeps no such index: every child is to be asked.
    virtual const std::vector<CZM_TalvoObject*>* RootChildrenNear(const CZM_TalvoObject& root,
                                                                  const CZM_Bounds& box)
    {
        (void)root;
        (void)box;
        return nullptr;
    }
    /// RootChildrenNear where the index stands for the root's children as they are, so that it
    /// reads no object to answer; null otherwise.
    virtual const std::vector<CZM_TalvoObject*>* RootChildrenNearAsKept(const CZM_TalvoObject& root,
                                                                        const CZM_Bounds& box)
    {
        (void)root;
        (void)box;
        return nullptr;
    }

    // ---- Feedback drawing
    /// The surface a tool draws its feedback on: what the view shows.
    virtual CZM_DrawContext& GetComposedView() = 0;
    /// Wipes the tool's feedback: the composed view shows the objects layer again, all of it or
    /// only the area (view pixels).
    virtual void ClearFeedback() = 0;
    virtual void ClearFeedback(double left, double top, double width, double height) = 0;
    /// Draws the objects layer again from the document, for a tool that changed objects in place.
    virtual void RedrawObjectsLayer() = 0;
    /// Where drawing the objects may reach (1/96 inch), taken before an edit of them; nothing when
    /// only a redraw of the whole view is right after it.
    virtual std::optional<CZM_Bounds> ReachBeforeEdit(std::span<CZM_TalvoObject* const> objects) const = 0;
    /// After the page's tree passed groups' matrices to their members, changing nothing drawn (the
    /// tree had `revisionBefore`): the objects layer that showed the page then, and a stand-in
    /// then being drawn sharply for it, still show it.
    virtual void KeepLayerThroughMatricesPassed(std::uint64_t revisionBefore) = 0;
    /// Every drawing into the objects layer, counted: a reach taken before an edit still stands for
    /// the layer while the count is the same.
    virtual std::uint64_t ObjectsLayerDrawCount() const = 0;
    /// After that edit: draws again only the part of the view `before` and the objects' reach now
    /// cover, and shows the result as Redraw(0) does.
    virtual void RedrawEdited(const CZM_Bounds& before, std::span<CZM_TalvoObject* const> objects) = 0;
    /// RedrawEdited after objects that each only moved by `by` (1/96 inch) and look alike moved:
    /// they reach where they reached before, moved by as much, and none of them is read again.
    /// `meanwhile` (may be empty), which may only read the objects, runs on the calling thread
    /// while the drawing threads draw the area, or after the drawing where it takes no threads.
    /// With `meanwhile`, after KeepPictureBeforeMovingEverything, the move may be shown from the
    /// page's picture moved and drawn sharply after, as a nudge of everything shows it.
    virtual void RedrawMoved(const CZM_Bounds& before, CZM_PointD by, const std::function<void()>& meanwhile)
        = 0;
    /// Before a drag's release moves every object of the page the way RedrawMoved shows it (a
    /// page in one group): keeps the objects layer's picture of the page as it is for the move's
    /// undo, as a nudge of everything keeps it. False, keeping nothing, where the selection is not
    /// everything or the layer no longer shows the page.
    virtual bool KeepPictureBeforeMovingEverything() = 0;
    /// Right after that move's RedrawMoved, its step `step` recorded on top of the undo stack (null
    /// where none was): the pictures on either side of the step stand for its undo and redo.
    virtual void KeepPicturesAcrossMovingEverything(const CZM_UndoAction_Talvo* step) = 0;
    /// Copies the objects layer onto the context, at the same place.
    virtual void PaintObjectsLayer(CZM_DrawContext& context) = 0;
    /// Copies the mat layer onto the context, within its clip.
    virtual void PaintMatLayer(CZM_DrawContext& context) = 0;
    /// A spare surface of the view's size; see the header's comment.
    virtual CZM_DrawContext& GetScratchLayer() = 0;
    /// Scales and translates the context so that drawing in 1/96 inch lands on the view.
    virtual void ApplyViewTransform(CZM_DrawContext& context) const = 0;
    /// Draws the object on the composed view under the view's transform, as its Draw with these
    /// flags and colours does there (the outline of the object under the pointer).
    virtual void DrawFeedbackObject(CZM_TalvoObject& object, CZM_DrawFlags flags, std::uint32_t a,
                                    std::uint32_t b)
        = 0;
    /// The selection's frame and grips, the distort tool's envelope, the crop tool's frame.
    virtual void DrawSelection(CZM_DrawContext& context) = 0;
    virtual void DrawEnvelopeFrame(CZM_DrawContext& context) = 0;
    virtual void DrawCropFrame(CZM_DrawContext& context, const CZM_Bounds& crop) = 0;
    /// The pointer markers on the rulers; with the flag the whole view is put on screen too.
    virtual void DrawRulerMarkers(bool invalidate) = 0;
    /// The overlay rectangle in 1/96 inch (the rubber band or the caret).
    virtual void SetRubberBandRect(double x0, double y0, double x1, double y1) = 0;
    /// Redraws the page and the selection; flag bit 1 paints the mat again first.
    virtual void Redraw(int flags) = 0;
    /// After only the selection changed: shows the new frame as Redraw(0) would, drawing the
    /// objects again only when their layer does not show the page as it is.
    virtual void RedrawSelectionChange() = 0;
    /// Puts the composed view on the screen at the next paint.
    virtual bool Invalidate() = 0;

    // ---- Text caret
    virtual void SetBlinkTimer(bool on) = 0;
    virtual bool IsBlinking() const = 0;
    virtual void RestoreTextCaret() = 0;
    virtual void UpdateTextCaret() = 0;
    virtual CZM_CanvasToolMode GetToolMode() const = 0;

    // ---- Cursor and grips
    virtual void SetCursor(int id, bool forced) = 0;
    /// 0 basic, 1 advanced scale, 2 advanced rotate and skew.
    virtual int GetGripSet() const = 0;
    virtual void SetGripSet(int set) = 0;

    // ---- Keyboard state now, whatever event is being handled
    static bool IsShiftKeyDown();
    static bool IsControlKeyDown();
    static bool IsCommandKeyDown();
    static bool IsOptionKeyDown();
    static bool IsSpaceKeyDown();
    /// Watches the space bar for the whole program (Qt can be asked for the modifiers only);
    /// installed once, by the first canvas that attaches.
    static void InstallKeyWatch();

protected:
    // A canvas is never deleted through the interface.
    ~CZM_TalvoToolCanvas() = default;
};
