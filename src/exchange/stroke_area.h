// The area a stroke paints, as closed outlines, for readers that bring in a stroke the object
// model cannot paint as a stroke (one painted with a gradient) as a filled shape of its own.
#pragma once

#include "objects/object_codes.h"

class CZM_TalvoPathList;

/// Fills `area` with the outline of what the paths paint when stroked `width` wide (storage
/// units) with the join and miter limit given: a band on both sides of each closed path, and
/// open paths with butt ends. Curves in the result follow the band within a tenth of a unit.
/// False, leaving `area` empty, when the outline gives no area or the geometry engine cannot
/// take it.
[[nodiscard]] bool StrokeArea(CZM_TalvoPathList& paths, double width, CZM_LineJoin join, double miterLimit,
                              CZM_TalvoPathList& area);
