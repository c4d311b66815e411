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
#include <vector>

class CZM_WorkLimit;

struct CZM_DxfHatch {
    std::vector<CZM_CadOutline> loops;  // closed, the area by odd parity
    bool solid = true;
    std::optional<std::uint32_t> gradientColour;  // packed: the first colour of a gradient fill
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
