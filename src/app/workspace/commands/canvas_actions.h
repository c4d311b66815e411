// CZM_CanvasActions: what the document commands ask of the canvas: letting its tools finish,
// selecting through the current tool, where new objects go, and zooming. The window hands the
// commands the canvas's own implementation; without a canvas (tests, a window still being built)
// the commands act on the page directly and leave the view alone.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class CZM_ToolKind : int;
class CZM_TalvoObject;
class CZM_UndoAction;

class CZM_CanvasActions {
public:
    virtual ~CZM_CanvasActions() = default;

    /// Lets the current tools finish their unfinished work (a pen path, a text being typed)
    /// before a command edits the page.
    virtual void ReleaseCurrentTools() = 0;
    /// ReleaseCurrentTools before undoing (`undo`) or redoing `step`, which may find the page
    /// still shown from a picture that stands for it (ArmPictureAcross takes that up). Returns
    /// the part of the view (1/96 inch) that the tools' end changed and left undrawn, for the
    /// caller to draw with the step's own part; nothing when it drew no part.
    [[nodiscard]] virtual std::optional<CZM_Bounds> ReleaseCurrentToolsBefore(const CZM_UndoAction* step,
                                                                              bool undo)
        = 0;
    /// The tool the user chose, under one shown only while a key is held (Ctrl's arrow).
    virtual CZM_ToolKind GetChosenToolKind() const = 0;
    /// The chosen tool is the current one, with no tool held over it.
    virtual bool IsChosenToolCurrent() const = 0;
    /// Whether a tool shown only while a key is held stands over the chosen one.
    virtual bool HasTemporaryTool() const = 0;
    /// While held, choosing again the text tool already current, which shows only the selection's
    /// frame over the page, leaves the view as it is: the caller has just drawn it where the page
    /// changed.
    virtual void HoldViewThroughToolChoice(bool hold) = 0;
    /// The canvas shows the current page exactly as it is now: after an edit that changes
    /// nothing outside an area, drawing that area again is enough (RedrawArea).
    virtual bool ShowsPageAsItIs() const = 0;
    /// Draws again the part of the view over `area` (1/96 inch), the rest kept as it was.
    virtual void RedrawArea(const CZM_Bounds& area) = 0;
    /// After a command that changed no object, only perhaps which are selected: shows the
    /// selection's frame as it now stands, drawing the objects again only where the view does not
    /// show the page as it is.
    virtual void RedrawSelectionChange() = 0;
    /// After a step that only put `added` over everything the current page held at tree revision
    /// `revisionBefore`, as its last top-level objects: paints them over the canvas's picture of
    /// the page, when that showed the page at the revision, and keeps the picture it replaces for
    /// the undo of `step` (null keeps none). False, with nothing drawn, otherwise.
    virtual bool RedrawAdded(std::span<CZM_TalvoObject* const> added, std::uint64_t revisionBefore,
                             const CZM_UndoAction* step)
        = 0;
    /// After a step that took objects off the current page, changing nothing drawn outside `area`
    /// (1/96 inch): draws that area again as RedrawArea does and keeps the picture it replaces for
    /// the undo of `step`, when the canvas showed the page at tree revision `revisionBefore`.
    /// False, with nothing drawn, otherwise.
    virtual bool RedrawRemoved(const CZM_Bounds& area, std::uint64_t revisionBefore,
                               const CZM_UndoAction* step)
        = 0;
    /// Before undoing (`undo`) or redoing `step` alone: whether the canvas keeps a picture of the
    /// page as that will leave it (ShowPictureAcross then shows it).
    virtual bool ArmPictureAcross(const CZM_UndoAction* step, bool undo) = 0;
    /// While the armed step is undone or redone, beside the work that moves its objects, which
    /// reads no picture of the canvas: puts the kept picture in the page's place.
    virtual void PlacePictureAcross() = 0;
    /// After the armed step was undone or redone (`alone`: alone, on the page shown): shows the
    /// kept picture; false, with nothing drawn and the page's picture as it was before the step,
    /// when it no longer holds.
    virtual bool ShowPictureAcross(const CZM_UndoAction* step, bool alone) = 0;
    /// The canvas holds a picture of the current page as it is now that a move of all of it may
    /// move (ShowPageMoved).
    virtual bool PicturesPageAsItIs() const = 0;
    /// After a step that moved each of the current page's `moved` objects by `offset` (1/96
    /// inch), taken while PicturesPageAsItIs held: shows the page's picture moved at once and
    /// draws it sharply between events. False, with nothing drawn, where that does not pay or
    /// the step left objects of the page where they were.
    virtual bool ShowPageMoved(CZM_PointD offset, std::size_t moved) = 0;
    /// Select All through the current tool (the node tool selects nodes, not objects).
    virtual void SelectAll() = 0;
    virtual void DeselectAll() = 0;
    /// The Delete key through the current tool.
    virtual void DeleteThroughTool() = 0;

    /// Where new objects are placed: the top-left of the visible mat, inches.
    virtual CZM_PointD GetNewObjectPosition() const = 0;
    /// The centre of the visible part of the mat, inches.
    virtual CZM_PointD GetVisibleMatCenter() const = 0;
    /// Zooms keeping the document point (inches) where it is on screen.
    virtual void ZoomAtPoint(double zoom, double x, double y) = 0;
    /// Zooms as ZoomAtPoint does, for a caller that redraws the canvas with its layout next:
    /// nothing is drawn at the new zoom until then.
    virtual void ZoomAtPointBeforeRepaint(double zoom, double x, double y) = 0;
    /// The zoom at which the whole mat fits the view; not applied.
    virtual double ZoomToFitMat() const = 0;
    /// After a fit: the view keeps the mat fitted through changes of its size until the user
    /// zooms or scrolls it.
    virtual void HoldFit() = 0;
    /// Fits the rectangle (1/96 inch) into the view; the zoom used.
    virtual double ZoomToRect(double left, double top, double right, double bottom) = 0;
    /// The mat's size or orientation changed: lay it out again and scroll to the top-left.
    /// `repaint` draws the mat and the page at once; a caller that redraws the canvas with its
    /// layout next passes false, or a large page would be drawn twice.
    virtual void RelayoutMat(bool repaint) = 0;
};
