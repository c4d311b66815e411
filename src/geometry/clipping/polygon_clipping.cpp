#include "geometry/clipping/polygon_clipping.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_path_conversion.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace cl = ClipperLib;

namespace {

cl::Path ToLibrary(const CZM_IntPolygon& polygon)
{
    cl::Path path;
    path.reserve(polygon.size());
    for (const CZM_IntPoint& point : polygon)
        path.emplace_back(point.x, point.y);
    return path;
}

cl::Paths ToLibrary(const CZM_IntPolygons& polygons)
{
    cl::Paths paths;
    paths.reserve(polygons.size());
    for (const CZM_IntPolygon& polygon : polygons)
        paths.push_back(ToLibrary(polygon));
    return paths;
}

CZM_IntPolygons FromLibrary(const cl::Paths& paths)
{
    CZM_IntPolygons polygons;
    polygons.reserve(paths.size());
    for (const cl::Path& path : paths) {
        CZM_IntPolygon& polygon = polygons.emplace_back();
        polygon.reserve(path.size());
        for (const cl::IntPoint& point : path)
            polygon.push_back({point.X, point.Y});
    }
    return polygons;
}

cl::JoinType ToLibrary(CZM_OffsetJoin join)
{
    switch (join) {
    case CZM_OffsetJoin::Square:
        return cl::jtSquare;
    case CZM_OffsetJoin::Round:
        return cl::jtRound;
    case CZM_OffsetJoin::Miter:
        break;
    }
    return cl::jtMiter;
}

cl::ClipType ToLibrary(CZM_ClipOperation operation)
{
    switch (operation) {
    case CZM_ClipOperation::Union:
        return cl::ctUnion;
    case CZM_ClipOperation::Intersection:
        return cl::ctIntersection;
    case CZM_ClipOperation::Difference:
        return cl::ctDifference;
    case CZM_ClipOperation::ExclusiveOr:
        break;
    }
    return cl::ctXor;
}

/// Runs a library call; its exceptions (coordinates out of range, internal faults) and allocation
/// failures become an empty answer.
template <typename Call> auto Guarded(Call&& call) -> std::optional<decltype(call())>
{
    try {
        return call();
    } catch (const std::exception&) {
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

bool CZM_ClipPolygons::IsEmpty() const
{
    const auto empty = [](const CZM_IntPolygons& list) {
        return std::all_of(list.begin(), list.end(), [](const CZM_IntPolygon& p) { return p.empty(); });
    };
    return empty(closed) && empty(open);
}

std::int64_t clipping::ToInteger(double scaled)
{
    const double shifted = scaled + 0.5;
    if (!std::isfinite(shifted))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(static_cast<std::int32_t>(std::clamp(shifted, low, high)));
}

void PathToPolygon(const CZM_TalvoPath& path, CZM_IntPolygon& out, bool originalPoints, bool closed)
{
    CZM_TalvoNodeBuffer samples;
    if (originalPoints)
        path.FlattenOriginalToNodes(samples, clipping::kFlattenStep, clipping::kScale);
    else
        path.FlattenToNodes(samples, clipping::kFlattenStep, clipping::kScale, false);

    out.clear();
    out.reserve(samples.size());
    for (const auto& node : samples) {
        const CZM_IntPoint point {clipping::ToInteger(node->x), clipping::ToInteger(node->y)};
        if (out.empty() || out.back() != point)
            out.push_back(point);
    }
    if (closed) {
        while (out.size() > 1 && out.back() == out.front())
            out.pop_back();
    }
}

void PathListToPolygons(CZM_TalvoPathList& list, const CZM_FlattenOptions& options, CZM_ClipPolygons& out)
{
    if (options.outerOnly)
        list.ClassifyContainment();
    for (const CZM_TalvoPath* path : list.Paths()) {
        if (options.outerOnly && path->IsInner())
            continue;
        const bool asPolygon = options.closed && path->IsClosed();
        CZM_IntPolygons& target = asPolygon ? out.closed : out.open;
        PathToPolygon(*path, target.emplace_back(), options.originalPoints, options.closed);
    }
}

std::optional<CZM_IntPolygons> SimplifyEvenOdd(const CZM_IntPolygons& polygons)
{
    return Guarded([&] {
        cl::Paths result;
        cl::SimplifyPolygons(ToLibrary(polygons), result, cl::pftEvenOdd);
        return FromLibrary(result);
    });
}

std::optional<CZM_IntPolygons> CleanPolygons(const CZM_IntPolygons& polygons, double distance)
{
    return Guarded([&] {
        cl::Paths paths = ToLibrary(polygons);
        cl::CleanPolygons(paths, distance);
        return FromLibrary(paths);
    });
}

std::optional<CZM_IntPolygons> SimplifyAndClean(const CZM_IntPolygons& polygons)
{
    std::optional<CZM_IntPolygons> simple = SimplifyEvenOdd(polygons);
    if (!simple)
        return std::nullopt;
    return CleanPolygons(*simple);
}

std::optional<CZM_ClipPolygons> ClipPolygons(CZM_ClipOperation operation,
                                             const CZM_IntPolygons& subjectClosed,
                                             const CZM_IntPolygons& subjectOpen, const CZM_IntPolygons& clip)
{
    return Guarded([&] {
        cl::Clipper clipper;
        // AddPaths refuses degenerate polygons (fewer than three points) by answering false;
        // they add nothing to the region, so the answer is not an error.
        clipper.AddPaths(ToLibrary(subjectClosed), cl::ptSubject, true);
        clipper.AddPaths(ToLibrary(subjectOpen), cl::ptSubject, false);
        clipper.AddPaths(ToLibrary(clip), cl::ptClip, true);
        cl::PolyTree tree;
        clipper.Execute(ToLibrary(operation), tree, cl::pftEvenOdd, cl::pftEvenOdd);
        cl::Paths closed;
        cl::Paths open;
        cl::ClosedPathsFromPolyTree(tree, closed);
        cl::OpenPathsFromPolyTree(tree, open);
        return CZM_ClipPolygons {FromLibrary(closed), FromLibrary(open)};
    });
}

std::optional<CZM_ClipPolygons> UnitePolygonSets(std::vector<CZM_ClipPolygons> sets)
{
    // Each set's closed polygons are strictly simple, its holes wound against its outer
    // outlines, so the winding number of a point counts the sets whose region holds it: the
    // union is everything that winds at all. One pass over all sets gives it, where uniting one
    // set at a time into a growing result touches the whole result once per set.
    return Guarded([&] {
        cl::Clipper clipper;
        for (const CZM_ClipPolygons& set : sets) {
            clipper.AddPaths(ToLibrary(set.closed), cl::ptClip, true);
            clipper.AddPaths(ToLibrary(set.open), cl::ptSubject, false);
        }
        cl::PolyTree tree;
        clipper.Execute(cl::ctUnion, tree, cl::pftNonZero, cl::pftNonZero);
        cl::Paths closed;
        cl::Paths open;
        cl::ClosedPathsFromPolyTree(tree, closed);
        cl::OpenPathsFromPolyTree(tree, open);
        return CZM_ClipPolygons {FromLibrary(closed), FromLibrary(open)};
    });
}

CZM_OffsetJoin OffsetJoinFromCode(int code)
{
    if (code <= 0)
        return CZM_OffsetJoin::Square;
    if (code == 1)
        return CZM_OffsetJoin::Round;
    return CZM_OffsetJoin::Miter;
}

std::optional<CZM_IntPolygons> OffsetPolygons(const CZM_ClipPolygons& input,
                                              const CZM_OffsetParameters& parameters)
{
    if (!std::isfinite(parameters.distance) || !std::isfinite(parameters.miterLimit))
        return std::nullopt;
    return Guarded([&] {
        cl::ClipperOffset offset(parameters.miterLimit, clipping::kArcTolerance);
        const cl::JoinType join = ToLibrary(parameters.join);
        offset.AddPaths(ToLibrary(input.closed), join, cl::etClosedPolygon);
        offset.AddPaths(ToLibrary(input.open), join, cl::etOpenButt);
        cl::PolyTree tree;
        offset.Execute(tree, parameters.distance * clipping::kScale);
        cl::Paths closed;
        cl::ClosedPathsFromPolyTree(tree, closed);
        return FromLibrary(closed);
    });
}

void AddContour(const CZM_IntPolygon& polygon, bool closed, CZM_TalvoPathList& list)
{
    if (polygon.empty())
        return;
    auto path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    path->StartAt(static_cast<double>(polygon.front().x) / clipping::kScale,
                  static_cast<double>(polygon.front().y) / clipping::kScale);
    for (std::size_t i = 1; i < polygon.size(); ++i) {
        path->LineTo(static_cast<double>(polygon[i].x) / clipping::kScale,
                     static_cast<double>(polygon[i].y) / clipping::kScale);
    }
    if (closed)
        path->Close();
    list.AddPath(std::move(path));
}

void AddContours(const CZM_ClipPolygons& polygons, CZM_TalvoPathList& list)
{
    for (const CZM_IntPolygon& polygon : polygons.closed)
        AddContour(polygon, true, list);
    for (const CZM_IntPolygon& polygon : polygons.open)
        AddContour(polygon, false, list);
}

void RefitPathList(CZM_TalvoPathList& list, double tolerance)
{
    if (list.GetPathCount() == 0)
        return;
    EnginePath outline;
    AppendPathListToEnginePath(list, outline);
    // Even spacing gives the fitter points along long straight edges, so that it finds the
    // corners instead of bending one cubic across them.
    outline.FlattenEven(tolerance);
    outline.FitCurvesToPolyline(tolerance);
    list.Clear();
    AppendEnginePathToPathList(outline, list);
    list.RecomputeBounds();
}
