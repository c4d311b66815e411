// CZM_TalvoStrokeTool: the base of the freehand family (freehand, brush, eraser, lasso). The press
// starts a stroke in the tool's drag mode, every move with the button down adds a point, and the
// release (or a cancel, which keeps what was drawn) finishes it. A double click zooms in, magnify
// gestures zoom about the visible mat centre, and a drag with another button is tracked but draws
// nothing.
//
// Ownership: the stroke under construction belongs to the derived tool from press to finish.
#pragma once

#include "canvas/tools/zoom_gesture_tool.h"
#include "geometry/math/point.h"

class CZM_TalvoStrokeTool : public CZM_TalvoZoomGestureTool {
public:
    /// Drag modes of the canvas: the drawing strokes and the lasso.
    static constexpr int kModeStroke = 19;
    static constexpr int kModeLasso = 20;

    bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseReleased(int x, int y, std::uint32_t modifiers) override;
    bool OnMouseMoved(int x, int y, std::uint32_t modifiers) override;
    bool OnDoubleClick(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDown(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseDragged(int x, int y, std::uint32_t modifiers) override;
    bool OnOtherMouseUp(int x, int y, std::uint32_t modifiers) override;
    /// Escape or a cancelled drag finishes the stroke as drawn so far.
    bool OnCancel() override;
    /// Another tool is chosen in the middle of a stroke: the stroke is finished as drawn.
    void FinishPendingWork() override;

    /// Adds the view point to the stroke and draws the new part.
    virtual void TrackPoint(int x, int y) = 0;
    /// Turns the stroke into its result on the page and forgets it.
    virtual void FinishStroke() = 0;
    /// Whether a stroke is under construction.
    virtual bool HasStroke() const = 0;

protected:
    CZM_TalvoStrokeTool(CZM_TalvoToolCanvas& canvas, int dragMode);
    ~CZM_TalvoStrokeTool() = default;

    /// Makes the stroke and adds its first point (inches).
    virtual void BeginStroke(CZM_PointD point) = 0;
    /// Pointer movement with no button down.
    virtual void Hover(int /*x*/, int /*y*/) { }

    /// The view point in inches.
    CZM_PointD ToDocument(int x, int y) const;
    /// One step of the stroke drawn over the canvas: a line one pixel wide (dotted when asked) in
    /// the colour (0xAABBGGRR) between the two document points.
    void DrawStrokeStep(CZM_PointD from, CZM_PointD to, std::uint32_t color, bool dotted = false);
    /// Redraws the canvas and shows the pointer position in the document's units.
    void RedrawAndShowPointer();
    /// Shows the pointer position in the document's units.
    void ShowPointerPosition();
    bool InStrokeDrag() const;
    /// The modifiers held at the release that finishes the stroke (0 for a cancel).
    std::uint32_t ReleaseModifiers() const { return releaseModifiers_; }

private:
    void EndStrokeDrag();

    int dragMode_;
    std::uint32_t releaseModifiers_ = 0;
};
