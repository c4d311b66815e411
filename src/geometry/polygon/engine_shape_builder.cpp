/*
 * Snaps weighted edges to an integer grid and turns them into a polygon bounded by a winding rule.
 * AddShape loads the edges; Build or BuildEach then runs SnapRounded, which alternates between
 * finding crossings and bending the source edges through the hot points. AssembleEdges merges
 * coinciding pieces into weighted edges, and KeepByRule drops, keeps or reverses them by the
 * windings on their two sides. These steps share hot_, a sorted list without duplicates that
 * source edges and pieces refer to by index, so inserting points means renumbering. The winding
 * sweep relies on the same order: a higher index is a later point.
 */
#include "geometry/polygon/engine_shape_builder.h"

#include "geometry/polygon/engine_sweep.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Wide = __int128;

// Caps the loop in SnapRounded, which stops earlier once a round adds no new point.
constexpr int kMaxSnapRounds = 6;

// Grid coordinates count steps of 1/32, so 0.05 becomes 2 (0.0625). Within kCoordinateLimit they
// stay below 3.2e8 in size, which fits the 32-bit halves of Key.
std::int64_t ToGrid(double x)
{
    return static_cast<std::int64_t>(std::llround(EngineShape::RoundToGrid(x) * 32.0));
}

// Packs two numbers into one sortable value, for cells as well as for pairs of point indices. The
// halves are unsigned, so negative cells sort after positive ones; callers rely on equal keys
// being adjacent and not on the order between keys.
std::uint64_t Key(std::int64_t x, std::int64_t y)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32)
        | static_cast<std::uint64_t>(static_cast<std::uint32_t>(y));
}

// Plain division truncates toward zero and would put -1 and 1 into the same cell of size 16; here
// -1 gives cell -1 and 1 gives cell 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Reducing to -1, 0 or 1 lets callers multiply two results without any risk of overflow.
int Sign(Wide v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Cross product of b - a and c - a, computed exactly in integers: zero means that the three points
// are collinear, and opposite signs for two points c put them on opposite sides of the line a-b.
Wide Orient(EngineGridPoint a, EngineGridPoint b, EngineGridPoint c)
{
    return static_cast<Wide>(b.x - a.x) * (c.y - a.y) - static_cast<Wide>(b.y - a.y) * (c.x - a.x);
}

/// Calls visit(cellX, cellY) for every cell of the given size that the segment, widened by the
/// margin, may touch; one column of cells at a time, so a long edge costs its length, not its box.
template <typename Visit>
void ForEachCell(EngineGridPoint a, EngineGridPoint b, std::int64_t size, std::int64_t margin, Visit&& visit)
{
    const std::int64_t minX = std::min(a.x, b.x);
    const std::int64_t maxX = std::max(a.x, b.x);
    for (std::int64_t cx = FloorDiv(minX - margin, size); cx <= FloorDiv(maxX + margin, size); ++cx) {
        double lowY;
        double highY;
        // A vertical segment has no slope to divide by and takes its whole y range in each column.
        if (a.x == b.x) {
            lowY = static_cast<double>(std::min(a.y, b.y));
            highY = static_cast<double>(std::max(a.y, b.y));
        } else {
            // Clamping to the segment's own x range stops the line from being extended past its
            // ends in the first and last columns, or in those the margin adds.
            const double x0 = static_cast<double>(std::clamp(cx * size, minX, maxX));
            const double x1 = static_cast<double>(std::clamp(cx * size + size, minX, maxX));
            const double slope = static_cast<double>(b.y - a.y) / static_cast<double>(b.x - a.x);
            const double y0 = static_cast<double>(a.y) + (x0 - static_cast<double>(a.x)) * slope;
            const double y1 = static_cast<double>(a.y) + (x1 - static_cast<double>(a.x)) * slope;
            lowY = std::min(y0, y1);
            highY = std::max(y0, y1);
        }
        // Floor and ceil round outward, so the fractional part of the interpolated y cannot shrink
        // the range of rows.
        const std::int64_t first = FloorDiv(static_cast<std::int64_t>(std::floor(lowY)) - margin, size);
        const std::int64_t last = FloorDiv(static_cast<std::int64_t>(std::ceil(highY)) + margin, size);
        for (std::int64_t cy = first; cy <= last; ++cy)
            visit(cx, cy);
    }
}

/// True when the grid point p is interior to segment a-b's run through the grid: the segment passes
/// through p's square of half-size 0.501 and p projects strictly between the ends.
bool PassesThrough(EngineGridPoint a, EngineGridPoint b, EngineGridPoint p)
{
    if (p == a || p == b)
        return false;
    const std::int64_t vx = b.x - a.x;
    const std::int64_t vy = b.y - a.y;
    const std::int64_t hx = p.x - a.x;
    const std::int64_t hy = p.y - a.y;
    // The cross product over |vx| + |vy| tells how large a square around p must be for the line to
    // touch it; both sides are scaled by 1000 to stay in integers. For a = (0, 0) and b = (10, 4),
    // p = (4, 2) gives 4, and 4000 < 501 * 14 = 7014 accepts it; p = (5, 3) gives 10 and is
    // refused. Just over one half is needed because rounding a crossing to the grid can move it by
    // half a step on each axis.
    const Wide side = static_cast<Wide>(hy) * vx - static_cast<Wide>(vy) * hx;
    const Wide magnitude = side < 0 ? -side : side;
    if (magnitude * 1000 >= static_cast<Wide>(501) * (std::llabs(vx) + std::llabs(vy)))
        return false;
    // The projection must fall strictly between the ends: 0 is level with a, and the squared
    // length is level with b.
    const Wide along = static_cast<Wide>(hx) * vx + static_cast<Wide>(hy) * vy;
    return along > 0 && along < static_cast<Wide>(vx) * vx + static_cast<Wide>(vy) * vy;
}

/// For every point whose edges all lead to later points: the edge just left of it on its row, or -1.
/// The shape's points are sorted by y, then x, and its edges cross nowhere but at points.
std::vector<int> WindingSources(const EngineShape& shape)
{
    const auto points = shape.Points();
    const auto edges = shape.Edges();
    EngineSweepSource source = EngineSweepSource::FromShape(shape);
    EngineSweepEventQueue events(static_cast<int>(edges.size()));
    EngineSweepNodeList nodes(static_cast<int>(edges.size()), events);
    std::vector<int> result(points.size(), -1);
    std::vector<int> leaving;
    // Points are visited in index order, so an edge is in the sweep from its lower-numbered end
    // until its higher-numbered one. The arriving edges are all taken out before the leaving ones
    // go in, so that none which ends here can be found as a neighbour.
    for (int v = 0; v < static_cast<int>(points.size()); ++v) {
        leaving.clear();
        bool arrived = false;
        for (int e = points[v].firstEdge; e >= 0;
             e = edges[e].start == v ? edges[e].nextAtStart : edges[e].nextAtEnd) {
            const int other = edges[e].start == v ? edges[e].end : edges[e].start;
            if (other > v) {
                leaving.push_back(e);
            } else if (EngineSweepNode* node = source.edges[e].node) {
                EngineSweepNode::Remove(nodes, node);
                arrived = true;
            }
        }
        if (leaving.empty())
            continue;
        EngineSweepNode* first = nodes.Add(source, leaving.front(), v);
        EngineSweepNode::Insert(nodes, first, source.points[v]);
        // The neighbour is read while just one of the point's own edges is in the sweep, as
        // another of them could otherwise stand to its left. A point with an arriving edge needs
        // no entry: it is connected to an earlier point, and GetWindings reaches it from there.
        if (!arrived && first->Left())
            result[v] = first->Left()->edge;
        for (std::size_t i = 1; i < leaving.size(); ++i)
            EngineSweepNode::InsertAt(nodes, nodes.Add(source, leaving[i], v),
                                      source.edges[leaving.front()].node, v);
    }
    return result;
}

}  // namespace

// A rule takes the windings left and right of an edge and answers 1 to keep it, -1 to reverse it
// and 0 to drop it, so that the filled side ends up on the left. Under the positive rule (1, 0) is
// kept, (0, 1) is reversed and (2, 1) is dropped, being inside the region. The invert flag has an
// effect on the positive rule alone.
EngineShapeBuilder::Rule EngineShapeBuilder::FillRule(EngineFillRule rule, bool invert)
{
    // The remainder of a negative odd number is -1, hence the absolute value.
    const auto odd = [](int w) { return std::abs(w % 2) == 1; };
    switch (rule) {
    case EngineFillRule::OddEven:
        return [odd](int l, int r) { return odd(l) && !odd(r) ? 1 : (!odd(l) && odd(r) ? -1 : 0); };
    case EngineFillRule::NonZero:
        return [](int l, int r) { return l != 0 && r == 0 ? 1 : (l == 0 && r != 0 ? -1 : 0); };
    case EngineFillRule::Positive:
        if (invert)
            return [](int l, int r) { return l < 0 && r >= 0 ? 1 : (l >= 0 && r < 0 ? -1 : 0); };
        return [](int l, int r) { return l > 0 && r <= 0 ? 1 : (l <= 0 && r > 0 ? -1 : 0); };
    case EngineFillRule::KeepAll:
        break;
    }
    return [](int, int) { return 1; };
}

// Expects operands whose inside counts 1, with b reversed to -1 for a difference or exclusive or.
// An intersection is then where the sum reaches 2, a union where it is at least 1, and a
// difference where a's 1 is not cancelled by b.
EngineShapeBuilder::Rule EngineShapeBuilder::BooleanRule(EngineBooleanOp op)
{
    switch (op) {
    case EngineBooleanOp::Intersection:
        return [](int l, int r) { return l >= 2 && r <= 1 ? 1 : (l <= 1 && r >= 2 ? -1 : 0); };
    case EngineBooleanOp::ExclusiveOr:
        return [](int l, int r) {
            l = std::abs(l % 2);
            r = std::abs(r % 2);
            return l == 1 && r == 0 ? 1 : (l == 0 && r == 1 ? -1 : 0);
        };
    case EngineBooleanOp::Union:
    case EngineBooleanOp::Difference:
        break;
    }
    return FillRule(EngineFillRule::Positive, false);
}

namespace {

// Any change here must keep ties on both coordinates to equal points, since removing duplicates
// needs them adjacent, and must match the order in which the sweep visits points.
bool RowOrder(const EngineGridPoint& a, const EngineGridPoint& b)
{
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

}  // namespace

void EngineShapeBuilder::SortPointsRounded()
{
    // Every source end, sorted once; equal points share one index.
    std::vector<std::pair<EngineGridPoint, int>> ends;
    ends.reserve(2 * sources_.size());
    for (int s = 0; s < static_cast<int>(sources_.size()); ++s) {
        // The slot number encodes the edge and its end: 2 * s is end a of edge s and 2 * s + 1 is
        // end b, so slot 7 is end b of edge 3.
        ends.emplace_back(sources_[s].a, 2 * s);
        ends.emplace_back(sources_[s].b, 2 * s + 1);
    }
    std::sort(ends.begin(), ends.end(),
              [](const auto& a, const auto& b) { return RowOrder(a.first, b.first); });
    hot_.clear();
    for (const auto& [point, slot] : ends) {
        if (hot_.empty() || !(hot_.back() == point))
            hot_.push_back(point);
        SourceEdge& edge = sources_[static_cast<std::size_t>(slot / 2)];
        (slot % 2 == 0 ? edge.hotA : edge.hotB) = static_cast<int>(hot_.size()) - 1;
    }
}

// Merges new points into hot_ and answers whether there were any. An insertion shifts the indices:
// with (0, 0) and (4, 0) present, adding (2, 0) moves the latter from 1 to 2. The source edges are
// renumbered here but the pieces are not, so after true the caller must rebuild them with
// SnapEdges before using them again.
bool EngineShapeBuilder::AssemblePoints(std::vector<EngineGridPoint>& points)
{
    std::sort(points.begin(), points.end(), RowOrder);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::vector<EngineGridPoint> merged;
    merged.reserve(hot_.size() + points.size());
    std::vector<int> renumbered(hot_.size());
    std::size_t j = 0;
    for (std::size_t i = 0; i < hot_.size(); ++i) {
        while (j < points.size() && RowOrder(points[j], hot_[i]))
            merged.push_back(points[j++]);
        if (j < points.size() && points[j] == hot_[i])
            ++j;
        renumbered[i] = static_cast<int>(merged.size());
        merged.push_back(hot_[i]);
    }
    merged.insert(merged.end(), points.begin() + static_cast<std::ptrdiff_t>(j), points.end());
    // Nothing was inserted, so the old numbering holds and existing pieces stay valid.
    if (merged.size() == hot_.size())
        return false;
    for (SourceEdge& edge : sources_) {
        edge.hotA = renumbered[static_cast<std::size_t>(edge.hotA)];
        edge.hotB = renumbered[static_cast<std::size_t>(edge.hotB)];
    }
    hot_ = std::move(merged);
    return true;
}

bool EngineShapeBuilder::AddShape(const EngineShape& shape, int operand, bool reversed)
{
    const auto points = shape.Points();
    const auto edges = shape.Edges();
    const auto usable
        = [](double v) { return std::isfinite(v) && std::fabs(v) <= EngineShape::kCoordinateLimit; };
    // All points are checked before the first edge is stored, so a refused shape adds nothing to
    // sources_.
    for (const EngineShapePoint& p : points)
        if (!usable(p.x) || !usable(p.y))
            return false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        SourceEdge edge;
        edge.a = {ToGrid(points[edges[i].start].x), ToGrid(points[edges[i].start].y)};
        edge.b = {ToGrid(points[edges[i].end].x), ToGrid(points[edges[i].end].y)};
        // Origin and vector keep the direction of the input edge even when the ends are swapped
        // below, because its parameter range runs that way and ParameterAt measures along it.
        edge.origin = edge.a;
        edge.vector = {edge.b.x - edge.a.x, edge.b.y - edge.a.y};
        edge.weight = shape.Weight(static_cast<int>(i));
        edge.operand = operand;
        if (shape.HasBackReferences())
            edge.back = shape.BackReferences()[i];
        if (reversed)
            std::swap(edge.a, edge.b);
        // Dropping such an edge keeps the balance of the graph, since it would enter and leave the
        // same point.
        if (edge.a == edge.b)
            continue;  // both ends on one grid point
        sources_.push_back(edge);
    }
    return true;
}

// Projects p onto the input edge and interpolates its parameter range. With vector (10, 0), origin
// (0, 0) and the range 0.2 to 0.7, p = (3, 0) gives 0.7 * 0.2 + 0.3 * 0.7 = 0.35.
double EngineShapeBuilder::ParameterAt(const SourceEdge& edge, EngineGridPoint p)
{
    const double vx = static_cast<double>(edge.vector.x);
    const double vy = static_cast<double>(edge.vector.y);
    const double squared = vx * vx + vy * vy;
    // Dividing by 1024 (32 squared) gives caller units. The shortest non-zero grid vector yields
    // about 0.00098, so this exit is for a zero vector, which the division below could not take.
    if (squared / 1024.0 < 1e-5)
        return edge.back.startParameter;
    const double beta
        = (static_cast<double>(p.x - edge.origin.x) * vx + static_cast<double>(p.y - edge.origin.y) * vy)
        / squared;
    return (1.0 - beta) * edge.back.startParameter + beta * edge.back.endParameter;
}

// Tests the pairs of pieces that share a cell. A pair sharing several cells reports its crossing
// several times, which is harmless as AssemblePoints removes duplicates.
std::vector<EngineGridPoint> EngineShapeBuilder::FindCrossings(const std::vector<Piece>& pieces,
                                                               bool skipSameOperand) const
{
    std::vector<std::pair<std::uint64_t, int>> cells;
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
        ForEachCell(hot_[pieces[i].from], hot_[pieces[i].to], cellSize_, 0,
                    [&](std::int64_t cx, std::int64_t cy) { cells.emplace_back(Key(cx, cy), i); });
    std::sort(cells.begin(), cells.end());

    std::vector<EngineGridPoint> found;
    for (std::size_t first = 0; first < cells.size();) {
        std::size_t last = first;
        while (last < cells.size() && cells[last].first == cells[first].first)
            ++last;
        for (std::size_t i = first; i < last; ++i) {
            const Piece& p = pieces[cells[i].second];
            const EngineGridPoint p1 = hot_[p.from];
            const EngineGridPoint p2 = hot_[p.to];
            for (std::size_t j = i + 1; j < last; ++j) {
                const Piece& q = pieces[cells[j].second];
                if (skipSameOperand && sources_[p.source].operand == sources_[q.source].operand)
                    continue;
                const EngineGridPoint q1 = hot_[q.from];
                const EngineGridPoint q2 = hot_[q.to];
                // Only proper crossings count. A zero means that an end lies on the other piece's
                // line, and an end is already a hot point, which SnapEdges can route edges
                // through.
                if (Sign(Orient(p1, p2, q1)) * Sign(Orient(p1, p2, q2)) >= 0
                    || Sign(Orient(q1, q2, p1)) * Sign(Orient(q1, q2, p2)) >= 0)
                    continue;
                const long double rx = static_cast<long double>(p2.x - p1.x);
                const long double ry = static_cast<long double>(p2.y - p1.y);
                // The two orientations have opposite signs here, so the divisor is not zero and t
                // lies between 0 and 1. For (0, 0)-(10, 4) against (0, 3)-(10, 0) they are -30 and
                // 40, so t = 3/7 and the crossing (4.29, 1.71) rounds to (4, 2).
                const long double t = static_cast<long double>(Orient(q1, q2, p1))
                    / static_cast<long double>(Orient(q1, q2, p1) - Orient(q1, q2, p2));
                found.push_back(
                    {static_cast<std::int64_t>(std::llround(static_cast<long double>(p1.x) + t * rx)),
                     static_cast<std::int64_t>(std::llround(static_cast<long double>(p1.y) + t * ry))});
            }
        }
        first = last;
    }
    return found;
}

// Rebuilds the pieces from the original source edges and not from the previous pieces, so the
// bends of one round do not add up in the next. Each edge becomes a chain from hotA to hotB
// through the hot points it passes, in the edge's own direction.
void EngineShapeBuilder::SnapEdges(std::vector<Piece>& pieces) const
{
    std::vector<std::pair<std::uint64_t, int>> cells;
    cells.reserve(hot_.size());
    for (int i = 0; i < static_cast<int>(hot_.size()); ++i)
        cells.emplace_back(Key(FloorDiv(hot_[i].x, cellSize_), FloorDiv(hot_[i].y, cellSize_)), i);
    std::sort(cells.begin(), cells.end());

    pieces.clear();
    std::vector<std::pair<Wide, int>> through;
    for (int s = 0; s < static_cast<int>(sources_.size()); ++s) {
        const SourceEdge& edge = sources_[s];
        through.clear();
        ForEachCell(edge.a, edge.b, cellSize_, 1, [&](std::int64_t cx, std::int64_t cy) {
            const std::uint64_t key = Key(cx, cy);
            // Point indices start at 0, so searching with -1 lands on the first entry of the cell.
            auto it = std::lower_bound(cells.begin(), cells.end(), std::pair<std::uint64_t, int>(key, -1));
            for (; it != cells.end() && it->first == key; ++it) {
                const EngineGridPoint p = hot_[it->second];
                if (PassesThrough(edge.a, edge.b, p))
                    through.emplace_back(static_cast<Wide>(p.x - edge.a.x) * (edge.b.x - edge.a.x)
                                             + static_cast<Wide>(p.y - edge.a.y) * (edge.b.y - edge.a.y),
                                         it->second);
            }
        });
        // Two points level with each other along the edge lie either side of it: going through both
        // would zigzag back across the edge, so the first in row order takes it.
        std::sort(through.begin(), through.end());
        through.erase(std::unique(through.begin(), through.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      through.end());
        int from = edge.hotA;
        for (const auto& [along, point] : through) {
            pieces.push_back({s, from, point});
            from = point;
        }
        pieces.push_back({s, from, edge.hotB});
    }
}

EngineResult EngineShapeBuilder::Build(EngineShape& result, const Rule& rule)
{
    // The back-reference flag is set between the reset and the assembly, because AssembleEdges
    // writes a record for each edge it adds.
    result.Reset(0);
    result.hasBackReferences_ = backReferences_;
    const std::vector<Piece> pieces = SnapRounded();
    AssembleEdges(pieces, result);
    return KeepByRule(result, rule);
}

std::vector<EngineResult> EngineShapeBuilder::BuildEach(std::span<EngineShape* const> results,
                                                        std::span<const Rule> rules)
{
    const std::vector<Piece> pieces = SnapRounded();
    std::vector<EngineResult> outcomes;
    outcomes.reserve(results.size());
    // The pieces are shared, but each result needs its own assembled graph, since KeepByRule
    // removes and reverses edges in it. There must be at least as many rules as results.
    for (std::size_t i = 0; i < results.size(); ++i) {
        EngineShape& result = *results[i];
        result.Reset(0);
        result.hasBackReferences_ = backReferences_;
        AssembleEdges(pieces, result);
        outcomes.push_back(KeepByRule(result, rules[i]));
    }
    return outcomes;
}

std::vector<EngineShapeBuilder::Piece> EngineShapeBuilder::SnapRounded()
{
    // Cells about as large as an average edge keep both searches near linear.
    std::int64_t total = 0;
    for (const SourceEdge& edge : sources_)
        total += std::max(std::llabs(edge.b.x - edge.a.x), std::llabs(edge.b.y - edge.a.y));
    SortPointsRounded();
    // No more than a few thousand cells across, whatever the mix of edge lengths.
    std::int64_t extent = 0;
    for (const EngineGridPoint& p : hot_)
        extent = std::max<std::int64_t>({extent, std::llabs(p.x), std::llabs(p.y)});
    if (!sources_.empty())
        cellSize_ = std::max<std::int64_t>(
            {16, 2 * total / static_cast<std::int64_t>(sources_.size()), extent / 4096});

    std::vector<Piece> pieces;
    pieces.reserve(sources_.size());
    for (int s = 0; s < static_cast<int>(sources_.size()); ++s)
        pieces.push_back({s, sources_[s].hotA, sources_[s].hotB});
    // Bending edges onto grid points can make them cross anew, so the search is repeated on the
    // bent pieces.
    for (int round = 0; round < kMaxSnapRounds; ++round) {
        // Each operand of a boolean is clean, so its own source edges never cross; the pieces after
        // a snapping round are all checked.
        std::vector<EngineGridPoint> crossings = FindCrossings(pieces, round == 0 && onlyDifferentOperands_);
        // The merge must run in every round, so it stands first in the condition. The first round
        // goes on to snapping even without a new point, because an edge may pass through the end
        // of another.
        if (!AssemblePoints(crossings) && round > 0)
            break;
        SnapEdges(pieces);
    }
    return pieces;
}

void EngineShapeBuilder::AssembleEdges(const std::vector<Piece>& pieces, EngineShape& result) const
{
    // The hot points are already row by row; coinciding pieces become one weighted edge.
    result.points_.reserve(hot_.size());
    // Points are added in the order of hot_, so an index into hot_ is also the index of the point
    // in the result; division by 32 is exact.
    for (const EngineGridPoint& p : hot_)
        result.AddPoint(static_cast<double>(p.x) / 32.0, static_cast<double>(p.y) / 32.0);

    struct Merged {
        int low;
        int high;
        int weight;  // along low -> high
        EngineEdgeBackData back;  // oriented low -> high
    };
    // Pieces with the same ends are found by sorting their keys, piece order kept among equals;
    // the merged edges then keep the order of each one's first piece. A hash map here made a
    // node on the heap for every piece, and freeing them cost as much again.
    std::vector<std::pair<std::uint64_t, int>> byEnds;  // ends' key, piece
    byEnds.reserve(pieces.size());
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        const Piece& piece = pieces[static_cast<std::size_t>(i)];
        // A piece without length is left out, so the AddEdge below gets two different ends and
        // does not answer -1.
        if (piece.from != piece.to)
            byEnds.emplace_back(Key(std::min(piece.from, piece.to), std::max(piece.from, piece.to)), i);
    }
    std::sort(byEnds.begin(), byEnds.end());
    std::vector<std::pair<int, Merged>> firsts;  // first piece, its merged edge
    for (std::size_t i = 0; i < byEnds.size();) {
        const int firstPiece = byEnds[i].second;
        const Piece& first = pieces[static_cast<std::size_t>(firstPiece)];
        const int low = std::min(first.from, first.to);
        const int high = std::max(first.from, first.to);
        Merged edge {low, high, 0, {}};
        // The merged edge takes its back reference from the first of the coinciding pieces; those
        // of the others are not kept.
        if (backReferences_) {
            const SourceEdge& source = sources_[first.source];
            edge.back = source.back;
            edge.back.startParameter = ParameterAt(source, hot_[first.from]);
            edge.back.endParameter = ParameterAt(source, hot_[first.to]);
            if (first.from > first.to)
                std::swap(edge.back.startParameter, edge.back.endParameter);
        }
        const std::uint64_t key = byEnds[i].first;
        for (; i < byEnds.size() && byEnds[i].first == key; ++i) {
            const Piece& piece = pieces[static_cast<std::size_t>(byEnds[i].second)];
            const int weight = sources_[piece.source].weight;
            // Opposite pieces cancel: 3 -> 7 and 7 -> 3, both of weight 1, sum to 0. The edge is
            // still added, with weight 0; its two sides then have equal windings, and the fill
            // rules other than KeepAll drop it.
            edge.weight += piece.from < piece.to ? weight : -weight;
        }
        firsts.emplace_back(firstPiece, edge);
    }
    std::sort(firsts.begin(), firsts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [piece, edge] : firsts) {
        // A negative sum means that the net flow runs from high to low, so the edge is turned and
        // its weight made positive; its parameters turn with it.
        const bool reversed = edge.weight < 0;
        const int index = result.AddEdge(reversed ? edge.high : edge.low, reversed ? edge.low : edge.high);
        result.weights_[index] = std::abs(edge.weight);
        if (backReferences_) {
            EngineEdgeBackData back = edge.back;
            if (reversed)
                std::swap(back.startParameter, back.endParameter);
            result.backData_[index] = back;
        }
    }
    for (EngineShapePoint& point : result.points_)
        point.degreeBeforeFilter = point.inDegree + point.outDegree;
}

EngineResult EngineShapeBuilder::KeepByRule(EngineShape& result, const Rule& rule)
{
    std::vector<int> left;
    std::vector<int> right;
    GetWindings(result, left, right);
    // The verdicts are all taken before any edge changes, as they are looked up by the original
    // edge index.
    std::vector<int> verdict(result.edges_.size());
    for (std::size_t e = 0; e < verdict.size(); ++e)
        verdict[e] = rule(left[e], right[e]);
    // Runs downward because RemoveEdge moves the last edge into the freed slot. Removing edge 2 of
    // 5 brings in edge 4, which has already been judged; running upward, it would be met again
    // under the verdict of edge 2.
    for (int e = static_cast<int>(verdict.size()) - 1; e >= 0; --e) {
        if (verdict[e] == 0)
            result.RemoveEdge(e);
        else if (verdict[e] < 0)
            result.ReverseEdge(e);
    }
    // From here on an edge is a plain border, so the merged weights and the signs left by
    // ReverseEdge are replaced by 1.
    std::fill(result.weights_.begin(), result.weights_.end(), 1);

    if (!result.IsEulerian(true)) {
        result.Reset(0);
        return EngineResult::NotPolygon;
    }
    result.type_ = EngineShapeType::Polygon;
    return EngineResult::Done;
}

// Finds the winding on both sides of each edge by walking around points and crossing one edge at a
// time. Each connected part starts at its first point in row order, with the winding taken from
// the edge just left of it, and spreads from there along the edges.
void EngineShapeBuilder::GetWindings(EngineShape& shape, std::vector<int>& left, std::vector<int>& right)
{
    shape.SortEdges();
    const auto& points = shape.points_;
    const auto& edges = shape.edges_;
    const auto& weights = shape.weights_;
    left.assign(edges.size(), 0);
    right.assign(edges.size(), 0);
    std::vector<char> known(edges.size(), 0);
    std::vector<char> done(points.size(), 0);

    // The edge just left of every point that starts a contour, from one sweep over the points.
    const std::vector<int> source = WindingSources(shape);
    const auto windingLeftOf = [&](int p) {
        const int e = source[p];
        if (e < 0)
            return 0;
        // With y growing downward, the left of an edge running down the rows is its +x side, where
        // p lies. The values are known by now: the edge's earlier end comes before p, and its
        // whole connected part was filled in from there.
        return edges[e].start < edges[e].end ? left[e] : right[e];
    };
    // Assigns e's windings from the winding of the sector before it in the point's list.
    const auto assignAfterSector = [&](int p, int e, int sector) {
        // The list turns from up through +x, so the sector before an outgoing edge is on its left
        // and the one before an incoming edge on its right. Crossing from right to left adds the
        // weight: an incoming edge of weight 1 after sector 0 gets right 0 and left 1.
        if (edges[e].start == p) {
            left[e] = sector;
            right[e] = sector - weights[e];
        } else {
            right[e] = sector;
            left[e] = sector + weights[e];
        }
        known[e] = 1;
    };
    const auto sectorAfter = [&](int p, int e) { return edges[e].start == p ? right[e] : left[e]; };

    std::vector<std::pair<int, int>> pending;  // (point, an edge of known windings there)
    for (int start = 0; start < static_cast<int>(points.size()); ++start) {
        const int first = points[start].firstEdge;
        if (first < 0 || known[first])
            continue;
        assignAfterSector(start, first, windingLeftOf(start));
        pending.emplace_back(start, first);
        while (!pending.empty()) {
            const auto [p, from] = pending.back();
            pending.pop_back();
            // A point can be queued once per neighbour, but one full turn settles all of its
            // edges.
            if (done[p])
                continue;
            done[p] = 1;
            int sector = sectorAfter(p, from);
            int e = from;
            for (;;) {
                e = shape.NextIncident(p, e);
                // The end of the list wraps to its start, so the turn can begin at any edge and
                // ends when it is back at that one.
                if (e < 0)
                    e = points[p].firstEdge;
                if (e == from)
                    break;
                if (!known[e])
                    assignAfterSector(p, e, sector);
                sector = sectorAfter(p, e);
                const int other = edges[e].start == p ? edges[e].end : edges[e].start;
                if (!done[other])
                    pending.emplace_back(other, e);
            }
            // This matters at the starting point, whose first edge the turn above skips; elsewhere
            // the other end is the point that queued this one and is already done.
            const int other = edges[from].start == p ? edges[from].end : edges[from].start;
            if (!done[other])
                pending.emplace_back(other, from);
        }
    }
}
