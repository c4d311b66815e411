// CZM_TalvoControlMatUI: the canvas of the workspace window. It shows the current page of the
// current document over a picture of the cutter's mat, with rulers along the top and left edges,
// converts between view pixels and document inches at the current zoom and scroll position, and
// routes pointer, wheel, key and gesture events to the current tool.
//
// Units: view coordinates are integer pixels of the canvas view (conversions truncate toward
// zero); document coordinates are inches; 96 x zoom view pixels make an inch; object geometry is
// in 1/96 inch. The canvas draws into cairo image surfaces (CZM_DrawContext) and its Qt widget only
// copies the composed surface to the screen in its paint event.
//
// The canvas owns its surfaces, cursors, grip icons, context menus, tool box, the temporary tool
// stack and the drag record; it holds the workspace (never owned) through the abstract
// CZM_TalvoWorkspaceUI only.
//
// Implementation by concern, one file each:
//   canvas/view/control_mat_ui.cpp        construction, layout, conversions, selection notices
//   canvas/view/canvas_events.cpp         pointer, wheel, key and gesture routing, key states
//   canvas/view/canvas_zoom.cpp           zoom, scrolling and the scroll view protocol
//   canvas/view/canvas_render.cpp         surfaces, redraw, invalidation, overlay objects
//   canvas/view/step_pictures.cpp         objects added on top, pictures kept around a step
//   canvas/view/kept_views.cpp            views kept across zoom steps
//   canvas/view/canvas_mat.cpp            mat picture, grid and the mat's own scale
//   canvas/view/canvas_rulers.cpp         view rulers and pointer markers
//   canvas/view/canvas_caret.cpp          text caret and overlay rectangle
//   canvas/view/canvas_preview.cpp        cut and page previews
//   canvas/view/tool_switching.cpp        current tool and the temporary-tool stack
//   canvas/view/selection_transforms.cpp  interactive moves, scales, rotations and nudges
//   canvas/view/canvas_cursors.cpp        cursors, grip icons and context menus
//   canvas/view/selection_frame.cpp       selection frame, grips, envelope and crop frame
//
// The tools see the canvas through CZM_TalvoToolCanvas (canvas/tools/tool_canvas.h), which it
// implements, and the canvas sees its tools through CZM_ToolBox (canvas/tools/tool_box.h).
#pragma once

#include "canvas/tools/tool_canvas.h"
#include "canvas/view/beside_thread.h"
#include "canvas/view/draw_cost_line.h"
#include "canvas/view/selection_frame_picture.h"
#include "document/tool_data.h"
#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "geometry/paths/path_flags.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "ui/base/rect.h"
#include "ui/controls/control.h"

#include <QImage>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class CZM_CanvasCullIndex;
class CZM_CanvasInputMethod;
class QFont;
class CZM_TalvoWorkspaceUI;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoSelection;
class CZM_MovingSelection;
class CZM_TalvoDocument;
class CZM_TalvoToolUI;
class CZM_TalvoMatDragState;
class CZM_UndoAction;
class CZM_UndoAction_Talvo;
class CZM_WalkThreadsKeptOn;
class CZM_Cursor;
class CZM_Icon;
class CZM_Menu;
class CZM_CutPreviewHost;
class CZM_BandWorkers;
class CZM_CutPreviewJob;
class CZM_TalvoControlMatScrollView;
class QObject;
class QPainter;
class QRect;
class QTimer;

/// The screen surface's pixels as an image without a copy, at its device pixel ratio; null
/// without a surface. Valid until the surface is drawn on or made again.
QImage ScreenImage(CZM_DrawContext& source);
struct CZM_KeyEvent;
struct CZM_TalvoMatStyle;

/// Flags of SetMatSize, SetMaterialSize, SetOrientation and ApplyLayout. Callers pass
/// MaterialVertical when the document's mat is vertical and MatHorizontal otherwise, plus Repaint.
enum class CZM_MatLayoutFlags : std::uint32_t {
    None = 0,
    MatHorizontal = 0x1,  // the first mat size runs along x
    MaterialVertical = 0x2,  // the second material size runs along x
    Repaint = 0x4,  // paint the mat and redraw everything
};
template <> struct CZM_IsFlagSet<CZM_MatLayoutFlags> : std::true_type { };

/// What FlushPendingDraw does next, and what the paint event copies to the screen; every paint
/// event sets it back to Document.
enum class CZM_PendingDraw : int {
    Document = 0,  // draw the document and the selection again
    ComposedView = 3,  // the composed view is up to date: copy it (1 and 5 mean the same)
    Nothing = 2,
    Caret = 4,  // copy the composed view and draw the blinking caret over it
    Snapshot = 6,  // show the background snapshot
    InvalidateOnly = 7,
    SnapshotDocument = 8,  // like Document, drawn into the background snapshot
};

/// The key codes the canvas's special-key handler understands; Qt keys map onto them.
namespace CanvasKey {
inline constexpr int Enter = 3;
inline constexpr int Backspace = 8;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Left = 28;
inline constexpr int Right = 29;
inline constexpr int Up = 30;
inline constexpr int Down = 31;
inline constexpr int Space = 32;
inline constexpr int ForwardDelete = 127;
}  // namespace CanvasKey

/// How a canvas made without a dialog is shown (CreateDetached).
enum class CZM_CanvasViewKind : int { Window = 0, Offscreen = 1 };

/// Whether the tool types text: straight, vertical, on a path or on an arc.
bool IsTextToolKind(CZM_ToolKind kind);

/// Overlay object lists drawn over the page (AddOverlayObject).
enum class CZM_OverlayList : int { A = 0, B = 1, C = 2 };

class CZM_TalvoControlMatUI : public CZM_Control, public CZM_TalvoToolCanvas {
public:
    static constexpr double kMinZoom = 0.01;
    static constexpr double kMaxZoom = 100.0;
    /// The zoom factor of one notch of the wheel with Ctrl.
    static constexpr double kWheelZoomStep = 1.2;

    explicit CZM_TalvoControlMatUI(CZM_TalvoWorkspaceUI* workspace);
    ~CZM_TalvoControlMatUI() override;

    // ---- Construction, layout and accessors (control_mat_ui.cpp) -------------------------------

    /// Creates the canvas's own scroll view widget in the dialog at the bounds.
    bool Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                std::string_view title) override;
    /// Creates the widget with no parent, sized width x height: one that is laid out but never
    /// shown, without bars, for pictures made off screen, or a view with scroll bars for a window
    /// to take in (ReplaceWith a placeholder).
    bool CreateDetached(int width, int height, CZM_CanvasViewKind kind = CZM_CanvasViewKind::Offscreen);
    /// Loads grips, cursors and context menus and lays out a 12 x 6 inch mat until the workspace
    /// sets the real one.
    bool OnAttach() override;
    bool GetClientRect(ZM_RECT& rect) const override;
    /// The full scrollable size: content plus twice the margins.
    void GetScrollPosition(int& x, int& y) const override;

    CZM_TalvoWorkspaceUI* GetWorkspace() const override { return workspace_; }
    /// The widget the canvas paints into (the scroll view's viewport).
    QWidget* GetViewRef() const override;
    /// Hands a command code to the workspace window's command handler.
    bool SendWorkspaceCommand(std::uint32_t command);

    /// Sizes in inches. Lays the mat out again; with Repaint paints the mat and redraws.
    void SetMatSize(double first, double second, CZM_MatLayoutFlags flags);
    void SetMaterialSize(double first, double second, CZM_MatLayoutFlags flags);
    void SetOrientation(CZM_MatLayoutFlags flags);
    void ApplyLayout(CZM_MatLayoutFlags flags);
    /// Whole inches of content; `rect` receives the content rectangle in pixels.
    void SetContentSize(int width, int height, ZM_RECT& rect);
    /// The content rectangle the sizes would have at zoom 1 with the current insets.
    void ComputeContentRect(int width, int height, ZM_RECT& rect) const;
    /// The view changed size: surfaces are made again and everything is repainted. False, so the
    /// platform continues its own handling.
    bool OnResize();
    void SetRulersVisible(bool visible, bool redraw);
    bool AreRulersVisible() const { return rulersVisible_; }

    int GetMarginLeft() const { return marginLeft_; }
    int GetMarginTop() const { return marginTop_; }
    int GetRulerWidth() const { return rulerWidth_; }
    int GetOriginX() const { return originX_; }
    int GetOriginY() const { return originY_; }
    double GetZoom() const override { return zoom_; }
    int GetScrollX() const override { return scrollX_; }
    int GetScrollY() const override { return scrollY_; }
    const ZM_RECT& GetScrollBounds() const { return contentRect_; }
    ZM_RECT GetBounds() const;
    int GetViewWidth() const { return viewWidth_; }
    /// Device pixels per view pixel of the screen the view is on; the surfaces hold that many.
    double GetDeviceScale() const { return deviceScale_; }
    int GetViewHeight() const { return viewHeight_; }
    bool IsMatHorizontal() const { return matHorizontal_; }
    /// Mat and material extents along the screen axes, inches.
    CZM_PointD GetMatExtent() const { return matExtent_; }
    CZM_PointD GetMaterialExtent() const { return materialExtent_; }
    /// Whole inches of laid-out content along x and y.
    int GetContentWidth() const { return contentWidth_; }
    int GetContentHeight() const { return contentHeight_; }
    int GetMatInset() const { return matInset_; }
    int GetOuterInset() const { return outerInset_; }
    int GetMatScaleTickLength() const { return matScaleTickLength_; }
    int GetMatScaleNumberSize() const { return matScaleNumberSize_; }
    const ZM_RECT& GetHorizontalRulerRect() const { return horizontalRulerRect_; }
    const ZM_RECT& GetVerticalRulerRect() const { return verticalRulerRect_; }

    // Conversions. View pixels <-> document inches at the current zoom and scroll position.
    void ViewToDocument(double vx, double vy, double& x, double& y) const override;
    void DocumentToView(double x, double y, double& vx, double& vy) const override;
    /// Both corners converted and truncated toward zero.
    ZM_RECT DocumentRectToView(const CZM_Bounds& inches) const override;
    /// A rectangle in 1/96 inch to view pixels, truncated toward zero.
    ZM_RECT DocumentIntRectToView(const ZM_RECT& pixels96) const;
    /// Inches to the document's display units: 1, 25.4 or 2.54.
    double GetUnitFactor() const override;
    /// The pointer now, in view pixels.
    void GetMouseInView(int& vx, int& vy) const;
    /// The pointer now, in view pixels, where it is over the view: inside it, in the window that
    /// has the pointer (not over another window on top of it).
    std::optional<CZM_Point<int>> GetMouseOverView() const;
    void GetMouseInDocument(double& x, double& y) const override;
    /// True when the view point lies on the laid-out content (edges included).
    bool HitTestDocument(double vx, double vy, double& x, double& y) const;

    /// The current tool selects everything it can (the Select All command).
    bool SelectAll();
    /// Clears the page's selection, redraws and tells the workspace.
    void DeselectAll();

    // ---- Event routing (canvas_events.cpp) -----------------------------------------------------
    // Pointer handlers take view pixels and KeyModifier bits; a true result means handled.

    bool OnMouseEntered();
    bool OnMouseExited();
    bool OnMouseDown(int x, int y, std::uint32_t modifiers);
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers);
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers);
    bool OnMouseUp(int x, int y, std::uint32_t modifiers);
    bool OnContextMenuClick(int x, int y);
    /// The workspace's double click: the current tool decides.
    bool OnMouseHover(int x, int y, std::uint32_t modifiers);
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers);
    bool OnTripleClick(int x, int y, std::uint32_t modifiers);
    /// Button 2 is the middle button: it pans with the hand tool for the press.
    bool OnOtherMouseDown(int x, int y, int button, std::uint32_t modifiers);
    bool OnOtherMouseDragged(int x, int y, int button, std::uint32_t modifiers);
    bool OnOtherMouseUp(int x, int y, int button, std::uint32_t modifiers);
    // Gestures: magnification relative to the start (1.0 unchanged); rotation in radians.
    bool OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers);
    bool OnMagnifyGestureEnd(int x, int y, double amount, std::uint32_t modifiers);
    bool OnMagnifyGesture(int x, int y, double amount, std::uint32_t modifiers);
    bool OnMagnifyGestureCancel(int x, int y, double amount, std::uint32_t modifiers);
    bool OnRotateGestureBegin(int x, int y, double amount, std::uint32_t modifiers);
    bool OnRotateGestureEnd(int x, int y, double amount, std::uint32_t modifiers);
    bool OnRotateGesture(int x, int y, double amount, std::uint32_t modifiers);
    bool OnRotateGestureCancel(int x, int y, double amount, std::uint32_t modifiers);
    /// Ctrl (or Alt) + wheel zooms about the pointer at (x, y), view pixels; without them false,
    /// and the scroll view scrolls.
    bool OnWheel(int delta, std::uint32_t modifiers, int x, int y);

    /// The tool's key handler first, then the single-letter tool shortcuts.
    bool OnRawKeyDown(const CZM_KeyEvent& event);
    /// One of the CanvasKey codes; false for any other character.
    bool OnSpecialKey(int character);
    bool OnArrowLeft();
    bool OnArrowRight();
    bool OnArrowUp();
    bool OnArrowDown();
    bool OnForwardDelete();
    bool OnBackspace();
    bool OnEnterKey();
    bool OnReturnKey();
    bool OnEscapeKey();
    /// The CanvasKey code of a Qt key, or 0.
    static int SpecialKeyCode(int qtKey);

    // ---- Zoom and scrolling (canvas_zoom.cpp) --------------------------------------------------

    /// Zoom is kept within kMinZoom..kMaxZoom; the mat is laid out again.
    void SetZoom(double zoom);
    /// Sets the zoom and scrolls the document point (inches) to the middle of the view.
    void ZoomAtPoint(double zoom, double x, double y);
    /// Sets the zoom and the scroll as ZoomAtPoint does, for a caller that repaints the view
    /// next: nothing is drawn at the new zoom until that repaint.
    void ZoomAtPointBeforeRepaint(double zoom, double x, double y);
    /// Fits the rectangle (1/96 inch) into the view; the zoom used.
    double ZoomToRect(const CZM_Bounds& pixels96) override;
    /// The zoom at which the whole mat with its margins fits the view; not applied.
    double ZoomToFitMat() const;
    /// The view now shows the mat as ZoomToFitMat fits it. While its zoom, its scroll and the mat
    /// stay as they are, a change of the view's size fits the mat again, through the workspace:
    /// a fit taken before the window reached its size (the window manager's frame arriving, a
    /// panel laid out late) so shows what a fit taken after it gives.
    void HoldFit();
    /// The scroll view asks for the content size and position.
    void OnGetScrollInfo(int& imageWidth, int& imageHeight, int& x, int& y);
    /// The scroll view scrolled: take the position and repaint.
    void OnScrollTo(int x, int y);
    /// Sets the scroll position (negative becomes 0) and tells the scroll view.
    void SetScrollPosition(int x, int y) override;
    /// Sets the scroll position (kept within the scroll range), for a caller that repaints the
    /// view next: the scroll bars follow it, and nothing is drawn at it until that repaint.
    void SetScrollPositionBeforeRepaint(int x, int y);
    void PostScrollInfoChanged();
    void UpdateAfterScroll() override;
    void GetScrollRange(int& width, int& height) const;
    void SetScrollRange(int width, int height);
    void GetViewCenterInDocument(double& x, double& y) const;
    void GetVisibleMatCenter(double& x, double& y) const override;
    void GetNewObjectPosition(double& x, double& y) const;
    /// True when the document point (inches) is in the visible part; scrolls nothing.
    bool IsDocumentPointVisible(double x, double y) const;

    // ---- Rendering (canvas_render.cpp) ---------------------------------------------------------

    /// The canvas's main repaint after document changes; flag bit 1 paints the mat again first.
    void Redraw(int flags) override;
    void RedrawSelectionChange() override;
    /// Where drawing the objects may reach, 1/96 inch: their boxes and those of the groups they
    /// lie in, with where their shadows and decorations paint, widened by their strokes (PaintReach).
    /// Taken before an edit of the objects, it answers nothing when only a redraw of the whole
    /// view is right: the objects layer does not show the page as it is, or one of the objects
    /// paints what its reach does not hold (pattern fills, texts on paths or edited
    /// inside a group).
    std::optional<CZM_Bounds> ReachBeforeEdit(std::span<CZM_TalvoObject* const> objects) const override;
    /// ReachBeforeEdit of the listed objects, where `widestStrokes` may hold an object's widest
    /// stroke as the caller has just read it (PaintReachOf).
    std::optional<CZM_Bounds> ReachBeforeEdit(std::span<CZM_TalvoObject* const> objects,
                                              std::span<const std::optional<double>> widestStrokes) const;
    std::uint64_t ObjectsLayerDrawCount() const override { return objectsLayerDraws_; }
    /// After the edit: draws again the part of the view that `before` and the edited objects'
    /// reach now cover, over the rest of the objects layer, and shows the result as Redraw(0)
    /// does. Every pixel comes out as a redraw of the whole view draws it.
    void RedrawEdited(const CZM_Bounds& before, std::span<CZM_TalvoObject* const> objects) override;
    void RedrawMoved(const CZM_Bounds& before, CZM_PointD by,
                     const std::function<void()>& meanwhile) override;
    bool KeepPictureBeforeMovingEverything() override;
    void KeepPicturesAcrossMovingEverything(const CZM_UndoAction_Talvo* step) override;
    /// RedrawEdited after every object of the page moved by `by` (1/96 inch) in one batch: they
    /// now reach where they reached before, moved by it. `meanwhile`, which may only read the
    /// objects, runs on the calling thread while the drawing threads draw the part, or after the
    /// drawing where it takes no threads. With `keptOn`, the keeping of the batch's threads on
    /// their cores, those threads draw the part's bands beside `meanwhile` in place of the drawing
    /// threads.
    void RedrawMovedWhile(const CZM_Bounds& before, CZM_PointD by, const std::function<void()>& meanwhile,
                          const CZM_WalkThreadsKeptOn* keptOn);
    /// In place of RedrawMovedWhile, where the last such area took movedAreaPictureThreshold_ or
    /// more to draw and the picture of the page before the move is kept (KeepPictureBeforeMove):
    /// shows the picture of the selection moved at once, `meanwhile` run beside its making as
    /// RedrawMovedWhile runs it, and draws the area exactly right after the view has painted
    /// that. False, showing nothing and running nothing, where it does not.
    bool ShowMovedAreaFromPicture(const CZM_Bounds& before, CZM_PointD by,
                                  const std::function<void()>& meanwhile);
    /// Where the objects of a batch move reach after it, read by the moved picture's bands beside
    /// their rows: `band(band, bands)` reads one band's share of the objects on its thread, and
    /// `before`, once every band is done, gives where they reached before the move by `by` (1/96
    /// inch), or nothing where one reaches nowhere known.
    struct MovedReachRead {
        std::function<void(int band, int bands)> band;
        std::function<std::optional<CZM_Bounds>()> before;
        CZM_PointD by;
    };
    /// Before a batch move of everything by about `by` whose objects' boxes lie within `boxes`
    /// (1/96 inch): whether its area will be shown from the picture kept before it, as
    /// ShowMovedAreaFromPicture shows it, so that the batch may leave their reach to the picture's
    /// bands.
    bool MovedAreaWillShowFromPicture(const CZM_Bounds& boxes, CZM_PointD by) const;
    /// ShowMovedAreaFromPicture after such a batch, the objects' reach read beside the picture
    /// (`read`) and `meanwhile` run beside it. Where the area read is not one to draw alone after
    /// all, the whole view is drawn again at once, as RedrawMovedWhile would draw it.
    void ShowMovedAreaReadBeside(const MovedReachRead& read, const std::function<void()>& meanwhile);
    /// The area of a batch move of everything by `by` shown as the page allows: from the picture
    /// kept before it (`keptBefore`, ShowMovedAreaFromPicture), or else drawn again at once
    /// (RedrawMovedWhile, with `keptOn`, or none); `meanwhile` runs beside either.
    void ShowMovedArea(const CZM_Bounds& before, CZM_PointD by, bool keptBefore,
                       const std::function<void()>& meanwhile, const CZM_WalkThreadsKeptOn* keptOn);
    /// Where the objects reached before a move of them all by `by` and reach after it, 1/96 inch.
    CZM_Bounds MovedReach(const CZM_Bounds& before, CZM_PointD by) const;
    /// A move shown from its picture whose area is still to be drawn is drawn now: before a
    /// command or another move acts on the page, the objects layer shows it exactly.
    void DrawMoveShownFromPicture();
    /// The objects layer, the mat under it and the overlay lists on it show the current page
    /// exactly as it is now: a part of it may be drawn again alone after an edit.
    bool ObjectsLayerShowsPage() const;
    /// The objects layer shows the current page as it is now everywhere but in the part where
    /// RedrawOverlays drew the overlay lists over it; RedrawArea draws that part again as well.
    bool ObjectsLayerShowsPageBesideOverlays() const;
    /// After the page's tree moved matrices from groups to their members and changed nothing
    /// drawn (the tree had `revisionBefore`): the objects layer that showed the page then, and a
    /// stand-in then being drawn sharply for it, show it as it is now.
    void KeepLayerThroughMatricesPassed(std::uint64_t revisionBefore) override;
    /// After the overlay lists changed: draws again only where they were and are, with the
    /// selection that the copies list stands in for, when the objects layer showed the page as it
    /// is beside the overlays; otherwise the whole view.
    void RedrawOverlays();
    /// The objects layer shows the current page as it is now, or a stand-in for it (moved or
    /// scaled) while the page is drawn sharply: a picture of the page that a move of all of it
    /// may move.
    bool ObjectsLayerPicturesPage() const;
    /// After a step that moved each of the page's `moved` objects by `offset` (1/96 inch), taken
    /// while ObjectsLayerPicturesPage held: shows the page's picture moved, then draws the page
    /// sharply in slices, as a nudge of everything does. False, with nothing drawn, when the page
    /// draws quickly or the step moved fewer objects than the page holds.
    bool ShowPageMoved(CZM_PointD offset, std::size_t moved);
    /// Draws again the part of the view that `reach` (1/96 inch) covers, over the rest of the
    /// objects layer, which showed the page as it was before an edit that changed nothing outside
    /// `reach`; then shows the result as Redraw(0) does.
    void RedrawArea(const CZM_Bounds& reach);
    /// After a step that only put `added` over everything the current page held at tree revision
    /// `revisionBefore`, as the root's last children in their order: when the objects layer showed
    /// the page at that revision, paints them over it as the end of a whole drawing paints them,
    /// keeps the picture it replaces for the undo of `step` (the step just recorded; null keeps
    /// nothing), and shows the result as Redraw(0) does. False, with nothing drawn, otherwise.
    bool RedrawAdded(std::span<CZM_TalvoObject* const> added, std::uint64_t revisionBefore,
                     const CZM_UndoAction* step);
    /// After `step` (just recorded) took objects off the current page and changed nothing drawn
    /// outside `reach` (1/96 inch): when the objects layer showed the page at tree revision
    /// `revisionBefore`, keeps the layer for the undo of the step, draws the part again as
    /// RedrawArea does and shows it. False, with nothing drawn, otherwise.
    bool RedrawRemoved(const CZM_Bounds& reach, std::uint64_t revisionBefore, const CZM_UndoAction* step);
    /// Before undoing (`undo`) or redoing `step`: whether the picture kept on the step's other side
    /// shows the page as that will leave it. It does while the objects layer shows the page as the
    /// step's last do, undo or redo left it, nothing was drawn into the layer or the mat since,
    /// and the view and the drawing's settings are those both pictures were drawn with; or while
    /// the step is a move of everything shown from its picture whose area is still to be drawn
    /// (MoveShownStandsFor). Any other such move is drawn first.
    bool ArmPictureAcross(const CZM_UndoAction* step, bool undo);
    /// While the armed step is undone or redone, beside what reads or changes no picture of the
    /// canvas (the batch that moves the objects): puts the kept picture in the objects layer's
    /// place, the layer as it is kept aside, for ShowPictureAcross. Nothing where none is armed.
    void PlacePictureAcross();
    /// After the armed step was undone or redone, `alone` where it was applied alone on the page
    /// shown: shows the kept picture as the objects layer, as Redraw(0) does, and keeps the one it
    /// replaces for the way back. False, with nothing drawn and the layer as it was before the
    /// step, when the step was not applied alone or anything was drawn in between.
    bool ShowPictureAcross(const CZM_UndoAction* step, bool alone);
    /// Called after RedrawAdded or ShowPictureAcross showed a step: what the window shows beside
    /// the canvas after a redraw follows the step too.
    void SetStepShown(std::function<void()> shown) { stepShown_ = std::move(shown); }
    /// Performs what the pending flag asks and resets it.
    void FlushPendingDraw();
    void SetPendingDrawMode(CZM_PendingDraw mode);
    CZM_PendingDraw GetPendingDrawMode() const { return pendingDraw_; }
    /// Copies the composed view to the painter (the widget's paint event).
    void OnDraw(QPainter& painter, const QRect& area);
    /// A copy of the composed view at device resolution, its device pixel ratio set.
    QImage CopyViewImage() const;
    /// Writes the background snapshot as a PNG scaled to fit 240 x 240.
    [[nodiscard]] bool CreatePreviewImage(const std::filesystem::path& file) const;
    /// The canvas takes ownership; an unknown list drops the object.
    void AddOverlayObject(std::unique_ptr<CZM_TalvoObject> object, CZM_OverlayList list);
    /// Empties the three lists and deletes their objects.
    void ClearOverlayObjects();
    /// Empties the three lists and hands their objects back (lists A, B, C in order).
    std::vector<std::unique_ptr<CZM_TalvoObject>> ReleaseOverlayObjects();
    bool Invalidate() override;
    void InvalidateAll();
    /// Null rect with the flag: the rulers only; null rect without it: the whole view.
    void InvalidateRect(const ZM_RECT* rect, bool withRulers);
    void SetNeedsDisplay();
    void SetNeedsDisplayInRect(const ZM_RECT& rect);
    void RedrawAll();
    void InvalidateOverlay();
    /// Scales and translates the context so that drawing in 1/96 inch lands on the view.
    void ApplyViewTransform(CZM_DrawContext& context) const override;
    void DrawDocument(CZM_DrawContext& context, int mode);
    void DrawPageObjects(CZM_TalvoPage* page, CZM_DrawContext& context, int mode);
    /// Draws an object and what it holds, leaving out what lies outside `visible` (1/96 inch). In a
    /// `band` of a drawing on several threads, a plain shape is left out where its painting touches
    /// no pixel of the band, so that those near the edge between two bands are not painted by both.
    void DrawObjectTree(CZM_TalvoObject* object, CZM_DrawContext& context, int mode,
                        const CZM_Bounds& visible, bool band = false) const;
    /// A drawing of the page is split into at most this many bands of the view, each drawn on a
    /// thread of its own; 1 draws on the calling thread alone.
    static constexpr int kMaxDrawThreads = 8;
    /// Bands lower than this, view pixels, are not worth a thread of their own.
    static constexpr int kMinBandHeight = 64;
    /// Columns narrower than this, view pixels, are not worth a thread of their own: a column of
    /// a low strip of many small shapes holds its share of them, and walks the strip's list for it.
    static constexpr int kMinColumnWidth = 32;
    /// A part of the view lower than two bands is drawn in columns when it holds this many.
    static constexpr std::size_t kManyPartObjects = 2048;
    void SetDrawThreads(int count);
    void DrawOverlayListA(CZM_DrawContext& context, int mode);
    void DrawOverlayListB(CZM_DrawContext& context, int mode);
    void DrawOverlayListC(CZM_DrawContext& context, int mode);
    /// Makes the composed view again at the view size.
    void ResizeViewContext();

    CZM_DrawContext& GetObjectsLayer() { return objectsLayer_; }
    const CZM_DrawContext& GetMatLayer() const { return matLayer_; }
    CZM_DrawContext& GetComposedView() override { return composedView_; }
    CZM_DrawContext& GetBackgroundSnapshot() { return BackgroundSnapshot(); }
    CZM_DrawContext& GetScratchLayer() override { return ScratchLayer(); }

    // Tool feedback (tool_feedback.cpp).
    void ClearFeedback() override;
    void ClearFeedback(double left, double top, double width, double height) override;
    void RedrawObjectsLayer() override;
    void PaintObjectsLayer(CZM_DrawContext& context) override;
    void PaintMatLayer(CZM_DrawContext& context) override;
    void DrawFeedbackObject(CZM_TalvoObject& object, CZM_DrawFlags flags, std::uint32_t a,
                            std::uint32_t b) override;
    /// DrawFeedbackObject of a plain group of many members in bands of rows on the drawing
    /// threads, each band drawing the members that may paint into it; false, with nothing drawn,
    /// where bands would not make the same pixels or not pay for their threads.
    bool DrawFeedbackMembersInBands(CZM_TalvoObject& group, CZM_DrawFlags flags, std::uint32_t a,
                                    std::uint32_t b);

    // ---- Scaled stand-ins and sharp redraws in slices (deferred_redraw.cpp) ---------------------

    /// A page whose whole drawing took longer than this, milliseconds, is shown after a zoom, a
    /// scroll or a resize first as its last picture scaled and moved into place, and after a move
    /// of everything as its picture moved, then drawn again sharply in slices between events; 0
    /// does it for every page. Unset, a move waits for a drawing of kMovedPictureAfterCpuMs of
    /// CPU time over all the threads that drew it, and a zoom, a scroll or a resize for one that
    /// lasted kStandInAfterMs and was dearer than kStandInCostFactor times the last stand-in,
    /// which is drawn again whole right after the paint where the page draws within
    /// kSharpWholeWithinMs.
    void SetDeferredDrawThreshold(double milliseconds)
    {
        movedPictureLine_.SetLine(milliseconds);
        SetStandInThreshold(milliseconds);
        sharpWholeWithinMs_ = 0.0;
        movedAreaLine_.SetLine(0.0);
    }
    /// A zoom, a scroll or a resize of a page whose whole drawing took longer than this,
    /// milliseconds, shows its stand-in first, whatever the stand-in costs; the sharp drawing
    /// follows as the page's drawing time chooses.
    void SetStandInThreshold(double milliseconds)
    {
        standInThreshold_ = milliseconds;
        standInCostFactor_ = 0.0;
    }
    /// A stand-in of a page whose whole drawing took less than this, milliseconds, is drawn again
    /// whole right after the paint, in place of kSharpWholeWithinMs; a slower page in slices. So
    /// is the area of a move of everything on a page slow to draw whole: the line it is held to.
    void SetSharpWholeWithin(double milliseconds)
    {
        sharpWholeWithinMs_ = milliseconds;
        movedAreaLine_.SetLine(milliseconds);
    }
    /// The slices of a slower page are drawn this long in each pass of the event loop, past an
    /// object of each band: an input that comes while they draw waits no longer for them,
    /// wherever the page's objects lie in the view.
    static constexpr std::chrono::microseconds kSharpPass {4000};
    /// That time in place of kSharpPass; 0 draws an object of each band a pass.
    void SetSharpPass(std::chrono::microseconds pass) { sharpPass_ = pass; }
    /// The slices of a slower page start this long after the view painted the stand-in,
    /// milliseconds: a frame, in which the next step of a turn of the wheel comes in and is shown
    /// before any slice.
    static constexpr int kSharpAfterPaintMs = 16;
    /// A page that takes longer to draw than a quarter of a frame is shown scaled at a zoom step:
    /// the step then shows as soon on any page. A quicker page is drawn within the step, where a
    /// stand-in would save little and show a blurred frame for it.
    static constexpr double kStandInAfterMs = 4.0;
    /// The stand-in of a page that draws whole within two frames is replaced by a whole drawing
    /// right after the view has painted it: the window is held no longer than by a drawing within
    /// the step, and the step shows first. A slower page is drawn in slices a frame after the
    /// paint, letting events through between them.
    static constexpr double kSharpWholeWithinMs = 33.0;
    /// The slices draw the page more dearly than a whole drawing does: a stand-in is worth it only
    /// where the whole drawing costs this many times what the last stand-in took.
    static constexpr double kStandInCostFactor = 2.0;
    /// A move of everything is shown from its picture only where a whole drawing would be slow
    /// enough to feel: the picture's slices draw the page once more than a whole drawing would.
    /// The line is of the drawing's CPU time summed over its threads, which a busy machine leaves
    /// about as it is, where the time until it ends varies twofold with the load: 10,000 squares
    /// over a full view take about 60 ms of it, 100,000 about 170.
    static constexpr double kMovedPictureAfterCpuMs = 100.0;
    /// A page once moved by its picture keeps moving so while its drawing costs this share of the
    /// line or more: the same page goes the same way from one step to the next.
    static constexpr double kMovedPictureKeptFactor = 0.5;
    /// A page whose move's area once took kSharpWholeWithinMs or more to draw (before any, its
    /// whole drawing) keeps its slices' way while an area takes this share of it or more: its time
    /// wanders with the load, and the same page goes the same way from one key to the next.
    static constexpr double kMovedAreaKeptFactor = 0.5;
    /// The CPU time of the latest whole drawing over all its threads, milliseconds, against the
    /// line of a move of everything shown from its picture.
    const CZM_DrawCostLine& MovedPictureLine() const { return movedPictureLine_; }
    /// What the latest area of a move of everything took until it was drawn, milliseconds (before
    /// any, the latest whole drawing), against the line within which it is drawn after the paint.
    const CZM_DrawCostLine& MovedAreaLine() const { return movedAreaLine_; }
    /// A move of everything whose area took this long to draw the last time, milliseconds, and
    /// kStandInCostFactor times what its moved picture took, shows that picture first: the view
    /// paints it at once, and the area is drawn again exactly right after the paint.
    static constexpr double kMovedAreaPictureAfterMs = 2.0;
    /// That threshold in place of kMovedAreaPictureAfterMs; 0 does it for every move of
    /// everything drawn again by its area, whatever the picture costs.
    void SetMovedAreaPictureThreshold(double milliseconds) { movedAreaPictureThreshold_ = milliseconds; }
    /// A scaled stand-in is shown and its sharp replacement is still being drawn.
    bool IsSharpening() const { return sharpening_.has_value(); }
    /// How many views zoom steps left are kept (ShowKeptView), and the bytes their surfaces take,
    /// those waiting to be used again included.
    std::size_t KeptViewCount() const { return keptViews_.size(); }
    std::size_t KeptViewsBytes() const;
    /// The sharp drawing under way draws only the area of a move shown from its picture.
    bool SharpensMovedAreaOnly() const { return sharpening_ && sharpening_->movedArea.has_value(); }
    /// Draws what is left of the sharp replacement at once and shows it.
    void FinishSharpening() override;

    // ---- The picture a drag of a large selection starts from (selection_picture_ahead.cpp) ----

    /// Drawn ahead, in the idle time after the view paints a selection of many objects: one slice
    /// draws bands of its rows until `until` (at least one band). True while rows are left.
    bool DrawSelectionPictureAheadSlice(std::chrono::steady_clock::time_point until);
    /// A picture drawn ahead shows the selection as it is now, every row of it drawn.
    bool HasSelectionPictureAhead();
    /// How long after it was asked for the next slice of a picture drawn ahead comes (ms); none
    /// where no slice is due.
    std::optional<int> SelectionPictureAheadWaitMs() const;
    /// The picture a press began is being drawn on the drawing threads beside the window's events.
    bool DrawsPictureBeside() const;
    /// Waits until the picture drawn beside is done, and runs the press's save if it is still
    /// due; every event but the pointer's motion and the paints waits so, and every call that may
    /// read or change what it is drawn from.
    void JoinPictureBeside() override;
    /// Ends the picture drawn beside without the bands not yet begun, and lets go of it.
    void DropPictureBeside();
    bool DropPressSave() override;
    /// Steps that paint the page's picture moved in place of the selection's, counted.
    std::uint64_t StandInStepsShown() const { return standInSteps_; }
    /// Called on the drawing thread before a picture drawn beside begins (tests hold it there).
    std::function<void()> beforePictureBeside;

    // ---- Mat picture, grid and mat scale (canvas_mat.cpp) --------------------------------------

    /// Paints the mat picture into the context and draws the rulers; the mat layer is painted in
    /// bands on the drawing threads.
    void DrawMat(CZM_DrawContext& context);
    /// The mat picture of the cutter's style, without the rulers.
    void PaintMatStyle(const CZM_TalvoDocument& document, CZM_DrawContext& context);
    /// Paints the mat layer in bands, each on a thread; false, with nothing painted, when the
    /// view is too small to split.
    bool PaintMatLayerInBands(const CZM_TalvoDocument& document);
    void DrawMatStyleDefault(CZM_DrawContext& context);
    void DrawMatStyleNamed(std::string_view label, CZM_DrawContext& context);
    /// Paints the mat for the style and completes the style's rectangles. Returns with the
    /// context saved once and translated by the scroll position; the caller restores it.
    void PaintMatPicture(CZM_TalvoMatStyle& style, CZM_DrawContext& context);
    // Rectangles in pixels of the mat layer before scrolling.
    void DrawGrid(const ZM_ImageRect& grid, std::uint32_t minorColor, std::uint32_t majorColor,
                  CZM_DrawContext& context);
    void DrawCenterGuide(const ZM_ImageRect& grid, std::uint32_t minorColor, std::uint32_t majorColor,
                         CZM_DrawContext& context);
    void DrawRulerTicks(const ZM_ImageRect& inner, const ZM_ImageRect& band, std::uint32_t tickColor,
                        double k, CZM_DrawContext& context);
    void DrawRulerScale(const ZM_ImageRect& inner, const ZM_ImageRect& band, std::uint32_t numberColor,
                        double k, CZM_DrawContext& context);
    /// The label in the four corners of the rectangle.
    void DrawRulerLabel(std::string_view text, const ZM_ImageRect& rect, std::uint32_t color, double k,
                        CZM_DrawContext& context);

    // ---- View rulers (canvas_rulers.cpp) -------------------------------------------------------

    /// Repaints both ruler strips.
    void DrawRulers();
    /// Copies the rulers onto the composed view and draws the pointer markers where the pointer
    /// is over the view, none elsewhere; with the flag everything is invalidated afterwards.
    /// Where the view was zoomed, scrolled or laid out again since the status bar last showed
    /// the pointer, it shows the page point now under the pointer, or nothing.
    void DrawRulerMarkers(bool invalidate) override;
    /// The pointer's place on the view may have changed without a motion event: the window or
    /// the view moved under it, or it came or went. The markers and the status bar's position
    /// follow it, and only the rulers are repainted, where the markers moved.
    void FollowPointer();
    /// Where the markers last drawn mark the pointer, document inches; none while they mark
    /// nothing (the pointer not over the view, or the rulers hidden).
    std::optional<CZM_PointD> GetRulerMarks() const { return rulerMarks_; }

    // ---- Text caret and overlay rectangle (canvas_caret.cpp) -----------------------------------

    void SetBlinkTimer(bool on) override;
    bool IsBlinking() const override { return caretTimer_ != nullptr; }
    void RestoreTextCaret() override;
    void UpdateTextCaret() override;
    /// After an undo or redo in a text tool, which ended the typing under way: the page's single
    /// selected text, which the next letter goes into, shows its caret blinking again. Nothing in
    /// another tool, or without such a text.
    void ResumeTextCaret();
    /// The overlay rectangle in 1/96 inch (the rubber band or the caret).
    void SetRubberBandRect(double x0, double y0, double x1, double y1) override;
    CZM_Bounds GetRubberBandRect() const { return overlayRect_; }
    /// The overlay rectangle grown by 8 units on every side, normalised.
    const ZM_RECT& GetOverlayDirtyRect() const { return overlayDirtyRect_; }
    /// The blink: marks the objects area for repaint.
    void InvalidateObjects();

    // ---- The desktop's input method (canvas_input_method.cpp) ----------------------------------

    /// Whether text typed through the input method goes into a text here: a text tool is chosen
    /// on a page.
    bool TakesTypedText() const;
    /// The caret in view pixels, beside which the input method shows its candidates.
    QRect CaretRectInView() const;
    /// The input method's text: `commit` goes in as letters typed at the keyboard do, `preedit`
    /// (being composed, not yet in the text) shows at the caret until the next call.
    void OnInputMethodText(std::u16string_view commit, std::u16string_view preedit);
    /// The text being composed, empty when none.
    std::u16string_view GetPreedit() const { return preedit_; }
    /// Tells the input method that the caret moved or the tool changed.
    void NotifyInputMethod();
    /// The blink's tick: the caret's old and new places are painted again, the caret shown or not.
    void InvalidateCaret();
    void RedrawWithTextCaret();
    void BlitWithTextCaret(QPainter& painter);
    CZM_CanvasToolMode GetToolMode() const override { return toolMode_; }
    void SetToolMode(CZM_CanvasToolMode mode) { toolMode_ = mode; }
    bool IsCaretVisible() const { return caretVisible_; }

    // ---- Cut and page previews (canvas_preview.cpp) --------------------------------------------

    /// Shows the jobs (not owned; they must outlive the preview) over the mat; no tool gets pointer
    /// events until EndCutPreview or SelectTool.
    void ShowCutJobPreview(const CZM_CutPreviewJob* job, const CZM_CutPreviewJob* secondJob, int flags);
    /// Registration marks and printer page for the previews and the marks display; null for none.
    void SetCutPreviewHost(CZM_CutPreviewHost* host) { previewHost_ = host; }
    /// The registration marks drawn over the page (a display setting that is never saved).
    void SetRegistrationMarksShown(bool shown) { registrationMarksShown_ = shown; }
    bool AreRegistrationMarksShown() const { return registrationMarksShown_; }
    void ShowPreview(int flags);
    void ShowPagePreview();
    void RenderPreview(CZM_DrawContext& context, int mode);
    void RenderLayers(CZM_DrawContext& context, int mode);
    void DrawToolModeBadge(CZM_DrawContext& context);
    void DrawPrintArea(CZM_DrawContext& context);
    void EndCutPreview();
    void SetPreviewIndex(int index) { previewIndex_ = index; }
    bool IsPreviewShown() const { return previewShown_; }

    // ---- Tool switching and temporary tools (tool_switching.cpp) --------------------------------

    /// Makes the kind current; `releaseStack` empties the temporary-tool stack first.
    void SelectTool(CZM_ToolKind kind, bool releaseStack);
    /// While held, SelectTool of the text tool already current, over a view that shows the page
    /// as it is, composes nothing: the text tools' marks are the selection's frame, which the
    /// view drawn last shows.
    void HoldViewThroughToolChoice(bool hold) { holdViewThroughToolChoice_ = hold; }
    /// False when the kind already is the top of the stack.
    bool PushToolKind(CZM_ToolKind kind);
    void PopTool();
    void PushHandTool();
    void SelectArrowTool() override;
    void SelectArrowNodeTool() override;
    void SelectZoomTool() override;
    void SelectZoomOutTool() override;
    bool PopTemporaryTool();
    bool OnSpaceKey();
    bool OnModifiersChanged(std::uint32_t modifiers);
    bool OnModifiersReleased();
    void RevertToDefaultTool();
    void SwitchZoomToZoomOut();
    bool BeginZoomGesture(int x, int y, double magnification, std::uint32_t modifiers) override;
    /// Before a command acts on the page: the tools end what they hold, and a move shown from its
    /// picture is drawn exactly.
    void ReleaseCurrentTools();
    /// ReleaseCurrentTools before undoing (`undo`) or redoing `step`, save that a move shown from
    /// its picture stays undrawn where the picture kept on the step's other side shows the page
    /// as that will leave it (MoveShownStandsFor): ArmPictureAcross then takes it up. The part of
    /// the view that the tools' end changed (1/96 inch) is left undrawn and returned, for the
    /// caller to draw with the part the step changes; nothing when the tools drew no part.
    std::optional<CZM_Bounds> ReleaseCurrentToolsBefore(const CZM_UndoAction* step, bool undo);
    bool HasTemporaryTool() const override;
    CZM_ToolKind GetBaseToolKind() const override;
    /// The tool just below the top of the stack and its kind; null with fewer than two kinds.
    CZM_TalvoToolUI* GetPreviousTool(CZM_ToolKind* kind) const override;
    CZM_TalvoToolUI* GetCurrentTool() const { return currentTool_; }
    CZM_ToolKind GetCurrentToolKind() const override { return currentToolKind_; }
    /// The canvas's tool object of a kind; null for a kind that names no tool.
    CZM_TalvoToolUI* GetTool(CZM_ToolKind kind) const override;
    CZM_ToolBox& GetToolBox() override { return *tools_; }

    // ---- Selection transforms (selection_transforms.cpp) ----------------------------------------

    void MoveSelectedNodesBy(double dx, double dy) override;
    void DragSelectionBy(double dx, double dy);
    void DragMoveSelection(double x, double y, std::uint32_t flags) override;
    void DrawMovingPictureBeforeTheFirstStep(std::function<void()> save) override;
    [[nodiscard]] bool DropMoveOfEverything(const CZM_SavedTransformsReading& read) override;
    /// Draws the selection with `flags` into `picture`, a surface over the view area `area` (view
    /// pixels), as one drawing on this thread would: in parts of the picture on the drawing
    /// threads where the page paints on threads and the picture is large enough to split.
    /// How a drag's steps draw the moving selection: outline, children, highlighted, no stones.
    static constexpr CZM_DrawFlags kMovingPictureFlags = CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents
        | CZM_DrawFlags::Highlight | CZM_DrawFlags::NoRhinestone;
    /// Rows above `fromRow` are drawn already: only the rest is drawn.
    void DrawSelectionPicture(CZM_TalvoSelection& selection, CZM_DrawContext& picture, const ZM_RECT& area,
                              CZM_DrawFlags flags, int fromRow = 0);
    /// The view area the picture of a selection whose box is `start` (inches) covers, drawn once
    /// the drag has moved it (dx, dy) view pixels: what shows of the selection then, with half a
    /// view's width and height to spare on each side.
    ZM_RECT MovingPictureArea(const CZM_Bounds& start, int dx, int dy) const;
    /// Hands the picture drawn ahead, its rows all drawn, to the drag's first step, where it
    /// shows the selection as it is now and covers `needed` (view pixels where the drag began).
    bool TakeSelectionPictureAhead(CZM_MovingSelection& moving, const ZM_RECT& needed);
    /// While the picture of the selection a press began is drawn beside, paints in its place the
    /// page's picture of the selection's area, moved (dx, dy) view pixels, onto `composed`: the
    /// objects layer's pixels there that are not the mat's. False, with nothing painted, where no
    /// picture is drawn beside, it is done, or the page's picture cannot stand for it.
    bool PaintSelectionStandIn(int dx, int dy, CZM_DrawContext& composed);
    /// Once the picture drawn beside is done: where the drag's latest step showed the page's
    /// picture in its place, shows the step again from the picture.
    void ShowMovingPictureDrawnBeside();
    void TransformSelectionWithGrip(double dx, double dy, double dw, double dh, bool keepProportions,
                                    std::uint32_t flags) override;
    void ScaleSelectionByFactors(double sx, double sy, bool keepProportions, std::uint32_t flags) override;
    void RotateSelectionTo(double vx, double vy, std::uint32_t flags) override;
    void RotateSelectionBy(double degrees) override;
    /// Direction 0 left, 1 right, 2 up, 3 down; one undoable step.
    void NudgeSelection(int direction) override;
    void DeleteSelectedNodes() override;
    void BeginDragTracking(double x, double y, int mode, std::unique_ptr<CZM_UndoAction_Talvo> undo) override;
    void EndDragTracking(bool popTool) override;
    [[nodiscard]] bool GetSelectionViewRect(ZM_RECT& rect) const override;
    /// Where the selection with its grips and the preview objects over it show on the screen
    /// (global pixels), cut to the view; none when nothing of them shows.
    std::optional<ZM_RECT> EditedAreaOnScreen() const;
    /// Where the mat shows on the screen (global pixels), cut to the view; none while the view
    /// is hidden or shows none of it.
    std::optional<ZM_RECT> MatAreaOnScreen() const;
    CZM_TalvoMatDragState& GetDragState() override;
    void ClearTransformDirtyRect() override { transformDirtyRect_ = {}; }
    const std::vector<CZM_TalvoObject*>* RootChildrenNear(const CZM_TalvoObject& root,
                                                          const CZM_Bounds& box) override;
    const std::vector<CZM_TalvoObject*>* RootChildrenNearAsKept(const CZM_TalvoObject& root,
                                                                const CZM_Bounds& box) override;

    // ---- Cursors, grip icons and context menus (canvas_cursors.cpp) -----------------------------

    void LoadCursors();
    void LoadGripIcons();
    void LoadGripImages();
    void SetCursor(int id, bool forced) override;
    int GetCursorId() const { return cursorId_; }
    /// 0 basic, 1 advanced scale, 2 advanced rotate and skew.
    void SetGripSet(int set) override;
    int GetGripSet() const override { return gripSet_; }
    /// Added to every pointer position forwarded to a tool; set with the cursor.
    void SetPointerOffset(int dx, int dy);
    /// Where the current cursor's tip lies from the pointer, view pixels.
    CZM_Point<int> GetPointerOffset() const { return {pointerDx_, pointerDy_}; }
    void ShowDocumentMenu(int globalX, int globalY);
    void ShowObjectMenu(int globalX, int globalY);

    // ---- Selection frame and grips (selection_frame.cpp) ----------------------------------------

    void DrawSelection(CZM_DrawContext& context) override;
    void DrawEnvelopeFrame(CZM_DrawContext& context) override;
    void DrawCropFrame(CZM_DrawContext& context, const CZM_Bounds& crop) override;

private:
    /// Draws the markers at the pointer's place (view pixels), none for no place; with the flag
    /// everything is invalidated afterwards, where the rulers are shown.
    void DrawRulerMarkersAt(std::optional<CZM_Point<int>> pointer, bool invalidate);
    /// Where the pointer's place (view pixels) or the page under it changed since the status bar
    /// last showed the pointer, shows there the page point under it in the document's units, or
    /// an empty field for no place; a drag's tool keeps the field to itself.
    void FollowPointerInStatusBar(std::optional<CZM_Point<int>> pointer);
    /// Shows the page point under the place (view pixels) in the status bar, or an empty field
    /// for no place, and notes the view's placement it was shown for.
    void ShowPointerPosition(std::optional<CZM_Point<int>> pointer);
    /// Drops the text being composed, and the input method's composing with it: the text tool
    /// was left.
    void EndInputMethodText();
    /// The font and the box (view pixels) of the text being composed, beside the caret.
    QFont PreeditFont() const;
    QRect PreeditRect() const;
    void DrawPreedit(QPainter& painter) const;
    /// Draws the page's objects over `region` of the context (view pixels, no transform in
    /// place) in bands on several threads, each band laying its rows of the mat layer first when
    /// `withMat` and culling by the columns of `culled`; false, with nothing drawn, when the page
    /// holds objects that must be drawn on one thread or the region is too small to split.
    bool DrawPageObjectsInBands(CZM_TalvoPage& page, CZM_DrawContext& context, int mode,
                                const ZM_ImageRect& region, const ZM_ImageRect& culled, bool withMat);
    /// The left and right edges (view pixels) between which a low part's columns split `culled`
    /// evenly: where the objects of a move of everything now lie (movedReachAfter_), or `culled`.
    std::pair<int, int> ColumnSpan(const ZM_ImageRect& culled) const;
    /// The page's top-level objects for a drawing that holds the whole page, each plain group of
    /// `leastMembers` members or more that DrawObjectTree would only walk listed as its members in
    /// its place, into membersInPlace_, and where
    /// `nested`, such groups and the layer folders among those members taken apart in turn; null
    /// where fewer than `leastListed` objects come from inside them, or where the page holds
    /// enough objects of its own to be sorted into the bands as they are.
    const std::vector<CZM_TalvoObject*>* ListMembersInPlace(const CZM_TalvoPage& page, int mode,
                                                            std::size_t leastMembers, std::size_t leastListed,
                                                            bool nested);
    /// RedrawArea, with `beside` (or nothing) run on the calling thread while the part's bands are
    /// drawn by the workers: the walk threads `keptOn` keeps (or none: the drawing threads).
    void DrawAreaAgain(const CZM_Bounds& reach, const std::function<void()>* beside,
                       const CZM_WalkThreadsKeptOn* keptOn);
    /// DrawAreaAgain with `meanwhile` (may be empty) run once: beside the bands, or after the
    /// drawing where the workers drew none.
    void DrawAreaAgainWhile(const CZM_Bounds& reach, const std::function<void()>& meanwhile,
                            const CZM_WalkThreadsKeptOn* keptOn);
    /// The part of the view DrawAreaAgain draws for `reach`, with the reach it takes in; none
    /// where the whole view is to be drawn instead.
    std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> PartToDrawAgain(const CZM_Bounds& reach) const;
    /// False where the reach (internal units) of a part meets the cells of the text being edited
    /// inside a group but not the box of the group holding it, which the part would leave out.
    bool ReachesGroupOfEditedCells(CZM_TalvoPage& page, const CZM_Bounds& reach) const;
    /// After the objects layer was drawn again in that part for a reach: notes what it shows.
    void NotePartDrawn(const CZM_Bounds& reach);
    /// Calls drawBand(i) for each of `bands` bands, each on a drawing thread of its own. Where a
    /// part is drawn beside other work (besideBands_), the bands all go to the workers, or to the
    /// walk threads kept on for them (bandsKeptOn_), and the calling thread does that work; bands
    /// asked for by that work are drawn on the calling thread.
    void RunBands(int bands, const std::function<void(int)>& drawBand);
    /// Wakes the drawing threads ahead of a drawing in bands due within `held` (RunBands).
    void RouseBandWorkers(std::chrono::microseconds held);
    /// Lets roused drawing threads sleep: the drawing they were roused for is done.
    void EndBandWorkersRouse();
    /// Calls the visitor it is given for each top-level object a drawing is to draw.
    using ObjectWalk = std::function<void(const std::function<void(const CZM_TalvoObject&)>&)>;
    /// The rows of the view (region.top to region.bottom) where each of `bands` bands begins and
    /// the last ends, placed so that each band holds about as many of the visible objects that
    /// `walk` visits.
    std::array<int, kMaxDrawThreads + 1> BandEdges(const ZM_ImageRect& region, int bands,
                                                   const ObjectWalk& walk) const;
    /// The weight of the objects over the rows of a region that BandEdges places the bands by:
    /// the part of the page the rows show, and how much weight begins (and ends) at each row.
    /// Weights gathered apart over parts of the objects add up row by row.
    struct RowWeights {
        CZM_Bounds visible;
        double rowsPerUnit = 0.0;
        std::vector<double> steps;
    };
    RowWeights NoRowWeights(const ZM_ImageRect& region) const;
    /// Adds a visible object's weight, or its children's, where it lies in the rows.
    static void AddRowWeight(const CZM_TalvoObject& object, RowWeights& weights);
    /// Adds the weight of a visible shape without children whose box is `box`.
    static void AddShapeRowWeight(const CZM_Bounds& box, RowWeights& weights);
    std::array<int, kMaxDrawThreads + 1> BandEdges(const ZM_ImageRect& region, int bands,
                                                   const RowWeights& weights) const;
    /// A top-level object of a drawing in bands, with the view pixels it may paint (half-open):
    /// a band whose part of the view they miss leaves it out. Every pixel for an object the bands
    /// cull as the walk of the page does (a container, a box that tells nothing).
    struct BandEntry {
        CZM_TalvoObject* object = nullptr;
        ZM_ImageRect pixels;
    };
    /// What the reading of a top-level object found: its box and its stroke's reach (1/96 inch),
    /// the culling's pad (kCullPadPixels) to add, or that every band keeps it.
    struct BandRead {
        CZM_TalvoObject* object = nullptr;
        CZM_Bounds box;
        double reach = 0.0;
        bool padded = false;
        bool everywhere = false;
        bool levelSides = false;  // a plain shape of level and upright sides, laid by its coverage
    };
    /// What a reading of the page's own objects was taken of: the page's tree revision, the count
    /// of changes ever and whether plain shapes are culled by their reach. However many ranges it
    /// was read in, it holds the same objects in the same order.
    struct BandReadStamp {
        const CZM_TalvoPage* page = nullptr;
        std::uint64_t tree = 0;
        std::uint64_t changes = 0;
        bool plainView = false;
        bool operator==(const BandReadStamp&) const = default;
    };
    /// The reading of the top-level objects the drawing under way asks (ForEachTopObject) into
    /// bandEntries_, in ranges on the drawing threads where there are many, and, unless `columns`,
    /// the edges of `bands` bands of the region's rows placed by their weights. In three steps:
    /// BeginBandSort lays it out in ranges (how many it returns), SortBandPart reads a range (on
    /// any thread, each range once), and once all are read, EndBandSort gives the edges.
    std::size_t BeginBandSort(const CZM_TalvoPage& page, const ZM_ImageRect& region, int bands, bool columns,
                              bool weighColumns = false);
    void SortBandPart(std::size_t part);
    std::array<int, kMaxDrawThreads + 1> EndBandSort();
    /// The view pixels an object read may paint (BandEntry), as the reading under way takes it.
    ZM_ImageRect BandPixels(const BandRead& read) const;
    /// What a reading of the page's own objects would be stamped with now.
    BandReadStamp BandReadStampOf(const CZM_TalvoPage& page) const;
    /// The stamp of the page now where the last reading of its objects stands for it, as read
    /// or with every box moved; nothing otherwise.
    std::optional<BandReadStamp> CurrentBandReading(const CZM_TalvoPage& page) const;
    /// What stood for the page's objects before a move of every one of them: the last band
    /// reading (CurrentBandReading) and the culling index (CZM_CanvasCullIndex::StandsAt).
    struct ReadBeforeMove {
        std::optional<BandReadStamp> band;
        std::optional<std::uint64_t> cull;
    };
    /// What stands for the page's objects now, taken before a move of them all.
    ReadBeforeMove ReadingsBeforeMove(const CZM_TalvoPage& page) const;
    /// After a step that moved every object of the page by `by` (1/96 inch) and changed nothing
    /// else, taken when the page was read as `before`: the next band reading takes the last one
    /// with its boxes moved, where it stood for the page then, and the culling index moves its
    /// entries, where it stood.
    void NoteEverythingMoved(const CZM_TalvoPage& page, const ReadBeforeMove& before, CZM_PointD by);
    /// After an undo or redo of `step`, a move of every object of the page, shown from its kept
    /// picture: where the step was that move and nothing else, NoteEverythingMoved from the
    /// reading that stood before it.
    void NoteStepMovedEverything(const CZM_TalvoPage& page, const CZM_UndoAction* step);
    /// Makes the surface of band or column `column`, as large as `context`, onto its kept store.
    [[nodiscard]] bool ColumnRowsOf(int column, const CZM_DrawContext& context);
    /// Lays the bands out by the edges of their rows and makes their windows; false where a
    /// window cannot be made.
    using LayBands = std::function<bool(const std::array<int, kMaxDrawThreads + 1>&)>;
    /// The threads read the objects into the bands and then draw them (drawBand(i) for each
    /// band) in one run: the workers alone, where work beside the drawing (besideBands_) keeps the
    /// calling thread. False, drawing nothing, where the bands could not be laid out.
    bool ReadAndDrawInOneRun(std::size_t parts, int bands, const LayBands& layBands,
                             const std::function<void(int)>& drawBand);
    /// Calls visit(object) for each of the page's top-level objects the drawing under way asks:
    /// every one, or those near the part drawn again.
    template <typename Visit> void ForEachTopObject(const CZM_TalvoPage& page, Visit&& visit) const;

    /// Where the view showed the page: the zoom, the origin and the scroll position, and its size.
    struct ViewPlacement {
        double zoom = 0.0;
        CZM_Point<int> origin;
        CZM_Point<int> scroll;
        CZM_Point<int> size;
        bool operator==(const ViewPlacement&) const = default;
    };
    ViewPlacement CurrentPlacement() const;
    /// What a picture of the selection drawn ahead shows: the page's selection with its members,
    /// every object as it was (the tree, and the change count that every setter raises), where
    /// the view showed them at that density.
    struct SelectionPictureStamp {
        const CZM_TalvoPage* page = nullptr;
        std::uint64_t membership = 0;
        std::uint64_t tree = 0;
        std::uint64_t changes = 0;
        ViewPlacement placement;
        double deviceScale = 0.0;
        bool operator==(const SelectionPictureStamp&) const = default;
    };
    /// None where a drag would not show the selection's picture over the page as it is (another
    /// tool, an effect preview, a text being edited).
    std::optional<SelectionPictureStamp> CurrentSelectionPictureStamp() const;
    /// The rows of one band of a picture drawn ahead.
    static constexpr int kAheadBandRows = 32;
    /// The selection's objects sorted once into the bands of a picture: band k holds its rows
    /// edges[k] up to edges[k + 1] (from the picture's top), and those its culling keeps, in the
    /// selection's order, are objects[starts[k]] up to objects[starts[k + 1]].
    /// A plain group of the selection is sorted as its members (CZM_TalvoSelection::
    /// HighlightsAsItsMembers), each listed with the group in `owners`; without such a group,
    /// `owners` is empty and every object is highlighted on its own.
    struct SelectionBands {
        std::vector<int> edges;
        std::vector<std::uint32_t> starts;
        std::vector<CZM_TalvoObject*> objects;
        std::vector<const CZM_TalvoObject*> owners;
    };
    /// Sorts the selection's objects into bands of `picture`'s rows over view area `area`, in
    /// ranges on a few threads: with `weighed` bands of about as many objects each (half as many
    /// where the selection holds a container), or else bands of kAheadBandRows rows. Each band
    /// keeps a plain shape where its painting may touch the band's rows, and every container
    /// (they cull their members themselves) but a plain group, whose members are sorted in its
    /// place. None where the page does not paint within its boxes
    /// (every band draws everything).
    std::optional<SelectionBands> SortSelectionIntoBands(const CZM_TalvoSelection& selection,
                                                         const ZM_RECT& area, int weighed = 0);
    /// The lists of a sorting into bands let go of, their memory kept for the next sorting.
    SelectionBands spareBands_;
    /// Draws rows top to bottom of `picture` (over view area `area`) in bands, each through a
    /// window onto its rows, on up to `parts` drawing threads. Without `sorted`, in `parts` bands
    /// of equal height, one a thread; with it, in its bands from `top` to `bottom` (edges of
    /// them), each drawing the objects sorted into it, taken by the thread that is free. False
    /// where a window cannot be made: nothing is drawn where the one onto all the rows cannot.
    /// `beside`, where given, runs on the calling thread while the other threads take the first
    /// bands, after the page's boxes are united; it may only read the page. It runs wherever the
    /// bands begin, so always where true is returned.
    bool DrawSelectionRows(CZM_TalvoSelection& selection, CZM_DrawContext& picture, const ZM_RECT& area,
                           CZM_DrawFlags flags, int top, int bottom, int parts,
                           const SelectionBands* sorted = nullptr,
                           const std::function<void()>* beside = nullptr);
    /// The pointer moved to view pixel (x, y): where no button is down (or a move was pressed and
    /// has taken no step) and it lies over the frame of a selection of many objects, whose drag
    /// may follow, the selection's picture is drawn ahead in the idle time after, unless a
    /// picture drawn or being drawn shows it as it is. Off the frame, a picture still waiting for
    /// its first slice is given up.
    void DrawSelectionPictureAheadUnder(int x, int y);
    /// The same, its first slice `waitMs` after the call.
    void DrawSelectionPictureAheadUnder(int x, int y, int waitMs);
    /// After a paint: a selection that changed under a pointer at rest over the view (Select All,
    /// an undo, a paste, the release of a drag) has its picture drawn ahead as if the pointer had
    /// just come over it; after a pause where its objects changed, a frame after where it only
    /// took in or let go of objects.
    void DrawSelectionPictureAheadUnderResting();
    /// The drag ended before its first step: a picture its press asked for and no slice has begun
    /// is drawn as for a pointer that came over the selection.
    void RestPictureAheadOfPress();
    /// What the last paint showed of the selection, its objects and the view.
    std::optional<SelectionPictureStamp> paintedStamp_;
    /// A press of the arrow tool passes the matrices of the containers of the selection down to
    /// their members first: made here, before the tool, where a picture drawn ahead stands, it
    /// keeps standing if nothing it was drawn from changed.
    void PassMatricesUnderPictureAhead();
    struct SelectionPictureAhead {
        SelectionPictureStamp stamp;
        bool wanted = false;  // false: nothing to draw for this stamp
        std::unique_ptr<CZM_DrawContext> picture;  // made at the first slice, or beside it
        ZM_RECT area;  // view pixels the picture covers
        int rowsDrawn = 0;  // from the top
        std::optional<SelectionBands> sorted;  // sorted at the first slice
        bool pressed = false;  // begun at a press: in the bands the first step would draw
        bool weighed = false;  // in those bands, a slice drawing as many as there are threads
        /// A press passes a container's matrix down: what the picture was drawn from that the pass
        /// may change, noted once the picture is whole, in ranges.
        bool passDue = false;
        std::vector<std::vector<double>> beforePass;
    };
    /// Whether a picture may be drawn ahead now: no button down, or a move pressed whose first
    /// step has not come.
    bool MayDrawSelectionPictureAhead() const;
    std::optional<SelectionPictureAhead> selectionAhead_;
    /// Begins the picture a press asked for, made, sorted and drawn in bands on the drawing threads
    /// beside the window's events, where the page's picture can stand for it until it is done:
    /// every top-level object selected, all of them in the view, the objects layer showing the
    /// page as it is over the mat. The thread runs the press's `save` first, which it takes.
    /// False, with nothing begun nor taken, elsewhere.
    bool DrawPictureBeside(CZM_TalvoPage& page, std::function<void()>& save);
    /// Installs the guard that makes every event but the drag's own wait for JoinPictureBeside.
    void GuardPictureBeside();
    /// The thread that sorts and draws the picture beside, kept from press to press, and whether
    /// it is done.
    CZM_BesideThread pictureBeside_;
    std::atomic<bool> pictureBesideDone_ = false;
    /// The drag ended: the bands not yet begun are left undrawn.
    std::atomic<bool> pictureBesideDropped_ = false;
    /// Holds off the events that must wait for it, installed on the application while it runs.
    std::unique_ptr<QObject> pictureBesideGuard_;
    /// Where the selection showed in the view when the picture was begun, and the page's
    /// picture of it (made at the first step that needs it).
    ZM_RECT standInArea_;
    CZM_DrawContext standIn_;
    bool standInMade_ = false;
    std::uint64_t standInSteps_ = 0;
    /// The drag under way is a move of the selection that has not taken its first step.
    bool moveBeforeFirstStep_ = false;
    /// The press's save of the transforms, left for the picture's first slice to take beside
    /// the events or to run (DrawMovingPictureBeforeTheFirstStep).
    std::function<void()> pressSave_;
    /// Where a selection of a few objects holding others reached (ReachOf) when the thread that
    /// drew its picture beside the events had drawn it, and what that stands for: the page's
    /// tree, the selection's membership and every change counted. Read once the thread is joined.
    struct ReachBeside {
        const CZM_TalvoPage* page = nullptr;
        std::uint64_t tree = 0;
        std::uint64_t membership = 0;
        std::uint64_t changes = 0;
        std::optional<CZM_Bounds> reach;
    };
    std::optional<ReachBeside> reachBeside_;
    /// Begins reading reachBeside_ on a thread of its own, where the selection is a few objects,
    /// one of them holding others; no thread elsewhere.
    std::jthread ReadReachBeside(const CZM_TalvoPage& page);
    /// The reach kept beside, where it still stands for `objects` (the selection of the page shown).
    std::optional<std::optional<CZM_Bounds>> ReachKeptBeside(std::span<CZM_TalvoObject* const> objects) const;
    std::unique_ptr<QTimer> selectionAheadTimer_;
    /// Where the tool's point last was over the view (view pixels); none once the pointer left it.
    std::optional<CZM_Point<int>> pointerOverView_;
    /// What a sharp redraw in slices draws: the page at its revision, where the view shows it now.
    struct SharpTarget {
        ViewPlacement placement;
        const CZM_TalvoPage* page = nullptr;
        std::uint64_t revision = 0;
        bool operator==(const SharpTarget&) const = default;
    };
    /// The target a sharp redraw would have now; none when the page cannot be drawn in slices
    /// (overlay lists, a preview, no page).
    std::optional<SharpTarget> CurrentSharpTarget() const;
    /// After a zoom or a scroll of a large page: lays the last picture of the page, scaled and
    /// moved to where the view shows it now, over the mat as the objects layer, shows it, and
    /// starts drawing the page sharply in slices. False, with nothing drawn, when a whole drawing
    /// is quick or no picture of the page as it is now is at hand.
    bool ShowScaledObjects();
    struct KeptView;
    /// Keeps the latest sharp picture of the page as the source of a stand-in, when the page
    /// draws slowly and the objects layer shows it as it is (or already holds a stand-in, whose
    /// source is kept). False when there is none to keep. The layer about to be kept in `keptIn`
    /// is not copied: the view's layer is the source while the view is kept.
    bool TakeScaleSource(KeptView* keptIn = nullptr);
    /// The page draws slowly enough, against the stand-in's own cost, to be shown scaled first.
    bool StandInPays() const;
    /// What a kept view of the objects layer was drawn from: the page at its tree revision, every
    /// change of any object counted, and the settings that change how objects are drawn.
    struct KeptViewDrawn {
        const CZM_TalvoPage* page = nullptr;
        std::uint64_t revision = 0;
        std::uint64_t changes = 0;
        bool outlines = false;
        bool gradientTool = false;
        bool operator==(const KeptViewDrawn&) const = default;
    };
    /// The objects layer as a whole sharp drawing left it in a view a zoom step left, and the mat
    /// it was drawn over: the surfaces themselves, handed over by the step (kept_views.cpp).
    struct KeptView {
        ViewPlacement placement;
        CZM_DrawContext layer;
        CZM_DrawContext mat;
    };
    /// At most this many views are kept, and their pictures take at most kKeptViewsBytes together;
    /// the view left longest ago goes first.
    static constexpr std::size_t kMostKeptViews = 4;
    static constexpr std::size_t kKeptViewsBytes = std::size_t {64} << 20;
    KeptViewDrawn KeptViewDrawnNow(const CZM_TalvoPage& page) const;
    /// Whether the kept views still show the page as it is drawn now; where they do not, they are
    /// all let go.
    bool KeptViewsStand(const CZM_TalvoPage* page);
    /// Before a zoom step lays the view out again: keeps the objects layer and the mat where the
    /// layer is a whole sharp drawing of the page as it is, in the view as it is now, and gives the
    /// canvas other surfaces to draw the next view into. The stand-in of a page shown scaled first
    /// is taken from the layer before it goes.
    void KeepViewBeforeZoom();
    /// Calls `part(begin, end)` for ranges of `size` bytes that make it up, on the drawing threads
    /// where it is large enough to split.
    void InByteParts(std::size_t size, const std::function<void(std::size_t, std::size_t)>& part);
    /// After the mat was drawn for the view now: where a kept view was drawn in exactly this view,
    /// over this mat, from the page as it is drawn now, it becomes the objects layer, as a whole
    /// drawing would leave it, and is shown. False, with nothing drawn, otherwise.
    bool ShowKeptView();
    /// The sharp replacement of a stand-in is drawn in this many slices of the view's rows.
    static constexpr int kSharpSlices = 3;
    /// The sharp replacement of a stand-in, drawn a slice of rows at a time: its target, the next
    /// slice, and for each slice the objects that reach into it (the page's top-level objects, a
    /// plain group's members in its place), and the bands it is drawn in on the drawing threads,
    /// each with the objects that reach into its rows. The objects are the page's, which the
    /// target's revision holds as they were sorted.
    struct Sharpening {
        SharpTarget target;
        int slice = 0;
        bool sorted = false;  // the mat is laid and the objects sorted, before the first slice
        bool onThreads = false;
        std::array<std::vector<CZM_TalvoObject*>, kSharpSlices> objects;
        std::array<int, kSharpSlices> bands {};
        std::array<std::array<ZM_ImageRect, kMaxDrawThreads>, kSharpSlices> bandRows {};
        std::array<std::array<std::vector<CZM_TalvoObject*>, kMaxDrawThreads>, kSharpSlices> bandObjects;
        // How many of each band's objects are drawn (a slice of one band counts in the first): a
        // slice begun in an earlier pass or beside a step's recording goes on where that left it.
        std::array<std::array<std::size_t, kMaxDrawThreads>, kSharpSlices> bandDrawn {};
        // A move shown from its picture: the page before it, kept for its undo, with this part
        // of the view drawn again for this reach is the page exactly; drawn at once in place of
        // the slices.
        std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> movedArea;
        // A stand-in of a page that draws quickly: the page is drawn whole in place of the slices.
        bool whole = false;
    };
    /// When the first slice of a sharp drawing runs: at once, or once the view has painted what
    /// it shows now (a moved or scaled stand-in, which then reaches the screen before the slices
    /// take the main thread), right after the paint or a frame after it.
    enum class SharpStart { AtOnce, AfterPaint, FrameAfterPaint };
    /// A view that is not painted (one not exposed) starts the slices after this, milliseconds.
    static constexpr int kSharpPaintWaitMs = 50;
    /// Starts drawing the target sharply in slices between events.
    void StartSharpening(const SharpTarget& target, SharpStart start = SharpStart::AtOnce);
    /// After the view has painted: the slices that waited for it start.
    void StartSharpeningAfterPaint();
    /// Before a move of everything: the page draws slowly and the objects layer pictures it as it
    /// is, so that the layer over the mat is a picture of the selection and the mat a picture of
    /// the rest.
    bool MovesEverythingAsPicture() const;
    /// The area of a move of everything, judged by the last one drawn (before any, by the whole
    /// drawing), draws within sharpWholeWithinMs_: shown from its picture and drawn again right
    /// after the paint, it holds the window no longer than a stand-in's whole drawing there. Once
    /// an area takes that long, the page is held to its slices until one takes well under it.
    bool MovedAreaDrawsAfterPaint() const;
    /// After the area of a move was drawn again: what it took, milliseconds.
    void NoteMovedAreaDrawn(double milliseconds)
    {
        movedAreaDrawn_ = true;
        movedAreaLine_.Note(milliseconds);
    }
    /// The selection holds every object of the current page, on it and in its layers.
    bool SelectsEverything(const CZM_TalvoSelection& selection) const;
    /// After that move by (dx, dy) view pixels: shows the picture of the selection moved over the
    /// mat at once and draws the page sharply in slices, or, right after the paint, only the
    /// `area` of the move again over the picture kept from before it. `beside` (or nothing),
    /// which may only read the objects, runs on the calling thread while the picture is made.
    /// With `read`, the area is the one its bands read, or, where that is none to draw alone, the
    /// whole view is drawn again at once.
    void ShowMovedSelection(int dx, int dy,
                            std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> area = std::nullopt,
                            const std::function<void()>* beside = nullptr,
                            const MovedReachRead* read = nullptr);
    /// The picture of the selection laid moved on the objects layer, the view not yet composed
    /// over it.
    struct MovedPicture {
        SharpTarget target;  // what the sharp drawing after it draws
        double madeMs = 0.0;  // its making and laying, whatever ran beside
        /// With a `read`, the area its bands read, one to draw alone.
        std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> readArea;
    };
    /// ShowMovedSelection's first half: makes the picture and lays it moved over the mat, running
    /// `beside` once whatever happens. Nothing where the view was drawn again whole in its place
    /// (no surface for it, or, with `read`, no area to draw alone).
    std::optional<MovedPicture> LayMovedPicture(int dx, int dy, const std::function<void()>* beside = nullptr,
                                                const MovedReachRead* read = nullptr);
    /// Its second half: composes the view over the moved picture and notes what the picture cost.
    void ComposeMovedPicture(const MovedPicture& picture);
    /// After a step that moved every object of the page by (dx, dy) view pixels: shows the
    /// picture of the page moved, and draws the page sharply in slices once the view has painted
    /// it.
    void ShowEverythingMoved(int dx, int dy);
    /// ShowEverythingMoved, with `meanwhile` (the step's recording, which only reads the objects)
    /// run beside the sorting of the page into its slices (SortSlicesWhile, with `movedWhole`),
    /// after the view's composition over the moved picture, which runs beside the sorting too.
    void ShowEverythingMovedWhile(int dx, int dy, const std::function<void()>& meanwhile,
                                  CZM_TalvoSelection& movedWhole);
    /// Whether a move's area shows from its picture, by what the last ones cost and what is kept.
    bool MovedAreaPicturePays() const;
    /// The part of the view a move reaching `reach` (1/96 inch) draws again after the paint, where
    /// it is one to draw alone and holds a pixel.
    std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> MovedPartAfterPicture(const CZM_Bounds& reach) const;
    /// The move `by` (1/96 inch) in whole view pixels, as its picture moves.
    std::pair<int, int> PictureOffset(CZM_PointD by) const;
    /// The sharp drawing of a move shown from its picture: the page before the move with the
    /// move's area drawn again becomes the objects layer. False, drawing nothing, where the
    /// picture kept from before the move no longer stands for that page.
    bool DrawMovedArea(const Sharpening& sharpening);
    /// Before a move of everything, shown moved or drawn again at once: keeps the objects layer,
    /// which shows the page as it is, plainly and sharply, for the undo of the move's step. False,
    /// keeping nothing, when it does not.
    bool KeepPictureBeforeMove();
    /// The objects layer as it is copied to the spare picture across a step, and the kept one into
    /// the layer; false, copying nothing, where the spare cannot be had.
    bool PutKeptPictureInPlace();
    /// Makes `picture` a surface like the objects layer's and copies the layer into it; false,
    /// copying nothing, where such a surface cannot be had.
    bool CopyLayerInto(CZM_DrawContext& picture);
    /// Right after such a move drew its area again within the event: notes for
    /// KeepPictureAcrossMove that the objects layer shows the page as the move left it, or drops
    /// the kept picture when it does not.
    void NoteMoveDrawn();
    /// After the move's step was recorded as `step`, over the picture KeepPictureBeforeMove kept:
    /// once the page is drawn as the step left it (at once, or when the slices end), that picture
    /// stands for the page on the step's other side (ArmPictureAcross).
    void KeepPictureAcrossMove(const CZM_UndoAction* step);
    /// KeepPictureAcrossMove of the step `recorded` (null where none was) while the undo stack
    /// holds it on top; the kept picture is dropped otherwise.
    void KeepPictureAcrossRecorded(const CZM_UndoAction* recorded);
    /// When the move's drawing is done: the picture kept before a move stands for the page before
    /// its step if the layer shows the page as the step left it and nothing else was drawn since.
    void SettleMoveAcross();
    /// A move of everything shown from its picture, its area or the whole page still to be drawn
    /// sharply, was the latest drawing of the objects layer, and `step`, to be undone (`undo`),
    /// is that move's: the page stands as the step left it, in the same view over the same mat,
    /// so the picture kept from before the move shows the page the undo gives back.
    bool MoveShownStandsFor(const CZM_UndoAction* step, bool undo) const;
    /// ShowPictureAcross of such a move's undo: the picture from before it becomes the objects
    /// layer, and the moved picture, with its area or the whole page still to be drawn sharply,
    /// is kept for the redo.
    void ShowPictureBeforeMoveShown(const CZM_TalvoPage& page, const CZM_UndoAction* step);
    /// ShowPictureAcross of the redo of that move: the moved picture becomes the objects layer
    /// and its area is drawn right after the paint, or the whole page sharply in slices, as
    /// after the move itself. `revisionBefore` is the page's tree revision the replaced layer
    /// showed.
    void ShowMoveAgainFromPicture(const CZM_TalvoPage& page, const CZM_UndoAction* step,
                                  std::uint64_t revisionBefore);
    /// Whether the page holds exactly `count` objects on itself and in its layers, the most a
    /// move can move.
    static bool HoldsMovableObjects(const CZM_TalvoObject& root, std::size_t count);
    /// Draws the next slices of the sharp replacement for a pass of the event loop (sharpPass_),
    /// or all that is left where not `timed`; shows it when it is whole.
    void SharpenSlice(bool timed = true);
    /// The objects layer now shows the target sharply: the stand-in goes, and the view shows it.
    void SharpDrawingDone(const SharpTarget& target);
    /// Runs `meanwhile` on the calling thread while another sorts the page into the slices of
    /// the sharp replacement just started and draws them until `meanwhile` returns, when the page
    /// may be drawn on threads; else runs it alone. The page's objects must stay as they are until
    /// it returns (a step's recording only reads them); a drawing in bands or a change of the
    /// slices it starts stops the drawing beside and waits for it. `movedWhole`, where given, is
    /// the selection whose groups the move that just ended moved whole: what that move read of
    /// their members' outlines as it mapped them (TakeMembersLevelSides) is taken by the sorting
    /// in place of reading each outline again.
    void SortSlicesWhile(const std::function<void()>& meanwhile, CZM_TalvoSelection* movedWhole = nullptr);
    /// Stops the drawing SortSlicesWhile started beside, where it is, and waits for it; nothing on
    /// its own thread.
    void JoinSortBeside();
    /// Whether the calling thread is the one sorting beside.
    static bool SortsBeside();
    /// The sharp replacement's surface, with the mat under every slice; false when it cannot be
    /// made.
    bool LaySharpMat(const Sharpening& sharpening);
    ZM_ImageRect SharpSliceRows(int slice) const;
    /// Whether StrokesLevelSides holds of each member of a group, in its children's order, as the
    /// move that just ended read it.
    struct MembersLevelSides {
        const CZM_TalvoObject* group = nullptr;
        std::vector<std::uint8_t> each;
    };
    /// Sorts the page's objects into the slices and bands they reach into. `levelSides`, in the
    /// order of their groups (std::less), is taken for the members of those groups, which are as
    /// the move left them.
    void SortIntoSlices(const CZM_TalvoObject& root, Sharpening& sharpening,
                        std::span<const MembersLevelSides> levelSides = {});
    struct SharpSort;
    /// Sorts the container's children in a round of ranges on the drawing threads; false when a
    /// group whose members it took each holds a clip child among them.
    bool SortRound(SharpSort& sort, std::size_t round);
    /// Draws the objects of the current slice into the sharp replacement, each band from where it
    /// was left; true when the slice is whole. A stop, or `until` once a band has drawn an object,
    /// leaves each band after the object it is drawing, to go on from there.
    bool DrawSharpSlice(Sharpening& sharpening, const std::stop_token& stop = {},
                        std::chrono::steady_clock::time_point until
                        = std::chrono::steady_clock::time_point::max());
    void CancelSharpening();

    /// Loads the document and object context menus (control_mat_ui.cpp).
    void LoadContextMenus();
    /// Makes the tool box: one object of every tool class and the drag record (tool_switching.cpp).
    void CreateTools();
    void DrawOverlayList(CZM_OverlayList list, CZM_DrawContext& context);
    void DrawFeedArrow(const CZM_TalvoMatStyle& style, std::uint32_t color, CZM_DrawContext& context);
    /// The scale of the document's units: pixels per unit, ticks per unit, the step of the
    /// numbers and display units per inch.
    struct ScaleUnit {
        double length;
        int ticks;
        int numberStep;
        double perInch;
    };
    ScaleUnit CurrentScaleUnit() const;
    /// The part of the document the view shows, 1/96 inch.
    CZM_Bounds VisibleDocumentRect() const;
    CZM_Bounds ViewRectToDocument(const ZM_ImageRect& rect) const;
    /// Mat and document into the context, only inside the area when one is given (across the
    /// area's rows, culled by the area, with `acrossRows`). False without a page (nothing drawn).
    /// With `over`, only those top-level objects are painted, with no mat, over what the context
    /// holds, as a whole drawing ends by painting them.
    bool PaintDocument(CZM_DrawContext& context, int mode, const ZM_ImageRect* area, bool acrossRows = false,
                       const std::vector<CZM_TalvoObject*>* over = nullptr);
    /// PaintDocument of an area narrower than the context: its rows are painted across the whole
    /// width, culled by the area, and the pixels beside it put back. A clip's left or right side
    /// moves the painter's edges by a rounding where they cross it, so a part clipped there would
    /// differ from the whole drawing in the pixels along it; its top and bottom move nothing.
    bool PaintRows(CZM_DrawContext& context, int mode, const ZM_ImageRect& area);
    /// Moves the objects layer by the scroll since it was drawn and draws only what came into
    /// view; false when it has to be drawn whole.
    bool ScrollObjectsLayer();
    /// The union of the objects' reach, or nothing when one of them may paint outside its box.
    std::optional<CZM_Bounds> ReachOf(std::span<CZM_TalvoObject* const> objects,
                                      std::span<const std::optional<double>> widestStrokes = {}) const;
    /// Whether the canvas paints the page's objects in its own flags, where a plain shape paints
    /// nothing past its box widened by its stroke's reach and kPlainShapeEdgePixels (CullPad).
    bool CullsPlainShapesToReach() const;
    /// How far past its box and widest stroke a shape may paint on the canvas, view pixels.
    double ShapePadPixels() const;
    /// After the objects layer is drawn: what the view shows, composed over it (Redraw's flags).
    void ComposeOverObjects(int flags);
    /// Lays the mat out at the zoom (kept when it is not finite) without drawing anything.
    void LayOutAtZoom(double zoom);
    /// The scroll position that puts the document point (inches) in the middle of the view at
    /// the present zoom, negative sides at 0.
    CZM_Point<int> ScrollCentring(double x, double y) const;
    /// Keeps the scroll position within the scroll range, 0 at the least.
    void ClampScrollToRange();
    /// Where a fit left the view: a resize fits the mat again only while the view stays there.
    struct FittedView {
        double zoom = 0.0;
        int scrollX = 0;
        int scrollY = 0;
        int matWidth = 0;  // whole inches
        int matHeight = 0;
        bool operator==(const FittedView&) const = default;
    };
    FittedView CurrentFittedView() const;
    /// After a resize: whether the view still is as the held fit left it and the fit of the new
    /// size is another zoom. A view changed since the fit lets the hold go.
    bool FitsAgainAfterResize();
    /// Zooms to the fit of the view's size, as the fit command does, and holds it.
    void FitAgain();
    /// Scrolls to where a zoom put the view and draws it once.
    void ScrollAfterZoom(int x, int y);
    void DrawPreviewMarks(CZM_DrawContext& context);
    /// The caret line in view pixels; updates the caret's dirty rectangle.
    CZM_Bounds CaretLine();
    /// Ends a gesture's or the middle button's temporary tool: the replaced tool is current again.
    void GiveBackReplacedTool();
    /// Makes the surfaces every drawing of the view takes at its new size.
    void RecreateSurfaces(int width, int height);
    /// The snapshot and the scratch layer, of the view's size: made as they are asked for, so
    /// that a resize of the view (a scroll bar that a zoom step shows or hides) makes only the
    /// surfaces every drawing takes, and each of these two once a tool or a scroll asks for it.
    CZM_DrawContext& BackgroundSnapshot() { return AtViewSize(backgroundSnapshot_); }
    CZM_DrawContext& ScratchLayer() { return AtViewSize(scratchLayer_); }
    /// `surface`, made anew and clear where it is not of the view's size.
    CZM_DrawContext& AtViewSize(CZM_DrawContext& surface);
    /// The objects layer with the selection's nodes drawn over it, as the node tool shows it, on
    /// the scratch layer.
    CZM_DrawContext& ObjectsWithNodeMarkers(CZM_TalvoPage& page);

    CZM_TalvoWorkspaceUI* workspace_ = nullptr;
    CZM_TalvoControlMatScrollView* view_ = nullptr;  // owned by its Qt parent once bound
    CZM_Point<int> lastEvent_;  // view point of the last forwarded click or gesture

    // Layout, pixels unless noted.
    CZM_PointD requestedMatSize_ {12.0, 6.0};  // inches, as passed to SetMatSize
    CZM_PointD requestedMaterialSize_ {12.0, 6.0};
    CZM_PointD matExtent_ {6.0, 12.0};  // inches along x and y
    CZM_PointD materialExtent_ {6.0, 12.0};
    int contentWidth_ = 12;  // whole inches
    int contentHeight_ = 12;
    ZM_RECT contentRect_;
    int originX_ = 0;
    int originY_ = 0;
    int windowOriginX_ = 0;
    int windowOriginY_ = 0;
    ZM_RECT horizontalRulerRect_;
    ZM_RECT verticalRulerRect_;
    int marginLeft_ = 36;
    int marginTop_ = 36;
    int matInset_ = 40;
    int outerInset_ = 12;
    int matScaleTickLength_ = 6;
    int matScaleNumberSize_ = 10;
    int rulerWidth_ = 20;
    bool matHorizontal_ = false;
    bool rulersVisible_ = true;
    double zoom_ = 1.0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int scrollRangeW_ = 1;
    int scrollRangeH_ = 1;
    bool scrollInfoPending_ = false;
    std::optional<FittedView> heldFit_;  // the view as the last fit left it (HoldFit)
    int viewWidth_ = 1;
    int viewHeight_ = 1;
    double deviceScale_ = 1.0;

    // Surfaces: the mat layer keeps alpha, the others are opaque screen buffers.
    CZM_DrawContext matLayer_;
    CZM_DrawContext objectsLayer_;
    CZM_DrawContext composedView_;
    CZM_DrawContext backgroundSnapshot_;
    CZM_DrawContext scratchLayer_;
    std::vector<std::uint8_t> besidePart_;  // the rows PaintRows paints, as they were
    CZM_DrawContext horizontalRuler_;
    CZM_DrawContext verticalRuler_;
    CZM_PendingDraw pendingDraw_ = CZM_PendingDraw::Document;
    std::array<std::vector<std::unique_ptr<CZM_TalvoObject>>, 3> overlayObjects_;
    CZM_Bounds visibleRect_;  // 1/96 inch, taken at the start of each document drawing
    // Windows onto the rows of the sharp layer a slice drawn after a zoom is split into, one a
    // thread.
    int drawThreads_ = kMaxDrawThreads;
    std::array<CZM_DrawContext, kMaxDrawThreads> bandLayers_;
    // The surfaces of all the rows of a part drawn in bands or in columns, one a thread, each as
    // wide as the view, each a window onto its thread's store: a surface as wide as the widest
    // view and of the most rows a part drawn so has had, kept from one such drawing to the next,
    // so that neither a nudge nor a resized view allocates or clears the rows.
    std::array<CZM_DrawContext, kMaxDrawThreads> columnLayers_;
    std::array<CZM_DrawContext, kMaxDrawThreads> columnStores_;
    // Whether a store is as it was made, its memory not yet written: its thread writes it whole
    // before it first draws there.
    std::array<bool, kMaxDrawThreads> columnStoresUnwritten_ {};
    // Windows onto the same rows of the mat layer: each thread reads its own, as a surface read
    // by two threads at once would share its pixman image, whose count is not thread-safe.
    std::array<CZM_DrawContext, kMaxDrawThreads> matBands_;
    std::unique_ptr<CZM_BandWorkers> bandWorkers_;  // made with the first drawing in bands
    // The top-level objects of the drawing in bands under way, a list for each range they were
    // read in, in the drawing's order, and each range's weights over the rows.
    std::vector<std::vector<BandEntry>> bandEntries_;
    std::vector<RowWeights> bandWeights_;
    // What the last reading of the page's own objects found of each, in the same ranges (BandRead).
    // While no object changed, the next drawing (a zoom or scroll step) takes it.
    std::vector<std::vector<BandRead>> bandReads_;
    // The last reading as it was kept, while a drawing in other ranges takes it over into its own
    // (each range its share of the reading in order), and their stores after: the drawings of a
    // move of everything and of the view around it alternate between two counts of ranges.
    std::vector<std::vector<BandRead>> bandReadsRanged_;
    std::optional<BandReadStamp> bandReadStamp_;
    // The reading's boxes moved by this (1/96 inch) are the objects' boxes it stands for: the
    // moves of everything since the objects were read.
    CZM_PointD bandReadOffset_;
    // Every object of the page moved by `by` (1/96 inch) since the reading stamped `from`, and
    // nothing else changed: the page stamped `to` reads as that reading with each box moved.
    struct BandReadMoved {
        BandReadStamp from;
        BandReadStamp to;
        CZM_PointD by;
    };
    std::optional<BandReadMoved> bandReadMoved_;
    // What the last reading listed: the page's top-level objects, or (`bandReadInPlace_`) those
    // with members in their place, `bandReadMembers_`.
    bool bandReadInPlace_ = false;
    std::vector<CZM_TalvoObject*> bandReadMembers_;
    // The readings that stood for the page before the undo or redo under way (ArmPictureAcross).
    ReadBeforeMove bandReadBeforeStep_;
    // The readings that stood for the page before the move of everything whose picture
    // KeepPictureBeforeMovingEverything kept, until that move's RedrawMoved.
    ReadBeforeMove readBeforeMovingEverything_;
    // The reading under way: what each range reads by, set before any range is read.
    struct BandSort {
        const CZM_TalvoPage* page = nullptr;
        ZM_ImageRect region;
        int bands = 0;
        bool columns = false;
        std::size_t parts = 0;
        std::size_t count = 0;  // top-level objects asked
        std::optional<BandReadStamp> stamp;  // the page's own objects: the reading is kept
        bool reread = true;  // the objects are read, not taken from the last reading
        CZM_PointD offset;  // by which the boxes of the reading taken are moved (1/96 inch)
        bool plainView = false;
        double zoom = 0.0;
        CZM_PointD origin;  // view pixels of the document's origin
        // The reading taken is kept in other ranges (bandReadsRanged_): where each of those
        // ranges starts in the whole reading, in order, and the count of its reads after them.
        bool ranged = false;
        std::array<std::size_t, kMaxDrawThreads + 1> rangedStarts {};
        // The bands of rows may give way to as many columns, weighed by their objects, where
        // fewer of the shapes that cairo rasterises, the dearest to draw twice, would then be
        // drawn by two of them (a low strip of curves across a whole view); EndBandSort tells
        // which the drawing takes.
        bool weighColumns = false;
        bool inColumns = false;
    };
    BandSort bandSort_;
    /// Where a range's rasterised shapes lie across the region, for weighing columns against the
    /// bands of rows: the weights of the columns, and how many shapes' pixels begin and end at
    /// each row and each column of the region (those past it counted at its edge), and how many.
    struct BandSpread {
        std::vector<double> columnSteps;
        std::vector<std::uint32_t> rowFirsts;
        std::vector<std::uint32_t> rowEnds;
        std::vector<std::uint32_t> columnFirsts;
        std::vector<std::uint32_t> columnEnds;
        std::size_t count = 0;
    };
    std::vector<BandSpread> bandSpreads_;
    /// How many objects two neighbouring bands both draw, summed over the `edges` between the
    /// bands: those whose pixels begin before an edge and end past it. `firsts` and `ends` count
    /// the objects' pixels beginning and ending at each row (or column) from `origin`.
    static std::size_t DrawnTwice(const std::vector<std::uint32_t>& firsts,
                                  const std::vector<std::uint32_t>& ends, std::span<const int> edges,
                                  int origin);
    /// Adds the pixels of a rasterised shape to the range's spread.
    void SpreadBandEntry(const ZM_ImageRect& pixels, BandSpread& spread) const;
    /// The bands' edges from the ranges' weights of the rows, or, where columns of the region
    /// weighed by their objects would draw the rasterised shapes twice a quarter of a drawing
    /// each less often or more, the columns' edges (inColumns).
    std::array<int, kMaxDrawThreads + 1> RowsOrColumns(const RowWeights& rows);
    // The page's top-level objects by where they are, for drawing a part of the view again, and
    // while such a drawing is under way, those near the part (null: every object is asked).
    std::unique_ptr<CZM_CanvasCullIndex> cullIndex_;
    const std::vector<CZM_TalvoObject*>* partObjects_ = nullptr;
    bool partFromIndex_ = false;  // partObjects_ came from cullIndex_, which has their children
    // The part drawn holds the whole page, so every object is asked without the index.
    bool partHoldsPage_ = false;
    // The top-level objects of such a part with its large plain groups' members in their place
    // (ListMembersInPlace), kept for its capacity.
    std::vector<CZM_TalvoObject*> membersInPlace_;
    // What the last listing was asked of and listed from: while the page's lists, its objects and
    // the view's settings stand, the same ask lists the same members, so the listing is kept.
    struct MembersListingAsked {
        const CZM_TalvoPage* page = nullptr;
        int pageId = 0;
        std::uint64_t revision = 0;
        std::uint64_t changes = 0;
        int mode = 0;
        bool outlines = false;
        std::size_t leastMembers = 0;
        std::size_t leastListed = 0;
        bool nested = false;
        bool operator==(const MembersListingAsked&) const = default;
    };
    std::optional<MembersListingAsked> membersAsked_;
    // Whether that listing gave members in their place (membersInPlace_) or none.
    bool membersGiven_ = false;
    // Work to run on the calling thread while a part's bands are drawn (RedrawMovedWhile), and
    // whether the workers are drawing them beside it now.
    const std::function<void()>* besideBands_ = nullptr;
    bool bandsBeside_ = false;
    // With that work, the keeping of a batch's walk threads on their cores for the bands, or none.
    const CZM_WalkThreadsKeptOn* bandsKeptOn_ = nullptr;
    // While the area of a move of everything is drawn again (RedrawMovedWhile): where the objects
    // reach after it, 1/96 inch. What the area holds beyond that, where they reached before,
    // shows only the mat now, so a low area's columns share out this part alone.
    std::optional<CZM_Bounds> movedReachAfter_;
    // When the last band of the latest run beside other work returned (RunBands).
    std::chrono::steady_clock::time_point bandsEndedAt_;
    // The scroll position the objects layer was drawn at, and whether it still shows the page as
    // laid out now (a new layout or mat picture makes it stale).
    CZM_Point<int> objectsLayerScroll_;
    bool objectsLayerCurrent_ = false;
    // The page the objects layer shows, at its tree revision when drawn, and whether it was drawn
    // plainly (every object, no overlay lists) so that a part of it can be drawn again alone.
    const CZM_TalvoPage* objectsLayerPage_ = nullptr;
    std::uint64_t objectsLayerRevision_ = 0;
    // Every change of any object counted when the layer was last made to show the page as it is.
    std::uint64_t objectsLayerChanges_ = 0;
    bool objectsLayerPlain_ = false;
    // Where a part drawn again held the overlay lists over the plain page (1/96 inch): the layer
    // is plain outside it, and the next part drawn again takes it in.
    std::optional<CZM_Bounds> overlayPart_;
    // While ReleaseCurrentToolsBefore lets the tools end their work: the parts they asked
    // RedrawArea for, united, and left for its caller to draw.
    bool holdsParts_ = false;
    std::optional<CZM_Bounds> heldPart_;
    // Where the objects layer was last drawn sharply, and whether it now holds a scaled stand-in.
    ViewPlacement objectsLayerPlacement_;
    bool objectsLayerScaled_ = false;
    double lastWholeDrawMs_ = 0.0;  // the latest whole drawing of the objects layer
    // The CPU time of the latest whole drawing over every thread that drew it, milliseconds,
    // against the line of a move of everything shown from its picture; the drawing threads' part
    // of the drawing under way, nanoseconds, counted as they go.
    CZM_DrawCostLine movedPictureLine_ {kMovedPictureAfterCpuMs, kMovedPictureKeptFactor};
    std::atomic<std::int64_t> bandsCpuNs_ {0};
    // The latest drawing of the area of a move of everything, milliseconds, against the line of
    // one drawn after the paint; until an area is drawn, the latest whole drawing stands for it.
    CZM_DrawCostLine movedAreaLine_ {kSharpWholeWithinMs, kMovedAreaKeptFactor};
    bool movedAreaDrawn_ = false;
    double lastMovedPictureMs_ = 0.0;  // the latest moved picture of the selection shown
    double movedAreaPictureThreshold_ = kMovedAreaPictureAfterMs;
    double standInThreshold_ = kStandInAfterMs;
    double standInCostFactor_ = kStandInCostFactor;
    double sharpWholeWithinMs_ = kSharpWholeWithinMs;
    std::chrono::microseconds sharpPass_ = kSharpPass;
    double lastStandInMs_ = 0.0;  // the latest scaled stand-in, laid over the mat and composed
    // The sharp picture stand-ins are scaled from, and what it shows: scaleSource_, or the layer of
    // the view kept at the step it was taken at, scaleSourceIn_, while that view is kept.
    CZM_DrawContext scaleSource_;
    SharpTarget scaleSourceTarget_;
    KeptView* scaleSourceIn_ = nullptr;
    // The views zoom steps left, the latest first, and what they were all drawn from. A view shown
    // again gives its surfaces to the canvas and takes the canvas's in exchange: those, which
    // show nothing, wait in spareView_ for the next view to be kept, so that a step back and forth
    // makes no new surface.
    std::vector<std::unique_ptr<KeptView>> keptViews_;
    std::unique_ptr<KeptView> spareView_;
    std::optional<KeptViewDrawn> keptViewsDrawn_;
    std::optional<Sharpening> sharpening_;
    // The sorting into slices and their drawing beside a step's recording (SortSlicesWhile):
    // its thread, kept between steps.
    CZM_BesideThread sortBeside_;
    /// The sorting of the page into slices, kept from one sharp drawing to the next so that a
    /// page of many does not take fresh memory each time.
    ///
    /// A plain group (no layer of its own, no clip child, no text) is drawn as its members one
    /// after the other, each culled by its own box: the slices take its members in its place, and
    /// keep each only where the group itself is kept (its gate), as the walk of the group would.
    struct SharpGate {
        const CZM_TalvoObject* group = nullptr;
        CZM_Bounds box;
        double pad = 0.0;  // kCullPadPixels, 1/96 inch
        /// The group's stroke's reach, 1/96 inch, once asked (NaN before); any thread may ask it.
        mutable std::atomic<double> reach {std::numeric_limits<double>::quiet_NaN()};
        const SharpGate* outer = nullptr;  // the gate of the group holding this one
        /// For each slice, the bands that keep the group and the groups around it: one bit a
        /// band, -1 until that slice's bands are sorted.
        mutable std::array<int, kSharpSlices> bands {};
        /// The group is kept by the part of the document, as the culling of the view keeps it.
        bool Keeps(const CZM_Bounds& visible) const;
    };
    /// An object that reaches into a slice: its box, and the pad (1/96 inch) past it within which
    /// a band of the slice keeps it.
    struct SharpEntry {
        CZM_TalvoObject* object = nullptr;
        CZM_Bounds box;
        double bandPad = 0.0;
        const SharpGate* gate = nullptr;  // null for a top-level object
        bool levelSides = false;  // a plain shape of level and upright sides, laid by its coverage
    };
    /// What one range of a round found, in the page's order: the objects of each slice, then,
    /// where `group` is set, that large group's members, sorted in round `round`.
    struct SharpPiece {
        std::array<std::vector<SharpEntry>, kSharpSlices> lists;
        const CZM_TalvoObject* group = nullptr;
        int slices = 0;  // the slices that keep the group, one bit each
        const SharpGate* gate = nullptr;
        std::size_t round = 0;
    };
    struct SharpPart {
        std::vector<SharpPiece> pieces;
        std::size_t used = 0;
        std::deque<SharpGate> gates;  // the entries point into it: a deque keeps their places
        bool clipped = false;  // a group whose members it took holds a clip child
    };
    /// The children of one container, sorted in ranges: the root's, or a large group's.
    struct SharpRound {
        const CZM_TalvoObject* container = nullptr;
        int slices = 0;
        const SharpGate* gate = nullptr;
        int partCount = 0;
        std::deque<SharpPart> parts;  // their gates stay where they are as more parts are made
    };
    std::vector<std::unique_ptr<SharpRound>> sharpRounds_;
    std::size_t sharpRoundsUsed_ = 0;
    /// The weights of the objects over each slice's rows, one set for each range of a round.
    std::vector<std::array<RowWeights, kSharpSlices>> sharpWeights_;
    CZM_DrawContext sharpLayer_;
    CZM_DrawContext movedPicture_;  // the selection as it showed before a move of it
    // What the objects layer's stand-in shows after a move of everything: the latest picture of
    // the page, which a zoom or scroll before the sharp drawing scales in turn.
    std::optional<SharpTarget> movedStandIn_;
    std::unique_ptr<QTimer> sharpTimer_;
    // The page's first partial drawing and its first drag read every top-level object into the
    // culling index and the snap lines: done in the idle time after a page is first drawn whole.
    void ReadAheadWhenIdle();
    std::unique_ptr<QTimer> readAheadTimer_;
    const CZM_TalvoPage* readAheadPage_ = nullptr;  // the page last read ahead; never read
    bool sharpWaitsForPaint_ = false;  // the first slice waits for the view's next paint
    int sharpAfterPaintMs_ = 0;  // and then waits this long, milliseconds
    std::uint64_t sharpStarts_ = 0;  // sharp drawings started or given up, counted
    // Every drawing into the objects layer and into the mat layer, counted, so that a picture
    // kept of them can tell that nothing was drawn since.
    std::uint64_t objectsLayerDraws_ = 0;
    std::uint64_t matLayerDraws_ = 0;
    std::optional<ViewPlacement> matLayerPlacement_;  // where the mat layer was last drawn for
    // The objects layer on the other side of one step (RedrawAdded, RedrawRemoved), and what must
    // hold for it to show the page as undoing or redoing the step leaves it: the layer shows
    // `revision` of the page, drawn as counted by `layerDraws`, over the mat as counted, no object
    // changed since (the objects' change count, which each step's start resets, is `changes`),
    // with the same settings.
    struct PictureAcross {
        const CZM_UndoAction* step = nullptr;
        bool forUndo = true;  // the picture shows the page before the step
        const CZM_TalvoPage* page = nullptr;
        ViewPlacement placement;
        std::uint64_t revision = 0;
        std::uint64_t layerDraws = 0;
        std::uint64_t matDraws = 0;
        int changes = 0;
        bool outlines = false;
        bool gradientTool = false;
        bool operator==(const PictureAcross&) const = default;
    };
    /// What the kept picture's bookkeeping is now, for the objects layer as it is.
    PictureAcross PictureAcrossNow(const CZM_UndoAction* step, bool forUndo) const;
    /// Whether the objects layer shows `page`, the current page, at tree `revision`, plainly,
    /// sharp and where the view shows it now: a picture of it may be kept across a step.
    bool LayerShowsPageAt(const CZM_TalvoPage* page, std::uint64_t revision) const;
    /// Lets go of the picture kept across a step, if any, and copies the objects layer as it is
    /// into its place; false where it cannot be copied.
    bool KeepLayerAcross();
    std::optional<PictureAcross> across_;
    bool acrossMovedEverything_ = false;  // across_ was kept across a move of every object
    // A picture kept before a move of everything, waiting for the drawing of the page as the
    // move's step left it: what held when it was kept, the step with its revision, and the layer's
    // draw count once the move drew its area within the event (unset: moved, then sharp in slices).
    struct MoveAcross {
        PictureAcross before;
        std::uint64_t revisionAfter = 0;
        int changesAfter = 0;  // the objects' change count once the step was recorded
        std::optional<std::uint64_t> drawnAt;
    };
    std::optional<MoveAcross> moveAcross_;
    // Set while the kept picture is the moved picture of a move of everything over the mat, which
    // stands for the page on the step's other side once it is drawn sharply again: this area of
    // the view over the layer it replaces, or, with none, the whole page in slices. Unset while
    // the kept picture shows that page exactly.
    struct MovedAcross {
        std::optional<std::pair<ZM_ImageRect, CZM_Bounds>> area;
    };
    std::optional<MovedAcross> acrossMoved_;
    bool acrossArmed_ = false;
    bool acrossArmedMove_ = false;  // armed by MoveShownStandsFor
    bool acrossPlaced_ = false;  // the armed picture holds the layer's place (PlacePictureAcross)
    // The kept picture is acrossPictures_[acrossKept_]; the other takes the objects layer as it
    // was when the kept one is shown, and is kept in turn.
    std::array<CZM_DrawContext, 2> acrossPictures_;
    std::size_t acrossKept_ = 0;
    std::function<void()> stepShown_;

    // The input method: what it composes, shown at the caret, and its questions' filter.
    std::u16string preedit_;
    std::unique_ptr<CZM_CanvasInputMethod> inputMethod_;

    // Caret and overlay rectangle.
    bool caretBlinking_ = false;  // between SetBlinkTimer(true) and SetBlinkTimer(false)
    bool caretVisible_ = false;
    bool caretDrawn_ = false;
    std::unique_ptr<QTimer> caretTimer_;
    CZM_CanvasToolMode toolMode_ = CZM_CanvasToolMode::Normal;
    CZM_PointD insertionPoint_;  // inches
    CZM_Bounds overlayRect_;  // 1/96 inch
    ZM_RECT overlayDirtyRect_;
    ZM_RECT caretDirtyRect_;
    ZM_RECT transformDirtyRect_;

    bool holdViewThroughToolChoice_ = false;

    // Previews.
    bool previewShown_ = false;
    int previewIndex_ = 0;
    const CZM_CutPreviewJob* previewJob_ = nullptr;
    const CZM_CutPreviewJob* previewSecondJob_ = nullptr;
    CZM_CutPreviewHost* previewHost_ = nullptr;
    bool registrationMarksShown_ = false;

    // Tools, the temporary-tool stack and the drag record. The tool objects and the drag record
    // live in the tool box, made by CreateTools.
    std::unique_ptr<CZM_ToolBox> tools_;
    std::vector<CZM_ToolKind> toolStack_;  // bottom is the selected tool
    CZM_TalvoToolUI* currentTool_ = nullptr;
    CZM_TalvoToolUI* previousTool_ = nullptr;  // replaced by a gesture or middle-button tool
    CZM_ToolKind currentToolKind_ = CZM_ToolKind::Arrow;
    int dragMode_ = 0;

    // Cursors, grips and menus.
    std::vector<CZM_Cursor> cursors_;
    std::vector<std::unique_ptr<CZM_Icon>> gripIcons_;
    std::array<const CZM_Icon*, 8> shownGrips_ {};
    // The grips of the selection's frame as last shown, copied onto the view while they keep
    // their places about it.
    CZM_SelectionFramePicture framePicture_;
    std::unique_ptr<CZM_Menu> documentMenu_;
    std::unique_ptr<CZM_Menu> objectMenu_;
    int cursorId_ = 0;
    int gripSet_ = 0;
    int pointerDx_ = 0;
    int pointerDy_ = 0;
    std::optional<CZM_PointD> rulerMarks_;  // inches, as DrawRulerMarkers last drew them
    // Where the status bar last showed the pointer: its place over the view (view pixels; none
    // for an empty field) and the view's placement then. Another placement puts another page
    // point under a pointer that kept still.
    struct PointerShown {
        std::optional<CZM_Point<int>> place;
        ViewPlacement placement;
        bool operator==(const PointerShown&) const = default;
    };
    std::optional<PointerShown> pointerShown_;
    std::uint32_t currentModifiers_ = 0;
};

/// The workspace window's canvas: the one concrete canvas class.
class CZM_TalvoControlMat final : public CZM_TalvoControlMatUI {
public:
    explicit CZM_TalvoControlMat(CZM_TalvoWorkspaceUI* workspace)
        : CZM_TalvoControlMatUI(workspace)
    { }
    ~CZM_TalvoControlMat() override = default;
};
