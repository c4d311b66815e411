// EngineShapeBuilder: the snapping and labelling behind EngineShape::BuildFromGraph and
// EngineShape::Boolean. Edges are taken in integer units of the 1/32 grid, so that every predicate is
// exact. The grid points of all ends and crossings are "hot": every edge is split at each hot point
// whose grid square (half-size 0.501) it passes through, which leaves no crossing between the pieces.
// Splitting can bring new crossings only in rare cases, so the pieces are checked again and snapped
// once more while any appear. Coinciding pieces are merged into one weighted edge; a sweep over the
// points finds the edge left of each contour's first point, winding numbers spread from there
// around the points and across the faces, and a rule chooses the edges to keep.
#pragma once

#include "geometry/polygon/engine_shape.h"

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

struct EngineGridPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const EngineGridPoint&, const EngineGridPoint&) = default;
};

class EngineShapeBuilder {
public:
    /// Decides from an edge's left and right winding whether it is kept as it is (+1), kept reversed
    /// (-1) or removed (0).
    using Rule = std::function<int(int left, int right)>;

    static Rule FillRule(EngineFillRule rule, bool invert);
    static Rule BooleanRule(EngineBooleanOp op);

    /// Adds every edge of the shape, reversed when asked, with its weight and back references.
    /// False, adding nothing, when a point is not finite or lies beyond EngineShape::kCoordinateLimit.
    [[nodiscard]] bool AddShape(const EngineShape& shape, int operand, bool reversed);
    /// Only crossings between edges of different operands are searched (each operand is clean).
    void SetOnlyDifferentOperands(bool on) { onlyDifferentOperands_ = on; }
    void SetBackReferences(bool on) { backReferences_ = on; }

    /// Fills the result and answers Done, or NotPolygon after emptying it.
    EngineResult Build(EngineShape& result, const Rule& rule);
    /// Build into each result under the rule at its place, from one snapping of the edges.
    std::vector<EngineResult> BuildEach(std::span<EngineShape* const> results, std::span<const Rule> rules);

private:
    struct SourceEdge {
        EngineGridPoint a;
        EngineGridPoint b;
        int weight = 1;
        int operand = 0;
        EngineEdgeBackData back;
        // The rounded start and vector of the edge before any reversal, for back-reference parameters.
        EngineGridPoint origin;
        EngineGridPoint vector;
        int hotA = -1;  // hot point indices of a and b
        int hotB = -1;
    };
    struct Piece {
        int source;
        int from;  // hot point indices
        int to;
    };

    /// The hot set := the source ends, sorted by y, then x; each source learns its ends' indices.
    void SortPointsRounded();
    /// Merges points into the hot set and renumbers the source ends; false when none was new.
    bool AssemblePoints(std::vector<EngineGridPoint>& points);
    /// Grid points of the proper crossings between the pieces.
    std::vector<EngineGridPoint> FindCrossings(const std::vector<Piece>& pieces, bool skipSameOperand) const;
    /// Every source edge split at the hot points it passes through.
    void SnapEdges(std::vector<Piece>& pieces) const;
    static double ParameterAt(const SourceEdge& edge, EngineGridPoint p);
    /// Hot points and the source edges split at them, until no two pieces cross.
    std::vector<Piece> SnapRounded();
    /// The result's points (the hot points) and one weighted edge per set of coinciding pieces.
    void AssembleEdges(const std::vector<Piece>& pieces, EngineShape& result) const;
    /// Keeps, reverses or removes every edge by its windings; NotPolygon (emptied) when the kept
    /// edges do not form a polygon.
    static EngineResult KeepByRule(EngineShape& result, const Rule& rule);
    /// Winding numbers left and right of every edge of the merged graph.
    static void GetWindings(EngineShape& shape, std::vector<int>& left, std::vector<int>& right);
    std::int64_t cellSize_ = 16;

    std::vector<SourceEdge> sources_;
    std::vector<EngineGridPoint> hot_;  // sorted by y, then x: the result's points in order
    bool onlyDifferentOperands_ = false;
    bool backReferences_ = false;
};
