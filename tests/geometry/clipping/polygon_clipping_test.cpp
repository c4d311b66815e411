#include "geometry/clipping/polygon_clipping.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_path_conversion.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

std::int64_t Area2(const CZM_IntPolygon& polygon)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const CZM_IntPoint& a = polygon[i];
        const CZM_IntPoint& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum < 0 ? -sum : sum;
}

CZM_IntPolygon Square(std::int64_t left, std::int64_t top, std::int64_t size)
{
    return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

}  // namespace

TEST(PolygonClipping, ScaledCoordinatesRoundByAddingAHalfAndTruncating)
{
    const struct {
        double in;
        std::int64_t out;
    } cases[] = {{269.6, 270}, {-269.6, -269}, {2.5, 3}, {-2.7, -2}, {-0.4, 0}, {1e12, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(clipping::ToInteger(c.in), c.out) << c.in;
}

TEST(PolygonClipping, AClosedSquareRepeatingItsFirstPointGivesFourPoints)
{
    CZM_TalvoPathList list;
    list.MoveTo(0, 0, CZM_PathEnd::AsIs);
    list.LineTo(10, 0);
    list.LineTo(10, 10);
    list.LineTo(0, 10);
    list.LineTo(0, 0);
    list.EndPath(CZM_PathEnd::Close);
    list.MoveTo(20, 0, CZM_PathEnd::AsIs);
    list.LineTo(30, 0);
    list.EndPath(CZM_PathEnd::AsIs);

    CZM_ClipPolygons polygons;
    PathListToPolygons(list, {}, polygons);
    ASSERT_EQ(polygons.closed.size(), 1u);
    EXPECT_EQ(polygons.closed[0], (CZM_IntPolygon {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
    ASSERT_EQ(polygons.open.size(), 1u);
    EXPECT_EQ(polygons.open[0].size(), 2u);

    // Without the closed flag every path is a polyline, and the square keeps its closing point.
    CZM_ClipPolygons lines;
    PathListToPolygons(list, {.closed = false}, lines);
    EXPECT_TRUE(lines.closed.empty());
    ASSERT_EQ(lines.open.size(), 2u);
    EXPECT_EQ(lines.open[0].size(), 5u);
}

TEST(PolygonClipping, LibraryFaultsGiveNoAnswer)
{
    // Coordinates beyond the library's range make it throw; the caller sees an empty answer.
    const CZM_IntPolygons huge {Square(INT64_MAX / 2, 0, 1000)};
    EXPECT_FALSE(ClipPolygons(CZM_ClipOperation::Union, huge, {}, {Square(0, 0, 10)}));
    EXPECT_FALSE(SimplifyEvenOdd(huge));
    EXPECT_FALSE(OffsetPolygons({huge, {}}, {}));
    EXPECT_FALSE(
        OffsetPolygons({{Square(0, 0, 10)}, {}}, {.distance = std::numeric_limits<double>::infinity()}));
}

TEST(PolygonClipping, UnionOfManySetsKeepsLinePiecesOutside)
{
    // A row of 9 overlapping squares (each 100 wide, 50 apart) and an open line crossing them.
    std::vector<CZM_ClipPolygons> sets;
    for (int i = 0; i < 9; ++i)
        sets.push_back({{Square(50 * i, 0, 100)}, {}});
    sets[4].open.push_back({{-100, 50}, {1000, 50}});
    const std::optional<CZM_ClipPolygons> united = UnitePolygonSets(std::move(sets));
    ASSERT_TRUE(united);
    ASSERT_EQ(united->closed.size(), 1u);
    EXPECT_EQ(Area2(united->closed[0]), 2 * 500 * 100);
    // The line's pieces outside the squares remain.
    EXPECT_EQ(united->open.size(), 2u);
    EXPECT_TRUE(UnitePolygonSets({})->IsEmpty());
}

TEST(PolygonClipping, JoinCodesAboveTwoAreMiters)
{
    EXPECT_EQ(OffsetJoinFromCode(0), CZM_OffsetJoin::Square);
    EXPECT_EQ(OffsetJoinFromCode(1), CZM_OffsetJoin::Round);
    EXPECT_EQ(OffsetJoinFromCode(2), CZM_OffsetJoin::Miter);
    EXPECT_EQ(OffsetJoinFromCode(5), CZM_OffsetJoin::Miter);
}

TEST(PolygonClipping, SeparateIslandsAreWorkedAloneButNeighboursStillMeet)
{
    // Squares of side 1000: a and b share an edge, c lies 500 to the right of b, d far away.
    const CZM_IntPolygon a = Square(0, 0, 1000);
    const CZM_IntPolygon b = Square(1000, 0, 1000);
    const CZM_IntPolygon c = Square(2500, 0, 1000);
    const CZM_IntPolygon d = Square(100000, 0, 1000);
    const auto united = UnitePolygonSets({{{a}, {}}, {{b}, {}}, {{c}, {}}, {{d}, {}}});
    ASSERT_TRUE(united);
    ASSERT_EQ(united->closed.size(), 3U);  // a and b became one
    std::int64_t area = 0;
    for (const CZM_IntPolygon& polygon : united->closed)
        area += Area2(polygon);
    EXPECT_EQ(area, 2 * 4'000'000);

    // An offset of 3 storage units (300) closes the gap of 500 between b and c, not the one to d.
    const auto grown
        = OffsetPolygons({united->closed, {}}, {.join = CZM_OffsetJoin::Square, .distance = 3.0});
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->size(), 2U);
    // Under the even-odd rule the overlap of two squares drops out, leaving two pieces beside
    // the lone square.
    const auto simple = SimplifyEvenOdd({Square(0, 0, 1000), Square(500, 0, 1000), d});
    ASSERT_TRUE(simple);
    ASSERT_EQ(simple->size(), 3U);
    area = 0;
    for (const CZM_IntPolygon& polygon : *simple)
        area += Area2(polygon);
    EXPECT_EQ(area, 2 * 2'000'000);
}

namespace {

/// The rings as lists of points in walking order, each started at its smallest point, sorted.
std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> Canonical(const CZM_IntPolygons& rings)
{
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> out;
    for (const CZM_IntPolygon& ring : rings) {
        std::vector<std::pair<std::int64_t, std::int64_t>> points;
        for (const CZM_IntPoint& p : ring)
            points.emplace_back(p.x, p.y);
        std::rotate(points.begin(), std::min_element(points.begin(), points.end()), points.end());
        out.push_back(std::move(points));
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// How often the rings wind round the point (sampled off the lattice, so never on an edge).
int Winding(const CZM_IntPolygons& rings, double x, double y)
{
    int winding = 0;
    for (const CZM_IntPolygon& ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const CZM_IntPoint& a = ring[i];
            const CZM_IntPoint& b = ring[(i + 1) % ring.size()];
            const bool up = a.y <= y && b.y > y;
            const bool down = b.y <= y && a.y > y;
            if (!up && !down)
                continue;
            const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (up && cross > 0)
                ++winding;
            else if (down && cross < 0)
                --winding;
        }
    }
    return winding;
}

CZM_IntPolygons LibrarySimplify(const CZM_IntPolygons& input)
{
    ClipperLib::Paths paths;
    for (const CZM_IntPolygon& ring : input) {
        ClipperLib::Path& path = paths.emplace_back();
        for (const CZM_IntPoint& p : ring)
            path.emplace_back(p.x, p.y);
    }
    ClipperLib::Paths library;
    ClipperLib::SimplifyPolygons(paths, library, ClipperLib::pftEvenOdd);
    CZM_IntPolygons out;
    for (const ClipperLib::Path& path : library) {
        CZM_IntPolygon& ring = out.emplace_back();
        for (const ClipperLib::IntPoint& p : path)
            ring.push_back({p.X, p.Y});
    }
    return out;
}

}  // namespace

TEST(PolygonClipping, EvenOddSimplificationMatchesTheLibrarysStrictlySimpleMode)
{
    // Rings that touch themselves or each other: the same rings as the library's.
    const std::vector<CZM_IntPolygons> plain {
        {{{0, 0}, {1000, 1000}, {2000, 0}, {2000, 1000}, {1000, 1000}, {0, 1000}}},
        {Square(0, 0, 1000), Square(1000, 1000, 1000), Square(2000, 500, 1000), Square(3000, 0, 3000)},
    };
    for (const CZM_IntPolygons& input : plain) {
        const auto ours = SimplifyEvenOdd(input);
        ASSERT_TRUE(ours);
        EXPECT_EQ(Canonical(*ours), Canonical(LibrarySimplify(input)));
    }

    // Clusters of self-crossing stars: where a ring passes one point several times the loops may
    // be cut apart in another order, but every point is wound round alike, none twice.
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int64_t> jitter(-4000, 4000);
    CZM_IntPolygons stars;
    for (int cluster = 0; cluster < 4; ++cluster) {
        for (int star = 0; star < 6; ++star) {
            CZM_IntPolygon& ring = stars.emplace_back();
            for (int i = 0; i < 9; ++i)
                ring.push_back({cluster * 50000 + jitter(random), jitter(random)});
        }
    }
    const auto ours = SimplifyEvenOdd(stars);
    ASSERT_TRUE(ours);
    const CZM_IntPolygons library = LibrarySimplify(stars);
    std::uniform_real_distribution<double> spot(-4100.5, 4100.5);
    for (int i = 0; i < 2000; ++i) {
        const double x = 50000.0 * (i % 4) + spot(random);
        const double y = spot(random);
        const int winding = Winding(*ours, x, y);
        EXPECT_EQ(winding, Winding(library, x, y)) << x << " " << y;
        EXPECT_LE(std::abs(winding), 1);
    }
}

TEST(PolygonClipping, RingsReadiedForTheUnionUniteAsTheLibrarysSimplificationsDo)
{
    // Ellipses of a few to a few hundred points, rounded rectangles and squares (plainly simple,
    // wound either way), beside stars, bow ties, rings with a point on a straight run and rings
    // touching themselves, all overlapping on a grid.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto ring = [&](int kind, std::int64_t x, std::int64_t y) {
        CZM_IntPolygon points;
        const auto at = [&](double px, double py) {
            points.push_back({x + std::llround(px), y + std::llround(py)});
        };
        const int count = 3 + static_cast<int>(unit(random) * 300);
        const double phase = unit(random) * 6.0;
        switch (kind) {
        case 0:  // ellipse
            for (int i = 0; i < count; ++i) {
                const double a = phase + 2.0 * std::numbers::pi * i / count;
                at(900.0 * std::cos(a), 600.0 * std::sin(a));
            }
            break;
        case 1:  // rounded rectangle
            for (int corner = 0; corner < 4; ++corner) {
                const double cx = corner == 0 || corner == 3 ? 700.0 : -700.0;
                const double cy = corner < 2 ? 500.0 : -500.0;
                for (int i = 0; i <= 8; ++i) {
                    const double a = std::numbers::pi / 2.0 * (corner + i / 8.0);
                    at(cx + 200.0 * std::cos(a), cy + 200.0 * std::sin(a));
                }
            }
            break;
        case 2:  // star, with a second lowest point
            for (int i = 0; i < 10; ++i) {
                const double a = phase + std::numbers::pi * i / 5.0;
                at((i % 2 ? 400.0 : 900.0) * std::cos(a), (i % 2 ? 400.0 : 900.0) * std::sin(a));
            }
            break;
        case 3:  // bow tie
            points = {{x, y}, {x + 1500, y + 1000}, {x + 1500, y}, {x, y + 1000}};
            break;
        case 4:  // a square with a point on its right edge
            points = {{x, y}, {x + 1000, y}, {x + 1000, y + 500}, {x + 1000, y + 1000}, {x, y + 1000}};
            break;
        default:  // touching itself at one point
            points = {
                {x, y},       {x + 1000, y + 1000}, {x + 2000, y}, {x + 2000, y + 1000}, {x + 1000, y + 1000},
                {x, y + 1000}};
            break;
        }
        if (random() % 2)
            std::reverse(points.begin(), points.end());
        return points;
    };
    for (int trial = 0; trial < 60; ++trial) {
        std::vector<CZM_ClipPolygons> readied;
        std::vector<CZM_ClipPolygons> simplified;
        for (int i = 0; i < 2 + trial; ++i) {
            // Plain rings alone, plain rings among stars, and every kind.
            const int kinds[] = {2, 3, 6};
            const int kind = static_cast<int>(random() % kinds[trial % 3]);
            const CZM_IntPolygons input {ring(kind, 1200 * (i % 6), 1200 * (i / 6))};
            const auto ours = SimplifyForUnion(input);
            const auto library = SimplifyEvenOdd(input);
            ASSERT_TRUE(ours && library);
            ASSERT_EQ(Canonical(*ours), Canonical(*library)) << "trial " << trial << " kind " << kind;
            readied.push_back({*ours, {}});
            simplified.push_back({*library, {}});
        }
        const auto united = UnitePolygonSets(std::move(readied));
        const auto expected = UnitePolygonSets(std::move(simplified));
        ASSERT_TRUE(united && expected);
        EXPECT_EQ(united->closed, expected->closed) << "trial " << trial;
    }
}

TEST(PolygonClipping, RefittingManyPathsGivesTheFitOfThemAllInOneOutline)
{
    // Squares, circles, open zigzags and lone points of no length, each starting a hair (well
    // inside the flattener's single-precision step) past where the flattener stood after the last
    // one, in more commands than one run of the refit holds: whichever paths a run ends between,
    // the next one starts from the point the last one left.
    CZM_TalvoPathList list;
    const double k = 0.5522847498 * 10.0;
    CZM_PointD at {0.0, 0.0};
    for (int i = 0; i < 3000; ++i) {
        const double x = at.x + 1e-7;
        const double y = at.y;
        switch (i % 4) {
        case 0:
            list.MoveTo(x, y, CZM_PathEnd::AsIs);
            list.LineTo(x + 20.0, y);
            list.LineTo(x + 20.0, y + 20.0);
            list.LineTo(x, y + 20.0);
            list.EndPath(CZM_PathEnd::Close);
            at = {x, y};
            break;
        case 1:
            list.MoveTo(x, y, CZM_PathEnd::AsIs);
            list.CurveTo(x, y + k, x - 10.0 + k, y + 10.0, x - 10.0, y + 10.0);
            list.CurveTo(x - 10.0 - k, y + 10.0, x - 20.0, y + k, x - 20.0, y);
            list.CurveTo(x - 20.0, y - k, x - 10.0 - k, y - 10.0, x - 10.0, y - 10.0);
            list.CurveTo(x - 10.0 + k, y - 10.0, x, y - k, x, y);
            list.EndPath(CZM_PathEnd::Close);
            at = {x, y};
            break;
        case 2:
            list.MoveTo(x, y, CZM_PathEnd::AsIs);
            list.LineTo(x + 7.0, y + 5.0);
            list.LineTo(x + 14.0, y);
            list.EndPath(CZM_PathEnd::AsIs);
            at = x > 1500.0 ? CZM_PointD {0.0, y + 30.0} : CZM_PointD {x + 14.0, y};
            break;
        default:
            list.MoveTo(x, y, CZM_PathEnd::AsIs);
            list.LineTo(x, y);
            list.EndPath(CZM_PathEnd::Close);
            break;
        }
    }
    const double tolerance = 0.1;
    EnginePath whole;
    AppendPathListToEnginePath(list, whole);
    ASSERT_GT(whole.Commands().size(), 2u * 4096u);
    whole.FlattenEven(tolerance);
    whole.FitCurvesToPolyline(tolerance);
    CZM_TalvoPathList expected;
    AppendEnginePathToPathList(whole, expected);

    RefitPathList(list, tolerance);
    ASSERT_EQ(list.GetPathCount(), expected.GetPathCount());
    for (int i = 0; i < list.GetPathCount(); ++i) {
        const CZM_TalvoPath& got = *list.GetPath(i);
        const CZM_TalvoPath& want = *expected.GetPath(i);
        ASSERT_EQ(got.IsClosed(), want.IsClosed()) << "path " << i;
        ASSERT_EQ(got.GetNodeCount(), want.GetNodeCount()) << "path " << i;
        for (int n = 0; n < got.GetNodeCount(); ++n) {
            const CZM_TalvoPathNode& a = *got.Nodes()[n];
            const CZM_TalvoPathNode& b = *want.Nodes()[n];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.IsControlPoint() == b.IsControlPoint())
                << "path " << i << " node " << n;
        }
    }
}

TEST(PolygonClipping, RefittingPathsOfOnePointLeavesThemAsTheyWere)
{
    CZM_TalvoPathList list;
    list.MoveTo(5.0, 5.0, CZM_PathEnd::AsIs);
    list.LineTo(5.0, 5.0);
    list.EndPath(CZM_PathEnd::Close);
    RefitPathList(list, 0.1);
    ASSERT_EQ(list.GetPathCount(), 1);
    EXPECT_EQ(list.GetPath(0)->Nodes().front()->Point(), CZM_PointD(5.0, 5.0));
}

TEST(PolygonClipping, UnitingRowsOfShapesGivesTheLibrarysUnionOfThemAll)
{
    // Rows of squares far more than a strip of the sweep apart in all, each row's squares
    // separate, touching at an edge or a corner, overlapping or nested, and a few tall bars that
    // reach across rows, against one library union of everything.
    const struct Case {
        const char* name;
        std::int64_t stepX;  // from one square of side 1000 to the next
        std::int64_t stepY;
        bool nested;  // a smaller square inside each
        bool bars;  // tall bars through the rows
    } cases[] = {
        {"separate", 1500, 1500, false, false},           {"touching at edges", 1000, 1000, false, false},
        {"touching at corners", 1000, 1500, false, true}, {"overlapping", 700, 1200, false, false},
        {"nested and separate", 1500, 1500, true, true},  {"overlapping rows", 1200, 800, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CZM_ClipPolygons> sets;
        ClipperLib::Clipper library;
        const auto add = [&](const CZM_IntPolygon& ring) {
            sets.push_back({{ring}, {}});
            ClipperLib::Path path;
            for (const CZM_IntPoint& p : ring)
                path.emplace_back(p.x, p.y);
            library.AddPath(path, ClipperLib::ptClip, true);
        };
        for (int i = 0; i < 600; ++i) {
            const std::int64_t x = (i % 20) * c.stepX;
            const std::int64_t y = (i / 20) * c.stepY;
            add(Square(x, y, 1000));
            if (c.nested)
                add(Square(x + 250, y + 250, 500));
        }
        if (c.bars)
            for (const std::int64_t x : {3100, 17400})
                add({{x, 0}, {x + 200, 0}, {x + 200, 31 * c.stepY}, {x, 31 * c.stepY}});
        ClipperLib::PolyTree tree;
        library.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::Paths paths;
        ClipperLib::ClosedPathsFromPolyTree(tree, paths);
        CZM_IntPolygons expected;
        for (const ClipperLib::Path& path : paths) {
            CZM_IntPolygon& ring = expected.emplace_back();
            for (const ClipperLib::IntPoint& p : path)
                ring.push_back({p.X, p.Y});
        }
        const auto united = UnitePolygonSets(std::move(sets));
        ASSERT_TRUE(united);
        EXPECT_EQ(Canonical(united->closed), Canonical(expected));
    }
}
