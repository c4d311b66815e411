#include "geometry/clipping/polygon_clipping.h"

#include "geometry/math/point.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_path_conversion.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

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

/// A polygon's box, integer units; empty for a polygon without points.
struct IntBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = -1;
    std::int64_t bottom = -1;
    bool IsEmpty() const { return right < left; }
};

IntBox BoxOf(const CZM_IntPolygon& polygon)
{
    if (polygon.empty())
        return {};
    IntBox box {polygon.front().x, polygon.front().y, polygon.front().x, polygon.front().y};
    for (const CZM_IntPoint& point : polygon) {
        box.left = std::min(box.left, point.x);
        box.right = std::max(box.right, point.x);
        box.top = std::min(box.top, point.y);
        box.bottom = std::max(box.bottom, point.y);
    }
    return box;
}

/// The boxes listed in `order`, in that order, in horizontal strips each about twice as high as
/// the boxes are at the median, a box in every strip it reaches; none when one sweep serves as
/// well (the boxes fill one strip) or the strips would repeat many of them (boxes far taller than
/// most).
std::vector<std::vector<std::size_t>> Strips(const std::vector<IntBox>& boxes,
                                             const std::vector<std::size_t>& order)
{
    if (order.size() < 2)
        return {};
    std::vector<std::int64_t> heights;
    heights.reserve(order.size());
    std::int64_t top = boxes[order.front()].top;
    std::int64_t bottom = boxes[order.front()].bottom;
    for (const std::size_t i : order) {
        heights.push_back(boxes[i].bottom - boxes[i].top + 1);
        top = std::min(top, boxes[i].top);
        bottom = std::max(bottom, boxes[i].bottom);
    }
    const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    const std::int64_t height = 2 * *middle;
    const std::int64_t count = (bottom - top) / height + 1;
    if (count < 2 || count > static_cast<std::int64_t>(order.size()))
        return {};
    const auto stripOf
        = [top, height](std::int64_t y) { return static_cast<std::size_t>((y - top) / height); };
    std::size_t entries = 0;
    for (const std::size_t i : order)
        entries += stripOf(boxes[i].bottom) - stripOf(boxes[i].top) + 1;
    if (entries > 4 * order.size())
        return {};
    std::vector<std::vector<std::size_t>> strips(static_cast<std::size_t>(count));
    for (const std::size_t i : order)
        for (std::size_t s = stripOf(boxes[i].top); s <= stripOf(boxes[i].bottom); ++s)
            strips[s].push_back(i);
    return strips;
}

/// The polygons split into islands: groups whose boxes, each grown by `reach`, chain together
/// by overlapping. What the library makes of one island never meets what it makes of another, so
/// running it island by island gives the same polygons while each sweep only crosses the edges
/// near it: a page of separate words costs the sum of the words, not the width of the page
/// times its height. Islands and their members keep the order of the polygons; polygons without
/// points are left out.
std::vector<std::vector<std::size_t>> Islands(const std::vector<const CZM_IntPolygon*>& polygons,
                                              std::int64_t reach)
{
    std::vector<IntBox> boxes;
    boxes.reserve(polygons.size());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        IntBox box = BoxOf(*polygons[i]);
        if (!box.IsEmpty()) {
            box = {box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
            order.push_back(i);
        }
        boxes.push_back(box);
    }
    std::vector<std::size_t> parent(polygons.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Sweep from left to right, comparing each box with the boxes it reaches across x.
    std::sort(order.begin(), order.end(), [&boxes](std::size_t a, std::size_t b) {
        return boxes[a].left != boxes[b].left ? boxes[a].left < boxes[b].left : a < b;
    });
    std::vector<std::size_t> active;
    const auto sweep = [&](std::span<const std::size_t> run) {
        active.clear();
        for (const std::size_t i : run) {
            const IntBox& box = boxes[i];
            std::erase_if(active, [&](std::size_t j) { return boxes[j].right < box.left; });
            for (const std::size_t j : active) {
                if (boxes[j].top <= box.bottom && box.top <= boxes[j].bottom)
                    parent[root(i)] = root(j);
            }
            active.push_back(i);
        }
    };
    // Boxes that overlap share a strip: each strip is swept alone, so a box meets only the boxes
    // of its column near it in height, where one sweep of a page of 100,000 squares in rows
    // compared each square with the 316 of its column.
    const std::vector<std::vector<std::size_t>> strips = Strips(boxes, order);
    if (strips.empty())
        sweep(order);
    for (const std::vector<std::size_t>& strip : strips)
        sweep(strip);
    std::vector<std::vector<std::size_t>> islands;
    std::vector<std::size_t> islandOf(polygons.size(), polygons.size());
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        if (boxes[i].IsEmpty())
            continue;
        const std::size_t r = root(i);
        if (islandOf[r] == polygons.size()) {
            islandOf[r] = islands.size();
            islands.emplace_back();
        }
        islands[islandOf[r]].push_back(i);
    }
    return islands;
}

/// The polygons of both lists, closed first, as one list of pointers.
std::vector<const CZM_IntPolygon*> Pointers(const CZM_IntPolygons& closed, const CZM_IntPolygons& open = {})
{
    std::vector<const CZM_IntPolygon*> all;
    all.reserve(closed.size() + open.size());
    for (const CZM_IntPolygon& polygon : closed)
        all.push_back(&polygon);
    for (const CZM_IntPolygon& polygon : open)
        all.push_back(&polygon);
    return all;
}

/// A ring cut into simple rings wherever it passes through one of its points again (a figure of
/// eight becomes two loops), as the library's strictly simple mode leaves them; loops of fewer
/// than three points are dropped. The library looks for the repeats pair by pair, which costs the
/// square of the ring's length: a hash of the points finds them in one walk.
void SplitAtRepeatedPoints(const cl::Path& ring, cl::Paths& out)
{
    struct Hash {
        std::size_t operator()(const cl::IntPoint& p) const
        {
            return std::hash<std::int64_t>()(p.X) * 0x9E3779B97F4A7C15ull ^ std::hash<std::int64_t>()(p.Y);
        }
    };
    struct Equal {
        bool operator()(const cl::IntPoint& a, const cl::IntPoint& b) const
        {
            return a.X == b.X && a.Y == b.Y;
        }
    };
    std::unordered_map<cl::IntPoint, std::size_t, Hash, Equal> at;
    at.reserve(ring.size());
    cl::Path walk;
    walk.reserve(ring.size());
    for (const cl::IntPoint& point : ring) {
        const auto found = at.find(point);
        if (found == at.end()) {
            at.emplace(point, walk.size());
            walk.push_back(point);
            continue;
        }
        // The points after the first visit close a loop back to it.
        const std::size_t start = found->second;
        if (walk.size() - start >= 3)
            out.emplace_back(walk.begin() + static_cast<std::ptrdiff_t>(start), walk.end());
        for (std::size_t i = start + 1; i < walk.size(); ++i)
            at.erase(walk[i]);
        walk.resize(start + 1);
    }
    if (walk.size() >= 3)
        out.push_back(std::move(walk));
}

/// True when the ring passes through one of its points twice; most rings do not, and sorting a
/// copy of the points tells at little cost.
bool HasRepeatedPoint(const cl::Path& ring)
{
    if (ring.size() < 4)
        return false;
    std::vector<std::pair<cl::cInt, cl::cInt>> points;
    points.reserve(ring.size());
    for (const cl::IntPoint& point : ring)
        points.emplace_back(point.X, point.Y);
    std::sort(points.begin(), points.end());
    return std::adjacent_find(points.begin(), points.end()) != points.end();
}

/// The library's even-odd simplification into strictly simple polygons.
cl::Paths SimplifyStrictly(const cl::Paths& paths)
{
    cl::Clipper clipper;
    // The strictly simple mode keeps points on straight runs, where a ring may touch itself.
    clipper.PreserveCollinear(true);
    clipper.AddPaths(paths, cl::ptSubject, true);
    cl::Paths simple;
    clipper.Execute(cl::ctUnion, simple, cl::pftEvenOdd, cl::pftEvenOdd);
    cl::Paths strict;
    strict.reserve(simple.size());
    for (cl::Path& ring : simple) {
        if (HasRepeatedPoint(ring))
            SplitAtRepeatedPoints(ring, strict);
        else
            strict.push_back(std::move(ring));
    }
    return strict;
}

/// Boxes that merely touch still belong together: their polygons may share an edge.
constexpr std::int64_t kTouching = 1;

/// How a plainly simple ring winds; Unknown for every other ring, which the library must untangle.
enum class PlainWinding { Unknown, Positive, Negative };

/// Rings narrower than this keep every cross product of the test within 64 bits.
constexpr std::int64_t kPlainSpan = std::int64_t {1} << 30;

std::int64_t Cross(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
{
    return ax * by - ay * bx;
}

/// Whether the ring plainly neither crosses nor touches itself, and which way it winds. Seen from
/// the mean of its points, every edge must sweep the same way through less than half a turn and
/// all of them once round: each edge then has a wedge of directions of its own, so no two edges
/// meet but neighbours at their shared point. A point on a straight run (the library may drop it)
/// or a second lowest or highest run (where the library would start several outlines and join
/// them) also leaves the ring to the library.
PlainWinding PlainRingWinding(const CZM_IntPolygon& ring)
{
    const std::size_t n = ring.size();
    if (n < 3)
        return PlainWinding::Unknown;
    const IntBox box = BoxOf(ring);
    if (box.right - box.left >= kPlainSpan || box.bottom - box.top >= kPlainSpan)
        return PlainWinding::Unknown;
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (const CZM_IntPoint& point : ring) {
        sumX += point.x - box.left;
        sumY += point.y - box.top;
    }
    const auto count = static_cast<std::int64_t>(n);
    const CZM_IntPoint centre {box.left + sumX / count, box.top + sumY / count};
    // The half plane of directions from the centre that a sweep enters once per round.
    const auto upper
        = [&centre](const CZM_IntPoint& p) { return p.y > centre.y || (p.y == centre.y && p.x > centre.x); };
    const auto sweep = [&centre](const CZM_IntPoint& a, const CZM_IntPoint& b) {
        return Cross(a.x - centre.x, a.y - centre.y, b.x - centre.x, b.y - centre.y);
    };
    // The first edge sets the way round; every edge must go the same way.
    const bool positive = sweep(ring[0], ring[1]) > 0;
    int rounds = 0;
    int firstRise = 0;
    int lastRise = 0;
    int riseChanges = 0;
    const CZM_IntPoint* before = &ring[n - 1];
    const CZM_IntPoint* a = &ring[0];
    bool aUpper = upper(*a);
    for (std::size_t i = 0; i < n; ++i) {
        const CZM_IntPoint* b = i + 1 < n ? &ring[i + 1] : &ring[0];
        const std::int64_t swept = sweep(*a, *b);
        if (positive ? swept <= 0 : swept >= 0)
            return PlainWinding::Unknown;
        if (Cross(a->x - before->x, a->y - before->y, b->x - a->x, b->y - a->y) == 0)
            return PlainWinding::Unknown;
        const bool bUpper = upper(*b);
        if (aUpper != bUpper && bUpper == positive)
            ++rounds;
        if (b->y != a->y) {
            const int rise = b->y > a->y ? 1 : -1;
            if (firstRise == 0)
                firstRise = rise;
            else if (rise != lastRise)
                ++riseChanges;
            lastRise = rise;
        }
        before = a;
        a = b;
        aUpper = bUpper;
    }
    if (firstRise != lastRise)
        ++riseChanges;
    if (rounds != 1 || riseChanges != 2)
        return PlainWinding::Unknown;
    return positive ? PlainWinding::Positive : PlainWinding::Negative;
}

/// The polygons simplified island by island. With `plainRings`, an island of one plainly simple
/// ring is only turned to wind outward instead of being swept by the library.
CZM_IntPolygons SimplifyIslands(const CZM_IntPolygons& polygons, bool plainRings)
{
    const auto simplify = [plainRings](std::span<const CZM_IntPolygon* const> island) {
        if (plainRings && island.size() == 1) {
            const PlainWinding winding = PlainRingWinding(*island.front());
            if (winding != PlainWinding::Unknown) {
                CZM_IntPolygons ring {*island.front()};
                if (winding == PlainWinding::Negative)
                    std::reverse(ring.front().begin(), ring.front().end());
                return ring;
            }
        }
        cl::Paths paths;
        paths.reserve(island.size());
        for (const CZM_IntPolygon* polygon : island)
            paths.push_back(ToLibrary(*polygon));
        return FromLibrary(SimplifyStrictly(paths));
    };
    const std::vector<const CZM_IntPolygon*> all = Pointers(polygons);
    const std::vector<std::vector<std::size_t>> islands = Islands(all, kTouching);
    if (islands.size() <= 1)
        return simplify(all);
    CZM_IntPolygons simple;
    std::vector<const CZM_IntPolygon*> members;
    for (const std::vector<std::size_t>& island : islands) {
        members.clear();
        for (const std::size_t i : island)
            members.push_back(all[i]);
        CZM_IntPolygons part = simplify(members);
        simple.insert(simple.end(), std::make_move_iterator(part.begin()),
                      std::make_move_iterator(part.end()));
    }
    return simple;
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
    std::vector<CZM_PointD> samples;
    if (originalPoints)
        path.FlattenOriginalToPoints(samples, clipping::kFlattenStep, clipping::kScale);
    else
        path.FlattenToPoints(samples, clipping::kFlattenStep, clipping::kScale, false);

    out.clear();
    out.reserve(samples.size());
    for (const CZM_PointD& sample : samples) {
        const CZM_IntPoint point {clipping::ToInteger(sample.x), clipping::ToInteger(sample.y)};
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
    return Guarded([&] { return SimplifyIslands(polygons, false); });
}

std::optional<CZM_IntPolygons> SimplifyForUnion(CZM_IntPolygons polygons)
{
    // The commonest outline, one plain ring, needs neither islands nor a copy.
    if (polygons.size() == 1) {
        const PlainWinding winding = PlainRingWinding(polygons.front());
        if (winding == PlainWinding::Negative)
            std::reverse(polygons.front().begin(), polygons.front().end());
        if (winding != PlainWinding::Unknown)
            return polygons;
    }
    return Guarded([&] { return SimplifyIslands(polygons, true); });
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
        std::vector<const CZM_IntPolygon*> all;
        std::vector<bool> closed;
        for (const CZM_ClipPolygons& set : sets) {
            for (const CZM_IntPolygon& polygon : set.closed) {
                all.push_back(&polygon);
                closed.push_back(true);
            }
            for (const CZM_IntPolygon& polygon : set.open) {
                all.push_back(&polygon);
                closed.push_back(false);
            }
        }
        CZM_ClipPolygons united;
        for (const std::vector<std::size_t>& island : Islands(all, kTouching)) {
            cl::Clipper clipper;
            for (const std::size_t i : island)
                clipper.AddPath(ToLibrary(*all[i]), closed[i] ? cl::ptClip : cl::ptSubject, closed[i]);
            cl::PolyTree tree;
            clipper.Execute(cl::ctUnion, tree, cl::pftNonZero, cl::pftNonZero);
            cl::Paths closedPaths;
            cl::Paths openPaths;
            cl::ClosedPathsFromPolyTree(tree, closedPaths);
            cl::OpenPathsFromPolyTree(tree, openPaths);
            for (CZM_IntPolygon& polygon : FromLibrary(closedPaths))
                united.closed.push_back(std::move(polygon));
            for (CZM_IntPolygon& polygon : FromLibrary(openPaths))
                united.open.push_back(std::move(polygon));
        }
        return united;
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
        const double delta = parameters.distance * clipping::kScale;
        // How far a result can reach beyond its polygon: a miter's tip lies up to the limit (at
        // least 2) times the distance away, a square corner's less.
        const double reach = std::ceil(std::abs(delta) * std::max(2.0, parameters.miterLimit)) + 2.0;
        if (!(reach < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
            throw std::range_error("offset out of range");
        const std::vector<const CZM_IntPolygon*> all = Pointers(input.closed, input.open);
        const cl::JoinType join = ToLibrary(parameters.join);
        CZM_IntPolygons contours;
        for (const std::vector<std::size_t>& island : Islands(all, static_cast<std::int64_t>(reach))) {
            cl::ClipperOffset offset(parameters.miterLimit, clipping::kArcTolerance);
            for (const std::size_t i : island) {
                const bool closed = i < input.closed.size();
                offset.AddPath(ToLibrary(*all[i]), join, closed ? cl::etClosedPolygon : cl::etOpenButt);
            }
            cl::PolyTree tree;
            offset.Execute(tree, delta);
            cl::Paths closed;
            cl::ClosedPathsFromPolyTree(tree, closed);
            for (CZM_IntPolygon& polygon : FromLibrary(closed))
                contours.push_back(std::move(polygon));
        }
        return contours;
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

void RefitPathList(CZM_TalvoPathList& list, double tolerance)
{
    if (list.GetPathCount() == 0)
        return;
    // The paths are fitted a run at a time in one outline whose room each run uses again, each
    // run's fitted paths built as it is fitted: an outline of all the paths of a weld of 100,000
    // squares, or the fitted commands of them all gathered, would grow through memory taken from
    // the system and given back. Each run's flattening goes on from where the last one's stopped,
    // so the fit is the one of all the paths together; each run's commands start with a move, so
    // its paths are the ones the commands of all runs together give.
    constexpr std::size_t kRunCommands = 4096;
    const std::span<const CZM_TalvoPath* const> paths = list.Paths();
    CZM_TalvoPathList fitted;
    std::vector<EnginePathCommand> given;  // of runs of fewer than two points
    std::size_t points = 0;
    EnginePath outline;
    std::optional<CZM_PointD> before;
    for (std::size_t begin = 0; begin < paths.size();) {
        outline.Reset();
        std::size_t end = begin;
        while (end < paths.size() && outline.Commands().size() < kRunCommands)
            AppendPathsToEnginePath(paths.subspan(end++, 1), outline);
        begin = end;
        // Even spacing gives the fitter points along long straight edges, so that it finds the
        // corners instead of bending one cubic across them.
        before = outline.FlattenEven(tolerance, before);
        points += outline.Polyline().size();
        // A run of fewer than two points fits to nothing, and is kept only should all of them.
        const bool fits = outline.Polyline().size() >= 2;
        outline.FitCurvesToPolyline(tolerance);
        if (fits)
            AppendEngineCommandsToPathList(outline.Commands(), fitted);
        else
            given.insert(given.end(), outline.Commands().begin(), outline.Commands().end());
    }
    list.Clear();
    // Fewer than two points in all fit nothing: the paths stay as they were.
    if (points < 2)
        AppendEngineCommandsToPathList(given, list);
    else
        list.TakePathsOf(fitted);
    list.RecomputeBounds();
}
