// DXF areas: hatches (solid and patterned), solids, dimensions, leaders and faces, against the
// outlines, fills and colours a user finds on the mat.
#include "cad_test_support.h"
#include "dxf_import_fixture.h"
#include "exchange/cad/object_importer_dxf.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "objects/styles/gradient.h"
#include "objects/text/object_group_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>
#include <string>

namespace {

using marlo::test::Dxf;
using marlo::test::Group;

constexpr double kMm = marlo::test::DxfDrawingImport::kMm;

std::string Point(int code, double x, double y)
{
    return Group(code, std::to_string(x)) + Group(code + 10, std::to_string(y));
}

/// A hatch boundary path of polyline vertices (x, y, bulge).
std::string PolylinePath(const std::vector<std::array<double, 3>>& vertices)
{
    std::string path
        = Group(92, "2") + Group(72, "1") + Group(73, "1") + Group(93, std::to_string(vertices.size()));
    for (const auto& v : vertices)
        path += Point(10, v[0], v[1]) + Group(42, std::to_string(v[2]));
    return path + Group(97, "0");
}

/// A hatch of the paths; `pattern` holds the groups from 75 on (style, pattern lines).
std::string Hatch(const std::vector<std::string>& paths, bool solid, const std::string& pattern,
                  const std::string& colour = Group(62, "3"))
{
    std::string hatch = Group(0, "HATCH") + Group(8, "0") + colour + Point(10, 0, 0)
        + Group(2, solid ? "SOLID" : "LINES") + Group(70, solid ? "1" : "0") + Group(71, "0")
        + Group(91, std::to_string(paths.size()));
    for (const std::string& path : paths)
        hatch += path;
    return hatch + pattern;
}

/// A frame line from (0, 0) to (0, 40): the mirror makes mat y = 40 - drawing y.
std::string Frame()
{
    return Group(0, "LINE") + Point(10, 0, 0) + Point(11, 0, 40);
}

std::vector<const CZM_TalvoObjectShape*> Shapes(const CZM_TalvoObject& object)
{
    std::vector<const CZM_TalvoObjectShape*> shapes;
    for (const CZM_TalvoObject* leaf : marlo::test::Leaves(object)) {
        if (const auto* shape = dynamic_cast<const CZM_TalvoObjectShape*>(leaf))
            shapes.push_back(shape);
    }
    return shapes;
}

/// The shapes filled with a colour.
std::vector<const CZM_TalvoObjectShape*> Filled(const CZM_TalvoObject& object)
{
    std::vector<const CZM_TalvoObjectShape*> filled;
    for (const CZM_TalvoObjectShape* shape : Shapes(object)) {
        CZM_FillType type = CZM_FillType::None;
        (void)shape->GetFillType(type);
        if (type == CZM_FillType::Color)
            filled.push_back(shape);
    }
    return filled;
}

/// The nodes of a path in drawing units, drawing frame (y up).
std::vector<CZM_PointD> Nodes(const CZM_TalvoPath& path)
{
    std::vector<CZM_PointD> points;
    for (const auto& node : path.Nodes())
        points.push_back({node->x / kMm, 40.0 - node->y / kMm});
    return points;
}

using DxfAreaImport = marlo::test::DxfDrawingImport;

TEST_F(DxfAreaImport, SolidHatchesFillTheirBoundaryByTheirStyle)
{
    // A plate of 20 by 10 whose right side bulges out in a half circle, a square island, and a
    // small square inside the island.
    const std::string plate = PolylinePath({{0, 0, 0}, {20, 0, 1}, {20, 10, 0}, {0, 10, 0}});
    const std::string island = PolylinePath({{4, 2, 0}, {10, 2, 0}, {10, 8, 0}, {4, 8, 0}});
    const std::string inner = PolylinePath({{6, 4, 0}, {8, 4, 0}, {8, 6, 0}, {6, 6, 0}});
    struct Case {
        int style;
        std::size_t loops;
    };
    for (const Case c : {Case {0, 3}, Case {1, 2}, Case {2, 1}}) {
        SCOPED_TRACE(c.style);
        const auto object
            = Import(Dxf(Frame()
                         + Hatch({plate, island, inner}, true,
                                 Group(75, std::to_string(c.style)) + Group(76, "1") + Group(98, "0"))));
        const auto filled = Filled(*object);
        ASSERT_EQ(filled.size(), 1u);
        EXPECT_EQ(FillOf(*filled[0]), 0xFF00FF00u);  // colour 3
        EXPECT_EQ(filled[0]->GetPathList().GetPathCount(), c.loops);
        // The bulge reaches 5 units past the right side.
        EXPECT_NEAR(filled[0]->GetTightBox().right / kMm, 25.0, 0.05);
        EXPECT_NEAR(filled[0]->GetTightBox().bottom / kMm, 40.0, 0.05);
    }
}

TEST_F(DxfAreaImport, EdgeBoundariesFollowTheirArcsEllipsesAndSplines)
{
    // A half disc of radius 10 drawn clockwise (its angles stored mirrored, as 360 - end to
    // 360 - start: 180 to 360 is the upper half from 180 degrees down to 0), a
    // quarter ellipse, and a spline edge closed by a line.
    const std::string halfDisc = Group(92, "1") + Group(93, "2") + Group(72, "2") + Point(10, 20, 20)
        + Group(40, "10") + Group(50, "180") + Group(51, "360") + Group(73, "0") + Group(72, "1")
        + Point(10, 10, 20) + Point(11, 30, 20) + Group(97, "0");
    const std::string quarter = Group(92, "1") + Group(93, "3") + Group(72, "3") + Point(10, 50, 20)
        + Point(11, 10, 0) + Group(40, "0.5") + Group(50, "0") + Group(51, "90") + Group(73, "1")
        + Group(72, "1") + Point(10, 50, 25) + Point(11, 50, 20) + Group(72, "1") + Point(10, 50, 20)
        + Point(11, 60, 20) + Group(97, "0");
    const std::string spline = Group(92, "1") + Group(93, "2") + Group(72, "4") + Group(94, "3")
        + Group(73, "0") + Group(74, "0") + Group(95, "8") + Group(40, "0") + Group(40, "0") + Group(40, "0")
        + Group(40, "0") + Group(40, "1") + Group(40, "1") + Group(40, "1") + Group(40, "1") + Group(96, "4")
        + Point(10, 70, 20) + Point(10, 70, 30) + Point(10, 80, 30) + Point(10, 80, 20) + Group(72, "1")
        + Point(10, 80, 20) + Point(11, 70, 20) + Group(97, "0");
    const auto object
        = Import(Dxf(Frame() + Hatch({halfDisc}, true, Group(75, "0"))
                     + Hatch({quarter}, true, Group(75, "0")) + Hatch({spline}, true, Group(75, "0"))));
    const auto filled = Filled(*object);
    ASSERT_EQ(filled.size(), 3u);
    const auto paths = marlo::test::FlattenedPaths(*filled[0]);
    ASSERT_EQ(paths.size(), 1u);
    for (const CZM_PointD p : paths[0]) {
        const CZM_PointD d {p.x / kMm, 40.0 - p.y / kMm};
        EXPECT_GE(d.y, 20.0 - 1e-6);
        EXPECT_LE(std::hypot(d.x - 20.0, d.y - 20.0), 10.0 + 1e-3);
    }
    EXPECT_NEAR(filled[0]->GetTightBox().top / kMm, 40.0 - 30.0, 0.05);
    // The quarter ellipse rises to its minor radius, 5, at the centre's x.
    EXPECT_NEAR(filled[1]->GetTightBox().top / kMm, 40.0 - 25.0, 0.05);
    EXPECT_NEAR(filled[1]->GetTightBox().right / kMm, 60.0, 0.05);
    // The cubic of the spline rises three quarters of the way to its controls.
    EXPECT_NEAR(filled[2]->GetTightBox().top / kMm, 40.0 - 27.5, 0.05);
}

TEST_F(DxfAreaImport, OneEdgeBoundaryMayHoldSeveralLoops)
{
    // Two squares, 0 to 10 and 20 to 30, and a triangle edged by an arc, one after the other in
    // one boundary path: three loops, cut apart. They used to be joined by lines cut across the
    // gaps between them.
    std::string edges;
    const auto line = [&edges](double x1, double y1, double x2, double y2) {
        edges += Group(72, "1") + Point(10, x1, y1) + Point(11, x2, y2);
    };
    for (const double x : {0.0, 20.0}) {
        line(x, 0, x + 10, 0);
        line(x + 10, 0, x + 10, 10);
        line(x + 10, 10, x, 10);
        line(x, 10, x, 0);
    }
    edges += Group(72, "2") + Point(10, 45, 0) + Group(40, "5") + Group(50, "0") + Group(51, "180")
        + Group(73, "1");
    line(40, 0, 50, 0);
    const std::string path = Group(92, "1") + Group(93, "10") + edges + Group(97, "0");
    const auto object = Import(Dxf(Frame() + Hatch({path}, true, Group(75, "0"))));
    const auto filled = Filled(*object);
    ASSERT_EQ(filled.size(), 1u);
    const auto paths = filled[0]->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 3u);
    for (const CZM_TalvoPath* loop : paths) {
        const std::vector<CZM_PointD> nodes = Nodes(*loop);
        const auto [least, most] = std::minmax_element(nodes.begin(), nodes.end(),
                                                       [](CZM_PointD a, CZM_PointD b) { return a.x < b.x; });
        EXPECT_NEAR(most->x - least->x, 10.0, 1e-6) << least->x;
    }
}

TEST_F(DxfAreaImport, GradientHatchesFillWithTheirRamp)
{
    // A plate of 20 by 10 from red to blue; the mat's y is 40 - the drawing's.
    const std::string plate = PolylinePath({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}});
    const auto gradient = [](const std::string& name, const std::string& shift, bool oneColour) {
        return Group(450, "1") + Group(451, "0") + Group(460, "0") + Group(461, shift)
            + Group(452, oneColour ? "1" : "0") + Group(462, "0") + Group(453, "2") + Group(463, "0")
            + Group(421, std::to_string(0xFF0000)) + Group(463, "1") + Group(421, std::to_string(0x0000FF))
            + Group(470, name);
    };
    constexpr std::uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kBlack = 0xFF000000u;
    struct Case {
        std::string name;
        std::string shift;
        bool oneColour;
        CZM_GradientType type;
        CZM_PointD a, b;  // drawing units: the ramp's ends, or a radial one's centre and a point
                          // on its outer circle straight to the right of it
        std::vector<std::pair<float, std::uint32_t>> stops;
    };
    const double r = std::hypot(20.0, 10.0) / 2.0;
    constexpr auto kLinear = CZM_GradientType::Linear, kRadial = CZM_GradientType::Radial;
    const Case cases[] = {
        {"LINEAR", "0", false, kLinear, {0, 5}, {20, 5}, {{0.0f, kRed}, {1.0f, kBlue}}},
        {"LINEAR", "0", true, kLinear, {0, 5}, {20, 5}, {{0.0f, kRed}, {1.0f, kBlack}}},
        {"CYLINDER", "0", false, kLinear, {0, 5}, {20, 5}, {{0.0f, kRed}, {0.5f, kBlue}, {1.0f, kRed}}},
        {"INVSPHERICAL", "0", false, kRadial, {10, 5}, {10 + r, 5}, {{0.0f, kRed}, {1.0f, kBlue}}},
        // Not centred: a quarter of the plate towards the upper left.
        {"SPHERICAL", "1", false, kRadial, {5, 7.5}, {5 + r, 7.5}, {{0.0f, kBlue}, {1.0f, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.shift + (c.oneColour ? " one colour" : ""));
        const auto object = Import(Dxf(Frame()
                                       + Hatch({plate}, true,
                                               Group(75, "0") + Group(76, "1") + Group(98, "0")
                                                   + gradient(c.name, c.shift, c.oneColour))));
        const CZM_TalvoGradient* ramp = nullptr;
        for (const CZM_TalvoObjectShape* shape : Shapes(*object)) {
            if (shape->GetFillGradient() != nullptr)
                ramp = shape->GetFillGradient();
        }
        ASSERT_NE(ramp, nullptr);
        EXPECT_EQ(ramp->GetType(), c.type);
        const auto& points = ramp->GetPlacedPoints();
        const CZM_PointD b = c.type == CZM_GradientType::Radial ? points.d : points.b;
        EXPECT_NEAR(points.a.x / kMm, c.a.x, 1e-6);
        EXPECT_NEAR(40.0 - points.a.y / kMm, c.a.y, 1e-6);
        EXPECT_NEAR(std::hypot(b.x - points.a.x, b.y - points.a.y) / kMm,
                    std::hypot(c.b.x - c.a.x, c.b.y - c.a.y), 1e-6);
        ASSERT_EQ(ramp->GetStops().size(), c.stops.size());
        for (std::size_t i = 0; i < c.stops.size(); ++i) {
            EXPECT_FLOAT_EQ(ramp->GetStops()[i].offset, c.stops[i].first);
            EXPECT_EQ(ramp->GetStops()[i].color & 0xFFFFFFu, c.stops[i].second & 0xFFFFFFu);
        }
    }
}

TEST_F(DxfAreaImport, PatternHatchesArePrintedLinesInsideTheirBoundary)
{
    // Horizontal lines 2 units apart through a 10 by 10 square with a 4 by 4 island; the second
    // hatch dashes them, 1 drawn and 1 left out, from the base point.
    const std::string square = PolylinePath({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    const std::string island = PolylinePath({{3, 3, 0}, {7, 3, 0}, {7, 7, 0}, {3, 7, 0}});
    const auto lines = [](const std::string& dashes, int count, const std::string& spacing = "2") {
        return Group(75, "0") + Group(76, "1") + Group(52, "0") + Group(41, "1") + Group(77, "0")
            + Group(78, "1") + Group(53, "0") + Group(43, "0") + Group(44, "0.5") + Group(45, "0")
            + Group(46, spacing) + Group(79, std::to_string(count)) + dashes + Group(98, "0");
    };
    for (const bool dashed : {false, true}) {
        SCOPED_TRACE(dashed);
        const auto object = Import(
            Dxf(Frame()
                + Hatch({square, island}, false,
                        dashed ? lines(Group(49, "1") + Group(49, "-1"), 2) : lines("", 0), Group(62, "5"))));
        std::vector<const CZM_TalvoObjectShape*> printed;
        for (const CZM_TalvoObjectShape* shape : Shapes(*object)) {
            CZM_CutDrawType cut = CZM_CutDrawType::Cut;
            (void)shape->GetCutDrawType(cut);
            if (cut == CZM_CutDrawType::PrintCutPrint)
                printed.push_back(shape);
        }
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_TRUE(Filled(*object).empty());
        std::uint32_t stroke = 0;
        (void)printed[0]->GetStrokeColor(stroke);
        EXPECT_EQ(stroke, 0xFFFF0000u);  // colour 5, blue
        // Lines at y = 0.5, 2.5, 4.5, 6.5 and 8.5; the island cuts those at 4.5 and 6.5 in two.
        double length = 0.0;
        for (const CZM_TalvoPath* path : printed[0]->GetPathList().Paths()) {
            const std::vector<CZM_PointD> nodes = Nodes(*path);
            ASSERT_EQ(nodes.size(), 2u);
            EXPECT_NEAR(nodes[0].y, nodes[1].y, 1e-9);
            const double y = nodes[0].y;
            EXPECT_NEAR(std::fmod(y, 2.0), 0.5, 1e-9);
            for (const CZM_PointD p : nodes) {
                EXPECT_GE(p.x, -1e-9);
                EXPECT_LE(p.x, 10.0 + 1e-9);
                if (y > 3.0 && y < 7.0) {

                    EXPECT_FALSE(p.x > 3.0 + 1e-9 && p.x < 7.0 - 1e-9);
                }
            }
            length += std::abs(nodes[1].x - nodes[0].x);
        }
        const double whole = 3 * 10.0 + 2 * 6.0;
        EXPECT_NEAR(length, dashed ? whole / 2.0 : whole, dashed ? 1.0 : 1e-6);
    }
    // A dash of no length is a dot, the shortest dash, which the printed lines' round cap shows
    // as a dot: one at x = 1, 3, 5, 7 and 9 on each of the five lines.
    const auto dotted = Import(
        Dxf(Frame() + Hatch({square}, false, lines(Group(49, "-1") + Group(49, "0") + Group(49, "-1"), 3))));
    const CZM_TalvoObjectShape* dots = Shapes(*dotted).front();  // areas lie under the frame line
    ASSERT_EQ(dots->GetPathList().GetPathCount(), 25u);
    for (const CZM_TalvoPath* path : dots->GetPathList().Paths()) {
        const std::vector<CZM_PointD> nodes = Nodes(*path);
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_NEAR(nodes[1].x - nodes[0].x, 0.25 / kMm, 1e-9);
        EXPECT_NEAR(std::fmod(nodes[0].x, 2.0), 1.0, 1e-9);
    }
    EXPECT_NEAR(dots->GetTightBox().Width() / kMm, 8.0, 0.5);  // the dots reach from x = 1 to 9
    EXPECT_NEAR(dotted->GetTightBox().Width() / kMm, 9.0, 0.5);  // from the frame at x = 0
    CZM_LineCap cap = CZM_LineCap::Butt;
    (void)dots->GetStrokeCap(cap);
    EXPECT_EQ(cap, CZM_LineCap::Round);
    // Lines a millionth apart would be millions of dashes: the hatch is filled instead.
    const auto fine = Import(Dxf(Frame() + Hatch({square, island}, false, lines("", 0, "0.000001"))));
    const auto filled = Filled(*fine);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0]->GetPathList().GetPathCount(), 2u);
}

TEST_F(DxfAreaImport, SolidsFillTheirCornersInTheirZigzagOrder)
{
    // Corners given crosswise: the square, not a bow tie; without a fourth, a triangle.
    const std::string square = Group(0, "SOLID") + Group(62, "1") + Point(10, 0, 0) + Point(11, 10, 0)
        + Point(12, 0, 10) + Point(13, 10, 10);
    const std::string triangle
        = Group(0, "TRACE") + Group(62, "1") + Point(10, 20, 0) + Point(11, 30, 0) + Point(12, 20, 10);
    const auto object = Import(Dxf(Frame() + square + triangle));
    const auto filled = Filled(*object);
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(FillOf(*filled[0]), 0xFF0000FFu);
    const std::vector<CZM_PointD> corners = Nodes(*filled[0]->GetPathList().Paths().front());
    const std::vector<CZM_PointD> expected {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    ASSERT_GE(corners.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-9);
    }
    const std::vector<CZM_PointD> three = Nodes(*filled[1]->GetPathList().Paths().front());
    EXPECT_LE(three.size(), 4u);  // three corners, and the closing node if the path keeps one
}

TEST_F(DxfAreaImport, DimensionsDrawTheirBlockAndLeadersTheirArrow)
{
    // The dimension's block holds its line, an arrow (a solid) and its text, in the drawing's own
    // frame; a block no entity places draws nothing.
    const std::string block = Group(0, "BLOCK") + Group(8, "0") + Group(2, "*D1") + Group(70, "1")
        + Point(10, 0, 0) + Group(0, "LINE") + Point(10, 10, 5) + Point(11, 30, 5) + Group(0, "SOLID")
        + Point(10, 10, 5) + Point(11, 12, 5.5) + Point(12, 12, 4.5) + Group(0, "MTEXT") + Point(10, 20, 6)
        + Group(40, "2") + Group(71, "8") + Group(1, "20") + Group(0, "ENDBLK") + Group(0, "BLOCK")
        + Group(8, "0") + Group(2, "UNUSED") + Group(70, "0") + Point(10, 0, 0) + Group(0, "CIRCLE")
        + Point(10, 100, 100) + Group(40, "50") + Group(0, "ENDBLK");
    const std::string dimension = Group(0, "DIMENSION") + Group(8, "0") + Group(2, "*D1") + Point(10, 30, 5)
        + Group(70, "32") + Point(13, 10, 0) + Point(14, 30, 0);
    const std::string leader = Group(0, "LEADER") + Group(8, "0") + Group(71, "1") + Group(72, "0")
        + Group(76, "2") + Point(10, 0, 20) + Point(10, 10, 30);
    const auto object = Import(Dxf(Frame() + dimension + leader, 4, {}, block));
    // A leader of a dimension style takes that style's arrow size, times its scale.
    const std::string styles = Group(0, "TABLE") + Group(2, "DIMSTYLE") + Group(0, "DIMSTYLE")
        + Group(2, "ISO") + Group(70, "0") + Group(40, "2") + Group(41, "2.5") + Group(0, "ENDTAB");
    const auto styled = Import(Dxf(Frame() + leader.substr(0, leader.find("71\n")) + Group(3, "ISO")
                                       + leader.substr(leader.find("71\n")),
                                   4, styles));
    const auto styledFill = Filled(*styled);
    ASSERT_EQ(styledFill.size(), 1u);
    const CZM_Bounds& big = styledFill[0]->GetTightBox();
    EXPECT_NEAR(std::hypot(big.right - big.left, big.bottom - big.top) / kMm, 5.0, 0.9);
    const CZM_Bounds& box = object->GetTightBox();
    EXPECT_LT(box.right / kMm, 31.0);  // the unused block's circle is not there
    const auto filled = Filled(*object);
    ASSERT_EQ(filled.size(), 2u);  // the leader's arrow and the dimension's
    EXPECT_NEAR(filled[1]->GetTightBox().left / kMm, 10.0, 1e-6);
    // The leader's arrowhead points at its first vertex, the drawing's arrow size long.
    const CZM_Bounds& arrow = filled[0]->GetTightBox();
    EXPECT_NEAR(arrow.left / kMm, 0.0, 1e-6);
    EXPECT_NEAR(arrow.bottom / kMm, 40.0 - 20.0, 1e-6);
    EXPECT_LT(arrow.right / kMm, 0.18);
    bool text = false;
    for (const auto& child : object->Children()) {
        const auto* words = dynamic_cast<const CZM_TalvoObjectGroupText*>(child.get());
        text = text || (words && words->GetTextPrefix(10) == "20");
    }
    EXPECT_TRUE(text);
}

TEST_F(DxfAreaImport, LinesTakeTheirColoursAndJoinOnlyLinesOfTheirColour)
{
    // Two lines meeting at (10, 0) on a red layer join; a third, green, meets them there too but
    // stays apart. A block line drawn by block takes the blue of its reference; one in true
    // colour keeps it.
    const std::string tables = Group(0, "TABLE") + Group(2, "LAYER") + Group(0, "LAYER") + Group(2, "Red")
        + Group(70, "0") + Group(62, "1") + Group(0, "ENDTAB");
    const auto line = [](const std::string& attributes, double x1, double y1, double x2, double y2) {
        return Group(0, "LINE") + attributes + Point(10, x1, y1) + Point(11, x2, y2);
    };
    const std::string blocks = Group(0, "BLOCK") + Group(2, "MARK") + Group(70, "0") + Point(10, 0, 0)
        + line(Group(8, "0") + Group(62, "0"), 0, 20, 10, 20) + Group(0, "ENDBLK");
    const std::string entities = line(Group(8, "Red"), 0, 0, 10, 0) + line(Group(8, "Red"), 10, 0, 10, 10)
        + line(Group(8, "0") + Group(62, "3"), 10, 0, 20, 0)
        + line(Group(8, "0") + Group(420, std::to_string(0x123456)), 0, 30, 10, 30) + Group(0, "INSERT")
        + Group(8, "0") + Group(62, "5") + Group(2, "MARK") + Point(10, 0, 0);
    const auto object = Import(Dxf(entities, 4, tables, blocks));
    std::multiset<std::pair<std::uint32_t, std::size_t>> strokes;  // colour, nodes
    for (const CZM_TalvoObjectShape* shape : Shapes(*object)) {
        std::uint32_t colour = 0;
        (void)shape->GetStrokeColor(colour);
        strokes.emplace(colour, shape->GetPathList().Paths().front()->Nodes().size());
    }
    const std::multiset<std::pair<std::uint32_t, std::size_t>> expected {
        {0xFF0000FFu, 3}, {0xFF00FF00u, 2}, {0xFFFF0000u, 2}, {0xFF563412u, 2}};
    EXPECT_EQ(strokes, expected);
}

TEST_F(DxfAreaImport, LayersSwitchedOffOrFrozenHideWhatStandsOnThem)
{
    // A layer switched off (negative colour) and a frozen one (flag 1). A block placed on the off
    // layer still shows its line on a visible layer but not its line on layer 0, which takes the
    // reference's layer; placed on the frozen layer, it shows nothing.
    const auto layer = [](const std::string& name, const std::string& flags, const std::string& colour) {
        return Group(0, "LAYER") + Group(2, name) + Group(70, flags) + Group(62, colour);
    };
    const std::string tables = Group(0, "TABLE") + Group(2, "LAYER") + layer("Shown", "0", "1")
        + layer("Off", "0", "-3") + layer("Frozen", "1", "5") + Group(0, "ENDTAB");
    const auto line = [](const std::string& layerName, double y) {
        return Group(0, "LINE") + Group(8, layerName) + Point(10, 0, y) + Point(11, 10, y);
    };
    const std::string blocks = Group(0, "BLOCK") + Group(2, "PAIR") + Group(70, "0") + Point(10, 0, 0)
        + line("Shown", 50) + line("0", 60) + Group(0, "ENDBLK");
    const auto insert = [](const std::string& layerName, double y) {
        return Group(0, "INSERT") + Group(8, layerName) + Group(2, "PAIR") + Point(10, 100, y);
    };
    const std::string entities = line("Shown", 0) + line("Off", 10) + line("Frozen", 20) + insert("Off", 0)
        + insert("Frozen", 100) + Group(0, "TEXT") + Group(8, "Off") + Point(10, 0, 30) + Group(40, "2")
        + Group(1, "HIDDEN");
    const auto object = Import(Dxf(entities, 4, tables, blocks));
    const auto shapes = Shapes(*object);
    ASSERT_EQ(object->GetChildCount(), 2);  // no text
    ASSERT_EQ(shapes.size(), 2u);  // the line on Shown, and the block's line on Shown
    for (const CZM_TalvoObjectShape* shape : shapes) {
        std::uint32_t colour = 0;
        (void)shape->GetStrokeColor(colour);
        EXPECT_EQ(colour, 0xFF0000FFu);
    }
    EXPECT_NEAR(object->GetTightBox().Width() / kMm, 110.0, 1e-6);
}

}  // namespace

namespace {

/// True when the point lies inside the paths by odd parity.
bool InsideByParity(CZM_PointD p, const std::vector<std::vector<CZM_PointD>>& paths)
{
    bool inside = false;
    for (const auto& path : paths) {
        for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
            const CZM_PointD a = path[i], b = path[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
    }
    return inside;
}

}  // namespace

TEST_F(DxfAreaImport, WidePolylinesFillTheBandEzdxfDraws)
{
    const auto path = dir / "wide.dxf";
    std::string reference;
    if (marlo::test::RunProgram({"/usr/bin/python3",
                                 marlo::test::SourcePath("tests/exchange/cad/dxf_wide_reference.py").string(),
                                 path.string()},
                                &reference)
        != 0)
        GTEST_SKIP() << "ezdxf or shapely is not installed";
    const auto object = importer.Import(path, CZM_ImportFlags::None);
    ASSERT_TRUE(object) << importer.GetLastError();
    // Each wide polyline is one filled area, cut round its band; only the frame is a thin line.
    const auto filled = Filled(*object);
    ASSERT_EQ(filled.size(), 4u);
    EXPECT_EQ(Shapes(*object).size(), 5u);
    std::vector<std::vector<CZM_PointD>> paths;
    for (const CZM_TalvoObjectShape* shape : filled) {
        for (auto& p : marlo::test::FlattenedPaths(*shape))
            paths.push_back(std::move(p));
    }
    std::istringstream lines(reference);
    double x = 0, y = 0;
    int painted = 0, count = 0, wrong = 0;
    while (lines >> x >> y >> painted) {
        ++count;
        // The frame fixes the extent to -60 ... 60 mm, so the import's mirror is a change of sign.
        if (InsideByParity({x * kMm, -y * kMm}, paths) != (painted == 1)) {
            ++wrong;
            ADD_FAILURE_AT(__FILE__, __LINE__) << x << " " << y << " painted " << painted;
            if (wrong > 10)
                break;
        }
    }
    EXPECT_GT(count, 10000);
}
