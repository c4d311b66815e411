// How the canvas leaves out what the view does not show: an object is drawn only where its box,
// widened for its stroke and what paints around it, meets the visible part of the document.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"

/// Room around a box for strokes, markers and shadows, in view pixels.
inline constexpr double kCullPadPixels = 16.0;

/// View pixels past its box and its stroke's reach (mitre tips included) within which a plain
/// shape drawn in the view's own flags may touch a pixel: its edge's antialiasing and the rounding
/// of its extents, with room to spare. A hairline kept one pixel wide, and overlays, take
/// kCullPadPixels.
inline constexpr double kPlainShapeEdgePixels = 3.0;

/// True when the box (1/96 inch) certainly lies outside the visible rectangle. The all-zero box of
/// an empty outline tells nothing and is never culled.
inline bool OutsideView(const CZM_Bounds& box, const CZM_Bounds& visible, double pad)
{
    if (box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0) {
        return false;
    }
    return box.right + pad < visible.left || box.left - pad > visible.right || box.bottom + pad < visible.top
        || box.top - pad > visible.bottom;
}

/// How far the object's stroke reaches past its box, 1/96 inch: as far as the painter's own
/// culling takes it, so that the canvas leaves out only what the painter would. A container whose
/// members answer no one width reaches as far as its widest member's stroke, which a walk of its
/// members finds.
inline double StrokePad(const CZM_TalvoObject& object)
{
    const double reach = StrokeCullReach(object);
    return reach == 0.0 && object.HasChildren() ? WidestStroke(object) : reach;
}

/// How far past the box (1/96 inch) the canvas keeps the object at `zoom` view pixels a 1/96 inch:
/// a plain shape (no children, and PaintsWithinBoxes: no decorations, shadow or pattern) by its
/// stroke's reach and kPlainShapeEdgePixels where `plainView` (the canvas paints in its own
/// flags, CZM_TalvoControlMatUI::CullsPlainShapesToReach), any other object by its stroke's reach
/// and kCullPadPixels, the margin that overlays and one-pixel hairlines need.
/// `plainPixels` in place of kPlainShapeEdgePixels: a band of a drawing on several threads keeps a
/// plain shape only as far as kPlainShapeTouchPixels, where its painting may touch the band.
inline double CullPad(const CZM_TalvoObject& object, double zoom, bool plainView,
                      double plainPixels = kPlainShapeEdgePixels)
{
    const bool plainShape = plainView && !object.HasChildren() && PaintsWithinBoxes(object);
    return (plainShape ? plainPixels : kCullPadPixels) / zoom + StrokePad(object);
}

/// View pixels past a plain shape's box and stroke's reach within which its painting touches any
/// pixel: the reach bounds the stroke's outline, whose antialiased edge stays within the pixels it
/// crosses, and the one pixel more takes the rounding of the view's transform.
inline constexpr double kPlainShapeTouchPixels = 1.0;

/// CullPad, and the pad (1/96 inch) by which the rows of a band laid out before it is drawn keep
/// the object: a plain shape's by kPlainShapeTouchPixels, since each band that keeps it builds its
/// path and sets its state for it; any other object's as CullPad's.
struct CullPads {
    double view = 0.0;
    double band = 0.0;
};
inline CullPads CullPadsOf(const CZM_TalvoObject& object, double zoom, bool plainView)
{
    const bool plainShape = plainView && !object.HasChildren() && PaintsWithinBoxes(object);
    const double reach = StrokePad(object);
    if (!plainShape) {
        return {kCullPadPixels / zoom + reach, kCullPadPixels / zoom + reach};
    }
    return {kPlainShapeEdgePixels / zoom + reach, kPlainShapeTouchPixels / zoom + reach};
}

/// True when the canvas leaves the object, culled by `box`, out of the visible rectangle: the box
/// lies past CullPad (with `plainPixels` as CullPad takes it). The object is asked what it is only
/// when the least pad leaves its box out: most objects drawn lie well inside the view.
inline bool CulledFromView(const CZM_TalvoObject& object, const CZM_Bounds& box, const CZM_Bounds& visible,
                           double zoom, bool plainView, double plainPixels = kPlainShapeEdgePixels)
{
    return OutsideView(box, visible, plainPixels / zoom)
        && OutsideView(box, visible, CullPad(object, zoom, plainView, plainPixels));
}
