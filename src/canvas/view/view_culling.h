// How the canvas leaves out what the view does not show: an object is drawn only where its box,
// widened for its stroke and what paints around it, meets the visible part of the document.
#pragma once

#include "geometry/math/bounds.h"
#include "objects/draw/paint_reach.h"
#include "objects/object.h"

/// Room around a box for strokes, markers and shadows, in view pixels.
inline constexpr double kCullPadPixels = 16.0;

/// Room around the reach of a shape without children (its box widened by its widest stroke,
/// mitre tips included) for what painting adds past it, in view pixels: the antialiased edge
/// pixel and the rounding of a part's edges to whole pixels. It holds where every stroke is
/// painted at its own width; a hairline kept one pixel wide, and overlays, take kCullPadPixels.
inline constexpr double kShapePadPixels = 2.0;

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
/// culling takes it, so that the canvas leaves out only what the painter would.
inline double StrokePad(const CZM_TalvoObject& object)
{
    return StrokeCullReach(object);
}

/// OutsideView of the box widened by `pad` and the object's stroke. The stroke's reach is asked
/// only of a box that the pad alone leaves out: it never narrows the box, and most objects drawn
/// lie well inside the view.
inline bool OutsideViewWithStroke(const CZM_TalvoObject& object, const CZM_Bounds& box,
                                  const CZM_Bounds& visible, double pad)
{
    return OutsideView(box, visible, pad) && OutsideView(box, visible, pad + StrokePad(object));
}
