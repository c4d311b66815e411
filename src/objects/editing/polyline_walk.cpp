/*
 * Adds up segment lengths once in the constructor, then Locate searches those running sums for the
 * segment holding a distance and interpolates along it.
 */
#include "objects/editing/polyline_walk.h"

#include <algorithm>
#include <cmath>

CZM_PolylineWalk::CZM_PolylineWalk(std::span<const CZM_PointD> points)
    : points_(points.begin(), points.end())
{
    if (points_.size() < 2) {
        return;
    }
    ends_.reserve(points_.size() - 1);
    double walked = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        walked += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
        ends_.push_back(walked);
    }
}

std::optional<CZM_PolylineWalk::Station> CZM_PolylineWalk::Locate(double distance) const
{
    // The negated comparison also turns away a NaN length.
    if (ends_.empty() || !(GetLength() > 0.0) || std::isnan(distance)) {
        return std::nullopt;
    }
    // The first end strictly beyond the distance: with ends 3, 3, 7 a distance of 3 gives segment
    // 2, passing the empty segment 1.
    std::size_t segment
        = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), distance) - ends_.begin());
    if (segment == ends_.size()) {
        // At or past the end: the last segment that has a length.
        segment = ends_.size() - 1;
        while (segment > 0 && ends_[segment] == ends_[segment - 1]) {
            --segment;
        }
    } else if (segment == 0) {
        // Before the start: the first segment that has a length.
        while (ends_[segment] == 0.0) {
            // Cannot run off the end, because the total length is above 0.
            ++segment;
        }
    }
    const double start = segment == 0 ? 0.0 : ends_[segment - 1];
    const double length = ends_[segment] - start;
    const CZM_PointD from = points_[segment];
    const CZM_PointD to = points_[segment + 1];
    // Left unclamped: on a segment from 0 to 4, distance 6 gives 1.5.
    const double t = (distance - start) / length;
    return Station {{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, from, to};
}
