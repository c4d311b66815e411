// The areas of DXF HATCH entities. A hatch's boundary paths (polylines with bulges, or loops of
// lines, arcs, elliptic arcs and splines) become closed outlines in the drawing's frame; which of
// them bound the area follows the hatch style: all of them by odd parity, only the outer ones and
// their islands, or the outermost alone. A solid (or gradient) hatch is that area, filled; a
// pattern hatch is the lines of its pattern (each family of parallel lines with its angle, base
// point, offset and dashes, as the entity stores them) cut at the area's edges.
#pragma once

#include "exchange/cad/cad_outline.h"
#include "exchange/cad/dxf_groups.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CZM_WorkLimit;

/// A gradient fill as the model holds one, in drawing units: a linear ramp from `from` to `to`, or
/// a radial one about `from` out to `radius`, through colour stops (offset 0..1, packed colour).
/// LINEAR runs from the first colour to the second across the area at the hatch's angle;
/// CYLINDER has the second colour in the middle and the first at both sides (INVCYLINDER the
/// other way round); CURVED runs from the second colour at the area's foot to the first at its
/// head (INVCURVED back). SPHERICAL is radial, the second colour at the centre (INVSPHERICAL the
/// first), HEMISPHERICAL the same about the middle of the area's foot. A gradient that is not
/// centred has its middle moved by its shift towards the upper left, a quarter of the area at
/// most. One colour with a tint fades from the colour to its shade (tint 0, black) or its tint
/// (tint 1, white).
struct CZM_DxfGradient {
    bool radial = false;
    CZM_PointD from, to;
    double radius = 0.0;
    std::vector<std::pair<float, std::uint32_t>> stops;
};

struct CZM_DxfHatch {
    std::vector<CZM_CadOutline> loops;  // closed, the area by odd parity
    bool solid = true;
    std::optional<std::uint32_t> gradientColour;  // packed: the first colour of a gradient fill
    std::optional<CZM_DxfGradient> gradient;
    std::vector<CZM_CadOutline> patternLines;  // straight dashes of a pattern hatch
};

/// Most pattern line pieces one hatch may make, and most pattern lines times boundary edges it may
/// cross; a pattern finer than that is filled instead.
inline constexpr std::size_t kMaxHatchPatternPieces = 200'000;
inline constexpr double kMaxHatchPatternCrossings = 2e7;

/// The hatch of the groups; nullopt when it has no boundary of any area, or when the work limit
/// (looked at between pattern lines) was reached: `stopped` then says so.
std::optional<CZM_DxfHatch> ReadDxfHatch(const CZM_DxfGroups& groups, const CZM_WorkLimit* limit,
                                         bool& stopped);
