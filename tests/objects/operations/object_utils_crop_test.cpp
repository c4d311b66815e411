/*
 * Tests cropping an object to a rectangle or a half plane. Crop has two methods: EdgeClip works
 * along the path, keeps curves as curves and splits open lines, while Boolean cuts by area and
 * also handles open lines inside the object. They differ when nothing is left and in what GetJoin
 * answers afterwards, so callers have to know which one they used. The helpers build circles and
 * open lines, count control nodes and check that the anchors lie inside the frame.
 */
#include "objects/operations/object_utils_crop.h"

#include "geometry/paths/path.h"
#include "objects/object_shape.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using marlo::test::MakePolygon;
using marlo::test::MakeRect;

namespace {

std::unique_ptr<CZM_TalvoObjectShape> MakeCircle(double cx, double cy, double r)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().AddEllipseInRect({cx - r, cy - r, cx + r, cy + r});
    return shape;
}

// The first point starts the path and the others extend it. Ending with AsIs leaves the path open,
// which the splitting test depends on.
std::unique_ptr<CZM_TalvoObjectShape> MakeOpenLine(std::initializer_list<CZM_PointD> points)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    bool first = true;
    for (const CZM_PointD& p : points) {
        if (first)
            shape->GetPathList().MoveTo(p.x, p.y, CZM_PathEnd::AsIs);
        else
            shape->GetPathList().LineTo(p.x, p.y);
        first = false;
    }
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    return shape;
}

// A count above zero means that curves survived the crop and were not flattened to lines.
int CountControlNodes(const CZM_TalvoObject& object)
{
    int count = 0;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        for (const auto& node : path->Nodes())
            count += node->IsControlPoint() ? 1 : 0;
    }
    return count;
}

/// Every anchor of the result lies in the rectangle (within a rounding hair).
void ExpectInside(const CZM_TalvoObject& object, const CZM_Bounds& rect)
{
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        for (const auto& node : path->Nodes()) {
            // Control points are passed over because they may lie outside the frame even when the
            // curve itself stays inside.
            if (!node->IsAnchor())
                continue;
            EXPECT_GE(node->x, rect.left - 1e-6);
            EXPECT_LE(node->x, rect.right + 1e-6);
            EXPECT_GE(node->y, rect.top - 1e-6);
            EXPECT_LE(node->y, rect.bottom + 1e-6);
        }
    }
}

TEST(ObjectUtilsCrop, EdgeClippingKeepsTheRightHalfOfACircleAsCurves)
{
    auto circle = MakeCircle(100.0, 100.0, 50.0);
    circle->SetStrokeColor(0xFF0000FF);
    CZM_TalvoObjectUtilsCrop crop;
    // The left edge runs through the circle's centre, so the right half remains: x from 100 to 150
    // and y from 50 to 150.
    const CZM_Bounds rect {100.0, 0.0, 400.0, 400.0};
    std::unique_ptr<CZM_TalvoObject> piece = crop.Crop(*circle, rect, CZM_CropMethod::EdgeClip);
    ASSERT_TRUE(piece);
    ASSERT_GE(piece->GetPathList().GetPathCount(), 1);
    EXPECT_GT(CountControlNodes(*piece), 0);
    ExpectInside(*piece, rect);
    const CZM_Bounds box = piece->GetPathList().GetTightBounds();
    // The cut edge is tested tightly, while the other sides get 0.5 of slack because they are
    // extremes of curves that only approximate a circle.
    EXPECT_NEAR(box.left, 100.0, 1e-6);
    EXPECT_NEAR(box.right, 150.0, 0.5);
    EXPECT_NEAR(box.top, 50.0, 0.5);
    EXPECT_NEAR(box.bottom, 150.0, 0.5);
    std::uint32_t stroke = 0;
    piece->GetStrokeColor(stroke);
    EXPECT_EQ(stroke, 0xFF0000FFu);
    // Edge clipping leaves the join flag off; the boolean method turns it on.
    EXPECT_FALSE(crop.GetJoin());
}

TEST(ObjectUtilsCrop, EdgeClippingSplitsAnOpenLineThatLeavesAndComesBack)
{
    // Out through the right edge and back in: two runs, none along the edge.
    auto line = MakeOpenLine({{10.0, 10.0}, {200.0, 10.0}, {200.0, 50.0}, {10.0, 50.0}});
    CZM_TalvoObjectUtilsCrop crop;
    const CZM_Bounds rect {0.0, 0.0, 100.0, 100.0};
    std::unique_ptr<CZM_TalvoObject> piece = crop.Crop(*line, rect, CZM_CropMethod::EdgeClip);
    ASSERT_TRUE(piece);
    ASSERT_EQ(piece->GetPathList().GetPathCount(), 2);
    const CZM_TalvoPath* first = piece->GetPathList().GetPath(0);
    const CZM_TalvoPath* second = piece->GetPathList().GetPath(1);
    // Points are compared exactly, order included: each run keeps the direction of the original
    // line.
    EXPECT_EQ(first->GetFirstNode()->Point(), (CZM_PointD {10.0, 10.0}));
    EXPECT_EQ(first->GetLastNode()->Point(), (CZM_PointD {100.0, 10.0}));
    EXPECT_EQ(second->GetFirstNode()->Point(), (CZM_PointD {100.0, 50.0}));
    EXPECT_EQ(second->GetLastNode()->Point(), (CZM_PointD {10.0, 50.0}));
}

TEST(ObjectUtilsCrop, AVertexOnTheEdgeKeepsTheSegmentsInside)
{
    // A triangle with one corner exactly on the left edge: nothing of it is lost.
    auto triangle = MakePolygon({{0.0, 50.0}, {80.0, 10.0}, {80.0, 90.0}});
    CZM_TalvoObjectUtilsCrop crop;
    std::unique_ptr<CZM_TalvoObject> piece
        = crop.Crop(*triangle, {0.0, 0.0, 100.0, 100.0}, CZM_CropMethod::EdgeClip);
    ASSERT_TRUE(piece);
    ASSERT_EQ(piece->GetPathList().GetPathCount(), 1);
    EXPECT_TRUE(piece->GetPathList().GetPath(0)->IsClosed());
    // An equal anchor count shows that the corner at x = 0 is neither lost nor doubled by being
    // treated as a crossing.
    EXPECT_EQ(piece->GetPathList().GetPath(0)->CountAnchors(),
              triangle->GetPathList().GetPath(0)->CountAnchors());
}

TEST(ObjectUtilsCrop, TheBooleanMethodCutsClosedPiecesAndAnswersNullForNothing)
{
    // The square from 50 to 150 and the frame from 0 to 100 share the area from 50 to 100 on both
    // axes.
    auto rect = MakeRect(50.0, 50.0, 150.0, 150.0);
    CZM_TalvoObjectUtilsCrop crop;
    std::unique_ptr<CZM_TalvoObject> piece
        = crop.Crop(*rect, {0.0, 0.0, 100.0, 100.0}, CZM_CropMethod::Boolean);
    ASSERT_TRUE(piece);
    EXPECT_TRUE(crop.GetJoin());
    ASSERT_EQ(piece->GetPathList().GetPathCount(), 1);
    EXPECT_TRUE(piece->GetPathList().GetPath(0)->IsClosed());
    const CZM_Bounds box = piece->GetPathList().GetTightBounds();
    // The boolean method is allowed 0.05 here, a looser bound than the edge clipping tests use for
    // a cut edge.
    EXPECT_NEAR(box.left, 50.0, 0.05);
    EXPECT_NEAR(box.top, 50.0, 0.05);
    EXPECT_NEAR(box.right, 100.0, 0.05);
    EXPECT_NEAR(box.bottom, 100.0, 0.05);

    // When nothing is left the boolean method answers null, but edge clipping answers a shape
    // without paths. Code that can use either must check for both.
    EXPECT_EQ(crop.Crop(*rect, {200.0, 200.0, 300.0, 300.0}, CZM_CropMethod::Boolean), nullptr);
    std::unique_ptr<CZM_TalvoObject> none
        = crop.Crop(*rect, {200.0, 200.0, 300.0, 300.0}, CZM_CropMethod::EdgeClip);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetPathList().GetPathCount(), 0);
}

TEST(ObjectUtilsCrop, TheBooleanMethodCutsAnObjectsOpenLinesAtTheFrameToo)
{
    // A weed box with a line across it, cropped to the left half: the line ends at the frame.
    auto weed = MakeRect(0.0, 0.0, 200.0, 100.0);
    // The open line is a second path of the same object, so the crop has to treat closed and open
    // paths of one object together.
    weed->GetPathList().MoveTo(0.0, 50.0, CZM_PathEnd::AsIs);
    weed->GetPathList().LineTo(200.0, 50.0);
    weed->GetPathList().EndPath(CZM_PathEnd::AsIs);
    CZM_TalvoObjectUtilsCrop crop;
    const CZM_Bounds frame {0.0, 0.0, 100.0, 100.0};
    std::unique_ptr<CZM_TalvoObject> piece = crop.Crop(*weed, frame, CZM_CropMethod::Boolean);
    ASSERT_TRUE(piece);
    int openPaths = 0;
    for (const CZM_TalvoPath* path : piece->GetPathList().Paths())
        openPaths += path->IsClosed() ? 0 : 1;
    EXPECT_EQ(openPaths, 1);
    // The frame is widened by 0.05 on each side to absorb the rounding of the boolean method.
    ExpectInside(*piece, {-0.05, -0.05, 100.05, 100.05});
    EXPECT_NEAR(piece->GetPathList().GetTightBounds().right, 100.0, 0.05);
}

TEST(ObjectUtilsCrop, HalfPlanesKeepTheirSide)
{
    auto square = MakeRect(0.0, 0.0, 100.0, 100.0);
    struct Case {
        CZM_HalfPlane side;
        CZM_Bounds expected;
    };
    // The dividing point is (40, 40), but each case uses only one of its coordinates. XAtLeast
    // keeps x from 40 to 100 and leaves y whole; YAtMost keeps y from 0 to 40 and leaves x whole.
    const Case cases[] = {
        {CZM_HalfPlane::XAtLeast, {40.0, 0.0, 100.0, 100.0}},
        {CZM_HalfPlane::XAtMost, {0.0, 0.0, 40.0, 100.0}},
        {CZM_HalfPlane::YAtLeast, {0.0, 40.0, 100.0, 100.0}},
        {CZM_HalfPlane::YAtMost, {0.0, 0.0, 100.0, 40.0}},
    };
    for (const Case& c : cases) {
        auto half = CZM_TalvoObjectUtilsCrop::ClipToHalfPlane(*square, {40.0, 40.0}, c.side);
        // The bounds are compared exactly, so the cut must land on 40 with no rounding. The case
        // is printed as a number to tell which side failed.
        EXPECT_EQ(half->GetPathList().GetTightBounds(), c.expected) << static_cast<int>(c.side);
    }
}

}  // namespace
