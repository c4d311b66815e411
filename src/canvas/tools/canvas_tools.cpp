// The canvas's tools: one object of every tool class, looked up by kind.
#include "canvas/tools/canvas_tools.h"

#include "canvas/tools/tool_canvas.h"
#include "geometry/paths/path.h"
#include "projectfile/undo/undo_items_bezier.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool IsKind(CZM_ToolKind kind, std::initializer_list<CZM_ToolKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

std::unique_ptr<CZM_ToolBox> CZM_ToolBox::Create(CZM_TalvoToolCanvas& canvas)
{
    return std::make_unique<CZM_CanvasTools>(canvas);
}

// The base class asks the canvas for its workspace before any tool is built, so the canvas must
// already be able to give it. Members are built in the order the class declares them, whatever the
// order of this list; canvas_ comes last, so it is not yet set while the tools are constructed.
CZM_CanvasTools::CZM_CanvasTools(CZM_TalvoToolCanvas& canvas)
    : CZM_ToolBox(canvas.GetWorkspace())
    , arrow(canvas)
    , arrowNode(canvas)
    , draw(canvas)
    , gradient(canvas)
    , dropper(canvas)
    , hand(canvas)
    , text(canvas)
    , textVertical(canvas)
    , textArch(canvas)
    , textPath(canvas)
    , zoom(canvas)
    , zoomOut(canvas)
    , shapeRect(canvas)
    , shapeCircle(canvas)
    , shapeTriangle(canvas)
    , shapeRoundRect(canvas)
    , shapeStar(canvas)
    , shapePolygon(canvas)
    , freehand(canvas)
    , brush(canvas)
    , erase(canvas)
    , lasso(canvas)
    , crop(canvas)
    , knife(canvas)
    , stencilBridge(canvas)
    , ruler(canvas)
    , shapeSpiral(canvas)
    , distort(canvas)
    , canvas_(canvas)
{
    // The undo items reach the pen through one static pointer, so the box built last receives the
    // undo and redo of pen steps.
    CZM_UndoActionItem_Talvo_DrawBezierPath::SetPenTool(this);
}

CZM_CanvasTools::~CZM_CanvasTools()
{
    // Another box may have registered since. If box A is made and then box B, destroying A must
    // leave the pointer at B; clearing it without this test would cut B off from its pen steps.
    // When this box is still the registered one, the pointer is cleared so that it does not
    // dangle.
    if (CZM_UndoActionItem_Talvo_DrawBezierPath::GetPenTool() == this) {
        CZM_UndoActionItem_Talvo_DrawBezierPath::SetPenTool(nullptr);
    }
}

// Returns false without touching the object when the pen is not the current tool of this box's
// canvas or the path is closed. The path serves only for that test; the pen is handed the object
// itself.
bool CZM_CanvasTools::TakeUpPath(CZM_TalvoObject& object, const CZM_TalvoPath& path)
{
    // A closed path is finished: it has no end to draw on from, and taking it up would open it.
    if (canvas_.GetCurrentToolKind() != CZM_ToolKind::DrawBezier || path.IsClosed()) {
        return false;
    }
    draw.AdoptPath(object);
    return true;
}

// The cast is unchecked: a canvas holding another kind of CZM_ToolBox would give undefined
// behaviour here, not an error.
CZM_CanvasTools& CZM_CanvasTools::Of(CZM_TalvoToolCanvas& canvas)
{
    // The box of every canvas is made by Create below.
    return static_cast<CZM_CanvasTools&>(canvas.GetToolBox());
}

void CZM_CanvasTools::ClearTransformDirtyRect(CZM_TalvoToolCanvas& canvas)
{
    canvas.ClearTransformDirtyRect();
}

// Needs no box, so it can be asked before a canvas exists. The list must name the same kinds as
// the switch in Get: a kind added only here would be reported as present while Get returns null
// for it, and one added only there would be denied here.
bool CZM_CanvasTools::HasTool(CZM_ToolKind kind)
{
    using K = CZM_ToolKind;
    return IsKind(kind, {K::Arrow,         K::ArrowNode,      K::DrawBezier, K::Dropper,      K::Gradient,
                         K::Hand,          K::Zoom,           K::ZoomOut,    K::ShapeRect,    K::ShapeCircle,
                         K::ShapeTriangle, K::ShapeRoundRect, K::ShapeStar,  K::ShapePolygon, K::Text,
                         K::TextVertical,  K::TextArch,       K::TextPath,   K::Freehand,     K::Brush,
                         K::Erase,         K::Lasso,          K::Crop,       K::Cut,          K::Stencil,
                         K::Ruler,         K::ShapeSpiral,    K::Distort});
}

// The pointer refers to a member of this box, so the caller must not delete it or use it after the
// box is gone. Repeated calls for a kind give the same object, and whatever state a tool holds
// therefore lasts across lookups.
CZM_TalvoToolUI* CZM_CanvasTools::Get(CZM_ToolKind kind)
{
    switch (kind) {
    case CZM_ToolKind::Arrow:
        return &arrow;
    case CZM_ToolKind::ArrowNode:
        return &arrowNode;
    case CZM_ToolKind::DrawBezier:
        return &draw;
    case CZM_ToolKind::Gradient:
        return &gradient;
    case CZM_ToolKind::Dropper:
        return &dropper;
    case CZM_ToolKind::Hand:
        return &hand;
    case CZM_ToolKind::Text:
        return &text;
    case CZM_ToolKind::TextVertical:
        return &textVertical;
    case CZM_ToolKind::TextArch:
        return &textArch;
    case CZM_ToolKind::TextPath:
        return &textPath;
    case CZM_ToolKind::Zoom:
        return &zoom;
    case CZM_ToolKind::ZoomOut:
        return &zoomOut;
    case CZM_ToolKind::ShapeRect:
        return &shapeRect;
    case CZM_ToolKind::ShapeCircle:
        return &shapeCircle;
    case CZM_ToolKind::ShapeTriangle:
        return &shapeTriangle;
    case CZM_ToolKind::ShapeRoundRect:
        return &shapeRoundRect;
    case CZM_ToolKind::ShapeStar:
        return &shapeStar;
    case CZM_ToolKind::ShapePolygon:
        return &shapePolygon;
    case CZM_ToolKind::Freehand:
        return &freehand;
    case CZM_ToolKind::Brush:
        return &brush;
    case CZM_ToolKind::Erase:
        return &erase;
    case CZM_ToolKind::Lasso:
        return &lasso;
    case CZM_ToolKind::Crop:
        return &crop;
    case CZM_ToolKind::Cut:
        return &knife;
    case CZM_ToolKind::Stencil:
        return &stencilBridge;
    case CZM_ToolKind::Ruler:
        return &ruler;
    case CZM_ToolKind::ShapeSpiral:
        return &shapeSpiral;
    case CZM_ToolKind::Distort:
        return &distort;
    default:
        return nullptr;
    }
}

// Null means that the crop tool has no frame. Otherwise the pointer refers to the crop tool's own
// frame, not to a copy, so ask again rather than keep it.
const CZM_Bounds* CZM_CanvasTools::GetCropFrame() const
{
    return crop.HasFrame() ? &crop.GetFrame() : nullptr;
}

// Runs whichever tool is current, unlike TakeUpPath, which first checks the current kind.
void CZM_CanvasTools::ResetEnvelope()
{
    distort.ResetFromSelection();
}
