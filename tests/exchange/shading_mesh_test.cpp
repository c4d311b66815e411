// Mesh shadings joined into what they paint: edges shared as the flags say, data cut short or
// out of order passed over, Coons patches as the tensor patches that paint them, and the pixels
// their pictures take bounded.
#include "exchange/shading_mesh.h"
#include "exchange/shading_picture.h"
#include "foundation/images/image.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>

namespace {

/// Each vertex's one component is its number, as the red of its colour.
std::optional<CZM_MeshColor> Numbered(std::span<const double> values)
{
    return CZM_MeshColor {static_cast<float>(values[0]), 0.0f, 0.0f};
}

CZM_MeshVertices Vertices(std::vector<std::uint8_t> flags, int points, int colors)
{
    CZM_MeshVertices vertices;
    vertices.flags = std::move(flags);
    for (int i = 0; i < points; ++i)
        vertices.points.push_back({static_cast<double>(i), static_cast<double>(i * i)});
    for (int i = 0; i < colors; ++i)
        vertices.components.push_back(static_cast<double>(i));
    return vertices;
}

/// The numbers of a triangle's vertices, from their colours.
std::vector<int> Numbers(const CZM_MeshTriangle& t)
{
    return {static_cast<int>(t.colors[0][0]), static_cast<int>(t.colors[1][0]),
            static_cast<int>(t.colors[2][0])};
}

}  // namespace

TEST(ShadingMesh, FreeFormTrianglesShareTheEdgeTheirFlagNames)
{
    // 0 starts a triangle of three vertices; 1 goes on from the last one's second and third
    // vertices, 2 from its first and third. The mesh ends at a triangle short of a vertex.
    const CZM_MeshVertices vertices = Vertices({0, 0, 0, 1, 2, 0, 0}, 7, 7);
    const CZM_MeshShading mesh = AssembleMesh(4, 0, vertices, Numbered);
    ASSERT_EQ(mesh.triangles.size(), 3u);
    EXPECT_EQ(Numbers(mesh.triangles[0]), (std::vector {0, 1, 2}));
    EXPECT_EQ(Numbers(mesh.triangles[1]), (std::vector {1, 2, 3}));
    EXPECT_EQ(Numbers(mesh.triangles[2]), (std::vector {1, 3, 4}));
    EXPECT_EQ(mesh.triangles[2].points[1].y, 9.0) << "points go with their colours";
}

TEST(ShadingMesh, ALatticeJoinsEachRowToTheNext)
{
    const CZM_MeshShading mesh = AssembleMesh(5, 3, Vertices({}, 8, 8), Numbered);
    ASSERT_EQ(mesh.triangles.size(), 4u) << "two rows of three; the third row is cut short";
    EXPECT_EQ(Numbers(mesh.triangles[0]), (std::vector {0, 1, 3}));
    EXPECT_EQ(Numbers(mesh.triangles[1]), (std::vector {1, 4, 3}));
    EXPECT_TRUE(AssembleMesh(5, 1, Vertices({}, 8, 8), Numbered).triangles.empty()) << "rows of one";
}

TEST(ShadingMesh, PatchesShareTheEdgeAndCornersTheirFlagNames)
{
    // A first patch that claims to share an edge (8 points, 2 colours) has none to share and is
    // passed over; then a whole Coons patch (12 points, 4 colours) and one sharing its third
    // edge (flag 2: its points 7 to 10 and its third and fourth corners' colours).
    const CZM_MeshVertices vertices = Vertices({1, 0, 2}, 8 + 12 + 8, 2 + 4 + 2);
    const CZM_MeshShading mesh = AssembleMesh(6, 0, vertices, Numbered);
    ASSERT_EQ(mesh.patches.size(), 2u);
    const CZM_MeshPatch& first = mesh.patches[0];
    const CZM_MeshPatch& second = mesh.patches[1];
    EXPECT_EQ(first.points[0].x, 8.0) << "p(0, 0) is the whole patch's first point";
    EXPECT_EQ(first.points[15].x, 8.0 + 6) << "p(3, 3) its seventh";
    EXPECT_EQ(first.colors[0][0], 2.0f);
    // The shared edge runs from the first patch's p(3, 3) through p(3, 0).
    EXPECT_EQ(second.points[0].x, first.points[15].x);
    EXPECT_EQ(second.points[1].x, first.points[14].x);
    EXPECT_EQ(second.points[3].x, first.points[12].x);
    EXPECT_EQ(second.colors[0][0], first.colors[2][0]);
    EXPECT_EQ(second.colors[1][0], first.colors[3][0]);
    EXPECT_EQ(second.colors[2][0], 6.0f);
    EXPECT_EQ(second.points[7].x, 20.0) << "its own points follow";
}

TEST(ShadingMesh, ACoonsPatchOfStraightEdgesIsTheFlatTensorPatch)
{
    // The square from 0 to 3 with its edges' control points at thirds: the inner points of the
    // tensor patch that paints it lie at thirds too.
    CZM_MeshVertices vertices;
    vertices.flags = {0};
    for (const auto& [x, y] : {std::pair {0, 0}, std::pair {0, 1}, std::pair {0, 2}, std::pair {0, 3},
                               std::pair {1, 3}, std::pair {2, 3}, std::pair {3, 3}, std::pair {3, 2},
                               std::pair {3, 1}, std::pair {3, 0}, std::pair {2, 0}, std::pair {1, 0}})
        vertices.points.push_back({static_cast<double>(x), static_cast<double>(y)});
    vertices.components.assign(4, 0.0);
    const CZM_MeshShading mesh = AssembleMesh(6, 0, vertices, Numbered);
    ASSERT_EQ(mesh.patches.size(), 1u);
    for (const int i : {1, 2}) {
        for (const int j : {1, 2}) {
            const CZM_PointD p = mesh.patches[0].points[static_cast<std::size_t>(4 * i + j)];
            EXPECT_NEAR(p.x, i, 1e-12) << i << j;
            EXPECT_NEAR(p.y, j, 1e-12) << i << j;
        }
    }
}

TEST(ShadingMesh, APicturesPixelsAreBounded)
{
    // A page ten yards square takes no more pixels than the bound, a thin strip no longer a
    // side than the longest; nothing covers no area.
    for (const CZM_Bounds area : {CZM_Bounds {0, 0, 34560, 34560}, CZM_Bounds {0, 0, 100000, 10}}) {
        const auto grid = CZM_ShadingGrid::Over(area, 96.0, false);
        ASSERT_TRUE(grid.has_value());
        EXPECT_LE(static_cast<double>(grid->width) * grid->height, CZM_ShadingGrid::kMaxPixels * 1.01);
        EXPECT_LE(std::max(grid->width, grid->height), CZM_ShadingGrid::kMaxSide);
    }
    EXPECT_FALSE(CZM_ShadingGrid::Over({5, 5, 5, 10}, 96.0, false).has_value());
}

TEST(ShadingMesh, ATriangleReachingFarPastThePictureFillsWhatItCovers)
{
    // Corners 1e30 units off a picture a tenth of an inch square: it is painted whole.
    CZM_MeshShading mesh;
    mesh.triangles.push_back({{CZM_PointD {-1e30, -1e30}, CZM_PointD {1e30, -1e30}, CZM_PointD {0, 1e30}},
                              {CZM_MeshColor {1, 0, 0}, CZM_MeshColor {1, 0, 0}, CZM_MeshColor {1, 0, 0}}});
    const CZM_ShadingPicture picture = CZM_ShadingPicture::OfMesh(std::move(mesh));
    const auto grid = CZM_ShadingGrid::Over({0, 0, 9.6, 9.6}, 96.0, false);
    ASSERT_TRUE(grid.has_value());
    CZM_Image pixels;
    ASSERT_TRUE(picture.Paint(CZM_Matrix {}, *grid, false, pixels));
    const auto bytes = pixels.GetPixels();
    ASSERT_FALSE(bytes.empty());
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        ASSERT_EQ((std::array {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]}),
                  (std::array<std::uint8_t, 4> {255, 0, 0, 255}))
            << i / 4;
}

TEST(ShadingMesh, FieldsOfAnyWidthAreReadAsTheirDecodeArraysSay)
{
    // Two free-form vertices, flag, x, y and one component each, and the same as a lattice
    // (no flags, vertices not padded to a byte): at 8-bit and at odd widths.
    struct Case {
        int type, flagBits, coordinateBits, componentBits;
    };
    for (const Case c : {Case {4, 8, 8, 8}, Case {4, 2, 12, 4}, Case {5, 0, 8, 8}, Case {5, 0, 12, 4},
                         Case {4, 8, 32, 16}}) {
        SCOPED_TRACE(testing::Message()
                     << c.type << " " << c.flagBits << " " << c.coordinateBits << " " << c.componentBits);
        std::vector<std::uint8_t> bytes;
        int used = 0;  // bits of the last byte
        auto put = [&](std::uint64_t value, int bits) {
            for (int i = bits - 1; i >= 0; --i) {
                if (used % 8 == 0)
                    bytes.push_back(0);
                bytes.back() |= static_cast<std::uint8_t>((value >> i & 1) << (7 - used % 8));
                used = (used + 1) % 8;
            }
        };
        const std::uint64_t top = (std::uint64_t {1} << c.coordinateBits) - 1;
        const std::uint64_t full = (std::uint64_t {1} << c.componentBits) - 1;
        for (const auto& [x, y, k] :
             {std::array<std::uint64_t, 3> {0, top, full}, std::array<std::uint64_t, 3> {top, 0, 0}}) {
            if (c.type == 4)
                put(0, c.flagBits);
            put(x, c.coordinateBits);
            put(y, c.coordinateBits);
            put(k, c.componentBits);
            if (c.type == 4)
                used = 0;  // the next vertex starts on a byte
        }
        CZM_MeshPacking packing;
        packing.type = c.type;
        packing.flagBits = c.flagBits;
        packing.coordinateBits = c.coordinateBits;
        packing.componentBits = c.componentBits;
        packing.decode = {10, 20, -5, 5, 0, 2};
        const CZM_MeshVertices vertices = ReadMeshVertices(packing, bytes);
        ASSERT_EQ(vertices.points.size(), 2u);
        ASSERT_EQ(vertices.ColorCount(), 2u);
        EXPECT_EQ(vertices.flags.size(), c.type == 4 ? 2u : 0u);
        EXPECT_DOUBLE_EQ(vertices.points[0].x, 10);
        EXPECT_DOUBLE_EQ(vertices.points[0].y, 5);
        EXPECT_DOUBLE_EQ(vertices.Color(0)[0], 2);
        EXPECT_DOUBLE_EQ(vertices.points[1].x, 20);
        EXPECT_DOUBLE_EQ(vertices.points[1].y, -5);
        EXPECT_DOUBLE_EQ(vertices.Color(1)[0], 0);
    }
}
