// CZM_TalvoToolData: the tool state a document carries: which tool is current. Project files
// store the kind by name (tool_type); the values are the stored codes.
#pragma once

enum class CZM_ToolKind : int {
    Arrow = 0,
    ArrowNode = 1,
    Text = 2,
    TextVertical = 3,
    TextPath = 4,
    Zoom = 6,
    ZoomOut = 7,
    Hand = 8,
    DrawBezier = 9,
    Distort = 10,
    Cut = 11,
    Dropper = 13,
    Freehand = 14,
    Lasso = 15,
    Brush = 16,
    Erase = 17,
    Gradient = 18,
    Ruler = 19,
    Crop = 20,
    ShapeRect = 21,
    ShapeCircle = 22,
    ShapeStar = 23,
    ShapeTriangle = 25,
    ShapeRoundRect = 26,
    ShapePolygon = 27,
    Stencil = 28,
    TextArch = 29,
    ShapeSpiral = 30,
};

class CZM_TalvoObject;

struct CZM_TalvoToolData {
    CZM_ToolKind currentTool = CZM_ToolKind::Arrow;
    /// The object the current tool is drawing or editing (not owned), or null.
    CZM_TalvoObject* toolObject = nullptr;
    /// Set when an undo took the tool's object away; the tool lets go of it then.
    bool toolObjectGone = false;

    void Reset() { *this = CZM_TalvoToolData(); }
};
