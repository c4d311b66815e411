// CZM_CadOutline: one outline of a drawing read from a CAD or cutter file, in the file's own units
// and frame, before it becomes a shape. The readers of this folder fill outlines, the importers
// turn them into path lists.
#pragma once

#include "geometry/math/matrix.h"
#include "geometry/math/point.h"

#include <vector>

struct CZM_CadNode {
    CZM_PointD point;
    bool control = false;  // a Bezier control point; a cubic is two controls then its end
};

struct CZM_CadOutline {
    std::vector<CZM_CadNode> nodes;  // the first node starts the outline
    bool closed = false;

    bool Empty() const { return nodes.empty(); }
    void MoveTo(CZM_PointD p) { nodes.push_back({p, false}); }
    void LineTo(CZM_PointD p) { nodes.push_back({p, false}); }
    void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p)
    {
        nodes.push_back({c1, true});
        nodes.push_back({c2, true});
        nodes.push_back({p, false});
    }
    /// Every node through the matrix; cubics map exactly under an affine matrix.
    void Transform(const CZM_Matrix& matrix)
    {
        for (CZM_CadNode& node : nodes)
            node.point = matrix.Map(node.point);
    }
};

/// Appends to `outline` the cubics of the elliptical arc c + R(rotation)·(rx cos t, ry sin t) for
/// t from `start` over `sweep` radians (negative sweeps run clockwise), in pieces of at most
/// `maxStep` radians with the handle 4/3·tan(piece / 4). The arc starts with a move when the
/// outline is empty, else continues from its last point.
void AppendEllipticalArc(CZM_CadOutline& outline, CZM_PointD centre, double rx, double ry, double rotation,
                         double start, double sweep, double maxStep);

/// The outline's points with each cubic in `chordsPerCubic` even chords (a closed outline is not
/// closed again).
std::vector<CZM_PointD> FlattenedOutline(const CZM_CadOutline& outline, int chordsPerCubic);
