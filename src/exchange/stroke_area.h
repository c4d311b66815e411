// The area a stroke paints, as closed outlines, for readers that bring in a stroke the object
// model cannot paint as a stroke (one painted with a gradient) as a filled shape of its own.
#pragma once

#include "objects/object_codes.h"

#include <vector>

class CZM_TalvoPathList;

/// How a line is stroked. Lengths are in storage units.
struct CZM_StrokePen {
    double width = 0.0;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    double miterLimit = 4.0;  // multiples of the width
    CZM_LineCap cap = CZM_LineCap::Butt;  // the ends of open paths and of dashes
    /// Dash and gap lengths in turn, an even count; empty for a solid line. Each path starts
    /// `dashOffset` into the pattern (negative counts back), and a dash of no length is a dot
    /// under round and square caps.
    std::vector<double> dashes;
    double dashOffset = 0.0;
};

/// Fills `area` with the outline of what the paths paint when stroked with the pen: a band on
/// both sides of each closed path, open paths and dashes ended as the pen's caps say. Curves in
/// the result follow the band within a tenth of a unit. False, leaving `area` empty, when the
/// outline gives no area or the geometry engine cannot take it.
[[nodiscard]] bool StrokeArea(CZM_TalvoPathList& paths, const CZM_StrokePen& pen, CZM_TalvoPathList& area);
