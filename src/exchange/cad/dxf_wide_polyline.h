// The outline of a wide DXF polyline: a light-weight or 2-D polyline whose vertices carry start and
// end widths is drawn as a band of that width about its path, and comes in as the filled area the
// band covers, so that the cutter cuts round the band rather than along its middle.
#pragma once

#include "exchange/cad/cad_outline.h"

#include <span>
#include <vector>

/// A vertex of a wide polyline, drawing units: the bulge, the start width and the end width shape
/// the segment to the next vertex, whose width runs evenly from the one to the other.
struct CZM_DxfWideVertex {
    CZM_PointD point;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
};

/// True when some segment of the polyline is drawn wider than the thin pen.
bool DxfPolylineHasWidth(std::span<const CZM_DxfWideVertex> vertices, bool closed);

/// The band's outline as closed loops, filled by odd parity: each straight segment a quadrilateral
/// whose corners meet the next straight segment's at the crossing of their edges, each bulge an arc
/// band in chords of at most 1.4 degrees, all united into one area. Empty when the band has no area.
std::vector<CZM_CadOutline> DxfWidePolylineOutline(std::span<const CZM_DxfWideVertex> vertices, bool closed);
