// EngineShape: the polygon engine's planar graph of points and directed edges, each point threading
// its incident edges through one doubly linked list. A flattened EnginePath is poured in as a raw
// graph (FillFromPath); BuildFromGraph snaps it to a grid of 1/32 unit, splits edges at every
// crossing and at every grid point they pass through, merges duplicates, computes winding numbers
// and keeps the edges that bound the region a fill rule chooses. The result is a clean polygon: every
// point has as many incoming as outgoing edges and the filled region lies left of every edge, left of
// a direction (dx, dy) being the side of (dy, -dx). Booleans, offsets and the conversion back to a
// path work on such polygons. Coordinates are in the caller's units; the grid step is in those units.
#pragma once

#include "geometry/polygon/engine_path.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

class EngineSweepNodeList;
struct EngineSweepNode;

/// Result codes of the building operations.
enum class EngineResult : int { Done = 0, NotPolygon = 4, InvalidInput = 5 };

enum class EngineFillRule : int { OddEven = 0, NonZero = 1, Positive = 2, KeepAll = 3 };

enum class EngineBooleanOp : int { Union = 0, Intersection = 1, Difference = 2, ExclusiveOr = 3 };

/// Corner joins of offsets; any other code behaves as Bevel.
enum class EngineJoin : int { Bevel = 0, Round = 1, Miter = 2 };

enum class EngineShapeType : int { Graph = 0, Polygon = 1 };

struct EngineShapePoint {
    double x = 0.0;
    double y = 0.0;
    int inDegree = 0;
    int outDegree = 0;
    int firstEdge = -1;
    int lastEdge = -1;
    int degreeBeforeFilter = 0;  // in + out degree of a built shape before the fill rule ran
};

struct EngineShapeEdge {
    double dx = 0.0;  // end minus start
    double dy = 0.0;
    int start = -1;
    int end = -1;
    int nextAtStart = -1;
    int prevAtStart = -1;
    int nextAtEnd = -1;
    int prevAtEnd = -1;
};

/// Where an edge came from: the caller's path id and the command and parameter range of that path.
struct EngineEdgeBackData {
    int pathId = -1;
    int command = -1;
    double startParameter = 0.0;
    double endParameter = 0.0;
};

class EngineShape {
public:
    /// Grid step of built shapes, in caller units.
    static constexpr double kGridStep = 1.0 / 32.0;
    /// Largest coordinate the clean builds take (about 100,000 inches in 1/96 units); beyond it, or
    /// for a coordinate that is not finite, they answer InvalidInput.
    static constexpr double kCoordinateLimit = 1e7;
    /// x in single precision, rounded half away from zero to a multiple of 1/32.
    static double RoundToGrid(double x);

    EngineShape() = default;

    /// Empties the shape (a polygon) and makes room for n points and edges.
    void Reset(int n);
    int AddPoint(double x, double y);
    /// Answers the new edge's index, or -1 when start equals end or either is out of range.
    int AddEdge(int start, int end);
    /// Moves the last edge into the slot; out-of-range indices do nothing.
    void RemoveEdge(int edge);
    /// Swaps the edge's ends, its links, its weight sign and its parameters.
    void ReverseEdge(int edge);
    /// Orders every point's incident list by direction away from the point: from straight up (0, -1)
    /// through +x, +y and -x, each next direction turning with a non-negative cross product.
    void SortEdges();
    /// Every point with in-degree = out-degree (directed), or an even degree (undirected).
    bool IsEulerian(bool directed) const;

    /// Adds the path's polyline as points and edges (replacing the shape unless append). Points that
    /// repeat the previous one within 1e-5 get no edge; closeSubpaths joins every subpath's end to its
    /// start. With a back-referenced polyline the edges remember pathId, command and parameters.
    void FillFromPath(const EnginePath& path, int pathId, bool append, bool closeSubpaths);

    /// Makes this shape the clean polygon of the raw graph `source` under the fill rule; invert turns
    /// the positive rule into the negative one. InvalidInput when the source is not directed-Eulerian;
    /// NotPolygon (and empty) when the result is not; an empty result for a source of fewer than two
    /// points or edges; InvalidInput for coordinates beyond kCoordinateLimit.
    [[nodiscard]] EngineResult BuildFromGraph(const EngineShape& source, EngineFillRule rule,
                                              bool invert = false);
    /// BuildFromGraph of one source under two rules, into `first` and `second`, each as that call
    /// would make it; the snapping of the source to the grid, most of the work, is done once.
    [[nodiscard]] static std::pair<EngineResult, EngineResult>
    BuildFromGraphTwice(const EngineShape& source, EngineFillRule firstRule, EngineShape& first,
                        EngineFillRule secondRule, EngineShape& second);

    /// This shape := a op b, for two clean polygons. An empty operand gives the other operand for a
    /// union or exclusive or, a for a difference with an empty b, and empty otherwise.
    [[nodiscard]] EngineResult Boolean(const EngineShape& a, const EngineShape& b, EngineBooleanOp op);

    /// This shape := the union of clean polygons in one build, instead of one growing union per
    /// region: each region's contours, flattened at `flatness`, go into one graph, whose positive
    /// winding is their union (each region lies on the left of its edges).
    [[nodiscard]] EngineResult BuildUnion(std::span<const EngineShape> regions, double flatness);

    /// This shape := the raw graph of every edge of the clean polygon `source` moved sideways by the
    /// signed distance (positive grows the filled region), corners joined. Clean it with
    /// BuildFromGraph under the positive rule. InvalidInput for a raw graph, fewer than two points or
    /// edges, or a distance that is not finite.
    [[nodiscard]] EngineResult MakeOffset(const EngineShape& source, double distance, EngineJoin join,
                                          double miterLimit);

    /// Replaces the path's commands by one closed subpath of lines per contour walk. Leaves the path
    /// untouched unless this is a non-empty directed-Eulerian shape.
    void ConvertToPath(EnginePath& path) const;

    /// Queues the crossing of a sweep node with its neighbour on one side, if their edges cross.
    static void TestIntersection(EngineSweepNodeList& list, EngineSweepNode* node, bool leftSide,
                                 bool onlyDifferentSources);
    /// Where the edges of two neighbouring sweep nodes cross, the left one first: the shared upper
    /// end of edges that leave one point in the wrong order, an end that touches the other edge as
    /// they close in, or the proper crossing. Nothing for edges of one source when asked.
    static std::optional<CZM_PointD>
    ComputeIntersection(const EngineSweepNode& left, const EngineSweepNode& right, bool onlyDifferentSources);

    std::span<const EngineShapePoint> Points() const { return points_; }
    std::span<const EngineShapeEdge> Edges() const { return edges_; }
    EngineShapeType Type() const { return type_; }
    bool HasBackReferences() const { return hasBackReferences_; }
    std::span<const EngineEdgeBackData> BackReferences() const { return backData_; }
    /// Weight of an edge of a graph: 1 for a new edge, negated by ReverseEdge.
    int Weight(int edge) const { return weights_[static_cast<std::size_t>(edge)]; }

private:
    friend class EngineShapeBuilder;

    void LinkAtStart(int edge);
    void LinkAtEnd(int edge);
    void UnlinkAtStart(int edge);
    void UnlinkAtEnd(int edge);
    /// Points the neighbours and ends of the edge record now stored at `index` at that index.
    void RelinkEdgeAt(int index);
    int NextIncident(int point, int edge) const;
    int PreviousIncident(int point, int edge) const;
    void CloseSubpath(int first, int start, int kept, bool closed, int lastEdge, const EnginePath& path,
                      int pathId);

    /// The corner joins of MakeOffset: add the points and edges around corner X of width w between
    /// the previous edge direction p and the next n; answer the end index of the previous edge's
    /// copy and the start index of the next edge's copy.
    std::pair<int, int> JoinPositive(double w, EngineJoin join, CZM_PointD x, CZM_PointD p, CZM_PointD n,
                                     double miterLimit);
    std::pair<int, int> JoinNegative(double w, EngineJoin join, CZM_PointD x, CZM_PointD p, CZM_PointD n,
                                     double miterLimit);
    /// A quadratic arc from point a to point b through control p1 (p0, p2 their positions), split
    /// until the triangle is below the threshold area.
    void AddRoundArc(int a, int b, CZM_PointD p1, CZM_PointD p0, CZM_PointD p2, double threshold, int depth);

    std::vector<EngineShapePoint> points_;
    std::vector<EngineShapeEdge> edges_;
    std::vector<int> weights_;
    EngineShapeType type_ = EngineShapeType::Polygon;
    bool hasBackReferences_ = false;
    std::vector<EngineEdgeBackData> backData_;  // one per edge while hasBackReferences_
};
