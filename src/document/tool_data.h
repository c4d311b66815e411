// CZM_TalvoToolData: the tool state a document carries: which tool is current, and the pen's path
// in progress. Project files store the kind by name (tool_type); the values are the stored codes.
#pragma once

class CZM_TalvoObject;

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

struct CZM_TalvoToolData {
    CZM_ToolKind currentTool = CZM_ToolKind::Arrow;
    // Switched by the option bar's arrow and node sections (0 or 1) through the setters below.
    int arrowOption = 0;
    int nodeOption = 0;
    // The shape the pen tool is drawing on the current page, or null; the page owns it.
    CZM_TalvoObject* pathInProgress = nullptr;
    // Points the pen has placed in that path (1 when it continues an existing path).
    int penCounter = 0;
    // Set when the path in progress went away while the pen was suspended: the pen forgets it
    // on resuming instead of drawing on.
    bool pathRemoved = false;
    // The pen's path while the node tool edits it as a temporary tool over the pen, or null.
    CZM_TalvoObject* editedPath = nullptr;

    void Reset() { *this = CZM_TalvoToolData(); }
    /// The arrow section's commands store 1 (on) or 0 (off).
    void SetArrowOption(int value) { arrowOption = value; }
    /// The node section's commands store 1 (on) or 0 (off).
    void SetNodeOption(int value) { nodeOption = value; }
    /// Forgets what a tool was drawing; the current tool, the options and the edited path stay.
    void ResetToolState()
    {
        pathRemoved = false;
        pathInProgress = nullptr;
        penCounter = 0;
    }
};
