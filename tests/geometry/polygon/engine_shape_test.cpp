/*
 * Tests the planar shape engine: directed edges between points that are built into clean polygons,
 * combined by Boolean operations, offset and turned back into paths. The common chain makes rings
 * into a flattened path, fills a raw graph from it, and lets BuildFromGraph apply a fill rule to
 * give a polygon snapped to a 1/32 grid. Boolean and MakeOffset refuse a raw graph, so the helpers
 * clean their input first. Results are judged by area, edge count and the balance of edges at the
 * points, and two tests compare areas with Shapely, allowing for the grid.
 */
#include "geometry/polygon/engine_shape.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>

namespace {

using Ring = std::vector<CZM_PointD>;

// Makes each ring a closed subpath and flattens the whole, because FillFromPath reads the
// polyline. A ring must hold at least one point, since its first point becomes the move.
EnginePath PathOf(const std::vector<Ring>& rings)
{
    EnginePath path;
    for (const Ring& ring : rings) {
        path.MoveTo(ring[0].x, ring[0].y);
        for (std::size_t i = 1; i < ring.size(); ++i)
            path.LineTo(ring[i].x, ring[i].y);
        path.Close();
    }
    path.FlattenPlain(0.1);
    return path;
}

// The result is a raw graph: crossings and overlaps are still in it and no fill rule has been
// applied. The last argument closes open subpaths with an edge, without which the build would
// refuse the graph.
EngineShape RawGraph(const std::vector<Ring>& rings)
{
    EngineShape graph;
    graph.FillFromPath(PathOf(rings), 0, false, true);
    return graph;
}

// The default rule fills whichever way a ring runs, so callers need not care about direction
// unless they pass Positive. A failed build is reported but the shape is still returned.
EngineShape Clean(const std::vector<Ring>& rings, EngineFillRule rule = EngineFillRule::NonZero)
{
    EngineShape shape;
    EXPECT_EQ(shape.BuildFromGraph(RawGraph(rings), rule), EngineResult::Done);
    return shape;
}

/// Area of the filled region: the region lies left of every edge, left of (dx, dy) being (dy, -dx).
double Area(const EngineShape& shape)
{
    // The shoelace sum comes out negative for a region on the left, hence the sign change at the
    // end. For (0, 0), (0, 10), (10, 10), (10, 0) the terms are 0, -100, -100, 0, giving 100.
    // Holes run the other way and subtract themselves.
    double twice = 0.0;
    for (const EngineShapeEdge& edge : shape.Edges()) {
        const EngineShapePoint& a = shape.Points()[edge.start];
        const EngineShapePoint& b = shape.Points()[edge.end];
        twice += a.x * b.y - a.y * b.x;
    }
    return -twice / 2.0;
}

double Perimeter(const EngineShape& shape)
{
    double length = 0.0;
    for (const EngineShapeEdge& edge : shape.Edges())
        length += std::hypot(edge.dx, edge.dy);
    return length;
}

// Runs the opposite way to the hand-written squares used with Positive further down, so on its own
// it winds negatively and suits rules that ignore direction.
Ring Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Places 2 x tips corners at equal angles, even ones on the outer radius and odd ones on the
// inner: 5 tips give 10 corners 36 degrees apart. The turn is in radians.
Ring Star(double cx, double cy, double outer, double inner, int tips, double turn = 0.0)
{
    Ring ring;
    for (int i = 0; i < 2 * tips; ++i) {
        const double a = turn + i * std::numbers::pi / tips;
        const double r = i % 2 == 0 ? outer : inner;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

std::string Wkt(const std::vector<Ring>& rings)
{
    // Each ring its own polygon, united by shapely's buffer(0) of the multipolygon.
    std::ostringstream out;
    out.precision(17);
    out << "MULTIPOLYGON(";
    for (std::size_t r = 0; r < rings.size(); ++r) {
        out << (r ? ",((" : "((");
        for (const CZM_PointD& p : rings[r])
            out << p.x << ' ' << p.y << ',';
        out << rings[r][0].x << ' ' << rings[r][0].y << "))";
    }
    out << ')';
    return out.str();
}

/// Areas of shapely for each line "op|distance|join|A|B".
std::vector<double> ShapelyAreas(const std::vector<std::string>& lines)
{
    marlo::test::TempDir dir;
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    EXPECT_TRUE(marlo::test::WriteFileBytes(dir / "cases.txt", text));
    std::string output;
    const int status = marlo::test::RunProgram(
        {"/usr/bin/python3", marlo::test::SourcePath("tests/geometry/polygon/shapely_areas.py"),
         (dir / "cases.txt").string()},
        &output);
    EXPECT_EQ(status, 0) << output;
    std::istringstream in(output);
    std::vector<double> areas;
    double area;
    double length;
    // The script prints an area and a length for each case and only the area is kept. A failed run
    // can give a short list, so callers compare sizes before indexing.
    while (in >> area >> length)
        areas.push_back(area);
    return areas;
}

std::vector<EngineCommandKind> Kinds(const EnginePath& path)
{
    std::vector<EngineCommandKind> kinds;
    for (const EnginePathCommand& command : path.Commands())
        kinds.push_back(command.kind);
    return kinds;
}

}  // namespace

TEST(EngineShapeTest, GraphEditsKeepTheIncidenceListsConsistent)
{
    EngineShape shape;
    const int a = shape.AddPoint(0.0, 0.0);
    const int b = shape.AddPoint(10.0, 0.0);
    const int c = shape.AddPoint(0.0, 10.0);
    // An edge from a point to itself is refused, and so is one to index 7 when only 0 to 2 exist.
    EXPECT_EQ(shape.AddEdge(a, a), -1);
    EXPECT_EQ(shape.AddEdge(a, 7), -1);
    const int ab = shape.AddEdge(a, b);
    shape.AddEdge(b, c);
    shape.AddEdge(c, a);
    EXPECT_EQ(shape.Type(), EngineShapeType::Graph);
    EXPECT_TRUE(shape.IsEulerian(true));

    // Turned round, ab leaves b with two edges out and none in, so the directed balance fails, yet
    // each point still has an even count of two, which is all the undirected check asks.
    shape.ReverseEdge(ab);
    EXPECT_FALSE(shape.IsEulerian(true));
    EXPECT_TRUE(shape.IsEulerian(false));
    EXPECT_EQ(shape.Weight(ab), -1);
    EXPECT_EQ(shape.Edges()[ab].dx, -10.0);

    shape.RemoveEdge(ab);  // the last edge (c -> a) moves into slot 0
    ASSERT_EQ(shape.Edges().size(), 2u);
    EXPECT_EQ(shape.Edges()[0].start, c);
    // Point a keeps only c -> a, and its list head must follow that edge from index 2 to its new
    // slot 0.
    EXPECT_EQ(shape.Points()[a].inDegree + shape.Points()[a].outDegree, 1);
    EXPECT_EQ(shape.Points()[a].firstEdge, 0);
    shape.RemoveEdge(5);
    EXPECT_EQ(shape.Edges().size(), 2u);
}

TEST(EngineShapeTest, IncidentEdgesSortFromUpTurningTowardsPlusX)
{
    EngineShape shape;
    const int centre = shape.AddPoint(0.0, 0.0);
    // Given out of order, so that the expected sequence has to come from sorting. With y pointing
    // down, up is (0, -1).
    const CZM_PointD directions[] = {{-1, -1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}};
    for (const CZM_PointD& d : directions)
        shape.AddEdge(centre, shape.AddPoint(d.x, d.y));
    shape.SortEdges();
    std::vector<CZM_PointD> order;
    for (int e = shape.Points()[centre].firstEdge; e >= 0; e = shape.Edges()[e].nextAtStart)
        order.push_back({shape.Edges()[e].dx, shape.Edges()[e].dy});
    EXPECT_EQ(
        order,
        (std::vector<CZM_PointD> {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}));
}

TEST(EngineShapeTest, RoundsHalfStepsAwayFromZero)
{
    // The grid step is 1/32, so 1/64 is exactly half a step: 0.5 rounds to 1 and -0.5 to -1. 0.3
    // is 9.6 steps and goes to 10, while -0.01 is -0.32 steps and goes to 0.
    const std::pair<double, double> cases[] = {
        {1.0 / 64.0, 1.0 / 32.0}, {-1.0 / 64.0, -1.0 / 32.0}, {0.3, 10.0 / 32.0}, {2.0, 2.0}, {-0.01, 0.0}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(EngineShape::RoundToGrid(x), expected) << x;
}

TEST(EngineShapeTest, FillingJoinsAClosedPolylineWithoutANullEdge)
{
    EnginePath path;
    path.MoveTo(0.0, 0.0);
    path.LineTo(10.0, 0.0);
    path.LineTo(10.0, 10.0);
    path.LineTo(0.0, 0.0);
    path.MoveTo(20.0, 0.0);
    path.LineTo(30.0, 0.0);  // open: closed by a new edge
    path.Flatten(0.1);
    EngineShape graph;
    graph.FillFromPath(path, 7, false, true);
    EXPECT_EQ(graph.Points().size(), 6u);
    EXPECT_EQ(graph.Edges().size(), 5u);
    EXPECT_TRUE(graph.IsEulerian(true));
    ASSERT_TRUE(graph.HasBackReferences());
    EXPECT_EQ(graph.BackReferences()[0].pathId, 7);
    EXPECT_EQ(graph.BackReferences()[0].command, 1);

    EngineShape open;
    // Left open, the second subpath has an end with no edge out, and a graph that is not balanced
    // is refused.
    open.FillFromPath(path, 0, false, false);
    EngineShape clean;
    EXPECT_EQ(clean.BuildFromGraph(open, EngineFillRule::Positive), EngineResult::InvalidInput);
}

TEST(EngineShapeTest, FillRulesChooseTheLobesOfAFigureEight)
{
    // Lobes on either side of the crossing at (50, 50) run in opposite senses.
    const std::vector<Ring> eight {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}};
    struct Case {
        EngineFillRule rule;
        bool invert;
        double area;
    };
    const Case cases[] = {{EngineFillRule::Positive, false, 2500.0},
                          {EngineFillRule::Positive, true, 2500.0},
                          {EngineFillRule::OddEven, false, 5000.0},
                          {EngineFillRule::NonZero, false, 5000.0}};
    for (const Case& c : cases) {
        EngineShape shape;
        ASSERT_EQ(shape.BuildFromGraph(RawGraph(eight), c.rule, c.invert), EngineResult::Done);
        EXPECT_DOUBLE_EQ(Area(shape), c.area) << static_cast<int>(c.rule) << c.invert;
        EXPECT_TRUE(shape.IsEulerian(true));
        EXPECT_EQ(shape.Type(), EngineShapeType::Polygon);
    }
    // The positive lobe is the one whose winding is positive; the negative rule keeps the other.
    EngineShape positive;
    EngineShape negative;
    ASSERT_EQ(positive.BuildFromGraph(RawGraph(eight), EngineFillRule::Positive), EngineResult::Done);
    ASSERT_EQ(negative.BuildFromGraph(RawGraph(eight), EngineFillRule::Positive, true), EngineResult::Done);
    double positiveX = 0.0;
    double negativeX = 0.0;
    for (const EngineShapeEdge& e : positive.Edges())
        positiveX += positive.Points()[e.start].x;
    for (const EngineShapeEdge& e : negative.Edges())
        negativeX += negative.Points()[e.start].x;
    // The edge starts of the right lobe sum to x = 50 + 100 + 100 = 250 and those of the left to
    // 50, so 150 tells them apart; the two shapes must fall on different sides.
    EXPECT_NE(positiveX > 150.0, negativeX > 150.0);
}

TEST(EngineShapeTest, CoincidingEdgesMergeByWeight)
{
    // A spike out and back along one line has no area under any rule.
    const std::vector<Ring> spike {{{0, 0}, {10, 0}, {20, 0}}};
    for (const EngineFillRule rule :
         {EngineFillRule::OddEven, EngineFillRule::NonZero, EngineFillRule::Positive}) {
        EngineShape shape;
        EXPECT_EQ(shape.BuildFromGraph(RawGraph(spike), rule), EngineResult::Done);
        EXPECT_TRUE(shape.Edges().empty());
    }
    // The same square twice: weight 2, kept once by positive and non-zero, dropped by odd-even.
    const Ring square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_DOUBLE_EQ(Area(Clean({square, square}, EngineFillRule::Positive)), 100.0);
    EXPECT_EQ(Clean({square, square}, EngineFillRule::Positive).Edges().size(), 4u);
    EXPECT_DOUBLE_EQ(Area(Clean({square, square}, EngineFillRule::NonZero)), 100.0);
    EXPECT_TRUE(Clean({square, square}, EngineFillRule::OddEven).Edges().empty());
}

namespace {

/// The points and edges of a shape, in order, as a list of numbers to compare.
std::vector<double> Layout(const EngineShape& shape)
{
    // Comparing indices and order as well as positions is stricter than comparing areas, which
    // differently built shapes could share.
    std::vector<double> out;
    for (const EngineShapePoint& p : shape.Points())
        out.insert(out.end(), {p.x, p.y});
    for (const EngineShapeEdge& e : shape.Edges())
        out.insert(out.end(), {static_cast<double>(e.start), static_cast<double>(e.end)});
    return out;
}

}  // namespace

TEST(EngineShapeTest, BuildingUnderTwoRulesAtOnceGivesEachRulesOwnShape)
{
    // A star whose middle winds twice, two overlapping squares and a spike with no area.
    const Ring star {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const Ring square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const Ring shifted = {{5, 5}, {5, 15}, {15, 15}, {15, 5}};
    const Ring spike {{0, 0}, {10, 0}, {20, 0}};
    for (const std::vector<Ring>& rings : {std::vector<Ring> {star}, {square, shifted}, {spike}}) {
        const EngineShape graph = RawGraph(rings);
        EngineShape nonzero;
        EngineShape oddEven;
        // The pair of results follows the order of the rules in the call. Building each rule alone
        // from the same graph gives the reference.
        const auto [first, second] = EngineShape::BuildFromGraphTwice(graph, EngineFillRule::NonZero, nonzero,
                                                                      EngineFillRule::OddEven, oddEven);
        EngineShape nonzeroAlone;
        EngineShape oddEvenAlone;
        EXPECT_EQ(first, nonzeroAlone.BuildFromGraph(graph, EngineFillRule::NonZero));
        EXPECT_EQ(second, oddEvenAlone.BuildFromGraph(graph, EngineFillRule::OddEven));
        EXPECT_EQ(Layout(nonzero), Layout(nonzeroAlone)) << rings.size();
        EXPECT_EQ(Layout(oddEven), Layout(oddEvenAlone)) << rings.size();
    }
    // The star's rules differ, so the comparison above compared two different shapes.
    EXPECT_GT(Area(Clean({star}, EngineFillRule::NonZero)), Area(Clean({star}, EngineFillRule::OddEven)));
}

TEST(EngineShapeTest, SnapsToTheGridAndSplitsEdgesAtPointsTheyPass)
{
    // Two corners within one grid step merge; the triangle's tip lies 1/64 off the square's edge.
    const std::vector<Ring> rings {{{0, 0}, {0, 10}, {10, 10}, {10.01, 0.004}},
                                   {{5, 10.015}, {7, 20}, {3, 20}}};
    const EngineShape shape = Clean(rings);
    for (const EngineShapePoint& p : shape.Points()) {
        EXPECT_EQ(p.x * 32.0, std::round(p.x * 32.0));
        EXPECT_EQ(p.y * 32.0, std::round(p.y * 32.0));
    }
    int atTip = 0;
    for (const EngineShapeEdge& e : shape.Edges())
        atTip += shape.Points()[e.start].x == 5.0 && shape.Points()[e.start].y == 10.0;
    EXPECT_EQ(atTip, 2);  // the square's top edge and the triangle both leave the snapped tip
    EXPECT_NEAR(Area(shape), 100.0 + 20.0, 0.2);
}

TEST(EngineShapeTest, BooleansOfSimpleSquares)
{
    const EngineShape big = Clean({Rect(0, 0, 100, 100)});
    const EngineShape small = Clean({Rect(25, 25, 75, 75)});
    const EngineShape apart = Clean({Rect(200, 0, 300, 100)});
    const EngineShape same = Clean({Rect(0, 0, 100, 100)});
    struct Case {
        const EngineShape* a;
        const EngineShape* b;
        EngineBooleanOp op;
        double area;
        std::size_t edges;
    };
    using Op = EngineBooleanOp;
    // The small square lies inside the big one, so taking it away leaves 10000 - 2500 = 7500 with
    // 4 outer and 4 hole edges. Equal operands must not leave a shared edge twice, and their
    // difference is empty.
    const Case cases[] = {
        {&big, &apart, Op::Union, 20000, 8},      {&big, &apart, Op::Intersection, 0, 0},
        {&big, &apart, Op::Difference, 10000, 4}, {&big, &apart, Op::ExclusiveOr, 20000, 8},
        {&big, &same, Op::Union, 10000, 4},       {&big, &same, Op::Intersection, 10000, 4},
        {&big, &same, Op::Difference, 0, 0},      {&big, &same, Op::ExclusiveOr, 0, 0},
        {&big, &small, Op::Union, 10000, 4},      {&big, &small, Op::Intersection, 2500, 4},
        {&big, &small, Op::Difference, 7500, 8},  {&big, &small, Op::ExclusiveOr, 7500, 8},
    };
    for (const Case& c : cases) {
        EngineShape result;
        ASSERT_EQ(result.Boolean(*c.a, *c.b, c.op), EngineResult::Done);
        EXPECT_DOUBLE_EQ(Area(result), c.area) << static_cast<int>(c.op);
        EXPECT_EQ(result.Edges().size(), c.edges) << static_cast<int>(c.op);
    }
}

TEST(EngineShapeTest, BooleanOperandChecksAndEmptyOperands)
{
    const EngineShape square = Clean({Rect(0, 0, 10, 10)});
    const EngineShape empty;
    EngineShape result = Clean({Rect(50, 50, 60, 60)});
    // The same object as both operands is refused, while equal shapes in two objects were accepted
    // above. A refusal leaves the earlier result in place.
    EXPECT_EQ(result.Boolean(square, square, EngineBooleanOp::Union), EngineResult::InvalidInput);
    EXPECT_DOUBLE_EQ(Area(result), 100.0);  // untouched
    EXPECT_EQ(result.Boolean(square, RawGraph({Rect(0, 0, 5, 5)}), EngineBooleanOp::Union),
              EngineResult::InvalidInput);

    using Op = EngineBooleanOp;
    // A default-constructed shape counts as an empty polygon, so it is a legal operand on either
    // side.
    const std::tuple<const EngineShape*, const EngineShape*, Op, double> cases[] = {
        {&empty, &square, Op::Union, 100},       {&square, &empty, Op::Union, 100},
        {&empty, &square, Op::ExclusiveOr, 100}, {&square, &empty, Op::Difference, 100},
        {&empty, &square, Op::Difference, 0},    {&square, &empty, Op::Intersection, 0},
    };
    for (const auto& [a, b, op, area] : cases) {
        ASSERT_EQ(result.Boolean(*a, *b, op), EngineResult::Done);
        EXPECT_DOUBLE_EQ(Area(result), area) << static_cast<int>(op);
    }
    // The result may be one of the operands.
    result = square;
    // The destination is read as an operand while the answer replaces it. The squares overlap in a
    // 5 by 10 strip: 100 + 100 - 50 = 150.
    ASSERT_EQ(result.Boolean(result, Clean({Rect(5, 0, 15, 10)}), Op::Union), EngineResult::Done);
    EXPECT_DOUBLE_EQ(Area(result), 150.0);
}

TEST(EngineShapeTest, BooleansMatchShapely)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is needed to compare with shapely";
    struct Case {
        std::vector<Ring> a;
        std::vector<Ring> b;
    };
    const Case cases[] = {
        {{Star(0, 0, 100, 40, 5)}, {Star(30, 10, 90, 30, 7, 0.3)}},
        {{Rect(0, 0, 100, 60), Rect(120, 0, 200, 60)}, {Star(100, 30, 70, 20, 9)}},
        {{Star(0, 0, 80, 79, 40)}, {Rect(-20, -100, 20, 100)}},  // a near-circle
        {{Rect(0, 0, 50, 50)}, {Rect(50, 0, 100, 50)}},  // touching along an edge
    };
    const std::pair<EngineBooleanOp, const char*> ops[] = {{EngineBooleanOp::Union, "union"},
                                                           {EngineBooleanOp::Intersection, "intersection"},
                                                           {EngineBooleanOp::Difference, "difference"},
                                                           {EngineBooleanOp::ExclusiveOr, "xor"}};
    std::vector<std::string> lines;
    std::vector<std::pair<double, double>> ours;  // area, perimeter
    for (const Case& c : cases) {
        const EngineShape a = Clean(c.a);
        const EngineShape b = Clean(c.b);
        for (const auto& [op, name] : ops) {
            EngineShape result;
            ASSERT_EQ(result.Boolean(a, b, op), EngineResult::Done) << name;
            EXPECT_TRUE(result.IsEulerian(true));
            ours.emplace_back(Area(result), Perimeter(result));
            lines.push_back(std::string(name) + "|0|round|" + Wkt(c.a) + "|" + Wkt(c.b));
        }
    }
    const std::vector<double> expected = ShapelyAreas(lines);
    ASSERT_EQ(expected.size(), ours.size());
    // Snapping can shift the boundary by a fraction of a grid step, so the area may differ by up
    // to about the perimeter / 32: a perimeter of 320 allows 10. The 1e-9 covers empty results,
    // whose perimeter is 0.
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i].first, expected[i], ours[i].second / 32.0 + 1e-9) << lines[i];
}

TEST(EngineShapeTest, ConvertsContoursToClosedSubpaths)
{
    EngineShape triangle;
    triangle.AddPoint(0, 0);
    triangle.AddPoint(10, 0);
    triangle.AddPoint(0, 10);
    triangle.AddEdge(0, 1);
    triangle.AddEdge(1, 2);
    triangle.AddEdge(2, 0);
    EnginePath path;
    triangle.ConvertToPath(path);
    using K = EngineCommandKind;
    ASSERT_EQ(Kinds(path), (std::vector {K::Move, K::Line, K::Line, K::Close}));
    // Tracing starts at the end of the first edge, (10, 0), and the Close stands for that first
    // edge, from (0, 0) back to (10, 0).
    EXPECT_EQ(path.Commands()[0].end, CZM_PointD(10, 0));
    EXPECT_EQ(path.Commands()[1].end, CZM_PointD(0, 10));
    EXPECT_EQ(path.Commands()[2].end, CZM_PointD(0, 0));

    triangle.AddEdge(0, 2);  // now 0 has two outgoing edges and one incoming: left alone
    triangle.ConvertToPath(path);
    EXPECT_EQ(path.Commands().size(), 4u);

    EnginePath two;
    Clean({Rect(0, 0, 10, 10), Rect(0, 50, 10, 60)}).ConvertToPath(two);
    EXPECT_EQ(Kinds(two),
              (std::vector {K::Move, K::Line, K::Line, K::Line, K::Close, K::Move, K::Line, K::Line, K::Line,
                            K::Close}));
    EXPECT_LT(two.Commands()[0].end.y, 20.0);  // the lower-index contour comes first
}

TEST(EngineShapeTest, BackReferencesFollowSplitEdges)
{
    // A square crossed by a bar: the square's top edge is split, its pieces keep their parameter ranges.
    EnginePath path;
    path.MoveTo(0, 0);
    path.LineTo(100, 0);
    path.LineTo(100, 100);
    path.LineTo(0, 100);
    path.Close();
    path.MoveTo(40, -10);
    path.LineTo(60, -10);
    path.LineTo(60, 10);
    path.LineTo(40, 10);
    path.Close();
    path.Flatten(0.1);
    EngineShape graph;
    graph.FillFromPath(path, 3, false, true);
    EngineShape shape;
    // The bar cuts the square's top edge at x = 40 and x = 60. The stretch between lies inside the
    // union and drops out, leaving pieces with the ranges 0 to 0.4 and 0.6 to 1.
    ASSERT_EQ(shape.BuildFromGraph(graph, EngineFillRule::NonZero), EngineResult::Done);
    ASSERT_TRUE(shape.HasBackReferences());
    bool sawPiece = false;
    for (std::size_t e = 0; e < shape.Edges().size(); ++e) {
        const EngineShapeEdge& edge = shape.Edges()[e];
        const EngineEdgeBackData& back = shape.BackReferences()[e];
        EXPECT_EQ(back.pathId, 3);
        const EngineShapePoint& a = shape.Points()[edge.start];
        const EngineShapePoint& b = shape.Points()[edge.end];
        if (back.command == 1 && a.y == 0.0 && b.y == 0.0) {
            // Along the top edge (0, 0) -> (100, 0) the parameter is x / 100 whichever way it runs.
            EXPECT_NEAR(back.startParameter, a.x / 100.0, 1e-9);
            EXPECT_NEAR(back.endParameter, b.x / 100.0, 1e-9);
            sawPiece = true;
        }
    }
    EXPECT_TRUE(sawPiece);
}

TEST(EngineShapeTest, RandomDegenerateGraphsAlwaysGiveCleanPolygons)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(0, 12);
    std::uniform_int_distribution<int> count(3, 14);
    for (int round = 0; round < 300; ++round) {
        std::vector<Ring> rings(1 + round % 3);
        for (Ring& ring : rings) {
            const int n = count(random);
            // Coordinates are multiples of 0.25, or 8 grid steps, up to 3. Every fifth point has
            // its x moved by 0.01, about a third of a step, which snapping has to undo.
            for (int i = 0; i < n; ++i)  // coarse coordinates: many collinear and repeated points
                ring.push_back(
                    {coordinate(random) * 0.25 + (i % 5 == 0 ? 0.01 : 0.0), coordinate(random) * 0.25});
        }
        const EngineShape graph = RawGraph(rings);
        for (const EngineFillRule rule :
             {EngineFillRule::OddEven, EngineFillRule::NonZero, EngineFillRule::Positive}) {
            EngineShape shape;
            const EngineResult result = shape.BuildFromGraph(graph, rule);
            ASSERT_NE(result, EngineResult::InvalidInput);
            EXPECT_TRUE(shape.IsEulerian(true)) << round;
            EXPECT_GE(Area(shape), -1e-9) << round;
            EngineShape united;
            ASSERT_NE(united.Boolean(shape, Clean({Rect(0.5, 0.5, 2.0, 2.5)}), EngineBooleanOp::Union),
                      EngineResult::InvalidInput);
            EXPECT_TRUE(united.IsEulerian(true)) << round;
        }
    }
}

namespace {

// The raw offset is a graph again and may overlap itself. Positive drops loops that turned inside
// out, which wind negatively and which NonZero would keep.
EngineShape Offset(const EngineShape& source, double distance, EngineJoin join, double miterLimit = 160.0)
{
    EngineShape raw;
    EXPECT_EQ(raw.MakeOffset(source, distance, join, miterLimit), EngineResult::Done);
    EngineShape clean;
    EXPECT_EQ(clean.BuildFromGraph(raw, EngineFillRule::Positive), EngineResult::Done);
    return clean;
}

// Looks only at the starts of edges, which in closed contours covers every corner, and skips
// points no edge uses. The callers measure from the square's centre.
double FarthestFrom(const EngineShape& shape, CZM_PointD corner)
{
    double farthest = 0.0;
    for (const EngineShapeEdge& e : shape.Edges())
        farthest = std::max(
            farthest, std::hypot(shape.Points()[e.start].x - corner.x, shape.Points()[e.start].y - corner.y));
    return farthest;
}

}  // namespace

TEST(EngineShapeTest, OffsetCopiesAtZeroAndRefusesRawGraphs)
{
    const EngineShape square = Clean({Rect(0, 0, 10, 10)});
    EngineShape copy;
    ASSERT_EQ(copy.MakeOffset(square, 0.0, EngineJoin::Miter, 160.0), EngineResult::Done);
    EXPECT_EQ(copy.Edges().size(), 4u);
    EXPECT_DOUBLE_EQ(Area(copy), 100.0);
    // The outline is a proper square, but as a raw graph it was never built into a polygon, and
    // that is enough to be refused. Two loose points without an edge are refused as well.
    EXPECT_EQ(copy.MakeOffset(RawGraph({Rect(0, 0, 10, 10)}), 1.0, EngineJoin::Miter, 160.0),
              EngineResult::InvalidInput);
    EngineShape single;
    single.AddPoint(0, 0);
    single.AddPoint(1, 0);
    EXPECT_EQ(copy.MakeOffset(single, 1.0, EngineJoin::Miter, 160.0), EngineResult::InvalidInput);
}

TEST(EngineShapeTest, MiterTipsAreCutAtTheLimit)
{
    // A square grown by 8: the corner tip lies 8 x sqrt 2 from the corner, or is cut at the limit.
    const EngineShape square = Clean({Rect(0, 0, 100, 100)});
    EXPECT_NEAR(FarthestFrom(Offset(square, 8.0, EngineJoin::Miter), {50, 50}) - std::hypot(50.0, 50.0),
                8.0 * std::sqrt(2.0), 0.05);
    // The limit of 7 is below 8 x sqrt 2 = 11.31, so the tip is cut 7 from the corner, square to
    // the diagonal. The ends of the cut lie 4.31 to either side, slightly farther from the centre:
    // 7.12 rather than 7, inside the 0.5 allowed.
    const EngineShape cut = Offset(square, 8.0, EngineJoin::Miter, 7.0);
    EXPECT_NEAR(FarthestFrom(cut, {50, 50}) - std::hypot(50.0, 50.0), 7.0, 0.5);
    EXPECT_EQ(cut.Edges().size(), 16u);  // each corner: along the miter, across the cut, back along it
    // Bevel cuts at w / sqrt 2.
    const EngineShape bevel = Offset(square, 8.0, EngineJoin::Bevel);
    // Each corner loses a right triangle with legs of 8, area 32, and the four make the 128 taken
    // off.
    EXPECT_NEAR(Area(bevel), 116.0 * 116.0 - 2.0 * 64.0, 0.5);
}

TEST(EngineShapeTest, OffsetsMatchShapelyBuffer)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is needed to compare with shapely";
    struct Case {
        std::vector<Ring> rings;
        double distance;
        EngineJoin join;
        const char* name;
    };
    const std::vector<Ring> star {Star(0, 0, 200, 90, 5)};
    // The walls are 60 wide at the sides and 40 at top and bottom, so shrinking by 70 must leave
    // nothing.
    const std::vector<Ring> frame {Rect(0, 0, 300, 200), {{60, 40}, {60, 160}, {240, 160}, {240, 40}}};
    const Case cases[] = {
        {star, 12.0, EngineJoin::Round, "round"},   {star, 12.0, EngineJoin::Miter, "miter"},
        {star, 12.0, EngineJoin::Bevel, "bevel"},   {star, -10.0, EngineJoin::Round, "round"},
        {star, -10.0, EngineJoin::Miter, "miter"},  {frame, 15.0, EngineJoin::Round, "round"},
        {frame, -15.0, EngineJoin::Miter, "miter"}, {frame, -70.0, EngineJoin::Round, "round"},
    };
    std::vector<std::string> lines;
    std::vector<std::pair<double, double>> ours;
    for (const Case& c : cases) {
        // For shapely the outline and its hole are one polygon.
        std::string wkt = Wkt(c.rings);
        // Wkt writes two separate polygons, ((o)),((h)) after its prefix. Cutting the last two
        // brackets, turning the middle ")),((" into "),(" and adding one bracket makes the second
        // ring a hole: POLYGON((o),(h)).
        if (c.rings.size() == 2) {
            wkt = wkt.substr(std::string("MULTIPOLYGON(").size());
            wkt = "POLYGON" + wkt.substr(0, wkt.size() - 2).replace(wkt.find(")),(("), 5, "),(") + ")";
        }
        const EngineShape offset = Offset(Clean(c.rings, EngineFillRule::OddEven), c.distance, c.join);
        EXPECT_TRUE(offset.IsEulerian(true));
        ours.emplace_back(Area(offset), Perimeter(offset));
        lines.push_back("buffer|" + std::to_string(c.distance) + "|" + c.name + "|" + wkt + "|");
    }
    const std::vector<double> expected = ShapelyAreas(lines);
    ASSERT_EQ(expected.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i].first, expected[i], ours[i].second / 32.0 + 1e-9) << lines[i];
}

TEST(EngineShapeTest, UnusableCoordinatesAreRefused)
{
    const double bad[]
        = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3e7};
    // A shape whose build was refused stays empty. The value 3e7 is tried only as a coordinate;
    // the offset call gets NaN in its place.
    for (const double value : bad) {
        EngineShape shape;
        EXPECT_EQ(shape.BuildFromGraph(RawGraph({{{0, 0}, {10, 0}, {value, 10}}}), EngineFillRule::NonZero),
                  EngineResult::InvalidInput);
        EXPECT_TRUE(shape.Edges().empty());
        EngineShape raw;
        EXPECT_EQ(raw.MakeOffset(Clean({Rect(0, 0, 10, 10)}), value == 3e7 ? bad[0] : value,
                                 EngineJoin::Round, 160),
                  EngineResult::InvalidInput);
    }
    // A huge line at a tiny tolerance still flattens in bounded time and memory.
    EnginePath path;
    path.MoveTo(0.0, 0.0);
    path.LineTo(1e9, 0.0);
    // With points four tolerances apart this line would need 2.5e17 of them, so the count has to
    // be capped, here near 2^20 = 1048576.
    path.FlattenEven(1e-9);
    EXPECT_LE(path.Polyline().size(), (1u << 20) + 2);
}

TEST(EngineShapeTest, ADiagonalBetweenTwoLevelGridPointsTakesOneOfThem)
{
    // A diagonal grid step from (0, 0) to (1, 1) / 32 touches the squares of both (1, 0) and (0, 1),
    // which are corners of two small triangles; it is routed through one of them, not both.
    const double g = 1.0 / 32.0;
    const std::vector<Ring> rings {{{0, 0}, {g, g}, {0, 8 * g}, {-8 * g, 0}},
                                   {{g, 0}, {4 * g, -3 * g}, {g, -3 * g}},
                                   {{0, g}, {-3 * g, 4 * g}, {-3 * g, g}}};
    const EngineShape shape = Clean(rings);
    // A route through both corners would hold a step from (1, 0) to (0, 1) or back, whose dx and
    // dy have opposite signs; that is what dx != dy picks out. A plain diagonal step with equal dx
    // and dy is allowed.
    for (const EngineShapeEdge& e : shape.Edges())
        EXPECT_FALSE(std::fabs(e.dx) == g && std::fabs(e.dy) == g && e.dx != e.dy) << e.dx << ' ' << e.dy;
    EXPECT_TRUE(shape.IsEulerian(true));
}
