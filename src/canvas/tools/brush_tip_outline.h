// CZM_BrushTipOutline: the outline of the brush or eraser tip that follows the pointer over the
// canvas. Before drawing it, the tool keeps the small area of the composed view under it in the
// canvas's scratch layer, and puts that area back before the next change, so the outline never
// leaves a trail and the strokes drawn meanwhile stay.
//
// Units: the saved area is inches; the tip size is inches. The canvas is not owned.
#pragma once

#include "geometry/math/bounds.h"

class CZM_TalvoToolCanvas;

class CZM_BrushTipOutline {
public:
    explicit CZM_BrushTipOutline(CZM_TalvoToolCanvas& canvas)
        : canvas_(&canvas)
    { }

    /// Puts the saved area back on the composed view; with nothing saved, keeps the whole
    /// composed view in the scratch layer instead.
    void RestoreSavedArea();
    /// With the button up: the area under the outline comes from the objects layer as the canvas
    /// draws it now, and the selection marks are drawn again, so a redraw of the canvas since the
    /// area was kept (an undo, a scroll) leaves no stale patch behind.
    void RestoreFromCanvas();
    /// Keeps the area of 1.5 tip sizes around the point (inches).
    void SaveAreaAround(double x, double y, double size);
    /// Strokes the tip (0 round, else square; size in inches) centred on the point.
    void DrawTipOutline(double x, double y, int tip, double size);
    /// Forgets the saved area.
    void Clear() { saved_ = {}; }
    bool HasSavedArea() const { return saved_.Width() > 0.0 && saved_.Height() > 0.0; }

private:
    CZM_TalvoToolCanvas* canvas_;
    CZM_Bounds saved_;  // inches; empty when nothing is saved
};
