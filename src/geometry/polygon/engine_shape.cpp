/*
 * Keeps a directed graph in index-linked arrays: edges_, weights_ and, while hasBackReferences_ is
 * set, backData_ run in parallel, and each point heads a doubly linked list of the edges that
 * touch it. FillFromPath turns a polyline into points and edges, SortEdges puts each point's list
 * in turning order, and ConvertToPath walks a sorted copy to write closed subpaths. An edge sits
 * in two lists, one per end, so whatever changes an end or an index must repair both lists and the
 * degrees with it.
 */
#include "geometry/polygon/engine_shape.h"

#include <algorithm>
#include <cmath>

namespace {

/// Direction classes in the order of the incident lists: up (0, -1) first, then turning towards +x.
int QuadrantCode(double x, double y)
{
    // A zero vector also lands in class 0. The even classes are exact axis directions and the odd
    // ones open quadrants, so (1, -1) is 1, (1, 0) is 2 and (-1, 0) is 6.
    if (x == 0.0)
        return y > 0.0 ? 4 : 0;
    if (x > 0.0)
        return y < 0.0 ? 1 : (y == 0.0 ? 2 : 3);
    return y > 0.0 ? 5 : (y == 0.0 ? 6 : 7);
}

bool NearlySame(const EnginePolylinePoint& a, const EnginePolylinePoint& b)
{
    return std::fabs(a.point.x - b.point.x) < 1e-5 && std::fabs(a.point.y - b.point.y) < 1e-5;
}

}  // namespace

double EngineShape::RoundToGrid(double x)
{
    // Works in single precision on a grid of 1/32, halves rounding away from zero: 0.05 scales to
    // 1.6, rounds to 2 and answers 0.0625.
    const float scaled = static_cast<float>(x) * 32.0f;
    return static_cast<double>(std::round(scaled) / 32.0f);
}

void EngineShape::Reset(int n)
{
    // The four arrays are emptied together so that they stay parallel. hasBackReferences_ keeps
    // its value; FillFromPath clears it separately.
    points_.clear();
    edges_.clear();
    weights_.clear();
    backData_.clear();
    if (n > 0) {
        points_.reserve(static_cast<std::size_t>(n));
        edges_.reserve(static_cast<std::size_t>(n));
    }
    type_ = EngineShapeType::Polygon;
}

int EngineShape::AddPoint(double x, double y)
{
    EngineShapePoint point;
    point.x = x;
    point.y = y;
    points_.push_back(point);
    return static_cast<int>(points_.size()) - 1;
}

int EngineShape::AddEdge(int start, int end)
{
    const int count = static_cast<int>(points_.size());
    // Loops are refused because the link accessors tell an edge's two lists apart by comparing the
    // point with e.start, which takes two different ends.
    if (start == end || start < 0 || end < 0 || start >= count || end >= count)
        return -1;
    EngineShapeEdge edge;
    edge.start = start;
    edge.end = end;
    // The difference is stored, not looked up later, so code that changes an end must set dx and
    // dy again, as CloseSubpath does.
    edge.dx = points_[end].x - points_[start].x;
    edge.dy = points_[end].y - points_[start].y;
    edges_.push_back(edge);
    weights_.push_back(1);
    if (hasBackReferences_)
        backData_.push_back({});
    const int index = static_cast<int>(edges_.size()) - 1;
    LinkAtStart(index);
    LinkAtEnd(index);
    type_ = EngineShapeType::Graph;
    return index;
}

// The incident list of a point runs through the start links of the edges that start there and the
// end links of those that end there.
int EngineShape::NextIncident(int point, int edge) const
{
    // The point must be one of the edge's ends; any other index would silently be answered from
    // the end links.
    const EngineShapeEdge& e = edges_[edge];
    return e.start == point ? e.nextAtStart : e.nextAtEnd;
}

int EngineShape::PreviousIncident(int point, int edge) const
{
    const EngineShapeEdge& e = edges_[edge];
    return e.start == point ? e.prevAtStart : e.prevAtEnd;
}

namespace {

int& NextLink(EngineShapeEdge& e, int point)
{
    return e.start == point ? e.nextAtStart : e.nextAtEnd;
}
int& PreviousLink(EngineShapeEdge& e, int point)
{
    return e.start == point ? e.prevAtStart : e.prevAtEnd;
}

}  // namespace

void EngineShape::LinkAtStart(int edge)
{
    EngineShapeEdge& e = edges_[edge];
    EngineShapePoint& p = points_[e.start];
    // Appends at the tail. The old last edge may touch this point with either end, so NextLink
    // picks which of its links to set.
    e.prevAtStart = p.lastEdge;
    e.nextAtStart = -1;
    if (p.lastEdge >= 0)
        NextLink(edges_[p.lastEdge], e.start) = edge;
    else
        p.firstEdge = edge;
    p.lastEdge = edge;
    ++p.outDegree;
}

void EngineShape::LinkAtEnd(int edge)
{
    EngineShapeEdge& e = edges_[edge];
    EngineShapePoint& p = points_[e.end];
    e.prevAtEnd = p.lastEdge;
    e.nextAtEnd = -1;
    if (p.lastEdge >= 0)
        NextLink(edges_[p.lastEdge], e.end) = edge;
    else
        p.firstEdge = edge;
    p.lastEdge = edge;
    ++p.inDegree;
}

void EngineShape::UnlinkAtStart(int edge)
{
    EngineShapeEdge& e = edges_[edge];
    EngineShapePoint& p = points_[e.start];
    // A missing neighbour means the edge was the head or tail of the list, so the point's
    // firstEdge or lastEdge moves instead.
    if (e.prevAtStart >= 0)
        NextLink(edges_[e.prevAtStart], e.start) = e.nextAtStart;
    else
        p.firstEdge = e.nextAtStart;
    if (e.nextAtStart >= 0)
        PreviousLink(edges_[e.nextAtStart], e.start) = e.prevAtStart;
    else
        p.lastEdge = e.prevAtStart;
    e.prevAtStart = e.nextAtStart = -1;
    --p.outDegree;
}

void EngineShape::UnlinkAtEnd(int edge)
{
    EngineShapeEdge& e = edges_[edge];
    EngineShapePoint& p = points_[e.end];
    if (e.prevAtEnd >= 0)
        NextLink(edges_[e.prevAtEnd], e.end) = e.nextAtEnd;
    else
        p.firstEdge = e.nextAtEnd;
    if (e.nextAtEnd >= 0)
        PreviousLink(edges_[e.nextAtEnd], e.end) = e.prevAtEnd;
    else
        p.lastEdge = e.prevAtEnd;
    e.prevAtEnd = e.nextAtEnd = -1;
    --p.inDegree;
}

// Repairs what refers to an edge after it was copied to a new index. Its own links are still
// right; only the neighbours' links and the points' heads and tails hold the old index.
void EngineShape::RelinkEdgeAt(int index)
{
    const EngineShapeEdge& e = edges_[index];
    for (const int point : {e.start, e.end}) {
        const int previous = point == e.start ? e.prevAtStart : e.prevAtEnd;
        const int next = point == e.start ? e.nextAtStart : e.nextAtEnd;
        if (previous >= 0)
            NextLink(edges_[previous], point) = index;
        else
            points_[point].firstEdge = index;
        if (next >= 0)
            PreviousLink(edges_[next], point) = index;
        else
            points_[point].lastEdge = index;
    }
}

void EngineShape::RemoveEdge(int edge)
{
    const int count = static_cast<int>(edges_.size());
    if (edge < 0 || edge >= count)
        return;
    // Unlinking comes before the move, since the last edge may be a neighbour whose links change
    // here and must be copied in their new state.
    UnlinkAtStart(edge);
    UnlinkAtEnd(edge);
    const int last = count - 1;
    // The last edge fills the hole, which keeps the arrays dense but changes its index: removing
    // edge 1 of 4 turns edge 3 into edge 1, so an index held for the last edge goes stale.
    if (edge != last) {
        edges_[edge] = edges_[last];
        weights_[edge] = weights_[last];
        if (hasBackReferences_)
            backData_[edge] = backData_[last];
        RelinkEdgeAt(edge);
    }
    edges_.pop_back();
    weights_.pop_back();
    if (hasBackReferences_)
        backData_.pop_back();
    type_ = EngineShapeType::Graph;
}

void EngineShape::ReverseEdge(int edge)
{
    if (edge < 0 || edge >= static_cast<int>(edges_.size()))
        return;
    EngineShapeEdge& e = edges_[edge];
    // Swapping the ends together with their links leaves both incident lists intact, with no
    // neighbour touched. The direction seen from each point is also unchanged, so sorted lists
    // stay sorted.
    std::swap(e.start, e.end);
    std::swap(e.nextAtStart, e.nextAtEnd);
    std::swap(e.prevAtStart, e.prevAtEnd);
    e.dx = -e.dx;
    e.dy = -e.dy;
    // The ends are already swapped here: e.end is the former start, which loses an outgoing edge
    // and gains an incoming one.
    --points_[e.end].outDegree;
    ++points_[e.end].inDegree;
    --points_[e.start].inDegree;
    ++points_[e.start].outDegree;
    weights_[edge] = -weights_[edge];
    if (hasBackReferences_)
        std::swap(backData_[edge].startParameter, backData_[edge].endParameter);
}

void EngineShape::SortEdges()
{
    struct Incident {
        int edge;
        double x;
        double y;
        int code;
    };
    std::vector<Incident> around;
    for (int p = 0; p < static_cast<int>(points_.size()); ++p) {
        if (points_[p].inDegree + points_[p].outDegree <= 1)
            continue;
        around.clear();
        // The whole list is collected first because the relinking below overwrites the links this
        // loop follows. Each vector points away from p, whichever way the edge runs.
        for (int e = points_[p].firstEdge; e >= 0; e = NextIncident(p, e)) {
            const EngineShapeEdge& edge = edges_[e];
            const double x = edge.start == p ? edge.dx : -edge.dx;
            const double y = edge.start == p ? edge.dy : -edge.dy;
            around.push_back({e, x, y, QuadrantCode(x, y)});
        }
        std::stable_sort(around.begin(), around.end(), [](const Incident& a, const Incident& b) {
            if (a.code != b.code)
                return a.code < b.code;
            // Within one class directions differ by less than a half turn, so the sign of the
            // cross product orders them: (1, -2) and (2, -1) give 3, and the steeper one comes
            // first. Parallel edges keep their former order.
            return a.x * b.y - a.y * b.x > 0.0;
        });
        points_[p].firstEdge = around.front().edge;
        points_[p].lastEdge = around.back().edge;
        for (std::size_t i = 0; i < around.size(); ++i) {
            EngineShapeEdge& edge = edges_[around[i].edge];
            PreviousLink(edge, p) = i > 0 ? around[i - 1].edge : -1;
            NextLink(edge, p) = i + 1 < around.size() ? around[i + 1].edge : -1;
        }
    }
}

bool EngineShape::IsEulerian(bool directed) const
{
    // Checks degrees only, not whether the edges hang together; points without edges pass.
    return std::all_of(points_.begin(), points_.end(), [directed](const EngineShapePoint& p) {
        return directed ? p.inDegree == p.outDegree : (p.inDegree + p.outDegree) % 2 == 0;
    });
}

void EngineShape::FillFromPath(const EnginePath& path, int pathId, bool append, bool closeSubpaths)
{
    const auto polyline = path.Polyline();
    const int n = static_cast<int>(polyline.size());
    // Without append the shape is emptied even if the polyline then proves too short to add
    // anything.
    if (!append) {
        Reset(n);
        hasBackReferences_ = false;
    }
    if (n < 2)
        return;
    const int first = static_cast<int>(points_.size());
    if (path.HasBackReferences() && !hasBackReferences_) {
        hasBackReferences_ = true;
        // Edges added earlier get blank entries, so that backData_ matches edges_ index for index
        // from here on.
        backData_.assign(edges_.size(), {});
    }
    // Points that the loop below skips are stored as well, so polyline index i is always shape
    // point first + i.
    for (const EnginePolylinePoint& point : polyline)
        AddPoint(point.point.x, point.point.y);

    int start = 0;
    int kept = 0;
    bool closed = false;
    int lastEdge = -1;
    for (int i = 1; i < n; ++i) {
        if (polyline[i].isMove) {
            if (closeSubpaths)
                CloseSubpath(first, start, kept, closed, lastEdge, path, pathId);
            start = kept = i;
            closed = false;
            lastEdge = -1;
            continue;
        }
        // The comparison is with the last kept point, not the previous one, so tiny steps add up:
        // at x = 0, 0.000006 and 0.000012 the second is skipped and the third gets an edge from
        // the first.
        if (NearlySame(polyline[i], polyline[kept]))
            continue;
        lastEdge = AddEdge(first + kept, first + i);
        if (hasBackReferences_ && lastEdge >= 0) {
            EngineEdgeBackData& back = backData_[lastEdge];
            back.pathId = pathId;
            back.command = polyline[i].sourceCommand;
            // If the kept point belongs to another command, this edge opens a new one and starts
            // at 0. Points at 0.25 and 0.5 of one cubic give edges 0 to 0.25 and 0.25 to 0.5.
            back.startParameter
                = polyline[kept].sourceCommand == polyline[i].sourceCommand ? polyline[kept].parameter : 0.0;
            back.endParameter = polyline[i].parameter;
        }
        kept = i;
        closed = NearlySame(polyline[i], polyline[start]);
    }
    if (closeSubpaths)
        CloseSubpath(first, start, kept, closed, lastEdge, path, pathId);
}

void EngineShape::CloseSubpath(int first, int start, int kept, bool closed, int lastEdge,
                               const EnginePath& path, int pathId)
{
    if (closed && lastEdge >= 0) {
        // The last point repeats the first: end the last edge there instead of adding a null edge.
        UnlinkAtEnd(lastEdge);
        // The unlinking above had to use the old end. No loop can arise: a subpath's first edge
        // ends away from the start, so closed is set only by a later edge.
        EngineShapeEdge& edge = edges_[lastEdge];
        edge.end = first + start;
        edge.dx = points_[edge.end].x - points_[edge.start].x;
        edge.dy = points_[edge.end].y - points_[edge.start].y;
        LinkAtEnd(lastEdge);
        return;
    }
    // No edge was kept in this subpath, so there is nothing to close.
    if (kept == start)
        return;
    const int edge = AddEdge(first + kept, first + start);
    if (hasBackReferences_ && edge >= 0)
        backData_[edge] = {pathId, path.Polyline()[start].sourceCommand, 0.0, 1.0};
}

void EngineShape::ConvertToPath(EnginePath& path) const
{
    // With as many edges leaving as entering each point, a walk can get stuck only where it began.
    // Other shapes return here with the path untouched.
    if (points_.size() < 2 || edges_.size() < 2 || !IsEulerian(true))
        return;
    path.Reset();

    // Walk on a sorted copy so that this shape stays as it is.
    EngineShape shape = *this;
    shape.SortEdges();
    const auto& edges = shape.edges_;
    std::vector<char> visited(edges.size(), 0);
    std::vector<int> parent(edges.size(), -1);

    for (int i = 0; i < static_cast<int>(shape.points_.size()); ++i) {
        int a = shape.points_[i].firstEdge;
        // A visited first edge means an earlier walk came through this point, and its backtracking
        // has used up the outgoing edges here.
        if (a < 0 || visited[a])
            continue;
        while (a >= 0 && edges[a].start != i)
            a = shape.NextIncident(i, a);
        if (a < 0 || visited[a])
            continue;

        path.MoveTo(shape.points_[edges[a].end].x, shape.points_[edges[a].end].y);
        visited[a] = 1;
        int current = a;
        bool returned = false;
        for (;;) {
            const int v = edges[current].end;
            int found = -1;
            // Searches once round v from the edge just arrived by, taking the next unvisited
            // outgoing edge in turning order; -1 wraps to the head, and meeting current again ends
            // the search.
            for (int f = shape.NextIncident(v, current); f != current;) {
                if (f < 0) {
                    f = shape.points_[v].firstEdge;
                    continue;
                }
                if (!visited[f] && edges[f].start == v) {
                    found = f;
                    break;
                }
                f = shape.NextIncident(v, f);
            }
            if (found >= 0) {
                // Backtracking found a branch left over at v, so it becomes a subpath of its own.
                if (returned)
                    path.MoveTo(shape.points_[v].x, shape.points_[v].y);
                returned = false;
                visited[found] = 1;
                parent[found] = current;
                path.LineTo(shape.points_[edges[found].end].x, shape.points_[edges[found].end].y);
                current = found;
                continue;
            }
            // Only the first dead end closes the subpath; further steps back along the parents
            // just look for unused edges until the root is done.
            if (!returned)
                path.Close();
            returned = true;
            if (parent[current] < 0)
                break;
            current = parent[current];
        }
    }
}
