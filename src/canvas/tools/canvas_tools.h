// CZM_CanvasTools: one object of every tool class, made for a canvas by CZM_ToolBox::Create. The
// canvas looks tools up by kind through the box; a kind whose tool class does not exist yet has no
// object and leaves the current tool as it is.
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
#include "canvas/tools/ruler_tool.h"
#include "canvas/tools/select_lasso_tool.h"
#include "canvas/tools/shape_circle_tool.h"
#include "canvas/tools/shape_polygon_tool.h"
#include "canvas/tools/shape_rect_rounded_tool.h"
#include "canvas/tools/shape_rect_tool.h"
#include "canvas/tools/shape_spiral_tool.h"
#include "canvas/tools/shape_star_tool.h"
#include "canvas/tools/shape_triangle_tool.h"
#include "canvas/tools/stencil_bridge_tool.h"
#include "canvas/tools/text_arch_tool.h"
#include "canvas/tools/text_path_tool.h"
#include "canvas/tools/text_tool.h"
#include "canvas/tools/tool_box.h"
#include "canvas/tools/zoom_out_tool.h"
#include "canvas/tools/zoom_tool.h"
#include "document/tool_data.h"
#include "projectfile/undo/pen_step_tool.h"

class CZM_TalvoToolCanvas;

class CZM_CanvasTools final : public CZM_ToolBox, private CZM_PenStepTool {
public:
    explicit CZM_CanvasTools(CZM_TalvoToolCanvas& canvas);
    ~CZM_CanvasTools() override;

    /// The canvas's tools.
    static CZM_CanvasTools& Of(CZM_TalvoToolCanvas& canvas);
    /// Forgets the area the last drag step repainted.
    static void ClearTransformDirtyRect(CZM_TalvoToolCanvas& canvas);

    CZM_TalvoToolUI* Get(CZM_ToolKind kind) override;
    const CZM_Bounds* GetCropFrame() const override;
    void ResetEnvelope() override;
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

private:
    /// Undo and redo of a pen step hand the path back to the pen while it is the current tool.
    bool TakeUpPath(CZM_TalvoObject& object, const CZM_TalvoPath& path) override;

    CZM_TalvoToolCanvas& canvas_;
};
