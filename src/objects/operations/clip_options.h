// CZM_TalvoClipOptions: what the clipping adapter is asked to do with the outlines it converts and
// the results it builds. A plain record made next to the call; the kept polygon lists live as long
// as the record.
#pragma once

#include "geometry/clipping/polygon_clipping.h"
#include "objects/object_codes.h"

#include <optional>

struct CZM_TalvoClipOptions {
    int joinKind = 2;  // offset corners: 0 square, 1 round, 2 and above miter
    bool outerOnly = false;  // skip the paths lying inside another path of the same outline
    bool smooth = true;  // refit results into curves within fitTolerance
    /// How far a refitted outline may stray from the exact result, storage units (1/96 inch).
    /// Nothing is refitted at zero or below: no curve fits that closely.
    double fitTolerance = clipping::kFitTolerance;
    double precision = 0.5;  // carried for the callers
    double miterLimit = 10.0;  // multiples of the offset distance
    double distance = 1.0;  // offset distance, storage units (1/96 inch); negative insets
    bool manyMode = false;  // set by UniteToPolygons
    bool originalPoints = false;  // flatten the original points instead of the current ones
    bool closed = true;  // cleared: every outline is an open polyline
    int offsetMode = 0;  // single-object offset adds 0 nothing, 1 the own outline, 2 the inset
    bool skipHidden = false;  // leaf filters of the callers
    bool skipLocked = false;
    bool keepFirst = false;  // keep the simplified closed polygons of each operand of a combination
    bool keepSecond = false;
    std::optional<CZM_IntPolygons> keptFirst;
    std::optional<CZM_IntPolygons> keptSecond;
    CZM_OutlineRequest decorations = static_cast<CZM_OutlineRequest>(0xFFFF);

    CZM_OffsetParameters OffsetParameters() const
    {
        return {OffsetJoinFromCode(joinKind), miterLimit, distance};
    }
};
