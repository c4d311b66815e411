// The cairo form of a line's cap and join, for the drawing context's setters and for the runs of
// shapes, which set them on the context's cairo state directly.
#pragma once

#include "objects/object_codes.h"

#include <cairo.h>

inline cairo_line_cap_t CairoLineCap(CZM_LineCap cap)
{
    switch (cap) {
    case CZM_LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case CZM_LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    case CZM_LineCap::Butt:
        break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

inline cairo_line_join_t CairoLineJoin(CZM_LineJoin join)
{
    switch (join) {
    case CZM_LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case CZM_LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case CZM_LineJoin::Miter:
        break;
    }
    return CAIRO_LINE_JOIN_MITER;
}
