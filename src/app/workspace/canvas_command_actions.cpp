/*
 * Carries the commands' requests over to the canvas, keeping no state but the reference to it.
 * Most calls pass straight through; the others adapt the form, turning output parameters into
 * points, four sides into bounds, and the document's orientation into layout flags. The mat's
 * layout is the one longer path: RelayoutMat reads the sizes from the current document, hands them
 * on through the two size methods and then scrolls to the origin.
 */
#include "app/workspace/canvas_command_actions.h"

#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "workspace/workspace_ui.h"

// Without a document the mat counts as vertical, so callers may pass null.
CZM_MatLayoutFlags MatLayoutFlagsOf(const CZM_TalvoDocument* document)
{
    const bool vertical
        = document == nullptr || document->GetMatOrientation() == CZM_MatOrientation::Vertical;
    return vertical ? CZM_MatLayoutFlags::MaterialVertical : CZM_MatLayoutFlags::MatHorizontal;
}

CZM_CanvasCommandActions::CZM_CanvasCommandActions(CZM_TalvoControlMatUI& canvas)
    : canvas_(canvas)
{ }

void CZM_CanvasCommandActions::ReleaseCurrentTools()
{
    canvas_.ReleaseCurrentTools();
}

// The canvas's optional area goes back unchanged; the caller must allow for there being none.
std::optional<CZM_Bounds> CZM_CanvasCommandActions::ReleaseCurrentToolsBefore(const CZM_UndoAction* step,
                                                                              bool undo)
{
    return canvas_.ReleaseCurrentToolsBefore(step, undo);
}

// Answers with the base tool, so a temporary tool does not change the result.
CZM_ToolKind CZM_CanvasCommandActions::GetChosenToolKind() const
{
    return canvas_.GetBaseToolKind();
}

bool CZM_CanvasCommandActions::IsChosenToolCurrent() const
{
    // Both tests are needed: a temporary tool of the same kind as the base tool would pass the
    // comparison of kinds alone.
    return !canvas_.HasTemporaryTool() && canvas_.GetCurrentToolKind() == canvas_.GetBaseToolKind();
}

bool CZM_CanvasCommandActions::HasTemporaryTool() const
{
    return canvas_.HasTemporaryTool();
}

void CZM_CanvasCommandActions::HoldViewThroughToolChoice(bool hold)
{
    canvas_.HoldViewThroughToolChoice(hold);
}

bool CZM_CanvasCommandActions::ShowsPageAsItIs() const
{
    // Asks whether the objects layer shows the page; PicturesPageAsItIs puts a different question
    // to the same layer, so the two are not interchangeable.
    return canvas_.ObjectsLayerShowsPage();
}

void CZM_CanvasCommandActions::RedrawArea(const CZM_Bounds& area)
{
    canvas_.RedrawArea(area);
}

void CZM_CanvasCommandActions::RedrawSelectionChange()
{
    canvas_.RedrawSelectionChange();
}

// The canvas's answer is handed back for the caller to act on; nothing is redrawn here when it is
// false. RedrawRemoved works the same way.
bool CZM_CanvasCommandActions::RedrawAdded(std::span<CZM_TalvoObject* const> added,
                                           std::uint64_t revisionBefore, const CZM_UndoAction* step)
{
    return canvas_.RedrawAdded(added, revisionBefore, step);
}

bool CZM_CanvasCommandActions::RedrawRemoved(const CZM_Bounds& area, std::uint64_t revisionBefore,
                                             const CZM_UndoAction* step)
{
    return canvas_.RedrawRemoved(area, revisionBefore, step);
}

// The result tells the caller whether the canvas took the step; this class does not remember it
// for PlacePictureAcross or ShowPictureAcross.
bool CZM_CanvasCommandActions::ArmPictureAcross(const CZM_UndoAction* step, bool undo)
{
    return canvas_.ArmPictureAcross(step, undo);
}

void CZM_CanvasCommandActions::PlacePictureAcross()
{
    canvas_.PlacePictureAcross();
}

bool CZM_CanvasCommandActions::ShowPictureAcross(const CZM_UndoAction* step, bool alone)
{
    return canvas_.ShowPictureAcross(step, alone);
}

bool CZM_CanvasCommandActions::PicturesPageAsItIs() const
{
    return canvas_.ObjectsLayerPicturesPage();
}

bool CZM_CanvasCommandActions::ShowPageMoved(CZM_PointD offset, std::size_t moved)
{
    return canvas_.ShowPageMoved(offset, moved);
}

// The interface returns nothing, so the canvas's result is dropped, as in DeleteThroughTool.
void CZM_CanvasCommandActions::SelectAll()
{
    (void)canvas_.SelectAll();
}

void CZM_CanvasCommandActions::DeselectAll()
{
    canvas_.DeselectAll();
}

void CZM_CanvasCommandActions::DeleteThroughTool()
{
    (void)canvas_.OnForwardDelete();
}

CZM_PointD CZM_CanvasCommandActions::GetNewObjectPosition() const
{
    // The canvas writes through references; the point starts at the origin so that it has a value
    // in any case.
    CZM_PointD point {0.0, 0.0};
    canvas_.GetNewObjectPosition(point.x, point.y);
    return point;
}

CZM_PointD CZM_CanvasCommandActions::GetVisibleMatCenter() const
{
    CZM_PointD point {0.0, 0.0};
    canvas_.GetVisibleMatCenter(point.x, point.y);
    return point;
}

void CZM_CanvasCommandActions::ZoomAtPoint(double zoom, double x, double y)
{
    canvas_.ZoomAtPoint(zoom, x, y);
}

void CZM_CanvasCommandActions::ZoomAtPointBeforeRepaint(double zoom, double x, double y)
{
    canvas_.ZoomAtPointBeforeRepaint(zoom, x, y);
}

double CZM_CanvasCommandActions::ZoomToFitMat() const
{
    return canvas_.ZoomToFitMat();
}

void CZM_CanvasCommandActions::HoldFit()
{
    canvas_.HoldFit();
}

double CZM_CanvasCommandActions::ZoomToRect(double left, double top, double right, double bottom)
{
    // The bounds take the sides in the order left, top, right, bottom.
    return canvas_.ZoomToRect(CZM_Bounds {left, top, right, bottom});
}

void CZM_CanvasCommandActions::SetMatSizeView(double width, double height, bool repaint)
{
    // The orientation is read from the document at each call, so a change to it must reach the
    // document before the size is set here.
    const CZM_MatLayoutFlags flags = MatLayoutFlagsOf(CurrentDocument());
    // The repaint flag is added to the orientation, never sent in its place.
    canvas_.SetMatSize(width, height, repaint ? flags | CZM_MatLayoutFlags::Repaint : flags);
}

void CZM_CanvasCommandActions::SetMaterialSizeView(double width, double height, bool repaint)
{
    const CZM_MatLayoutFlags flags = MatLayoutFlagsOf(CurrentDocument());
    canvas_.SetMaterialSize(width, height, repaint ? flags | CZM_MatLayoutFlags::Repaint : flags);
}

// With a document, both sizes are set again and `repaint` goes only with the mat. Without one the
// canvas keeps its sizes, and its layout is applied only when a repaint is asked for. In every
// case the view returns to the origin.
void CZM_CanvasCommandActions::RelayoutMat(bool repaint)
{
    if (const CZM_TalvoDocument* document = CurrentDocument()) {
        // The canvas turns a vertical mat itself: it takes the sides as the document keeps them.
        // The material goes first, so that the mat's repaint shows both.
        const CZM_SizePair<double> material = document->GetMaterialSizeInches();
        const CZM_SizePair<double> mat = document->GetMatSizeInches();
        SetMaterialSizeView(material.first, material.second, false);
        SetMatSizeView(mat.first, mat.second, repaint);
    } else if (repaint) {
        // There are no sizes to pass on, so only the default vertical layout is applied.
        canvas_.ApplyLayout(MatLayoutFlagsOf(nullptr) | CZM_MatLayoutFlags::Repaint);
    }
    // Unpainted, the picture is stale: scrolling it would draw the page, which the repaint that
    // follows draws again.
    if (repaint)
        canvas_.SetScrollPosition(0, 0);
    else
        canvas_.SetScrollPositionBeforeRepaint(0, 0);
}

// Null both when the canvas has no workspace and when the workspace has no document. It is looked
// up anew each time, so no pointer to a closed document is kept.
const CZM_TalvoDocument* CZM_CanvasCommandActions::CurrentDocument() const
{
    const CZM_TalvoWorkspaceUI* workspace = canvas_.GetWorkspace();
    return workspace != nullptr ? workspace->GetDocument() : nullptr;
}
