// CZM_ViewHost: what the main window offers the views that show the document: redrawing, the
// status line, the current tool, the selection notice and the canvas. The canvas is returned as a
// forward-declared type; a window without one returns null.
#pragma once

#include "document/tool_data.h"
#include "geometry/math/bounds.h"
#include "ui/base/rect.h"

#include <cstdint>
#include <optional>

#include <string_view>

class CZM_Dialog;
class CZM_Menu;
class CZM_TalvoControlMatUI;
class CZM_TalvoSelection;

class CZM_ViewHost {
public:
    virtual ~CZM_ViewHost() = default;

    /// The window that dialogs of the workspace are opened over.
    virtual CZM_Dialog& GetMainDialog() = 0;

    /// Redraws the canvas; `relayout` first lays the mat out again (after a mat or zoom change).
    virtual void RedrawCanvas(bool relayout) = 0;
    /// After an edit that changed nothing drawn outside `area` (1/96 inch), made while the canvas
    /// showed the page as it was: redraws only the part of the canvas over the area.
    virtual void RedrawCanvasArea(const CZM_Bounds& area)
    {
        (void)area;
        RedrawCanvas(false);
    }
    /// After a change of the selection alone: shows the selection anew over the page's picture
    /// where the canvas keeps one that shows the page as it is, else draws the whole canvas again.
    virtual void RedrawCanvasSelection() { RedrawCanvas(false); }
    /// Whether the canvas shows the current page exactly as it is now: after an edit that changes
    /// nothing drawn outside an area, RedrawCanvasArea is then enough. False without a canvas.
    virtual bool CanvasShowsPageAsItIs() const { return false; }
    /// After a dialog changed the preview it lays over the canvas: redraws only where the preview
    /// was and is, when the canvas showed the page as it is beneath it; else the whole canvas.
    virtual void RedrawCanvasPreview() { RedrawCanvas(false); }
    /// CanvasShowsPageAsItIs, but for the part where a preview drew over the page: after an edit
    /// that changes nothing drawn outside an area, RedrawCanvasArea draws that part as well.
    virtual bool CanvasShowsPageBesidePreview() const { return CanvasShowsPageAsItIs(); }
    /// The current page's objects took their matrices into their points since its tree had the
    /// revision `treeRevisionBefore`, and nothing drawn changed: the canvas still shows the page as
    /// it is. A host without a canvas has nothing to keep.
    virtual void KeepCanvasThroughMatricesPassed(std::uint64_t treeRevisionBefore)
    {
        (void)treeRevisionBefore;
    }
    /// The layers section reloads its rows; `resetTab` also brings its tab to the front.
    virtual void RefreshProperties(bool resetTab) = 0;
    /// RefreshProperties after a move alone of the selection's objects since the current page's
    /// tree had the revision `treeRevisionBefore`: the panels read again only what a move changes,
    /// and the menus keep what they read of the selection. A host that tells nothing apart
    /// refreshes everything.
    virtual void RefreshPropertiesAfterMove(std::uint64_t treeRevisionBefore)
    {
        (void)treeRevisionBefore;
        RefreshProperties(false);
    }
    /// The document's units changed: every field that shows a length shows it in the new ones.
    virtual void OnUnitsChanged() { }
    virtual void RefreshPageBar() = 0;
    /// Enables and checks the menu items for the current state.
    virtual void UpdateMenus() = 0;
    /// Enables and checks the items of one menu (a context menu about to pop up) by the state of
    /// their commands, as the menu bar shows them.
    virtual void UpdateMenuItems(CZM_Menu& menu) = 0;
    /// A drag moved or resized the selection: its top-left corner, already in the document's
    /// display units, goes to the status bar's position field ("%.2f,%.2f") and the position
    /// fields of the properties panel follow the selection.
    virtual void ShowSelectionPosition(double x, double y) = 0;
    /// A drag moves a picture of the selection while its objects stay where the drag began: the
    /// picture's top-left corner, in display units, goes to the status bar's position field as
    /// ShowSelectionPosition puts it, and the panels, which still show the objects, are left as
    /// they are. A host that tells nothing apart shows it as the selection's position.
    virtual void ShowMovingSelectionPosition(double x, double y) { ShowSelectionPosition(x, y); }
    /// The selection of the current page changed: the panels and the menus follow it. `flags` are the
    /// caller's hints (0 for a plain change). True when a panel took notice.
    virtual bool OnSelectionChanged(CZM_TalvoSelection* selection, int flags) = 0;
    /// Since the current page's tree had the revision `treeRevisionBefore`, the selection's
    /// objects moved and nothing else changed, the objects listed included: the panels and the
    /// menus follow what a move changes. A host that tells nothing apart refreshes everything.
    virtual void OnSelectionMoved(CZM_TalvoSelection* selection, std::uint64_t treeRevisionBefore)
    {
        (void)treeRevisionBefore;
        (void)OnSelectionChanged(selection, 0);
    }
    /// Puts a hint into the status bar.
    virtual void SetStatusMessage(std::string_view text) = 0;
    /// Shows the pointer's position, already in the document's display units, in the status
    /// bar's position field (" %.2f, %.2f").
    virtual void ShowPointerPosition(double x, double y) = 0;
    /// Empties the status bar's position field: the pointer is not over the canvas.
    virtual void ClearPointerPosition() = 0;
    /// Makes the tool current on the canvas and in the tools palette.
    virtual void SelectToolById(CZM_ToolKind tool) = 0;
    /// Ends an edit that a canvas tool holds open (a distortion between drags, a path being
    /// drawn) as its own undo step, so that a panel's edit after it is a step of its own; the text
    /// tools keep the text being typed. Hosts without a canvas have nothing to end.
    virtual void FinishToolEdit() { }
    /// Shows the place where the grid is set (the properties panel's Document section) with the
    /// keyboard in its grid distance. Hosts without the panel show nothing.
    virtual void ShowGridSettings() { }
    /// Zooms the canvas to `zoom` (1.0 = 96 view pixels per inch) keeping the document point
    /// (x, y), in inches, at the centre of the view; the panels and the status bar follow.
    virtual void SetZoomAt(double zoom, double x, double y) = 0;
    /// A fit of the mat held through a resize of the view fitted it again to the new size: the
    /// page took another place on the screen.
    virtual void OnMatFittedAgain() { }

    virtual CZM_TalvoControlMatUI* GetMatControl() const = 0;
    /// Where the current page's selection, its grips and the preview over it show on the screen
    /// (global pixels, the part inside the canvas's view), for a window that must leave them in
    /// sight; none when nothing of them shows or there is no canvas.
    virtual std::optional<ZM_RECT> EditedAreaOnScreen() const { return std::nullopt; }
};
