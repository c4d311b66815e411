/*
 * Checks UnionObjectsWithEngine from the outside: each test builds small shapes, passes them as an
 * array of raw pointers and looks at the object that comes back, or at null. Path counts, boxes
 * and fill colour are compared directly. Areas take a longer path: AsWkt flattens the result to
 * text, ShapelyArea hands that text to a python process, and the printed number is compared with
 * an expected one. The tests that need this route skip themselves when python3 is not found.
 */
#include "object_fixtures.h"
#include "support/temp_dir.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

using marlo::test::MakeRect;

namespace {

/// A circle of four cubics (internal units).
std::unique_ptr<CZM_TalvoObjectShape> MakeCircle(double cx, double cy, double r)
{
    // Handle length for a quarter circle as a fraction of the radius, 4/3 * (sqrt(2) - 1). For r =
    // 50 each control point lies about 27.6 units from its anchor, along the tangent.
    constexpr double k = 0.5522847498;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(cx + r, cy, CZM_PathEnd::AsIs);
    paths.CurveTo(cx + r, cy + k * r, cx + k * r, cy + r, cx, cy + r);
    paths.CurveTo(cx - k * r, cy + r, cx - r, cy + k * r, cx - r, cy);
    paths.CurveTo(cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r);
    paths.CurveTo(cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy);
    // The fourth curve already ends on the starting point (cx + r, cy), so closing adds no visible
    // edge.
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

/// The area an outline encloses by the odd-even rule, from its flattened paths as WKT for shapely.
std::string AsWkt(const CZM_TalvoObject& object)
{
    std::ostringstream out;
    // Seventeen significant digits let a double survive the trip through text unchanged, so the
    // area is not blurred by printing.
    out.precision(17);
    out << "GEOMETRYCOLLECTION(";
    bool firstPath = true;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        out << (firstPath ? "" : ",") << "POLYGON((";
        firstPath = false;
        // WKT polygons have straight edges only, so curves must be flattened before they are
        // written.
        const auto fine = path->CopyFlattened(0.25, 1.0, false);
        for (const auto& node : fine->Nodes())
            out << node->x << " " << node->y << ",";
        // A WKT ring has to end on its first point, which is why the first node is written again
        // after the loop.
        out << fine->GetFirstNode()->x << " " << fine->GetFirstNode()->y << "))";
    }
    out << ")";
    return out.str();
}

/// Area of the odd-even fill of the object's paths, measured by shapely (symmetric difference of
/// the rings), or NaN when python is missing.
double ShapelyArea(const CZM_TalvoObject& object)
{
    std::string output;
    // Folding the rings with symmetric_difference gives the odd-even rule whatever way they wind:
    // a 100 x 100 ring and a 40 x 40 ring inside it give 10000 - 1600 = 8400.
    const int status = marlo::test::RunProgram(
        {"/usr/bin/python3", "-c",
         "import sys\nfrom shapely import wkt\nfrom shapely.geometry import Polygon\n"
         "g = wkt.loads(sys.argv[1])\nacc = Polygon()\n"
         "for p in g.geoms: acc = acc.symmetric_difference(p)\nprint(repr(acc.area))\n",
         AsWkt(object)},
        &output);
    // NaN compares false with everything, so a failed python run makes EXPECT_NEAR fail instead of
    // passing unnoticed.
    return status == 0 ? std::stod(output) : std::nan("");
}

}  // namespace

TEST(ObjectUnion, NeedsTwoObjects)
{
    auto a = MakeRect(0, 0, 10, 10);
    const CZM_TalvoObject* one[] = {a.get()};
    EXPECT_EQ(UnionObjectsWithEngine(one, true, 0.2), nullptr);

    // Geometry the engine refuses gives no object rather than an empty one.
    auto far = MakeRect(2e7, 0, 2e7 + 10, 10);
    const CZM_TalvoObject* refused[] = {a.get(), far.get()};
    EXPECT_EQ(UnionObjectsWithEngine(refused, true, 0.2), nullptr);
}

TEST(ObjectUnion, DisjointRectanglesKeepTwoOutlinesAndTheFirstStyle)
{
    auto a = MakeRect(0, 0, 10, 10);
    auto b = MakeRect(20, 0, 30, 10);
    a->SetFillColor(0x0000FF);
    // Order matters here: the first entry is the one whose fill colour the result must carry.
    const CZM_TalvoObject* both[] = {a.get(), b.get()};
    auto united = UnionObjectsWithEngine(both, true, 0.2);
    ASSERT_TRUE(united);
    EXPECT_EQ(united->GetPathList().GetPathCount(), 2);
    const CZM_Bounds box = united->GetTightBox();
    EXPECT_NEAR(box.left, 0, 1e-9);
    EXPECT_NEAR(box.right, 30, 1e-9);
    EXPECT_NEAR(box.bottom, 10, 1e-9);
    std::uint32_t fill = 0;
    united->GetFillColor(fill);
    EXPECT_EQ(fill, 0x0000FFu);
    // The union is a new object, so the source still has its single path.
    EXPECT_EQ(a->GetPathList().GetPathCount(), 1);
}

TEST(ObjectUnion, OverlappingCirclesMatchShapely)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    auto a = MakeCircle(100, 100, 50);
    auto b = MakeCircle(160, 100, 50);
    const CZM_TalvoObject* both[] = {a.get(), b.get()};
    auto united = UnionObjectsWithEngine(both, true, 0.2);
    ASSERT_TRUE(united);
    // The centres are 60 apart and the radii add up to 100, so the circles overlap and share one
    // outline.
    EXPECT_EQ(united->GetPathList().GetPathCount(), 1);

    std::string output;
    ASSERT_EQ(
        marlo::test::RunProgram({"/usr/bin/python3", "-c",
                                 "from shapely.geometry import Point\n"
                                 "u = Point(100,100).buffer(50, 256).union(Point(160,100).buffer(50, 256))\n"
                                 "print(repr(u.area), repr(u.length))\n"},
                                &output),
        0);
    std::istringstream in(output);
    double area = 0;
    double perimeter = 0;
    in >> area >> perimeter;
    // The tolerance is a band 1/32 unit wide along the outline. The perimeter is about 443, which
    // allows roughly 14 on an area of about 13470.
    EXPECT_NEAR(ShapelyArea(*united), area, perimeter / 32);
}

TEST(ObjectUnion, AHoleStaysWhereTheOtherObjectLeavesIt)
{
    if (!marlo::test::HasProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    auto ring = MakeRect(0, 0, 100, 100);
    CZM_TalvoPathList& paths = ring->GetPathList();
    // A second path in the same shape, wholly inside the first, makes the 40 x 40 hole.
    paths.MoveTo(30, 30, CZM_PathEnd::AsIs);
    paths.LineTo(70, 30);
    paths.LineTo(70, 70);
    paths.LineTo(30, 70);
    paths.EndPath(CZM_PathEnd::Close);
    auto side = MakeRect(90, 40, 150, 60);
    const CZM_TalvoObject* both[] = {ring.get(), side.get()};
    auto united = UnionObjectsWithEngine(both, true, 0.2);
    ASSERT_TRUE(united);
    EXPECT_EQ(united->GetPathList().GetPathCount(), 2);
    // The side bar overlaps the ring's right band from x = 90 to 100, so only 50 x 20 of it is
    // new: 10000 - 1600 + 1000 = 9400. The hole ends at x = 70 and is not touched.
    EXPECT_NEAR(ShapelyArea(*united), 100 * 100 - 40 * 40 + 50 * 20, 1.0);
}
