// CZM_PolylineWalk: distances along a polyline, for everything laid along an outline (a text on a
// path, copies of objects along a path). The running length at the end of every segment is kept,
// so finding the point at a distance is a binary search rather than a walk from the start.
//
// Units are whatever the points are in (storage units, 1/96 inch, for outlines). A closed outline
// is given with its first point repeated at the end, so its closing segment is an ordinary one.
#pragma once

#include "geometry/math/point.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

class CZM_PolylineWalk {
public:
    /// Where a walk stands: the point, and the segment (from, to) that holds it.
    struct Station {
        CZM_PointD point;
        CZM_PointD from;
        CZM_PointD to;
    };

    explicit CZM_PolylineWalk(std::span<const CZM_PointD> points);

    /// The sum of the segment lengths.
    double GetLength() const { return ends_.empty() ? 0.0 : ends_.back(); }
    std::size_t GetSegmentCount() const { return ends_.size(); }

    /// The point at `distance` from the first point, on the first segment whose end lies beyond
    /// it; a distance below 0 lands on the first segment's line before its start, one at or past
    /// the length on the last segment's line past its end. Segments of no length are never the
    /// answer. Nothing for fewer than two points or a polyline of no length.
    std::optional<Station> Locate(double distance) const;

private:
    std::vector<CZM_PointD> points_;
    std::vector<double> ends_;  // ends_[i]: the length walked at the end of segment i
};
