/*
 * Builds and edits a path as a list of subpaths, held through a shared pointer so that copies of a
 * path can share one list until one of them changes. The drawing methods, Flatten, Reverse and
 * AppendSubPath reach the list through Edit, which first detaches it from other holders and gives
 * the path a new generation number; Clear does both itself. A subpath has to be started or
 * appended before lines, curves or closings take effect.
 */
#include "postscript/postscript_path.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

/// Generations are unique within the process, so a path never meets another path's number; they
/// are only ever compared for equality. Each thread takes them from a range of its own, so that a
/// path's every edit (each curveto of a drawing) costs no atomic operation.
std::int64_t NextGeneration()
{
    constexpr std::int64_t kRange = 4096;
    static std::atomic<std::int64_t> ranges {0};
    thread_local std::int64_t next = 0;
    thread_local std::int64_t end = 0;
    // Both start at zero, so a thread's first call takes a range too. The first range taken yields
    // 1 to 4096, the second 4097 to 8192.
    if (next == end) {
        next = ranges.fetch_add(kRange) + 1;  // numbers start at 1
        end = next + kRange;
    }
    return next++;
}

}  // namespace

CZM_PostscriptVM_Path::CZM_PostscriptVM_Path()
    : subpaths_(std::make_shared<std::vector<CZM_PostscriptVM_SubPath>>())
    , generation_(NextGeneration())
{ }

std::vector<CZM_PostscriptVM_SubPath>& CZM_PostscriptVM_Path::Edit()
{
    // Other holders of the list keep it as it was. References taken into the list before this call
    // may point into the old one, so callers take theirs from the result.
    if (subpaths_.use_count() > 1) {
        subpaths_ = std::make_shared<std::vector<CZM_PostscriptVM_SubPath>>(*subpaths_);
    }
    // Every change makes another outline: two copies of one saved path that grow apart never
    // share a number.
    generation_ = NextGeneration();
    return *subpaths_;
}

void CZM_PostscriptVM_Path::Clear()
{
    // A shared list is left to its other holders, and copying it only to empty it would be wasted
    // work.
    if (subpaths_.use_count() > 1) {
        subpaths_ = std::make_shared<std::vector<CZM_PostscriptVM_SubPath>>();
    } else {
        // The first subpath's buffer is kept when it is larger than the spare one, so a path
        // cleared and redrawn repeatedly need not allocate its points afresh.
        if (!subpaths_->empty() && subpaths_->front().points.capacity() > sparePoints_.capacity()) {
            sparePoints_ = std::move(subpaths_->front().points);
            sparePoints_.clear();
        }
        subpaths_->clear();
    }
    pointCount_ = 0;
    generation_ = NextGeneration();
}

void CZM_PostscriptVM_Path::StartSubPath(double x, double y)
{
    auto& subpaths = Edit();
    // A moveto right after another replaces it, as nothing was drawn from the first point.
    if (!subpaths.empty() && subpaths.back().points.size() == 1 && !subpaths.back().closed) {
        // One point replaces another, so the point count stays as it is.
        subpaths.back().points.front() = {x, y, false};
        return;
    }
    CZM_PostscriptVM_SubPath& subpath = subpaths.emplace_back();
    subpath.points.swap(sparePoints_);
    subpath.points.push_back({x, y, false});
    ++pointCount_;
}

void CZM_PostscriptVM_Path::AddLine(double x, double y)
{
    // Returning before Edit leaves the generation unchanged and a shared list uncopied.
    if (subpaths_->empty()) {
        return;
    }
    Edit().back().points.push_back({x, y, false});
    ++pointCount_;
}

void CZM_PostscriptVM_Path::AddCurve(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (subpaths_->empty()) {
        return;
    }
    auto& points = Edit().back().points;
    points.push_back({x1, y1, true});
    points.push_back({x2, y2, true});
    points.push_back({x3, y3, false});
    pointCount_ += 3;
}

void CZM_PostscriptVM_Path::CloseSubPath()
{
    if (subpaths_->empty()) {
        return;
    }
    Edit().back().closed = true;
}

void CZM_PostscriptVM_Path::CloseSubPathBackTo(double x, double y)
{
    if (subpaths_->empty() || subpaths_->back().closed) {
        return;
    }
    auto& subpath = Edit().back();
    const CZM_PostscriptVM_PathPoint& last = subpath.points.back();
    // The closing point is added only where the ends differ, and closedWithLine records it so that
    // Reverse can take it off again.
    if (last.x != x || last.y != y) {
        subpath.points.push_back({x, y, false});
        subpath.closedWithLine = true;
        ++pointCount_;
    }
    subpath.closed = true;
}

void CZM_PostscriptVM_Path::Flatten(double tolerance, int maxSegments)
{
    const auto& current = *subpaths_;
    // A path without curves keeps its generation and its shared list.
    if (std::none_of(current.begin(), current.end(), [](const CZM_PostscriptVM_SubPath& subpath) {
            return std::any_of(subpath.points.begin(), subpath.points.end(),
                               [](const CZM_PostscriptVM_PathPoint& p) { return p.control; });
        })) {
        return;
    }
    std::size_t count = 0;
    for (auto& subpath : Edit()) {
        std::vector<CZM_PostscriptVM_PathPoint> lines;
        lines.reserve(subpath.points.size());
        const auto& points = subpath.points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A control point with no point before it, or without two after it, cannot form a
            // cubic and is kept as a plain point.
            if (!points[i].control || i == 0 || i + 2 >= points.size()) {
                lines.push_back({points[i].x, points[i].y, false});
                continue;
            }
            const CZM_PostscriptVM_PathPoint& p0 = points[i - 1];
            const CZM_PostscriptVM_PathPoint& p1 = points[i];
            const CZM_PostscriptVM_PathPoint& p2 = points[i + 1];
            const CZM_PostscriptVM_PathPoint& p3 = points[i + 2];
            // n equal steps of the parameter keep a cubic within 3/4 of its largest second
            // difference over n squared of its chords.
            const double bend = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                         std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
            // For a curve (0,0) (0,10) (10,10) (10,0) the bend is about 14.14; with a tolerance of
            // 0.1 that gives the root of 106, rounded up to 11 steps.
            const double wanted = std::ceil(std::sqrt(0.75 * bend / tolerance));
            // The cap at 1e6 keeps the conversion to int in range. A zero tolerance can make the
            // count infinite or NaN, which falls back to one straight line.
            const int steps = std::isfinite(wanted)
                ? std::clamp(static_cast<int>(std::min(wanted, 1e6)), 1, maxSegments)
                : 1;
            for (int k = 1; k < steps; ++k) {
                const double t = static_cast<double>(k) / steps;
                const double u = 1.0 - t;
                const double a = u * u * u;
                const double b = 3 * u * u * t;
                const double c = 3 * u * t * t;
                const double d = t * t * t;
                lines.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                                 a * p0.y + b * p1.y + c * p2.y + d * p3.y, false});
            }
            // The end point is copied, not computed, so the next segment starts exactly there.
            lines.push_back({p3.x, p3.y, false});
            i += 2;
        }
        subpath.points = std::move(lines);
        count += subpath.points.size();
    }
    pointCount_ = count;
}

void CZM_PostscriptVM_Path::Reverse()
{
    for (auto& subpath : Edit()) {
        auto& points = subpath.points;
        // The added closing point repeats the old start and must go before the order is turned: A
        // B C A becomes A B C, then C B A, and below C is added to close it from the new start.
        if (subpath.closedWithLine) {
            points.pop_back();
        }
        std::reverse(points.begin(), points.end());
        if (subpath.closed) {
            const CZM_PostscriptVM_PathPoint start = points.front();
            subpath.closedWithLine = points.back().x != start.x || points.back().y != start.y;
            if (subpath.closedWithLine) {
                points.push_back(start);
            }
        }
    }
}

void CZM_PostscriptVM_Path::AppendSubPath(const CZM_PostscriptVM_SubPath& subpath)
{
    // CloseSubPathBackTo reads the last point unchecked, so an empty subpath must not enter the
    // list.
    if (subpath.points.empty()) {
        return;
    }
    Edit().push_back(subpath);
    pointCount_ += subpath.points.size();
}

bool CZM_PostscriptVM_Path::LastPoint(double& x, double& y) const
{
    // On false, x and y are left untouched.
    if (subpaths_->empty() || subpaths_->back().points.empty()) {
        return false;
    }
    x = subpaths_->back().points.back().x;
    y = subpaths_->back().points.back().y;
    return true;
}
