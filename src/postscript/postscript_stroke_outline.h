// The outline of a stroke, for `strokepath`: the area that a line of the state's width, caps and
// joins covers, as a path. Each piece (the band along a segment, a join, a cap) is a closed
// subpath of its own and all are wound one way, so that the result filled by the nonzero rule
// paints what the stroke paints. Curves are followed by short lines, and a dash pattern cuts the
// line into its dashes first.
#pragma once

#include "postscript/postscript_path.h"

struct CZM_PsLineStyle;

/// The outline of the path stroked `width` wide (device units) with the style's caps, joins,
/// miter limit and dashes, in device space.
CZM_PostscriptVM_Path StrokeOutline(const CZM_PostscriptVM_Path& path, double width,
                                    const CZM_PsLineStyle& style);
