// The vertices of mesh and patch shadings (free-form and lattice triangle meshes, Coons and
// tensor patches), as PDF streams and PostScript strings pack them, for readers that give such a
// shading the colour it averages to over the area it covers.
#pragma once

#include "geometry/math/point.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// How a mesh shading packs its vertices, as its dictionary declares.
struct CZM_MeshPacking {
    int type = 4;  // 4 to 7
    int coordinateBits = 0;
    int componentBits = 0;
    int flagBits = 0;  // a lattice (type 5) has none
    /// The ranges of x, y and each colour component.
    std::vector<double> decode;
    /// Components of a vertex colour: 1 where a function makes the colour from one parameter.
    std::size_t components = 1;
};

/// What the packed data holds: every point in the order given (patch control points too) and the
/// components of every vertex colour.
struct CZM_MeshVertices {
    std::vector<CZM_PointD> points;
    std::vector<std::vector<double>> colors;
};

/// Reads the vertices up to the end of the data or the first that is cut short; nothing is read
/// for a packing that cannot be read (widths out of range, too short a decode array).
CZM_MeshVertices ReadMeshVertices(const CZM_MeshPacking& packing, std::span<const std::uint8_t> data);

/// The convex hull of the points, counter-clockwise; empty when they span no area.
std::vector<CZM_PointD> ConvexHull(std::vector<CZM_PointD> points);
