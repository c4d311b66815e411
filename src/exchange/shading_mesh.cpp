#include "exchange/shading_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

/// Reads big-endian fields of any width up to 32 bits from a mesh's data.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    { }
    bool Read(int bits, std::uint32_t& out)
    {
        if (bits < 1 || bits > 32 || bit_ + static_cast<std::size_t>(bits) > bytes_.size() * 8)
            return false;
        std::uint64_t v = 0;
        if (bit_ % 8 == 0 && bits % 8 == 0) {
            // Whole bytes, as most meshes pack their fields: a mesh may hold millions.
            for (int i = 0; i < bits / 8; ++i, bit_ += 8)
                v = v << 8 | bytes_[bit_ / 8];
        } else {
            for (int i = 0; i < bits; ++i, ++bit_)
                v = v << 1 | (bytes_[bit_ / 8] >> (7 - bit_ % 8) & 1);
        }
        out = static_cast<std::uint32_t>(v);
        return true;
    }
    /// Free-form vertices and patches start on a byte.
    void Align() { bit_ = (bit_ + 7) / 8 * 8; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t bit_ = 0;
};

/// The places, in p(i, j) order, of a patch's points as the data lists them: round its edge from
/// p(0, 0) (the twelve points of a Coons patch), then the four inner points of a tensor patch.
constexpr std::array<int, 16> kStreamOrder = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 5, 6, 10, 9};

/// Where on the last patch's edge (in the data's order round it) the edge a patch shares starts,
/// and the first of the two corner colours it takes, by the patch's flag.
constexpr std::array<int, 4> kSharedEdgeStart = {0, 3, 6, 9};
constexpr std::array<int, 4> kSharedColorStart = {0, 1, 2, 3};

/// A Coons patch's inner points: those of the tensor patch that paints the same surface.
void CoonsInnerPoints(std::array<CZM_PointD, 16>& p)
{
    auto at = [&](int i, int j) -> CZM_PointD& { return p[static_cast<std::size_t>(4 * i + j)]; };
    auto inner = [&](int i, int j, int ci, int cj) {
        // (ci, cj) is the corner next to the inner point (i, j), (oi, oj) the corner across.
        const int oi = 3 - ci;
        const int oj = 3 - cj;
        const int ni = ci == 0 ? 1 : 2;
        const int nj = cj == 0 ? 1 : 2;
        for (int axis = 0; axis < 2; ++axis) {
            auto v = [&](int a, int b) { return axis == 0 ? at(a, b).x : at(a, b).y; };
            const double value = (-4.0 * v(ci, cj) + 6.0 * (v(ci, nj) + v(ni, cj))
                                  - 2.0 * (v(ci, oj) + v(oi, cj)) + 3.0 * (v(oi, nj) + v(ni, oj)) - v(oi, oj))
                / 9.0;
            (axis == 0 ? at(i, j).x : at(i, j).y) = value;
        }
    };
    inner(1, 1, 0, 0);
    inner(1, 2, 0, 3);
    inner(2, 2, 3, 3);
    inner(2, 1, 3, 0);
}

class MeshBuilder {
public:
    MeshBuilder(const CZM_MeshVertices& vertices, const CZM_MeshColorOf& colorOf)
        : vertices_(vertices)
        , colorOf_(colorOf)
    { }

    bool TakePoint(CZM_PointD& point)
    {
        if (point_ >= vertices_.points.size())
            return false;
        point = vertices_.points[point_++];
        return true;
    }
    bool TakeColor(CZM_MeshColor& color)
    {
        if (color_ >= vertices_.ColorCount())
            return false;
        const std::optional<CZM_MeshColor> made = colorOf_(vertices_.Color(color_++));
        if (!made)
            return false;
        color = *made;
        return true;
    }
    bool TakeVertex(CZM_PointD& point, CZM_MeshColor& color) { return TakePoint(point) && TakeColor(color); }

    void FreeForm(CZM_MeshShading& mesh)
    {
        CZM_MeshTriangle last {};
        bool started = false;
        for (std::size_t k = 0; k < vertices_.flags.size();) {
            const std::uint8_t flag = vertices_.flags[k];
            CZM_MeshTriangle t {};
            if (flag == 0 || !started) {
                // A new triangle of three vertices; the flags of the second and third say nothing.
                for (std::size_t v = 0; v < 3; ++v) {
                    if (!TakeVertex(t.points[v], t.colors[v]))
                        return;
                }
                k += 3;
            } else {
                // The triangle shares the last one's edge from its second (1) or first (2) vertex
                // to its third.
                const std::size_t from = flag == 1 ? 1 : 0;
                t.points = {last.points[from], last.points[2], {}};
                t.colors = {last.colors[from], last.colors[2], {}};
                if (!TakeVertex(t.points[2], t.colors[2]))
                    return;
                ++k;
            }
            mesh.triangles.push_back(t);
            last = t;
            started = true;
        }
    }

    void Lattice(int verticesPerRow, CZM_MeshShading& mesh)
    {
        if (verticesPerRow < 2)
            return;
        const auto columns = static_cast<std::size_t>(verticesPerRow);
        std::vector<CZM_PointD> above(columns);
        std::vector<CZM_MeshColor> aboveColors(columns);
        std::vector<CZM_PointD> row(columns);
        std::vector<CZM_MeshColor> rowColors(columns);
        for (std::size_t r = 0;; ++r) {
            for (std::size_t c = 0; c < columns; ++c) {
                if (!TakeVertex(row[c], rowColors[c]))
                    return;
            }
            for (std::size_t c = 0; r > 0 && c + 1 < columns; ++c) {
                mesh.triangles.push_back(
                    {{above[c], above[c + 1], row[c]}, {aboveColors[c], aboveColors[c + 1], rowColors[c]}});
                mesh.triangles.push_back({{above[c + 1], row[c + 1], row[c]},
                                          {aboveColors[c + 1], rowColors[c + 1], rowColors[c]}});
            }
            std::swap(above, row);
            std::swap(aboveColors, rowColors);
        }
    }

    void Patches(bool tensor, CZM_MeshShading& mesh)
    {
        // The last patch's points in the data's order round it, and its corner colours.
        std::array<CZM_PointD, 12> lastEdge {};
        std::array<CZM_MeshColor, 4> lastColors {};
        bool started = false;
        const int count = tensor ? 16 : 12;
        for (const std::uint8_t rawFlag : vertices_.flags) {
            const int flag = rawFlag;
            if (flag != 0 && (!started || flag > 3)) {
                // An edge shared with no patch, or by no edge's number: the patch is passed over.
                CZM_PointD point;
                CZM_MeshColor color {};
                for (int i = 4; i < count; ++i)
                    (void)TakePoint(point);
                (void)TakeColor(color);
                (void)TakeColor(color);
                continue;
            }
            CZM_MeshPatch patch {};
            std::array<CZM_PointD, 16> listed {};
            int first = 0;
            if (flag != 0) {
                for (int i = 0; i < 4; ++i)
                    listed[static_cast<std::size_t>(i)]
                        = lastEdge[static_cast<std::size_t>((kSharedEdgeStart[flag] + i) % 12)];
                patch.colors[0] = lastColors[static_cast<std::size_t>(kSharedColorStart[flag])];
                patch.colors[1] = lastColors[static_cast<std::size_t>((kSharedColorStart[flag] + 1) % 4)];
                first = 4;
            }
            for (int i = first; i < count; ++i) {
                if (!TakePoint(listed[static_cast<std::size_t>(i)]))
                    return;
            }
            for (std::size_t c = flag != 0 ? 2 : 0; c < 4; ++c) {
                if (!TakeColor(patch.colors[c]))
                    return;
            }
            for (int i = 0; i < count; ++i)
                patch.points[static_cast<std::size_t>(kStreamOrder[static_cast<std::size_t>(i)])]
                    = listed[static_cast<std::size_t>(i)];
            if (!tensor)
                CoonsInnerPoints(patch.points);
            std::copy(listed.begin(), listed.begin() + 12, lastEdge.begin());
            lastColors = patch.colors;
            started = true;
            mesh.patches.push_back(patch);
        }
    }

private:
    const CZM_MeshVertices& vertices_;
    const CZM_MeshColorOf& colorOf_;
    std::size_t point_ = 0;
    std::size_t color_ = 0;
};

}  // namespace

CZM_MeshVertices ReadMeshVertices(const CZM_MeshPacking& packing, std::span<const std::uint8_t> data)
{
    CZM_MeshVertices out;
    const int type = packing.type;
    const int coordinateBits = packing.coordinateBits;
    const int componentBits = packing.componentBits;
    const int flagBits = packing.flagBits;
    const std::vector<double>& decode = packing.decode;
    const std::size_t components = packing.components;
    if (type < 4 || type > 7 || components == 0 || coordinateBits < 1 || coordinateBits > 32
        || componentBits < 1 || componentBits > 16
        || (type != 5 && flagBits != 2 && flagBits != 4 && flagBits != 8)
        || decode.size() < 4 + 2 * components)
        return out;
    BitReader reader(data);
    const double top = std::ldexp(1.0, componentBits) - 1.0;
    out.componentsPerColor = components;
    auto readColor = [&]() {
        for (std::size_t c = 0; c < components; ++c) {
            std::uint32_t raw = 0;
            if (!reader.Read(componentBits, raw)) {
                out.components.resize(out.components.size() - c);  // no part of a colour
                return false;
            }
            out.components.push_back(decode[4 + 2 * c] + raw / top * (decode[5 + 2 * c] - decode[4 + 2 * c]));
        }
        return true;
    };
    const double coordinateTop = std::ldexp(1.0, coordinateBits) - 1.0;
    auto readPoints = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::uint32_t x = 0;
            std::uint32_t y = 0;
            if (!reader.Read(coordinateBits, x) || !reader.Read(coordinateBits, y))
                return false;
            out.points.push_back({decode[0] + x / coordinateTop * (decode[1] - decode[0]),
                                  decode[2] + y / coordinateTop * (decode[3] - decode[2])});
        }
        return true;
    };
    for (;;) {
        std::uint32_t flag = 0;
        if (type != 5 && !reader.Read(flagBits, flag))
            break;
        if (type == 4 || type == 5) {
            if (!readPoints(1) || !readColor())
                break;
        } else {
            // A patch shares an edge with the last one unless its flag is 0: fewer points and
            // colours follow then.
            const int count = (type == 6 ? 12 : 16) - (flag != 0 ? 4 : 0);
            if (!readPoints(count))
                break;
            bool sound = true;
            for (int c = 0; c < (flag != 0 ? 2 : 4) && sound; ++c)
                sound = readColor();
            if (!sound)
                break;
        }
        if (type != 5) {
            out.flags.push_back(static_cast<std::uint8_t>(std::min<std::uint32_t>(flag, 255)));
            reader.Align();  // lattice vertices are packed without padding
        }
    }
    return out;
}

CZM_MeshShading AssembleMesh(int type, int verticesPerRow, const CZM_MeshVertices& vertices,
                             const CZM_MeshColorOf& colorOf)
{
    CZM_MeshShading mesh;
    MeshBuilder builder(vertices, colorOf);
    if (type == 4)
        builder.FreeForm(mesh);
    else if (type == 5)
        builder.Lattice(verticesPerRow, mesh);
    else if (type == 6 || type == 7)
        builder.Patches(type == 7, mesh);
    return mesh;
}
