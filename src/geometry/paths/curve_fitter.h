// Freehand curve fitting: point reduction within a distance tolerance, and a least-squares fit of
// cubic Bezier segments through a polyline (chord-length parameters, control-point lengths along
// fixed end tangents, Newton re-parameterisation, and splitting at the point of largest error).
// Coordinates are storage units.
#pragma once

#include "geometry/math/bezier_segment.h"
#include "geometry/math/point.h"

#include <memory>
#include <span>
#include <vector>

class CZM_TalvoPath;

/// The points needed to stay within `tolerance` of the polyline: each kept point is the farthest
/// from the chord of its stretch. Returns pointers into `points`.
std::vector<const CZM_PointD*> ReducePolyline(std::span<const CZM_PointD> points, double tolerance);
/// ReducePolyline, appending copies of the kept points to `out`.
void ReducePolylineCopy(std::span<const CZM_PointD> points, double tolerance, std::vector<CZM_PointD>& out);

/// A path that starts at the first point and holds cubics fitted through all points within
/// `error` (compared with squared distances). Null for an empty list; a lone point gives a
/// one-node path.
std::unique_ptr<CZM_TalvoPath> FitCurveToPoints(std::span<const CZM_PointD> points, double error);
/// Fits points[first..last] between the given unit tangents and appends the cubics to `path`.
void FitCubicRange(CZM_TalvoPath& path, std::span<const CZM_PointD> points, std::size_t first,
                   std::size_t last, CZM_PointD startTangent, CZM_PointD endTangent, double error);
/// The least-squares cubic through points[first..last] at the given parameters.
CZM_TalvoBezierSegment GenerateBezierSegment(std::span<const CZM_PointD> points, std::size_t first,
                                             std::size_t last, std::span<const double> parameters,
                                             CZM_PointD startTangent, CZM_PointD endTangent);
/// The unit tangent at an interior point, from its two neighbours.
CZM_PointD ComputeCenterTangent(std::span<const CZM_PointD> points, std::size_t index);
