// The triangle meshes and patches of mesh shadings (free-form and lattice triangle meshes, Coons
// and tensor-product patches), read from the vertices PDF streams and PostScript strings pack and
// joined into the triangles and patches they paint, edges shared as their flags say.
#pragma once

#include "geometry/math/point.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

/// What the packed data holds, in the order given: the flag of every vertex (free-form meshes) or
/// patch (none for a lattice), every point (patch control points too, but those a patch shares
/// with the one before) and the components of every colour, one colour after another. A mesh
/// may hold millions of vertices: their components lie in one block.
struct CZM_MeshVertices {
    std::vector<std::uint8_t> flags;
    std::vector<CZM_PointD> points;
    std::vector<double> components;
    std::size_t componentsPerColor = 1;

    std::size_t ColorCount() const
    {
        return componentsPerColor > 0 ? components.size() / componentsPerColor : 0;
    }
    std::span<const double> Color(std::size_t i) const
    {
        return std::span(components).subspan(i * componentsPerColor, componentsPerColor);
    }
};

/// Reads the vertices up to the end of the data or the first that is cut short; nothing is read
/// for a packing that cannot be read (widths out of range, too short a decode array).
CZM_MeshVertices ReadMeshVertices(const CZM_MeshPacking& packing, std::span<const std::uint8_t> data);

/// A vertex colour as the painter blends it: red, green and blue (0 to 1), or the parameter of
/// the shading's function in the first place.
using CZM_MeshColor = std::array<float, 3>;

struct CZM_MeshTriangle {
    std::array<CZM_PointD, 3> points;
    std::array<CZM_MeshColor, 3> colors;
};

/// A tensor-product patch (a Coons patch with its four inner points made from its edges): its
/// control points by row, `points[4 * i + j]` the point p(i, j), and the colours of its corners
/// p(0, 0), p(0, 3), p(3, 3) and p(3, 0).
struct CZM_MeshPatch {
    std::array<CZM_PointD, 16> points;
    std::array<CZM_MeshColor, 4> colors;
};

/// What a mesh shading paints, in its own space, in the order it paints it.
struct CZM_MeshShading {
    std::vector<CZM_MeshTriangle> triangles;
    std::vector<CZM_MeshPatch> patches;
};

/// Turns a vertex's components into the colour the painter blends; nothing where it has none.
using CZM_MeshColorOf = std::function<std::optional<CZM_MeshColor>(std::span<const double>)>;

/// Joins the vertices of a mesh of the type (4 to 7) into its triangles or patches; a lattice
/// (type 5) takes `verticesPerRow`. The mesh ends at the first vertex whose colour cannot be had
/// or that a triangle or patch lacks.
CZM_MeshShading AssembleMesh(int type, int verticesPerRow, const CZM_MeshVertices& vertices,
                             const CZM_MeshColorOf& colorOf);
