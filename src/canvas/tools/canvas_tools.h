// CZM_CanvasTools: what the canvas keeps for its tools: one object of every tool class, the drag
// record, and the working state that selection drags share between the canvas and the arrow tool
// (pivot, start size, snap lines, the object under the pointer). The canvas makes it once and
// looks tools up by kind; a kind whose tool class does not exist yet has no object and leaves the
// current tool as it is.
#pragma once

#include "canvas/tools/arrow_node_tool.h"
#include "canvas/tools/arrow_tool.h"
#include "canvas/tools/crop_tool.h"
#include "canvas/tools/cut_tool.h"
#include "canvas/tools/distort_tool.h"
#include "canvas/tools/draw_brush_tool.h"
#include "canvas/tools/draw_freehand_tool.h"
#include "canvas/tools/draw_tool.h"
#include "canvas/tools/erase_tool.h"
#include "canvas/tools/eyedropper_tool.h"
#include "canvas/tools/gradient_tool.h"
#include "canvas/tools/hand_tool.h"
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/moving_selection.h"
#include "canvas/tools/ruler_tool.h"
#include "canvas/tools/select_lasso_tool.h"
#include "canvas/tools/shape_circle_tool.h"
#include "canvas/tools/shape_polygon_tool.h"
#include "canvas/tools/shape_rect_rounded_tool.h"
#include "canvas/tools/shape_rect_tool.h"
#include "canvas/tools/shape_spiral_tool.h"
#include "canvas/tools/shape_star_tool.h"
#include "canvas/tools/shape_triangle_tool.h"
#include "canvas/tools/snap_search.h"
#include "canvas/tools/stencil_bridge_tool.h"
#include "canvas/tools/text_arch_tool.h"
#include "canvas/tools/text_path_tool.h"
#include "canvas/tools/text_tool.h"
#include "canvas/tools/zoom_out_tool.h"
#include "canvas/tools/zoom_tool.h"
#include "document/tool_data.h"
#include "ui/base/rect.h"

#include <QImage>

#include <array>
#include <unordered_map>

class CZM_Icon;
class CZM_TalvoControlMatUI;
class CZM_TalvoObject;
struct CZM_TalvoPathNode;

/// The distort tool's envelope as the canvas draws it: four corners (inches, clockwise from the
/// top left), the size of their handles in pixels, and the highlighted handle (0 none, 1 to 4).
struct CZM_EnvelopeFrame {
    std::array<CZM_PointD, 4> corners {};
    int handleSize = 6;
    int highlighted = 0;
};

/// How the crop tool's frame shows its eight handles: their size in pixels and the highlighted
/// one (0 none, 1 top-left, then clockwise to 8 left).
struct CZM_CropHandles {
    int handleSize = 6;
    int highlighted = 0;
};

class CZM_CanvasTools {
public:
    explicit CZM_CanvasTools(CZM_TalvoControlMatUI& canvas);
    ~CZM_CanvasTools();
    CZM_CanvasTools(const CZM_CanvasTools&) = delete;
    CZM_CanvasTools& operator=(const CZM_CanvasTools&) = delete;

    /// The canvas's tool state.
    static CZM_CanvasTools& Of(CZM_TalvoControlMatUI& canvas);
    /// Forgets the area the last drag step repainted.
    static void ClearTransformDirtyRect(CZM_TalvoControlMatUI& canvas);

    /// The tool object of a kind, or null for a kind that names no tool here.
    CZM_TalvoToolUI* Get(CZM_ToolKind kind);
    /// Whether the program has a tool of the kind (the palette offers no other).
    static bool HasTool(CZM_ToolKind kind);

    CZM_TalvoToolUI_Arrow arrow;
    CZM_TalvoToolUI_ArrowNode arrowNode;
    CZM_TalvoToolUI_Draw draw;
    CZM_TalvoToolUI_Gradient gradient;
    CZM_TalvoToolUI_EyeDropper dropper;
    CZM_TalvoToolUI_Hand hand;
    CZM_TalvoToolUI_Text text;
    CZM_TalvoToolUI_TextVert textVertical;
    CZM_TalvoToolUI_TextArch textArch;
    CZM_TalvoToolUI_TextPath textPath;
    CZM_TalvoToolUI_Zoom zoom;
    CZM_TalvoToolUI_ZoomOut zoomOut;
    CZM_TalvoToolUI_ShapeRect shapeRect;
    CZM_TalvoToolUI_ShapeCircle shapeCircle;
    CZM_TalvoToolUI_ShapeTriangle shapeTriangle;
    CZM_TalvoToolUI_ShapeRectRounded shapeRoundRect;
    CZM_TalvoToolUI_ShapeStar shapeStar;
    CZM_TalvoToolUI_ShapePolygon shapePolygon;
    CZM_TalvoToolUI_DrawFreehand freehand;
    CZM_TalvoToolUI_DrawBrush brush;
    CZM_TalvoToolUI_Erase erase;
    CZM_TalvoToolUI_SelectLasso lasso;
    CZM_TalvoToolUI_Crop crop;
    CZM_TalvoToolUI_Cut knife;
    CZM_TalvoToolUI_StencilBridge stencilBridge;
    CZM_TalvoToolUI_Ruler ruler;
    CZM_TalvoToolUI_ShapeSpiral shapeSpiral;
    CZM_TalvoToolUI_Distort distort;
    CZM_TalvoMatDragState drag;

    // Selection drags (the canvas's transform operations and the arrow tool).
    CZM_PointD moveOffset;  // selection origin minus the pointer at drag start, inches
    CZM_PointD pivot;  // view pixels: the centre rotations turn about
    CZM_SizeD dragStartSize;  // the selection's size when the drag began, inches
    double rotationAngle = 0.0;  // degrees, of the rotation step last applied
    CZM_SelectionSnapper snapper;  // the lines a moving selection snaps to, and the last hits
    bool guidesShown = false;  // the composed view shows guides of the last step
    CZM_MovingSelection moving;  // a move under way: where it goes, and its picture

    // Frames of the distort and crop tools, set by those tools.
    CZM_EnvelopeFrame envelope;
    CZM_CropHandles cropHandles;

    /// The picture of a grip icon, 32 x 32 view pixels at the device pixel ratio, made on first use
    /// and again when the ratio changes.
    const QImage& GripPicture(const CZM_Icon& icon, double deviceScale);

    // Hover feedback.
    CZM_TalvoObject* hoveredObject = nullptr;
    CZM_TalvoPathNode* hoveredNode = nullptr;

private:
    std::unordered_map<const CZM_Icon*, QImage> gripPictures_;
};
